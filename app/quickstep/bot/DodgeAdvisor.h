#pragma once
// An ear of its own on the danger messages the best-move ghost listens to: the lean that its auto-dodge table
// finds safe, which is what the ghost would show a player. The bot follows it; the trace reports it
// ("safe_lean") so that a test outside the game can lean where a player would.
#include <optional>

#include "engine/core/Object.h"

namespace qs {
class PlayerAutoDodgeController;
}

namespace qs::app {

class DodgeAdvisor {
public:
    DodgeAdvisor() = default;
    ~DodgeAdvisor();
    DodgeAdvisor(const DodgeAdvisor&) = delete;
    DodgeAdvisor& operator=(const DodgeAdvisor&) = delete;

    // Made in the open scene on first use, and again after a scene change took it away. Call it every frame
    // so that its table is warm when the dodge begins.
    PlayerAutoDodgeController* Listener();
    // The safe lean from the player's current lean, while the player is alive and dodging; else nothing.
    std::optional<int> SafeLean();

private:
    Ref<GameObject> listener_;
};

}  // namespace qs::app
