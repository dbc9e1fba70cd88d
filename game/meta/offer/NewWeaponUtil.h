#pragma once
// Whether a new weapon is offered after a stage. The offer is tied to the player-skin gauge: it comes in the level
// that starts with the gauge at the remote weapon-dialog share, so with the default values the levels take turns
// between the weapon, the enemy skin and the player skin.
#include <cstdint>

namespace qs {

class NewWeaponUtil {
public:
    // The stage number (1-based, within the level) after which a weapon may be offered.
    static constexpr int32_t NewWeaponStage = 2;

    // True after stage `stage` when the saved gauge is at WeaponDialogTiming percent and some weapon of the
    // table is not owned yet.
    static bool Check(int32_t stage);
};

}  // namespace qs
