#pragma once
// The normal level the player is on: the only writer of the saved level. A bonus level is played between two normal
// levels and is never stored.
#include <cstdint>

namespace qs {

class LevelProgress {
public:
    static int32_t Current();
    // Saved at once, or with the ProgressSave that is open (a clear stores the next level with its reward).
    static void MoveTo(int32_t level);
};

}  // namespace qs
