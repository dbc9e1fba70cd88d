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

namespace qs::test {
namespace {

// A player bullet ends the enemy in whatever state it is: killed while waiting, falling or between the shots of
// its burst, it must not go on to run, aim or fire.
TEST_F(EnemyWorld, AKilledEnemyNeitherGoesOnWithItsTimelineNorFiresItsRemainingShots) {
    struct Case {
        const char* name;
        EnemyData data;
        size_t shotsBeforeKill;
        float killAt;  // seconds after Play when no shot is awaited first
    };
    const Case cases[] = {
        {"KilledWhileWaiting", Enemy(EnemyWeaponType::Gun, {Shot(0.5f)}), 0, 0.2f},
        {"KilledWhileFalling", Enemy(EnemyWeaponType::Gun, {Shot(0.1f)}, Vec3(0, 6, 10), Vec3(2, 0, 10)), 0, 0.3f},
        {"KilledBetweenShots", Enemy(EnemyWeaponType::Gun, {Shot(0.2f), Shot(1.5f), Shot(2.5f)}), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyController* enemy = SpawnEnemy(c.data);
        ASSERT_NE(enemy->weaponCtrl(), nullptr);
        size_t shots = 0;
        enemy->weaponCtrl()->OnShotAsObservable().Subscribe([&](EnemyBulletController*) { ++shots; });
        enemy->Play(false);
        if (c.shotsBeforeKill > 0)
            ASSERT_TRUE(RunUntil([&] { return shots >= c.shotsBeforeKill; }, 5.f));
        else
            Frames(int(c.killAt / kDt));
        enemy->OnBulletReached(nullptr);
        Frames(int(6.f / kDt));
        EXPECT_EQ(shots, c.shotsBeforeKill);
        EXPECT_TRUE(enemy->animator()->GetCurrentAnimatorStateInfo(0).IsName("Die"));
        Destroy(&enemy->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace qs::test
