/*
 * Checks how armed enemies fire: when bullets leave, at what lean, with which owner, which one is
 * marked last, and what becomes of the pool and the held model. Fire spawns an enemy, calls Shoot
 * by hand in place of the clip's shot event and records the bullets through a subscription; the
 * tests then step the engine frame by frame and compare the recorded times. The record outlives
 * one enemy, so a test that loops over cases clears it before it fires again. The tests at the end
 * work on data instead and read weapon and particle JSON with numbers at and past their bounds.
 */
#include <cmath>

#include "engine/async/Async.h"
#include "engine/core/Log.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/enemies/EnemyBulletPool.h"
#include "game/enemies/EnemyWeaponController.h"
#include "game/enemies/EnemyWeaponData.h"
#include "game/enemies/EnemyWeaponLoader.h"
#include "game/meta/weapon/PlayerWeaponData.h"
#include "tests/engine/resources/FieldBounds.h"
#include "tests/game/enemies/EnemyTestWorld.h"
#include "tests/support/AllocationCounter.h"

namespace qs::test {
namespace {

// A bullet's state at the moment it left. The values are copied then, because bullets return to a
// pool after their flight and the pointer may later stand for another shot.
struct Fired {
    float time;
    bool isLast;
    int angle;
    Transform* owner;
    EnemyBulletController* bullet;
};

// Fire returns without stepping the engine, so shots due at the first shot event are in fired
// before it returns, while later ones need frames. start is the clock at the moment of firing.
class EnemyWeaponTest : public EnemyWorld {
protected:
    // Spawns an enemy with data and fires as its first shot event would (the test clips' shot moment is 0.5 s).
    EnemyController* Fire(const EnemyData& data) {
        EnemyController* enemy = SpawnEnemy(data);
        EXPECT_NE(enemy->weaponCtrl(), nullptr);
        // The subscription must come before Shoot, since the first bullet leaves inside that call
        // and would otherwise be missed.
        enemy->weaponCtrl()->OnShotAsObservable().Subscribe([this](EnemyBulletController* b) {
            fired.push_back({Now(), b->isLast(), b->dodgeData().angle, b->Owner(), b});
        });
        start = Now();
        enemy->Shoot();
        return enemy;
    }
    std::vector<Fired> fired;
    float start = 0;
};

// A weapon firing volley after volley in a readied stage: its bullets were made with the enemy and come back to
// the pool after their flight, so no volley makes an object, and once each bullet has flown (and the tween slots
// have held such flights) the frames of the flights, trails included, allocate nothing.
TEST_F(EnemyWeaponTest, VolleysAfterTheFirstMakeNoBulletsAndTheirFlightsAllocateNothing) {
    for (EnemyWeaponType weapon : {EnemyWeaponType::Gun, EnemyWeaponType::Coin}) {
        SCOPED_TRACE(EnemyWeaponTypeExtensions::Name(weapon));
        const EnemyData data = Enemy(weapon, {Shot(1.0f, -20), Shot(1.0f, 0), Shot(1.0f, 20)});
        EnemyController* enemy = SpawnEnemy(data);
        EnemyWeaponController* w = enemy->weaponCtrl();
        ASSERT_NE(w, nullptr);
        // Taken before anything is fired, this is the pool's full stock; the volley loop waits for
        // the count to return to it.
        const int made = EnemyBulletPool::Current().idle();
        EXPECT_GE(made, 3) << "the volley's bullets are made with the enemy";
        // Fires the volley (all at once) and returns the allocations of the frames until every bullet is back.
        auto volley = [&] {
            target->reached.clear();  // the test's own record keeps its storage
            StartRoutine(w, w->Shoot(nullptr, data, nullptr, target, target->head, 0.5f));
            EXPECT_EQ(EnemyBulletPool::Current().idle(), made - 3) << "the volley took the pool's bullets";
            // Counting starts after the routine has fired, so the frames of flight are measured
            // and the launch is not. This local hides the fixture's start.
            const long start = HeapAllocations();
            // At most 600 frames, or 10 s, so a bullet that does not return ends in a failed count
            // and not in an endless loop.
            for (int f = 0; f < 600 && EnemyBulletPool::Current().idle() < made; ++f) e.Step(kDt);
            return HeapAllocations() - start;
        };
        for (int i = 0; i < 4; ++i) volley();  // warm: the tween slots' storage reaches its size
        EXPECT_EQ(volley(), 0);
        EXPECT_EQ(volley(), 0);
        EXPECT_EQ(EnemyBulletPool::Current().idle(), made) << "every bullet back, none made";
        target->reached.clear();
        Destroy(&enemy->gameObject());
        e.Step(kDt);
    }
}

// The second shot must keep its time although the clip reaches its shot moment only after 0.5 s. A
// gap of 0.3 s is shorter than that, so the clip restarts at once, 0.5 - 0.3 = 0.2 s in. A gap of
// 2.0 s leaves room: the restart comes after 2.0 - 0.5 = 1.5 s and begins at 0.
TEST_F(EnemyWeaponTest, LaterShotsLineUpWithTheReplayedShootAnimation) {
    struct Case {
        float first, second;
        float restartAfter;  // seconds after the first shot at which the shoot animation starts again
        float restartAt;     // seconds into the animation where it starts
    };
    // Shot moment 0.5 s in a 1 s clip.
    const Case cases[] = {{1.0f, 1.3f, 0.f, 0.2f}, {1.0f, 3.0f, 1.5f, 0.f}};
    for (const Case& c : cases) {
        fired.clear();
        EnemyController* enemy = Fire(Enemy(EnemyWeaponType::Gun, {Shot(c.first), Shot(c.second, 20)}));
        ASSERT_EQ(fired.size(), 1u) << "the first bullet leaves at once";
        // Run to just after the restart and read where the animation is.
        RunUntil([&] { return Now() - start >= c.restartAfter + kDt * 0.5f; });
        // The half frame added to the wait carries the run one step past the restart instead of
        // stopping on it, so clock rounding cannot leave the earlier play of the clip in view.
        AnimatorStateInfo info = enemy->animator()->GetCurrentAnimatorStateInfo(0);
        EXPECT_TRUE(info.IsName("GunShoot")) << c.second;
        EXPECT_NEAR(info.normalizedTime, c.restartAt, 2.5f * kDt) << c.second;
        ASSERT_TRUE(RunUntil([&] { return fired.size() == 2; }, 5.f));
        // Shots leave on frame boundaries, so the spacing may be off by one frame; the extra
        // hundredth absorbs float rounding.
        EXPECT_NEAR(fired[1].time - fired[0].time, c.second - c.first, 1.01f * kDt) << c.second;
        EXPECT_FALSE(fired[0].isLast);
        EXPECT_TRUE(fired[1].isLast);
        EXPECT_EQ(fired[1].angle, 20);
        EXPECT_EQ(fired[1].owner, &enemy->transform());
        Destroy(&enemy->gameObject());
        Frames(1);
    }
}

TEST_F(EnemyWeaponTest, EqualTimesLeaveInOneFrameAndOnlyTheLastIsLast) {
    struct Case {
        std::vector<float> times;
        std::vector<int> sameFrameAsPrevious;  // per shot after the first: 1 when it leaves in the same frame
    };
    const Case cases[] = {{{1.0f, 1.0f}, {1}}, {{1.0f, 1.0f, 1.5f}, {1, 0}}, {{2.0f, 2.5f, 2.5f}, {0, 1}}};
    for (const Case& c : cases) {
        fired.clear();
        std::vector<ShootData> shots;
        for (float t : c.times) shots.push_back(Shot(t));
        EnemyController* enemy = Fire(Enemy(EnemyWeaponType::Gun, shots));
        ASSERT_TRUE(RunUntil([&] { return fired.size() == c.times.size(); }, 5.f));
        for (size_t i = 0; i < fired.size(); ++i) EXPECT_EQ(fired[i].isLast, i + 1 == fired.size()) << i;
        for (size_t i = 1; i < fired.size(); ++i) {
            // Shots of one frame read the same clock value, so their times are compared exactly.
            if (c.sameFrameAsPrevious[i - 1])
                EXPECT_EQ(fired[i].time, fired[i - 1].time) << i;
            else
                EXPECT_NEAR(fired[i].time - fired[i - 1].time, c.times[i] - c.times[i - 1], 1.01f * kDt) << i;
        }
        Destroy(&enemy->gameObject());
        Frames(1);
    }
}

// A machine gun takes its spread from the angles and ignores the second time. From -40 to 35 is 75
// degrees, which needs 8 steps of 9.375; each angle is cut towards zero, so -30.625 becomes -30
// and 6.875 becomes 6. The given times are 8 s apart, so a burst that followed them would miss the
// 5 s limit.
TEST_F(EnemyWeaponTest, MachineGunBurstIsSpacedByTheRapidPauseWhateverTheTimes) {
    // -40 to 35 in steps of at most 10 degrees: 9 shots.
    EnemyController* enemy = Fire(Enemy(EnemyWeaponType::Machinegun, {Shot(1.0f, -40), Shot(9.0f, 35)}));
    ASSERT_EQ(enemy->data()->shoots.size(), 9u);
    ASSERT_TRUE(RunUntil([&] { return fired.size() == 9; }, 5.f));
    const int expected[] = {-40, -30, -21, -11, -2, 6, 16, 25, 35};
    const float pause = GameSettings::EnemyRapidShootDuration();
    for (size_t i = 0; i < 9; ++i) {
        EXPECT_EQ(fired[i].angle, expected[i]) << i;
        EXPECT_EQ(fired[i].isLast, i == 8) << i;
        if (i > 0) {
            EXPECT_NEAR(fired[i].time - fired[i - 1].time, pause, 1.01f * kDt) << i;
        }
    }
}

// An auto-aimed shot gives up its own angle, 70 here, for the lean read from the body's z angle.
// Below 180 the lean is that angle negated, and from 180 up it is 360 minus the angle: 330 gives
// 30, 20 gives -20, and 180 gives 180 rather than -180. Fractions are cut, so 179.9 gives -179.
TEST_F(EnemyWeaponTest, AutoAimReportsThePlayersLeanFromTheHeadsParent) {
    struct Case {
        float eulerZ;
        int angle;
    };
    const Case cases[] = {{330.f, 30}, {20.f, -20}, {179.9f, -179}, {180.f, 180}, {0.f, 0}};
    for (const Case& c : cases) {
        fired.clear();
        target->body->SetLocalEulerAngles(Vec3(0, 0, c.eulerZ));
        EnemyController* enemy = Fire(Enemy(EnemyWeaponType::Gun, {Shot(1.0f, 70, 0, true)}));
        ASSERT_EQ(fired.size(), 1u);
        EXPECT_EQ(fired[0].angle, c.angle) << c.eulerZ;
        Destroy(&enemy->gameObject());
        Destroy(&fired[0].bullet->gameObject());
        Frames(1);
    }
}

// No frame is stepped after Fire, so the bullet is seen at its very start: at the muzzle and
// facing straight at the head, even though the shot has a pitch of 20.
TEST_F(EnemyWeaponTest, BulletsStartAtTheMuzzleTaggedAndTurnedAboutTheLineOfFireByRoll) {
    ShootData shot = Shot(1.0f, 0, 20);
    shot.Roll = 90;
    EnemyController* enemy = Fire(Enemy(EnemyWeaponType::Gun, {shot}));
    ASSERT_EQ(fired.size(), 1u);
    Transform& b = fired[0].bullet->transform();
    EXPECT_EQ(b.gameObject().tag, "EnemyBullet");
    const Vec3 muzzle = enemy->weaponCtrl()->Muzzle()->position();
    EXPECT_NEAR(glm::distance(b.position(), muzzle), 0.f, 1e-4f);
    const Vec3 toHead = glm::normalize(target->head->position() - muzzle);
    EXPECT_NEAR(glm::dot(b.forward(), toHead), 1.f, 1e-4f);
    // Rolled by 90 degrees about its forward axis: its up is now the line of fire's left.
    const Vec3 up = Math::LookRotation(toHead) * Math::Up;
    // A dot product of 0 means the bullet's up is square to that of an unrolled one; without the
    // roll it would be 1.
    EXPECT_NEAR(glm::dot(b.up(), up), 0.f, 1e-4f);
}

// Both coins share one time and so leave within Fire. A thrower that runs away gives its coins no
// owner, while one that stays is recorded as theirs; the coin value comes from ThrowCoin either
// way.
TEST_F(EnemyWeaponTest, ARunawayCoinThrowerThrowsCoinsWithoutAnOwner) {
    struct Case {
        bool runAway;
        bool hasOwner;
    };
    for (const Case c : {Case{true, false}, Case{false, true}}) {
        fired.clear();
        EnemyData data = Enemy(EnemyWeaponType::Coin, {Shot(1.0f), Shot(1.0f, 20)});
        data.RunAway = c.runAway;
        data.ThrowCoin = 7;
        EnemyController* enemy = Fire(data);
        ASSERT_EQ(fired.size(), 2u);
        for (auto& f : fired) {
            auto* coin = dynamic_cast<ICoinBullet*>(f.bullet);
            ASSERT_NE(coin, nullptr);
            EXPECT_EQ(coin->Coin(), 7);
            EXPECT_EQ(f.owner != nullptr, c.hasOwner);
        }
        EXPECT_TRUE(fired[1].isLast);
        Destroy(&enemy->gameObject());
        Frames(1);
    }
}

// The throws are 1 s apart and the shot moment is 0.5 s, so the second throw's clip starts 0.5 s
// after the first throw. The check at 0.55 s lies just past that and well before the second throw.
TEST_F(EnemyWeaponTest, ThrownWeaponsHideTheHeldProjectileAndShowItForTheNextThrow) {
    EnemyController* enemy = Fire(Enemy(EnemyWeaponType::Axe, {Shot(1.0f), Shot(2.0f)}));
    GameObject* held = enemy->weaponCtrl()->bulletModel.get();
    ASSERT_NE(held, nullptr);
    EXPECT_FALSE(held->activeSelf()) << "thrown";
    RunUntil([&] { return Now() - start >= 0.55f; });
    EXPECT_TRUE(held->activeSelf()) << "back in the hand while the next throw begins";
    ASSERT_TRUE(RunUntil([&] { return fired.size() == 2; }, 3.f));
    EXPECT_FALSE(held->activeSelf());
}

// For a weapon the master lacks, the lookup gives an empty template, and the enemy then has no
// weapon controller: it stays alive and its shot events make no bullet.
TEST_F(EnemyWeaponTest, AMissingWeaponTemplateLeavesTheEnemyUnarmed) {
    EnemyWeaponMaster master;
    for (const Template& t : EnemyWeaponMaster::Instance().All())
        if (t.name() != "Axe") master.data.push_back(t);
    EnemyWeaponMaster::SetInstance(master);
    EXPECT_TRUE(EnemyWeaponMaster::Get(EnemyWeaponType::Gun));
    EXPECT_FALSE(EnemyWeaponMaster::Get(EnemyWeaponType::Axe));
    EXPECT_FALSE(EnemyWeaponMaster::Get(EnemyWeaponType(42)));

    LogCapture log;
    EnemyController* enemy = SpawnEnemy(Enemy(EnemyWeaponType::Axe, {Shot(0.5f)}));
    EXPECT_TRUE(log.Contains("Weapon [Axe] not found"));
    EXPECT_EQ(enemy->weaponCtrl(), nullptr);
    enemy->Play(false);
    Frames(180);
    enemy->Shoot();  // the shot event of an unarmed enemy
    Frames(10);
    EXPECT_TRUE(GameObject::FindGameObjectsWithTag("EnemyBullet").empty());
    EXPECT_TRUE(enemy->alive());
}

// Builds each weapon and its bullet from the templates and checks that their parts agree with the
// weapon's type. It runs outside the fixture, so it makes its own Engine and resets the master
// itself.
TEST(EnemyWeaponMaster, TheShippedMasterHasEveryWeaponNamedAsItsType) {
    Engine e;
    EnemyWeaponMaster::Reset();
    for (auto& [name, type] : EnemyWeaponTypeExtensions::Names()) {
        Template t = EnemyWeaponMaster::Get(type);
        ASSERT_TRUE(t) << name;
        GameObject* weapon = Instantiate(t, nullptr);
        ASSERT_NE(weapon, nullptr) << name;
        EXPECT_EQ(weapon->name, name);
        auto* ctrl = weapon->GetComponent<EnemyWeaponController>();
        ASSERT_NE(ctrl, nullptr) << name;
        ASSERT_NE(ctrl->Muzzle(), nullptr) << name;
        GameObject* bullet = Instantiate(ctrl->bulletTemplate, nullptr);
        ASSERT_NE(bullet, nullptr) << name;
        auto* b = bullet->GetComponent<EnemyBulletController>();
        ASSERT_NE(b, nullptr) << name;
        EXPECT_GT(b->speed, 0) << name;
        EXPECT_GT(b->dodgeRange, 0) << name;
        EXPECT_EQ(dynamic_cast<ICoinBullet*>(b) != nullptr, type == EnemyWeaponType::Coin) << name;
        // A weapon counts as thrown when it has a held projectile and no muzzle flash. The bullet
        // must have an animator exactly for those, with RPG excepted.
        const bool thrown = ctrl->bulletModel.get() != nullptr && ctrl->muzzleFlash == nullptr;
        EXPECT_EQ(b->animator != nullptr, thrown && type != EnemyWeaponType::RPG) << name << ": thrown weapons spin";
        if (b->hitEffect) {
            GameObject* fx = Instantiate(b->hitEffect, nullptr);
            const bool blood = fx->CompareTag("BloodEffect");
            EXPECT_EQ(blood,
                      type != EnemyWeaponType::Rock && type != EnemyWeaponType::Coin && type != EnemyWeaponType::RPG)
                << name;
        }
    }
}

}  // namespace
}  // namespace qs::test

namespace qs::test {
namespace {

// Particle numbers come from content files: a count or rate far past any effect is refused where it is read,
// with the field named, instead of costing seconds per frame.
TEST(ParticleContent, CountsRatesAndLifetimesAreBounded) {
    // Two readers get the same text. 1000 is the largest count accepted and 1001 is refused;
    // 2147483647 still fits an int, so the bound stops it and not the parse.
    struct Case {
        const char* json;
        bool enemyBurst, weaponEffect;  // accepted by each reader
    };
    const Case cases[] = {
        {R"({"Count":80})", true, true},
        {R"({"Count":1000})", true, true},
        {R"({"Count":1001})", false, false},
        {R"({"Count":2147483647})", false, false},
        {R"({"Count":-1})", false, false},
        {R"({"Count":5,"Lifetime":1e30})", false, false},
        {R"({"Count":5,"Rate":1e9})", true, false},  // a burst has no rate
        {R"({"Count":0,"Rate":90})", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        std::vector<std::string> errors;
        ParticleBurstData burst;
        EXPECT_EQ(ReadJsonText(c.json, "Fx.json", burst, errors), c.enemyBurst) << (errors.empty() ? "" : errors[0]);
        // The list serves both readers, so it is emptied to make errors[0] the second one's
        // message.
        errors.clear();
        WeaponParticleData effect;
        EXPECT_EQ(ReadJsonText(c.json, "Fx.json", effect, errors), c.weaponEffect) << (errors.empty() ? "" : errors[0]);
        if (!c.weaponEffect) {
            ASSERT_FALSE(errors.empty());
            EXPECT_NE(errors[0].find("Fx.json"), std::string::npos) << errors[0];
        }
    }
}

// A row gives a JSON pointer into the shipped file and the lowest and highest value accepted
// there. Indexes count from 0, so /data/1 is the second weapon and Position/1 is y. Pointers name
// entries by place: reordering the weapons can leave a row such as /data/1/Held on a weapon
// without that part.
TEST(EnemyWeaponMaster, EveryCountSizeSpeedAndListIsBounded) {
    using FieldBounds::Row;
    using P = ParticleBurstData;
    using B = EnemyBulletData;
    constexpr double Reach = PrimitivePartData::MaxReach;
    const std::vector<Row> rows = {
        {"/data/0/MuzzleFlash/Count", 0, P::MaxCount, Row::Whole},
        {"/data/0/MuzzleFlash/Speed", 0, P::MaxSpeed},
        {"/data/0/MuzzleFlash/Size", 0, P::MaxSize, Row::Number, nullptr, 0.001},
        {"/data/0/MuzzleFlash/Lifetime", 0, P::MaxLifetime, Row::Number, nullptr, 0.001},
        {"/data/0/MuzzleFlash/Angle", 0, 180},
        {"/HitEffects/0/Burst/Count", 0, P::MaxCount, Row::Whole},
        {"/HitEffects/0/Burst/Gravity", -P::MaxGravity, P::MaxGravity},
        {"/data/0/Bullet/Speed", 0, B::MaxSpeed, Row::Number, nullptr, 0.001},
        {"/data/0/Bullet/DodgeRange", 0, B::MaxDodgeRange, Row::Whole},
        {"/data/1/Bullet/Spin", -B::MaxSpin, B::MaxSpin},
        {"/data/1/Bullet/SpinAxis/0", -1, 1, Row::Component},
        {"/data/0/Bullet/Model", 0, PrimitivePartData::MaxParts, Row::List},
        {"/data/0/Model", 0, PrimitivePartData::MaxParts, Row::List},
        {"/data/0/Model/0/Position/0", -Reach, Reach, Row::Component},
        {"/data/0/Muzzle/2", -Reach, Reach, Row::Component},
        {"/data/1/Held/Position/1", -Reach, Reach, Row::Component},
        {"/data", 0, EnemyWeaponMasterData::MaxEntries, Row::List},
        {"/HitEffects", 0, EnemyWeaponMasterData::MaxEntries, Row::ListOfDistinct},
    };
    FieldBounds::ExpectBounded(FieldBounds::ReaderOf<EnemyWeaponMasterData>("EnemyWeaponMaster.json"),
                               FieldBounds::Shipped("EnemyWeaponMaster"), rows);
    // The aim line's look.
    FieldBounds::ExpectBounded(FieldBounds::ReaderOf<TrajectoryLineData>("EnemyTrajectory.json"),
                               FieldBounds::Shipped("EnemyTrajectory"),
                               {{"/Width", 0, TrajectoryLineData::MaxWidth, Row::Number, nullptr, 0.001},
                                {"/Colors", 0, TrajectoryLineData::MaxColorKeys, Row::List},
                                {"/HardBonusColors", 0, TrajectoryLineData::MaxColorKeys, Row::List}});
}

}  // namespace
}  // namespace qs::test
