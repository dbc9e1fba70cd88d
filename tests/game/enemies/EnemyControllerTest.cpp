/*
 * Drives whole enemies through their timeline, from the wait over a fall or run to aim, shots and
 * death or escape, and checks state and timing on the way. A test spawns an enemy from an
 * EnemyData record, subscribes to its shots, calls Play and steps frames until something shows,
 * such as a first line or a shot. Expected times are sums of the record's shot times, clip moments
 * and distances divided by speed, with a few frames of tolerance. Animator states, the worn model
 * and the aim's lines serve as evidence.
 */
#include "engine/core/Log.h"
#include "game/enemies/EnemyAimController.h"
#include "game/enemies/EnemyAnimation.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/enemies/EnemyMoveController.h"
#include "game/enemies/EnemyWeaponController.h"
#include "game/skin/SkinLoader.h"
#include "tests/game/enemies/EnemyTestWorld.h"

namespace qs::test {
namespace {

class EnemyControllerTest : public EnemyWorld {
protected:
    // Subscribes before Play so that no early shot is missed, and takes the time just before Play
    // as the zero of the timeline. An enemy without a weapon is allowed and records no shots.
    EnemyController* Start(const EnemyData& data, SkinType skin = SkinType::Default) {
        EnemyController* enemy = SpawnEnemy(data, skin);
        if (enemy->weaponCtrl())
            enemy->weaponCtrl()->OnShotAsObservable().Subscribe(
                [this](EnemyBulletController*) { shots.push_back(Now()); });
        start = Now();
        enemy->Play(false);
        return enemy;
    }
    // True once the aim has filled a slot, whether or not its line is active. Hidden lines count
    // too, so this marks only an enemy's first aim.
    bool HasLines(EnemyController* enemy) const {
        for (auto& t : enemy->aimCtrl->trajectories)
            if (t) return true;
        return false;
    }
    std::string SkinName(EnemyController* enemy) const {
        GameObject* model = enemy->skinLoader->current.get();
        return model ? model->name : "";
    }
    std::vector<float> shots;
    float start = 0;
};

TEST_F(EnemyControllerTest, StandingInPlaceItAimsRightAfterItsFirstShotsTime) {
    EnemyController* enemy = Start(Enemy(EnemyWeaponType::Gun, {Shot(0.8f)}, Vec3(1, 0, 10), Vec3(1, 0, 10)));
    EXPECT_NEAR(glm::distance(enemy->transform().localPosition(), Vec3(1, 0, 10)), 0.f, 1e-5f);
    ASSERT_TRUE(RunUntil([&] { return HasLines(enemy); }, 3.f));
    EXPECT_NEAR(Now() - start, 0.8f, 1.01f * kDt);
    // Aim 1 s with a 0.5 s shot moment: the routine ends after 0.5 s, the shoot animation fires 0.5 s later.
    ASSERT_TRUE(RunUntil([&] { return !shots.empty(); }, 3.f));
    // 0.8 s of waiting, 0.5 s of aim and 0.5 s of clip make 1.8 s. Each stage can start a frame
    // late, hence the three frames.
    EXPECT_NEAR(shots[0] - start, 0.8f + 1.0f, 3.01f * kDt);
    EXPECT_FALSE(enemy->aimCtrl->trajectories[0]->gameObject().activeSelf()) << "lines hide when it fires";
}

TEST_F(EnemyControllerTest, ADroppedEnemyFallsLandsAndDoesNotRun) {
    // The fall has constant speed, so it lasts the 6 units of height over that speed, and halfway
    // through the enemy must be at height 3.
    const float fall = 6.f / GameSettings::EnemyFallSpeed();
    // Only the height differs between start and goal, which leaves nothing to run after the
    // landing.
    EnemyController* enemy = Start(Enemy(EnemyWeaponType::Gun, {Shot(0.5f)}, Vec3(2, 6, 12), Vec3(2, 0, 12)));
    std::vector<MeshRenderer*> renderers;
    enemy->gameObject().GetComponentsInChildren(renderers, true);
    for (auto* r : renderers) EXPECT_FALSE(r->castShadows) << "no shadow while it waits in the air";
    BlobShadow* blob = enemy->gameObject().GetComponentInChildren<BlobShadow>(true);
    ASSERT_NE(blob, nullptr);
    EXPECT_FALSE(blob->IsActiveAndEnabled()) << "nor a blob on the ground";
    RunUntil([&] { return Now() - start >= 0.5f + fall * 0.5f; });
    EXPECT_TRUE(enemy->animator()->GetCurrentAnimatorStateInfo(0).IsName("Fall"));
    EXPECT_NEAR(enemy->transform().localPosition().y, 3.f, 0.25f);
    for (auto* r : renderers) EXPECT_TRUE(r->castShadows);
    EXPECT_TRUE(blob->IsActiveAndEnabled()) << "the blob shows from the drop on";
    RunUntil([&] { return Now() - start >= 0.5f + fall + 2 * kDt; });
    EXPECT_TRUE(enemy->animator()->GetCurrentAnimatorStateInfo(0).IsName("Landing"));
    EXPECT_FLOAT_EQ(enemy->transform().localPosition().y, 0.f);
    ASSERT_TRUE(RunUntil([&] { return HasLines(enemy); }, 3.f));
    // The landing clip (0.3 s) plays to its end before the aim.
    EXPECT_NEAR(Now() - start, 0.5f + fall + 0.3f, 3.01f * kDt);
    EXPECT_TRUE(enemy->animator()->GetCurrentAnimatorStateInfo(0).IsName("GunIdle")) << "no run";
    EXPECT_NEAR(glm::distance(enemy->transform().localPosition(), Vec3(2, 0, 12)), 0.f, 1e-5f);
}

TEST_F(EnemyControllerTest, ItRunsToItsPlaceThenFacesThePlayer) {
    const Vec3 from(-6, 0, 14), to(-2, 0, 11);
    // The way is 4 units across and 3 deep, so 5 units of running.
    const float run = glm::distance(from, to) / GameSettings::EnemyRunSpeed();
    EnemyController* enemy = Start(Enemy(EnemyWeaponType::Gun, {Shot(0.2f)}, from, to));
    RunUntil([&] { return Now() - start >= 0.2f + run * 0.5f; });
    EXPECT_TRUE(enemy->animator()->GetCurrentAnimatorStateInfo(0).IsName("Run"));
    EXPECT_NEAR(glm::dot(enemy->transform().forward(), glm::normalize(to - from)), 1.f, 1e-4f);
    ASSERT_TRUE(RunUntil([&] { return HasLines(enemy); }, 3.f));
    EXPECT_NEAR(Now() - start, 0.2f + run, 2.01f * kDt);
    Frames(1);
    Vec3 toPlayer = target->head->position() - enemy->transform().position();
    // The enemy turns only about the vertical axis, so height is dropped; the head above its feet
    // would otherwise tilt the expected direction.
    toPlayer.y = 0;
    EXPECT_NEAR(glm::dot(enemy->transform().forward(), glm::normalize(toPlayer)), 1.f, 1e-3f);
}

TEST_F(EnemyControllerTest, RepeatedShotEventsDoNotRestartFiring) {
    EnemyController* enemy = Start(Enemy(EnemyWeaponType::Gun, {Shot(0.2f), Shot(0.5f), Shot(1.9f)}));
    ASSERT_TRUE(RunUntil([&] { return shots.size() == 3; }, 6.f));
    EXPECT_TRUE(enemy->shooted());
    enemy->Shoot();  // what a replayed animation's event does
    Frames(240);
    EXPECT_EQ(shots.size(), 3u);
    // The burst keeps the gaps of the record: 0.5 - 0.2 = 0.3 s here and 1.9 - 0.5 = 1.4 s for the
    // next.
    EXPECT_NEAR(shots[1] - shots[0], 0.3f, 1.01f * kDt);
    EXPECT_NEAR(shots[2] - shots[1], 1.4f, 1.01f * kDt);
}

TEST_F(EnemyControllerTest, AMissingShootClipGivesAShotMomentOfZero) {
    struct Case {
        float shotMoment;  // < 0: the clips carry no event
        bool missingClip;
        float expected;
    };
    for (const Case c : {Case{0.5f, false, 0.5f}, Case{-1.f, false, 0.f}, Case{0.5f, true, 0.f}}) {
        // Registered before the spawn so that the new enemy is built with this case's clips.
        RegisterTestController(c.shotMoment);
        EnemyController* enemy = SpawnEnemy(Enemy(EnemyWeaponType::Gun, {Shot(0.2f)}));
        if (c.missingClip) {
            // Changes a copy and hands it to this one animator, so that the controller it came
            // from stays whole.
            AnimatorController broken = *enemy->animator()->controller();
            for (auto& s : broken.layers[0].states) s.clip = "NoSuchClip";
            enemy->animator()->SetController(std::make_shared<const AnimatorController>(broken));
        }
        EXPECT_FLOAT_EQ(EnemyAnimation::GetShootAnimationEventTime(enemy->animator(), "Gun"), c.expected);
        Destroy(&enemy->gameObject());
        Frames(1);
    }
    // Without the event the shot leaves as the shoot animation starts, when the 1 s aim settles.
    RegisterTestController(-1.f);
    LogCapture log;
    EnemyController* enemy = Start(Enemy(EnemyWeaponType::Gun, {Shot(0.2f), Shot(0.5f)}));
    ASSERT_TRUE(RunUntil([&] { return !shots.empty(); }, 3.f));
    // The aim lasts 1 s less the shot moment, so a moment of 0 gives the full second: 0.2 + 1.0 =
    // 1.2 s.
    EXPECT_NEAR(shots[0] - start, 0.2f + 1.0f, 1.01f * kDt);
    EXPECT_TRUE(enemy->animator()->GetCurrentAnimatorStateInfo(0).IsName("GunShoot"));
    EXPECT_TRUE(log.Contains("Enemy@GunShoot is missing or has no shot event"));
    ASSERT_TRUE(RunUntil([&] { return shots.size() == 2; }, 3.f));
    EXPECT_NEAR(shots[1] - shots[0], 0.3f, 1.01f * kDt);
}

// The rewrite turns 3 shots into 9 and 30 coins into 10, and clears RunAway. It must work on the
// enemy's own data: a change to the record passed in would carry over into the next enemy spawned
// from it.
TEST_F(EnemyControllerTest, MachineGunsAreRewrittenAndTheAuthoredRecordIsKept) {
    EnemyData authored = Enemy(EnemyWeaponType::Machinegun, {Shot(1.0f, -40), Shot(1.5f, 0), Shot(2.0f, 35)});
    authored.Coin = 30;
    authored.RunAway = true;
    EnemyController* enemy = SpawnEnemy(authored);
    EXPECT_EQ(enemy->data()->shoots.size(), 9u);
    EXPECT_EQ(enemy->Coin(), 10);
    EXPECT_FALSE(enemy->isRunAway());
    EXPECT_EQ(authored.shoots.size(), 3u);
    EXPECT_EQ(authored.Coin, 30);
}

TEST_F(EnemyControllerTest, ACoinThrowerWearsGoldShowsNoLinesAndRunsAwayWhenToldTo) {
    EnemyData data = Enemy(EnemyWeaponType::Coin, {Shot(0.3f), Shot(0.3f, 20)}, Vec3(3, 0, 10), Vec3(3, 0, 10));
    data.RunAway = true;
    // Asks for Ninja to show that the weapon decides: a coin thrower wears Goldman even when given
    // another skin.
    EnemyController* enemy = Start(data, SkinType::Ninja);
    EXPECT_TRUE(enemy->isGoldman());
    EXPECT_EQ(SkinName(enemy), "EnemySkin/Goldman");
    // Idle, then straight into the throw: the test clip's coin events come at 0.5 s (shot) and 0.9 s (run away).
    ASSERT_TRUE(RunUntil([&] { return shots.size() == 2; }, 3.f));
    EXPECT_NEAR(shots[0] - start, 0.3f + 0.5f, 2.01f * kDt);
    EXPECT_FALSE(HasLines(enemy));
    EXPECT_TRUE(enemy->alive());
    // Running away ends in the same signal as being killed, sent on arrival. Subscribing now is
    // early enough, since the shots leave at 0.5 s of the clip and the run starts at 0.9 s.
    bool dead = false;
    enemy->OnDeadAsObservable().Subscribe([&] { dead = true; });
    const float run = glm::distance(Vec3(3, 0, 10), EnemyMoveController::RunAwayPos) / GameSettings::EnemyRunSpeed();
    ASSERT_TRUE(RunUntil([&] { return dead; }, 10.f));
    EXPECT_NEAR(Now() - start, 0.3f + 0.9f + run, 3.01f * kDt);
    EXPECT_NEAR(glm::distance(enemy->transform().localPosition(), EnemyMoveController::RunAwayPos), 0.f, 1e-3f);
    EXPECT_FALSE(enemy->alive());
}

TEST_F(EnemyControllerTest, AKilledEnemyDiesOnceAndBleedsOnItsHead) {
    EnemyController* enemy = Start(Enemy(EnemyWeaponType::Gun, {Shot(0.2f)}));
    int deaths = 0, completions = 0;
    enemy->OnDeadAsObservable().Subscribe([&] { ++deaths; }, [&] { ++completions; });
    ASSERT_TRUE(RunUntil([&] { return !shots.empty(); }, 3.f));
    // A Gun bullet's hit effect is blood and sticks to the body part it hits, so the head must end
    // up with exactly one child.
    auto* bullet =
        Instantiate(Template::Find(EnemyContent::BulletTemplateName("Gun")))->GetComponent<EnemyBulletController>();
    // Death is reported inside this call, not on a later frame, and the stream completes with it,
    // so both counts are already 1. The animator needs the next frame to change to Die.
    enemy->OnBulletReached(bullet);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(completions, 1);
    Frames(1);
    EXPECT_TRUE(enemy->animator()->GetCurrentAnimatorStateInfo(0).IsName("Die"));
    ASSERT_EQ(enemy->Head()->childCount(), 1);
    EXPECT_EQ(enemy->Head()->GetChild(0)->gameObject().tag, "BloodEffect");
    int late = 0;
    enemy->OnDeadAsObservable().Subscribe([&] { ++late; });
    EXPECT_EQ(late, 1) << "a late subscriber hears of the death at once";
}

TEST_F(EnemyControllerTest, TheSavedEnemySkinReskinsEveryEnemyButCoinThrowers) {
    EnemyController* gunner = SpawnEnemy(Enemy(EnemyWeaponType::Gun, {Shot(0.2f)}), SkinType::Cop);
    EnemyController* thrower = SpawnEnemy(Enemy(EnemyWeaponType::Coin, {Shot(0.2f)}), SkinType::Cop);
    Frames(2);
    EXPECT_EQ(SkinName(gunner), "EnemySkin/Cop") << "the saved skin does not override Init's before it changes";
    savedSkin.SetValue(SkinType::Mummy);
    Frames(2);
    EXPECT_EQ(SkinName(gunner), "EnemySkin/Mummy");
    EXPECT_EQ(SkinName(thrower), "EnemySkin/Goldman");
    ASSERT_NE(gunner->weaponCtrl(), nullptr) << "the weapon comes back in the new model's hand";
    // The weapon hangs in the model's hand, so a change of model has to put it under the new one;
    // this fails if it still hangs on the old.
    EXPECT_TRUE(gunner->weaponCtrl()->transform().IsChildOf(gunner->skinLoader->current->transform()));
}

// A saved enemy skin stored as a number outside the catalogue ("500") reads as that value; an enemy given it must
// still wear a model, carry its weapon and fire, or the stage could never be cleared.
TEST_F(EnemyControllerTest, AnEnemySkinOutsideTheCatalogueFallsBackToTheDefaultModel) {
    LogCapture log;
    EnemyController* enemy = SpawnEnemy(Enemy(EnemyWeaponType::Gun, {Shot(0.2f)}), SkinType(500));
    ASSERT_NE(enemy->skinLoader->current.get(), nullptr);
    EXPECT_EQ(enemy->skinLoader->current->name, EnemySkinMaster::Get(SkinType::Default)->Template);
    EXPECT_NE(enemy->Head(), nullptr);
    ASSERT_NE(enemy->weaponCtrl(), nullptr);
    EXPECT_TRUE(log.Contains("500"));
    int fired = 0;
    enemy->weaponCtrl()->OnShotAsObservable().Subscribe([&](EnemyBulletController*) { ++fired; });
    enemy->Play(false);
    EXPECT_TRUE(RunUntil([&] { return fired > 0; }, 5.f));

    // The same when the saved skin changes to such a value during play.
    savedSkin.SetValue(SkinType(-3));
    // A negative value has to fall back as well, and here it arrives while a model is already
    // worn.
    Frames(2);
    ASSERT_NE(enemy->skinLoader->current.get(), nullptr);
    EXPECT_EQ(enemy->skinLoader->current->name, EnemySkinMaster::Get(SkinType::Default)->Template);
}

// A player bullet ends the enemy in whatever state it is: killed while waiting, falling or between the shots of
// its burst, it must not go on to run, aim or fire.
TEST_F(EnemyControllerTest, AKilledEnemyNeitherGoesOnWithItsTimelineNorFiresItsRemainingShots) {
    struct Case {
        const char* name;
        EnemyData data;
        // Doubles as the expected total at the end: 0 for the two killed before firing, 1 for the
        // one killed after its first shot.
        size_t shotsBeforeKill;
        float killAt;  // seconds after Play when no shot is awaited first
    };
    // The second enemy starts 6 units up and 2 units beside its goal, so it would still have to
    // run after landing; it dies about 0.2 s into the drop. The third has shots due 1.3 s and 2.3
    // s after its first, so two are outstanding when it dies.
    const Case cases[] = {
        {"KilledWhileWaiting", Enemy(EnemyWeaponType::Gun, {Shot(0.5f)}), 0, 0.2f},
        {"KilledWhileFalling", Enemy(EnemyWeaponType::Gun, {Shot(0.1f)}, Vec3(0, 6, 10), Vec3(2, 0, 10)), 0, 0.3f},
        {"KilledBetweenShots", Enemy(EnemyWeaponType::Gun, {Shot(0.2f), Shot(1.5f), Shot(2.5f)}), 1, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EnemyController* enemy = SpawnEnemy(c.data);
        ASSERT_NE(enemy->weaponCtrl(), nullptr);
        size_t fired = 0;
        enemy->weaponCtrl()->OnShotAsObservable().Subscribe([&](EnemyBulletController*) { ++fired; });
        enemy->Play(false);
        // A kill between shots is timed by the shot itself and not by the clock, because that
        // moment depends on the aim and the animation.
        if (c.shotsBeforeKill > 0)
            ASSERT_TRUE(RunUntil([&] { return fired >= c.shotsBeforeKill; }, 5.f));
        else
            Frames(int(c.killAt / kDt));
        enemy->OnBulletReached(nullptr);
        // 6 s is well past the third case's last shot, due 2.3 s after the kill, so a burst that
        // went on would show in the count.
        Frames(int(6.f / kDt));
        EXPECT_EQ(fired, c.shotsBeforeKill);
        EXPECT_TRUE(enemy->animator()->GetCurrentAnimatorStateInfo(0).IsName("Die"));
        // The subscription writes to this iteration's fired, so the enemy has to be gone before
        // that variable is.
        Destroy(&enemy->gameObject());
        Frames(1);
    }
}

}  // namespace
}  // namespace qs::test
