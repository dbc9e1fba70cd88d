#pragma once
// Whether a stage is the new-enemy-skin stage: its first enemy wears the next enemy skin, and the skin is offered
// right after it is cleared. That happens in the levels that start with the player-skin gauge empty, from level 2
// on, while enemy skins are left to draw.
#include <cstdint>

namespace qs {

class NewEnemySkinUtil {
public:
    // The stage number (1-based, within the level) in which the new enemy skin is met and after which it is offered.
    static constexpr int32_t NewEnemySkinStage = 2;

    static bool Check(int32_t stage);
};

}  // namespace qs
