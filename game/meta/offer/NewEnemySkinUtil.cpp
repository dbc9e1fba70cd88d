/*
 * Decides from saved progress and the stage number, where a next skin of Default counts as none to
 * offer.
 */
#include "game/meta/offer/NewEnemySkinUtil.h"

#include "engine/core/Math.h"
#include "game/persistence/SaveData.h"

namespace qs {

bool NewEnemySkinUtil::Check(int32_t stage) {
    if (SaveData::EnemyNextSkin() == SkinType::Default || SaveData::Level() <= 1) return false;
    return stage == NewEnemySkinStage && Math::NearlyEqual(SaveData::PlayerSkinGauge(), 0.f);
}

}  // namespace qs
