// The player controller on the shipped player model: its bookkeeping of the enemies done shooting, the all-avoided
// event, what a bullet in the hit volume means, the near-miss flag, the shots back on taps, the helmet and revives.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/physics/Collider.h"
#include "engine/resources/Resources.h"
#include "game/common/BulletController.h"
#include "game/common/ICoinBullet.h"
#include "game/common/TagName.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/skin/SkinLoader.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/persistence/SaveData.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHelmetController.h"
#include "game/player/PlayerHitChecker.h"
#include "game/player/PlayerPhewChecker.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/weapons/PlayerWeaponController.h"
#include "game/player/weapons/PlayerWeaponLoader.h"
#include "game/audio/GameSound.h"
#include "tests/support/HeardSounds.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs {
namespace {

constexpr float Dt = 1.f / 60;
constexpr const char* RecordingWeaponTemplate = "Test/RecordingWeapon";

// What the weapon was asked to fire, in order: one entry per Shoot call, the targets it named.
struct ShotLog {
    // Runs parallel to forms: the same index describes the same call.
    std::vector<std::vector<BulletTarget*>> shots;
    std::vector<int> forms;  // 1: target, head, muzzle; 2: one target; 3: all targets
};
// One log for the whole program, because the weapons are made from a template by the loader and
// the test holds no instance to ask. SetUp empties it, or shots of an earlier test would be
// counted.
ShotLog& Shots() {
    static ShotLog log;
    return log;
}

// Overrides the three forms of Shoot and fires nothing: a test sees which form the player chose
// and with which targets.
class RecordingWeapon : public PlayerWeaponController {
public:
    void Shoot(BulletTarget* target, Transform*, const Vec3&) override { Record(1, {target}); }
    void Shoot(BulletTarget* target) override { Record(2, {target}); }
    // The span only borrows the caller's list, so the targets are copied to outlast the call.
    void Shoot(std::span<BulletTarget* const> targets) override { Record(3, {targets.begin(), targets.end()}); }

private:
    static void Record(int form, std::vector<BulletTarget*> targets) {
        Shots().forms.push_back(form);
        Shots().shots.push_back(std::move(targets));
    }
};

// Lets a test set the owner and the last-bullet flag directly, the two properties that decide whom
// a bullet registers with the player.
class TestBullet : public BulletController {
public:
    void Set(Transform* owner, bool last) {
        SetOwner(owner);
        SetIsLast(last);
    }
};

class TestCoinBullet : public TestBullet, public ICoinBullet {
public:
    int32_t Coin() const override { return coin; }
    void SetCoin(int32_t c) override { coin = c; }
    int32_t coin = 0;
};

// An enemy as the player sees it: a head to aim at, and the bullets that reached it.
class TestEnemy : public BulletTarget {
public:
    Transform* Head() const override { return head; }
    Transform* Body() const override { return head; }
    void OnBulletReached(BulletController*) override { ++reached; }
    Transform* head = nullptr;
    int reached = 0;
};

// Runs PlayerController on a registered character model, while weapons are replaced by the
// recorder and bullets are handed over by direct calls. The usual order is MakePlayer, Prepare,
// OnBulletReached or Hit, then time for the delayed all-avoided event, then Tap; the player's
// events are collected in avoidAllAt, avoids and deaths.
class PlayerControllerFixture : public ::testing::Test {
protected:
    void SetUp() override {
        PlayerSkinMaster::Reset();
        Shots() = {};

        CharacterTemplateHooks hooks;
        // Runs on the player's model and equips it with the pose, hit and near-miss components.
        // MakePlayer relies on the first two being there, and a model loaded by a later skin
        // change needs them as well.
        hooks.player = [](GameObject& model, CharacterRig&) {
            PlayerPoseController::AttachTo(model);
            PlayerHitChecker::AttachTo(model);
            PlayerPhewChecker::AttachTo(model);
        };
        ASSERT_GT(RegisterCharacterTemplates(hooks), 0);
        RegisterPlayerHelmetTemplate();
        Template::Register(RecordingWeaponTemplate, [](Transform* parent) {
            GameObject* o = GameObject::Create("RecordingWeapon", parent);
            auto* w = o->AddComponent<RecordingWeapon>();
            w->muzzle = &GameObject::Create("Muzzle", &o->transform())->transform();
            return o;
        });
        // The weapon types listed share the recorder's template. The chosen type therefore affects
        // only how the player shoots, not what is built.
        PlayerWeaponMaster table;
        for (PlayerWeaponType type :
             {PlayerWeaponType::Gun, PlayerWeaponType::RPG, PlayerWeaponType::Machinegun, PlayerWeaponType::Katana,
              PlayerWeaponType::Kunai, PlayerWeaponType::EnergyBlast}) {
            PlayerWeaponData row;
            row.Type = type;
            row.Template = RecordingWeaponTemplate;
            table.data.push_back(row);
        }
        PlayerWeaponMaster::SetInstance(std::move(table));
    }
    // Both tables are static; the recorder's rows must not reach tests that run later.
    void TearDown() override {
        PlayerWeaponMaster::Reset();
        PlayerSkinMaster::Reset();
    }

    void MakePlayer() {
        GameObject* o = GameObject::Create("Player");
        PlayerControllerParts parts;
        parts.skinLoader = o->AddComponent<SkinLoader>();
        parts.weaponLoader = o->AddComponent<PlayerWeaponLoader>();
        parts.helmetTemplate = Template::Find(PlayerHelmetController::TemplateName);
        player = o->AddComponent<PlayerController>(std::move(parts));
        ASSERT_NE(player->poseCtrl(), nullptr);
        ASSERT_NE(player->hitChecker(), nullptr);
        ASSERT_NE(player->weaponCtrl(), nullptr);
        // Notes the frame of the event, not just that it came, so that a test can measure its
        // delay.
        player->OnAvoidAllAsObservable().Subscribe([this] { avoidAllAt.push_back(frame); }).AddTo(player);
        player->OnDeadAsObservable().Subscribe([this] { ++deaths; }).AddTo(player);
        player->OnAvoidAsObservable().Subscribe([this](bool phew) { avoids.push_back(phew); }).AddTo(player);
    }
    // Init for a stage and wait until it is ready (the model's IK on).
    void Prepare(int enemies, bool firstStage = true) {
        // Init may finish over several frames, so the engine has to run while the task is pending;
        // 120 frames, 2 s, is the limit before the helper gives up. GameStart comes only once it
        // has completed. Stage changes and revives take the same path with firstStage false.
        Task<> init = player->Init(enemies, firstStage);
        for (int i = 0; i < 120 && !init.IsCompleted(); ++i) Step();
        ASSERT_TRUE(init.IsCompleted());
        player->GameStart();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            e.Step(Dt);
            ++frame;
        }
    }
    void StepSeconds(float s) { Step(int(s / Dt + 0.5f)); }

    TestEnemy* Enemy(float x) {
        GameObject* o = GameObject::Create("Enemy");
        o->transform().SetPosition({x, 0, 10});
        auto* enemy = o->AddComponent<TestEnemy>();
        GameObject* head = GameObject::Create("Head", &o->transform());
        head->transform().SetLocalPosition({0, 1.6f, 0});
        enemy->head = &head->transform();
        return enemy;
    }
    template <class B = TestBullet>
    B* Bullet(Transform* owner, bool last) {
        // Made without a collider: OnBulletReached takes the bullet as it is, and Hit or NearMiss
        // add the trigger themselves.
        GameObject* o = GameObject::Create("Bullet");
        o->tag = TagName::EnemyBullet;
        auto* b = o->AddComponent<B>();
        b->Set(owner, last);
        return b;
    }
    TestBullet* Last(TestEnemy* enemy) { return Bullet(&enemy->transform(), true); }
    // A bullet entering the hit volume, as the physics delivers it.
    void Hit(BulletController* bullet) {
        // The checker is called directly, so no flight or overlap has to be simulated, and tests
        // read the player's state right after the call.
        auto* c = bullet->gameObject().AddComponent<SphereCollider>();
        c->isTrigger = true;
        player->hitChecker()->OnTriggerEnter(*c);
    }
    void NearMiss(BulletController* bullet) {
        auto* c = bullet->gameObject().AddComponent<SphereCollider>();
        c->isTrigger = true;
        player->phewChecker()->OnTriggerEnter(*c);
    }
    // Taps, then lets the shots run their motions.
    void Tap(int taps = 1, float settle = 2.f) {
        // The taps fall in the same frame, so a weapon that shoots one target at a time has to
        // queue them; the settle time lets the queue run out.
        for (int i = 0; i < taps; ++i) player->Shoot();
        StepSeconds(settle);
    }
    std::vector<BulletTarget*> TargetList() const {
        std::vector<BulletTarget*> out;
        // A target that is gone, or an entry that never had one, comes out as nullptr and keeps
        // its place.
        for (auto& t : player->targets()) out.push_back(t.get());
        return out;
    }

    test::ScratchSaveDir saveDir;  // outlives the engine, so nothing saved while the scene goes lands elsewhere
    Engine e;
    PlayerController* player = nullptr;
    int frame = 0;
    std::vector<int> avoidAllAt;
    std::vector<bool> avoids;
    int deaths = 0;
};

TEST_F(PlayerControllerFixture, OnlyLastBulletsRegisterTheirShooterOnceAndOwnerlessOnesLeaveAnEmptyEntry) {
    MakePlayer();
    Prepare(3);
    TestEnemy* a = Enemy(-2);
    TestEnemy* b = Enemy(2);
    GameObject* plainOwner = GameObject::Create("NotATarget");

    player->OnBulletReached(Bullet(&a->transform(), false));
    EXPECT_TRUE(player->targets().empty()) << "a bullet that is not its shooter's last registers nobody";
    EXPECT_EQ(avoids.size(), 1u) << "but it is an avoided bullet all the same";

    // The second call for b must not add it again. b arrives before a although a was created
    // first, so the list shows arrival and not creation order.
    player->OnBulletReached(Last(b));
    player->OnBulletReached(Last(b));
    player->OnBulletReached(Last(a));
    EXPECT_EQ(TargetList(), (std::vector<BulletTarget*>{b, a})) << "in arrival order, each once";

    // Empty entries are not merged like a repeated shooter: two such bullets leave two, since each
    // stands for one more enemy that is done shooting.
    player->OnBulletReached(Bullet(nullptr, true));
    player->OnBulletReached(Bullet(&plainOwner->transform(), true));
    EXPECT_EQ(TargetList(), (std::vector<BulletTarget*>{b, a, nullptr, nullptr}))
        << "an ownerless last bullet and one whose owner is no target each add an empty entry";
}

TEST_F(PlayerControllerFixture, TheAllAvoidedEventComesHalfASecondAfterTheCountCompletesAndNeverAfterADeath) {
    MakePlayer();
    Prepare(2);
    TestEnemy* a = Enemy(-2);
    TestEnemy* b = Enemy(2);
    player->OnBulletReached(Last(a));
    StepSeconds(1);
    EXPECT_TRUE(avoidAllAt.empty()) << "one enemy of two is done";

    // Adds an empty entry, which counts: together with a it makes up the two enemies given to
    // Prepare.
    player->OnBulletReached(Bullet(nullptr, true));  // the coin thrower that ran away
    const int completedAt = frame;
    // 29 frames are 0.483 s; the two stepped next make 0.517 s, so the checks bracket the half
    // second.
    Step(29);
    EXPECT_TRUE(avoidAllAt.empty()) << "not before 0.5 s";
    Step(2);
    ASSERT_EQ(avoidAllAt.size(), 1u);
    // frame is raised after the engine's step, so an event in the nth step is recorded as n - 1;
    // the tolerance of one and a half frames covers this.
    EXPECT_NEAR(float(avoidAllAt[0] - completedAt) * Dt, 0.5f, 1.5f * Dt);
    EXPECT_FALSE(player->poseCtrl()->isDodging()) << "the shooting pose ends the dodge";

    // A second stage: the count completes, then a body hit kills the player before the 0.5 s are up.
    Prepare(1, false);
    avoidAllAt.clear();
    player->OnBulletReached(Last(b));
    // 10 frames are 0.17 s, so the death falls inside the half second, while the event is still
    // pending.
    Step(10);
    Hit(Bullet(&b->transform(), false));
    EXPECT_FALSE(player->isAlive());
    StepSeconds(2);
    EXPECT_TRUE(avoidAllAt.empty()) << "no all-avoided event for a dead player";
    EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerControllerFixture, ABulletInTheHitVolumePaysBreaksTheHelmetOrKills) {
    // Saved before the player exists: Init puts the helmet on from the saved shield, and the coins
    // start at 7 to show that a catch adds and doesn't overwrite, 7 + 5 = 12.
    SaveData::SetCoin(7);
    SaveData::SetShield(true);
    MakePlayer();
    Prepare(1);
    ASSERT_NE(player->helmet(), nullptr) << "a saved shield is worn from Init";
    int coins = 0, breaks = 0;
    player->OnHitCoinAsObservable().Subscribe([&] { ++coins; }).AddTo(player);
    player->OnBreakShieldAsObservable().Subscribe([&] { ++breaks; }).AddTo(player);
    TestEnemy* thrower = Enemy(0);

    auto* coin = Bullet<TestCoinBullet>(&thrower->transform(), false);
    coin->coin = 5;
    // Raises the near-miss flag first. It then has to survive the coin catch and the helmet break,
    // and is reported and cleared by the next bullet that passes.
    NearMiss(coin);
    Hit(coin);
    EXPECT_EQ(SaveData::Coin(), 12) << "the coins are added at once";
    EXPECT_EQ(coins, 1);
    EXPECT_TRUE(player->phew()) << "a coin catch leaves the near-miss flag";
    EXPECT_NE(player->helmet(), nullptr);

    Hit(Bullet(&thrower->transform(), false));
    EXPECT_EQ(breaks, 1);
    EXPECT_EQ(player->helmet(), nullptr) << "the helmet stopped it and is gone";
    EXPECT_TRUE(player->isAlive());
    EXPECT_TRUE(player->phew()) << "so does a helmet break";
    EXPECT_TRUE(SaveData::Shield()) << "the game clears the saved shield on the event, not the player";
    EXPECT_NE(GameObject::Find(PlayerHelmetController::BreakRootName), nullptr) << "it breaks where it was";

    player->OnBulletReached(Bullet(&thrower->transform(), false));
    EXPECT_EQ(avoids, (std::vector<bool>{true})) << "the flag set before the catch is reported with the next bullet";
    EXPECT_FALSE(player->phew());

    Hit(Bullet(&thrower->transform(), true));
    EXPECT_FALSE(player->isAlive());
    EXPECT_FALSE(player->poseCtrl()->isDodging());
    Step(2);
    EXPECT_EQ(deaths, 1);
    // Dead: nothing more counts.
    auto* late = Bullet<TestCoinBullet>(&thrower->transform(), true);
    // A dead player ignores hits and passing bullets alike: no 100 coins, no new target, no avoid
    // event.
    late->coin = 100;
    Hit(late);
    player->OnBulletReached(Bullet(&thrower->transform(), true));
    EXPECT_EQ(SaveData::Coin(), 12);
    EXPECT_TRUE(player->targets().empty());
    EXPECT_EQ(avoids.size(), 1u);

    // A revive: alive and idle again, in the same stage.
    Prepare(1, false);
    EXPECT_TRUE(player->isAlive());
    Step(2);
    EXPECT_EQ(deaths, 1);
}

TEST_F(PlayerControllerFixture, ADodgedCoinBulletShowsNoMessageButRegistersItsShooter) {
    test::HeardSounds heard;
    MakePlayer();
    Prepare(1);
    TestEnemy* thrower = Enemy(0);
    // Marked as last, so two effects can be told apart: the avoid event and its sound are left out
    // for a coin bullet, but the thrower still counts as done.
    auto* coin = Bullet<TestCoinBullet>(&thrower->transform(), true);
    NearMiss(coin);  // it flew close by: still no close escape
    player->OnBulletReached(coin);
    EXPECT_TRUE(avoids.empty());
    EXPECT_EQ(heard[GameSound::Phew], 0);
    EXPECT_EQ(TargetList(), (std::vector<BulletTarget*>{thrower}));
    StepSeconds(0.6f);
    EXPECT_EQ(avoidAllAt.size(), 1u) << "it still completes the count";
    auto* plain = Bullet(&thrower->transform(), true);
    NearMiss(plain);
    player->OnBulletReached(plain);
    EXPECT_EQ(heard[GameSound::Phew], 1) << "a plain bullet's close escape sounds";
}

struct ShotCase {
    PlayerWeaponType weapon;
    int taps;
    int expectedForm;
    bool shootsAll;
};

class PlayerShotFixture : public PlayerControllerFixture, public ::testing::WithParamInterface<ShotCase> {};

TEST_P(PlayerShotFixture, TapsShootTheWaitingTargetsInArrivalOrder) {
    const ShotCase c = GetParam();
    // Saved before the player is made, so the loader picks this weapon up at the start.
    SaveData::SetWeapon(c.weapon);
    MakePlayer();
    Prepare(4);
    // Arrival is b, a, d, which matches neither the order of creation (a, b, d) nor the order
    // along x (a, d, b). With the empty entry that makes the 4 enemies given to Prepare.
    TestEnemy* a = Enemy(-3);
    TestEnemy* b = Enemy(3);
    TestEnemy* d = Enemy(0);
    player->OnBulletReached(Last(b));
    player->OnBulletReached(Bullet(nullptr, true));  // an empty entry between them: skipped, never shot
    player->OnBulletReached(Last(a));
    player->OnBulletReached(Last(d));
    // Lets the half second pass, so the shooting pose is on before the first tap.
    StepSeconds(1);
    ASSERT_EQ(avoidAllAt.size(), 1u);

    Tap(c.taps);
    if (c.shootsAll) {
        ASSERT_EQ(Shots().shots.size(), 1u) << "one tap shoots every waiting target at once";
        EXPECT_EQ(Shots().shots[0], (std::vector<BulletTarget*>{b, a, d}));
    } else {
        ASSERT_EQ(Shots().shots.size(), 3u) << "quick taps are queued, one target each";
        EXPECT_EQ(Shots().shots[0], std::vector<BulletTarget*>{b});
        EXPECT_EQ(Shots().shots[1], std::vector<BulletTarget*>{a});
        EXPECT_EQ(Shots().shots[2], std::vector<BulletTarget*>{d});
    }
    for (int form : Shots().forms) EXPECT_EQ(form, c.expectedForm);
    EXPECT_TRUE(player->targets().empty());
    EXPECT_EQ(player->shootingTargetCount(), 0u);

    Tap(1);
    EXPECT_EQ(Shots().shots.size(), c.shootsAll ? 1u : 3u) << "a tap with nobody waiting does nothing";
}

// Gun and EnergyBlast are called with target, head and muzzle, Katana with the target alone; RPG,
// Machinegun and Kunai take the whole list on a single tap, so their cases tap once for the same
// three targets.
INSTANTIATE_TEST_SUITE_P(Weapons, PlayerShotFixture,
                         ::testing::Values(ShotCase{PlayerWeaponType::Gun, 3, 1, false},
                                           ShotCase{PlayerWeaponType::EnergyBlast, 3, 1, false},
                                           ShotCase{PlayerWeaponType::Katana, 3, 2, false},
                                           ShotCase{PlayerWeaponType::RPG, 1, 3, true},
                                           ShotCase{PlayerWeaponType::Machinegun, 1, 3, true},
                                           ShotCase{PlayerWeaponType::Kunai, 1, 3, true}),
                         [](const auto& info) {
                             return std::string(PlayerWeaponTypeExtensions::Name(info.param.weapon));
                         });

TEST_F(PlayerControllerFixture, AGoneTargetIsNotHandedToTheWeapon) {
    SaveData::SetWeapon(PlayerWeaponType::RPG);
    MakePlayer();
    Prepare(2);
    TestEnemy* a = Enemy(-3);
    TestEnemy* b = Enemy(3);
    player->OnBulletReached(Last(a));
    player->OnBulletReached(Last(b));
    StepSeconds(1);  // the shooting pose, as when the shoot control comes up
    // a was registered and is destroyed before the tap. RPG hands over its targets in one call, so
    // a leftover entry would show up beside b.
    Destroy(&a->gameObject());
    Step();
    Tap(1);
    ASSERT_EQ(Shots().shots.size(), 1u);
    EXPECT_EQ(Shots().shots[0], std::vector<BulletTarget*>{b});
}

TEST_F(PlayerControllerFixture, ASkinChangeWhileAHelmetIsWornLeavesANewHelmetOnTheNewModel) {
    MakePlayer();
    Prepare(1);
    // Put on by hand, with no shield saved by this test, so the skin change itself has to bring
    // the helmet over to the new model.
    player->LoadHelmet();
    PlayerHelmetController* first = player->helmet();
    ASSERT_NE(first, nullptr);
    // Only compared later and never followed, as the old model goes with the skin change.
    PlayerPoseController* oldPose = player->poseCtrl();
    SaveData::SetPlayerSkin(SkinType::Ninja);
    Step(2);
    ASSERT_NE(player->poseCtrl(), nullptr);
    EXPECT_NE(player->poseCtrl(), oldPose);
    ASSERT_NE(player->helmet(), nullptr);
    EXPECT_EQ(player->helmet()->transform().parent(), player->poseCtrl()->HelmetRoot());
    EXPECT_NE(player->weaponCtrl(), nullptr) << "the weapon comes along";
}

TEST_F(PlayerControllerFixture, ASkinMissingFromTheTableWearsTheDefaultModelAndSaysSo) {
    // Captures from before MakePlayer, because the message is logged while the player is being
    // made.
    LogCapture log;
    SaveData::SetPlayerSkin(SkinType(9999));
    MakePlayer();
    EXPECT_TRUE(log.Contains("is not in the skin table; the player wears the default model"));
    EXPECT_NE(player->poseCtrl(), nullptr);
}

}  // namespace
}  // namespace qs
