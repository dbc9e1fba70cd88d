#pragma once
// The one switch of all UI touch input, for the rewarded videos and the clear-bonus coin flight. It sits on an
// object that survives scene loads; a copy brought by a newly loaded scene removes its own object at once.
// The switch it drives is the engine's UI event dispatcher, which lives as long as the engine: while no
// manager exists, SetEnabled switches the dispatcher directly, so input can always be blocked.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace qs {

class EventDispatcher;

class EventSystemManager : public Component {
public:
    // The stored instance; while none is stored, the open scenes are searched (which may find nothing).
    static EventSystemManager* Instance();
    // While disabled, no button, pointer-down or click of any UI element reaches the game.
    static void SetEnabled(bool enabled);
    static bool IsEnabled();

    EventDispatcher* eventSystem = nullptr;

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    static Ref<EventSystemManager>& Stored();
};

}  // namespace qs
