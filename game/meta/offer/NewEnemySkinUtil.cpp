/*
 * Decides from saved progress whether a stage introduces the next enemy skin.
 */
#include "game/meta/offer/NewEnemySkinUtil.h"

#include "engine/core/Math.h"
#include "game/persistence/SaveData.h"
#include "game/progress/Inventory.h"
#include "game/progress/NextSkinGauge.h"

namespace qs {

bool NewEnemySkinUtil::Check(int32_t stage) {
    // Default as the next skin means none is left to offer.
    if (Inventory::NextEnemySkin() == SkinType::Default || SaveData::Level() <= 1) return false;
    return stage == NewEnemySkinStage && Math::NearlyEqual(NextSkinGauge::Share(), 0.f);
}

}  // namespace qs
