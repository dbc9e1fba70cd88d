#pragma once
// Creates the enemies of a stage under its own object and chooses the skin each wears: the equipped enemy skin;
// the first enemy of the new-enemy-skin stage previews the next skin; on a hard bonus level every enemy draws a
// random catalogue skin of its own.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "game/data/BonusLevelType.h"
#include "game/data/LevelData.h"
#include "game/skin/SkinType.h"

namespace qs {

class BulletTarget;
class EnemyController;

class EnemyLoader : public Component {
public:
    Template enemyTemplate;  // an EnemyController on its root

    // One enemy per record of stageData.Enemies, in that order, each Init'ed against target. stageNumber is the
    // stage's 1-based number within its level. An enemy the template fails to make is logged and left out.
    std::vector<EnemyController*> Load(const StageData& stageData, int32_t stageNumber, BonusLevelType bonusType,
                                       BulletTarget* target);

    // A catalogue skin other than the default and the coin thrower's, uniformly; Default when there is none.
    static SkinType GetRandomSkinType();
};

}  // namespace qs
