/*
 * Decides whether a weapon offer follows a stage, by comparing the gauge with a remote setting and
 * then looking for an unowned weapon.
 */
#include "game/meta/offer/NewWeaponUtil.h"

#include <algorithm>

#include "engine/core/Math.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/persistence/SaveRecords.h"
#include "game/progress/Inventory.h"
#include "game/progress/NextSkinGauge.h"
#include "game/services/ABTestUtil.h"

namespace qs {

bool NewWeaponUtil::Check(int32_t stage) {
    if (stage != NewWeaponStage) return false;
    // The setting is a percentage and Share a fraction: 50 becomes 0.5.
    const float timing = float(ABTestUtil::WeaponDialogTiming()) * 0.01f;
    if (!Math::NearlyEqual(NextSkinGauge::Share(), timing)) return false;
    const auto weapons = PlayerWeaponMaster::All();
    // An empty weapon table gives false, so nothing is offered.
    return std::any_of(weapons.begin(), weapons.end(),
                       [](const PlayerWeaponData& w) { return !Inventory::Owns(Item::Weapon(w.Type)); });
}

}  // namespace qs
