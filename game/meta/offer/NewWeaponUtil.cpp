/*
 * Decides from the saved gauge and the weapon table, searching for an unowned weapon only once
 * stage and gauge match.
 */
#include "game/meta/offer/NewWeaponUtil.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveRecords.h"
#include "game/services/ABTestUtil.h"

namespace qs {

bool NewWeaponUtil::Check(int32_t stage) {
    if (stage != NewWeaponStage) return false;
    // A percentage is brought to the gauge's scale: 30 becomes 0.3.
    const float timing = float(ABTestUtil::WeaponDialogTiming()) * 0.01f;
    if (!Math::NearlyEqual(SaveData::PlayerSkinGauge(), timing)) return false;
    const PlayerWeaponStatusData owned = SaveData::WeaponStatusData();
    const auto weapons = PlayerWeaponMaster::All();
    // An empty table gives false, as does owning everything in it.
    return std::any_of(weapons.begin(), weapons.end(),
                       [&](const PlayerWeaponData& w) { return !IsAvailable(owned, w.Type); });
}

}  // namespace qs
