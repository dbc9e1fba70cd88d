/*
 * Turns stage records into initialised enemies: each pass picks a skin, instantiates the template
 * under this object and hands the record, skin and target to Init.
 */
#include "game/core/EnemyLoader.h"

#include "engine/core/Log.h"
#include "game/common/LinqExtensions.h"
#include "game/enemies/EnemyController.h"
#include "game/meta/offer/NewEnemySkinUtil.h"
#include "game/progress/Inventory.h"
#include "game/skin/EnemySkinMaster.h"

namespace qs {

std::vector<EnemyController*> EnemyLoader::Load(const StageData& stageData, int32_t stageNumber,
                                                BonusLevelType bonusType, BulletTarget* target) {
    std::vector<EnemyController*> enemies;
    enemies.reserve(stageData.Enemies.size());
    for (size_t i = 0; i < stageData.Enemies.size(); ++i) {
        SkinType skin = Inventory::EnemySkin();
        // The first enemy previews the skin offered once this stage is cleared.
        if (i == 0 && NewEnemySkinUtil::Check(stageNumber)) skin = Inventory::NextEnemySkin();
        // Comes last so that it overrides the preview too: on a hard level even the first enemy is
        // random. Drawn per enemy, so skins can repeat.
        if (bonusType == BonusLevelType::Hard) skin = GetRandomSkinType();
        auto* enemy = Instantiate<EnemyController>(enemyTemplate, &transform());
        if (!enemy) {
            Debug::LogError("EnemyLoader: the enemy template made no enemy; enemy " + std::to_string(i) +
                            " of the stage is left out");
            // Later enemies move up: if record 1 of three fails, result[1] holds record 2, so
            // result indexes need not match stageData.Enemies.
            continue;
        }
        enemy->Init(stageData.Enemies[i], skin, target);
        enemies.push_back(enemy);
    }
    return enemies;
}

SkinType EnemyLoader::GetRandomSkinType() {
    // Ownership plays no part: a hard bonus level shows skins the player may not have.
    std::vector<SkinType> skins;
    for (const SkinData& s : EnemySkinMaster::All())
        if (s.Type != SkinType::Default && s.Type != SkinType::Goldman) skins.push_back(s.Type);
    // For an empty list RandomAt would return a value-initialised SkinType, so the fallback names
    // Default itself.
    return skins.empty() ? SkinType::Default : LinqExtensions::RandomAt(skins);
}

}  // namespace qs
