// Faults found in review: an enemy skin the catalogue does not know (a tampered or foreign save).
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "game/enemies/EnemyWeaponController.h"
#include "game/meta/skin/SkinLoader.h"
#include "tests/game/enemies/EnemyTestWorld.h"

namespace qs::test {
namespace {

// A saved enemy skin stored as a number outside the catalogue ("500") reads as that value; an enemy given it must
// still wear a model, carry its weapon and fire, or the stage could never be cleared.
TEST_F(EnemyWorld, AnEnemySkinOutsideTheCatalogueFallsBackToTheDefaultModel) {
    LogCapture log;
    EnemyController* enemy = SpawnEnemy(Enemy(EnemyWeaponType::Gun, {Shot(0.2f)}), SkinType(500));
    ASSERT_NE(enemy->skinLoader->current.get(), nullptr);
    EXPECT_EQ(enemy->skinLoader->current->name, "EnemySkin/Default");
    EXPECT_NE(enemy->Head(), nullptr);
    ASSERT_NE(enemy->weaponCtrl(), nullptr);
    EXPECT_TRUE(log.Contains("500"));
    int shots = 0;
    enemy->weaponCtrl()->OnShotAsObservable().Subscribe([&](EnemyBulletController*) { ++shots; });
    enemy->Play(false);
    EXPECT_TRUE(RunUntil([&] { return shots > 0; }, 5.f));

    // The same when the saved skin changes to such a value during play.
    savedSkin = SkinType(-3);
    Frames(2);
    ASSERT_NE(enemy->skinLoader->current.get(), nullptr);
    EXPECT_EQ(enemy->skinLoader->current->name, "EnemySkin/Default");
}

}  // namespace
}  // namespace qs::test
