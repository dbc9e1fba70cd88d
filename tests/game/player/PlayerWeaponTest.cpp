// The player's weapons: the loader's mounts, which Shoot form each weapon answers, the machine gun's sweep, the
// rocket's blast, the katana's cut, the energy blast's hidden charge, the kunai's volley, the shell emitter and the
// shipped weapon table.
#include <gtest/gtest.h>

#include <algorithm>
#include <set>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystem.h"
#include "game/common/BulletController.h"
#include "game/common/BulletTarget.h"
#include "game/common/TagName.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/weapons/IKParticleEmitter.h"
#include "game/player/weapons/PlayerBulletController.h"
#include "game/player/weapons/PlayerWeaponController_EnergyBlast.h"
#include "game/player/weapons/PlayerWeaponController_Gun.h"
#include "game/player/weapons/PlayerWeaponController_Katana.h"
#include "game/player/weapons/PlayerWeaponController_Kunai.h"
#include "game/player/weapons/PlayerWeaponController_Machinegun.h"
#include "game/player/weapons/PlayerWeaponController_RPG.h"
#include "game/player/weapons/PlayerWeaponLoader.h"
#include "game/player/weapons/PlayerWeaponTemplates.h"
#include "platform/native/ScriptedNativePlugin.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs {
namespace {

using FT = NativeUtils::FeedbackType;
using Type = PlayerWeaponType;
namespace Traits = PlayerWeaponTypeExtensions;

constexpr float Dt = 1.f / 60;
// Put on the hit effect of every test row, so that the tests can find and count the effects in the
// scene.
constexpr const char* HitTag = "TestHitEffect";
// In units per second: a target 8 units from the muzzle is hit after 0.4 s. This and the two
// values below are written into the test rows, so the timing and counts expected here do not
// depend on the shipped table.
constexpr float BulletSpeed = 20.f;
constexpr int32_t BulletDelayMs = 40;
constexpr float BulletSpaceDeg = 10.f;

// An enemy stand-in: a head and a body, and on arrival the reaction an enemy has (the bullet's hit effect at the
// head); remembers when and by what it was reached.
class TestTarget : public BulletTarget {
public:
    Transform* head = nullptr;
    Transform* body = nullptr;
    int reached = 0;
    // Stays at -1 until the first arrival, as does reachedFrame.
    double reachedAt = -1;
    int reachedFrame = -1;
    // Counted up by the fixture's Step before each engine step, so everything reached within one
    // step carries the same number, which the rocket test compares.
    static inline int frame = 0;
    // Shared by all targets to keep the order in which they were reached. The pointers go stale
    // with the scene, so SetUp clears the list before each test.
    static inline std::vector<TestTarget*> arrivals;

    Transform* Head() const override { return head; }
    Transform* Body() const override { return body; }
    void OnBulletReached(BulletController* bullet) override {
        ++reached;
        reachedAt = Engine::Current().time().time;
        reachedFrame = frame;
        arrivals.push_back(this);
        // The effect is shown through the bullet, so an arrival without one counts but shows
        // nothing.
        if (bullet) bullet->ShowHitEffect(head->position(), Math::Identity, head);
    }
};

// Every row gets every look field whatever its type, a rocket for the gun included, so one
// function serves all weapons and each controller finds what it needs.
PlayerWeaponData Row(Type type) {
    PlayerWeaponData row;
    row.Type = type;
    // The type's name serves as display name and as the last part of the template and thumbnail
    // paths.
    const std::string name(Traits::Name(type));
    row.Template = "PlayerWeapon/" + name;
    row.Thumbnail = "WeaponThumbnail/" + name;
    row.Name = name;
    PlayerWeaponLook& look = row.Look;
    look.Model = {PrimitivePartData{}};
    look.Muzzle = Vec3(0, 0, 0.3f);
    look.Bullet.Speed = BulletSpeed;
    look.Bullet.Model = {PrimitivePartData{}};
    look.Bullet.HitEffect = {WeaponParticleData{.Count = 4}};
    look.Bullet.HitEffectTag = HitTag;
    look.MuzzleFlash = {WeaponParticleData{.Count = 3}};
    look.Shell = WeaponParticleData{.Count = 1};
    look.Rocket = {PrimitivePartData{}};
    look.BulletSpace = BulletSpaceDeg;
    look.BulletDelay = BulletDelayMs;
    return row;
}

PlayerWeaponMaster TestTable(std::initializer_list<Type> types) {
    PlayerWeaponMaster master;
    for (Type t : types) master.data.push_back(Row(t));
    return master;
}

class PlayerWeaponTest : public ::testing::Test {
protected:
    void SetUp() override {
        TestTarget::frame = 0;
        TestTarget::arrivals.clear();
        // The table is process-wide. It is installed before the templates are registered, so the
        // test rows are in place for both registration and loading.
        PlayerWeaponMaster::SetInstance(
            TestTable({Type::Gun, Type::RPG, Type::Machinegun, Type::Katana, Type::Kunai, Type::EnergyBlast}));
        RegisterPlayerWeaponTemplates();
        holder = GameObject::Create("Player");
        leftMount = &GameObject::Create("leftWeaponRoot", &holder->transform())->transform();
        rightMount = &GameObject::Create("rightWeaponRoot", &holder->transform())->transform();
        // The mounts differ in x only, so a weapon placed on the wrong side shows up in its
        // position.
        leftMount->SetLocalPosition({-0.3f, 1.2f, 0.4f});
        rightMount->SetLocalPosition({0.3f, 1.2f, 0.4f});
        loader = holder->AddComponent<PlayerWeaponLoader>();
    }
    // Drops the test rows, which would otherwise stay in the shared table for the next test.
    void TearDown() override { PlayerWeaponMaster::Reset(); }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) {
            // Advanced first, so that arrivals during the step below are recorded under the new
            // number.
            ++TestTarget::frame;
            e.Step(Dt);
        }
    }
    void StepSeconds(float s) { Step(int(std::lround(s / Dt))); }

    // For two-handed weapons the left mount comes first, and that order decides which weapon Load
    // returns. The empty list after the switch is reached only by a value outside the enum.
    std::vector<Transform*> MountsOf(Type type) {
        switch (Traits::GetHoldHand(type)) {
            case PlayerWeaponHoldHand::Left: return {leftMount};
            case PlayerWeaponHoldHand::Right: return {rightMount};
            case PlayerWeaponHoldHand::Both: return {leftMount, rightMount};
        }
        return {};
    }
    PlayerWeaponController* Load(Type type) {
        std::vector<Transform*> mounts = MountsOf(type);
        return loader->Load(type, mounts);
    }

    // Places the head at the given world point and the body 0.6 below it, which lets a test tell a
    // hit at the body from one at the head.
    TestTarget* MakeTarget(const Vec3& headPos) {
        GameObject* o = GameObject::Create("Enemy");
        auto* t = o->AddComponent<TestTarget>();
        t->head = &GameObject::Create("head", &o->transform())->transform();
        t->body = &GameObject::Create("body", &o->transform())->transform();
        t->head->SetPosition(headPos);
        t->body->SetPosition(headPos - Vec3(0, 0.6f, 0));
        return t;
    }

    // Counts the pulses recorded since the test began or since the list was last cleared.
    int Haptics(FT type) const { return int(std::count(plugin.haptics.begin(), plugin.haptics.end(), type)); }
    static int HitEffects() { return int(GameObject::FindGameObjectsWithTag(HitTag).size()); }
    // An object destroyed during a frame goes only at its end, so tests step once before they
    // expect none.
    static int Bullets() { return int(GameObject::FindGameObjectsWithTag(TagName::PlayerBullet).size()); }

    test::ScratchSaveDir saveDir;  // outlives the engine, so nothing saved while the scene goes lands elsewhere
    Engine e;
    ScriptedNativePlugin plugin;
    // Members are destroyed in reverse order: the plugin is uninstalled while it still exists, and
    // the engine goes after both.
    ScopedNativePlugin installed{plugin};
    GameObject* holder = nullptr;
    Transform* leftMount = nullptr;
    Transform* rightMount = nullptr;
    PlayerWeaponLoader* loader = nullptr;
};

// --- the loader ------------------------------------------------------------------------------------------------

TEST_F(PlayerWeaponTest, LoaderPutsOneWeaponOnEachMountOfTheHoldHand) {
    struct Case {
        Type type;
        std::vector<int> mounts;  // 0 left, 1 right
    };
    const Case cases[] = {{Type::Gun, {0}},        {Type::EnergyBlast, {0}}, {Type::RPG, {1}},
                          {Type::Machinegun, {1}}, {Type::Katana, {1}},      {Type::Kunai, {0, 1}}};
    // All cases share one loader and nothing is cleared in between, so each load after the first
    // also has to replace the weapon before it. The kunai comes last and goes from one mount to
    // two.
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Traits::Name(c.type)));
        PlayerWeaponController* first = Load(c.type);
        ASSERT_NE(first, nullptr);
        const auto& currents = loader->Currents();
        ASSERT_EQ(currents.size(), c.mounts.size());
        for (size_t i = 0; i < currents.size(); ++i) {
            Transform* mount = c.mounts[i] == 0 ? leftMount : rightMount;
            Transform& w = currents[i]->transform();
            EXPECT_EQ(w.parent(), mount);
            // Checked in local and in world space: the weapon has no offset of its own and really
            // stands at the mount.
            EXPECT_LT(glm::length(w.localPosition()), 1e-5f);
            EXPECT_LT(glm::length(w.position() - mount->position()), 1e-5f);
            // Idle pose: the model sits at idleRoot.
            EXPECT_EQ(currents[i]->model->parent(), currents[i]->idleRoot);
        }
        EXPECT_EQ(first, currents[0].get()) << "the first mount's weapon is returned (the kunai: the left one)";
        Step();  // the previous weapon's objects go at the end of the frame
        EXPECT_EQ(leftMount->childCount() + rightMount->childCount(), int(c.mounts.size()))
            << "loading again removes the weapons loaded before";
    }
}

TEST_F(PlayerWeaponTest, MissingWeaponIsReportedAndNothingIsLoaded) {
    ASSERT_NE(Load(Type::Kunai), nullptr);
    // The new table holds only the gun, so the katana's row is missing while the kunai from the
    // old table is still mounted.
    PlayerWeaponMaster::SetInstance(TestTable({Type::Gun}));
    // Opened after the successful load, so that only messages from the failing one are counted.
    LogCapture log;
    EXPECT_EQ(Load(Type::Katana), nullptr);
    EXPECT_EQ(log.Count("Weapon [Katana] not found"), 1);
    EXPECT_TRUE(loader->Currents().empty());
    Step();
    EXPECT_EQ(leftMount->childCount() + rightMount->childCount(), 0) << "the kunai loaded before are gone";
}

TEST_F(PlayerWeaponTest, PosesMoveTheModelBetweenItsRoots) {
    PlayerWeaponController* gun = Load(Type::Gun);
    ASSERT_NE(gun, nullptr);
    gun->SetShootPose();
    EXPECT_EQ(gun->model->parent(), gun->shootRoot);
    // Leaving a pose puts the model directly under the weapon, in neither the idle nor the
    // shooting root.
    gun->ResetPose();
    EXPECT_EQ(gun->model->parent(), &gun->transform());
    gun->SetIdlePose();
    EXPECT_EQ(gun->model->parent(), gun->idleRoot);
    // Changing the parent must also clear the local offset; a model that kept its world position
    // would fail here.
    EXPECT_LT(glm::length(gun->model->localPosition()), 1e-6f);
}

// --- which Shoot form each weapon answers ----------------------------------------------------------------------

TEST_F(PlayerWeaponTest, EachWeaponAnswersOnlyTheShootFormOfItsTraits) {
    // Unscoped, so the failure messages print the form as a number: 0 aimed, 1 single, 2 all.
    enum Form { Aimed, Single, All };
    struct Case {
        Type type;
        Form form;
    };
    const Case cases[] = {{Type::Gun, Aimed}, {Type::EnergyBlast, Aimed}, {Type::Katana, Single},
                          {Type::RPG, All},   {Type::Machinegun, All},    {Type::Kunai, All}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Traits::Name(c.type)));
        EXPECT_EQ(Traits::isShootAll(c.type), c.form == All);
        EXPECT_EQ(Traits::EnableIK(c.type), c.form == Aimed);
        // Six weapons times three forms: each pair gets a freshly loaded weapon and two new
        // targets, so a shot from one try cannot count in another.
        for (Form tried : {Aimed, Single, All}) {
            PlayerWeaponController* w = Load(c.type);
            ASSERT_NE(w, nullptr);
            w->SetShootPose();
            TestTarget* a = MakeTarget({-1, 1.5f, 6});
            TestTarget* b = MakeTarget({1, 1.5f, 6});
            BulletTarget* both[] = {a, b};
            // Read after the shooting pose is set, because the pose moves the model to another
            // root.
            const Vec3 muzzlePos = w->Muzzle()->position();
            switch (tried) {
                case Aimed: w->Shoot(a, a->head, muzzlePos); break;
                case Single: w->Shoot(a); break;
                case All: w->Shoot(std::span<BulletTarget* const>(both)); break;
            }
            // The targets are under 6 units away, about 0.3 s of flight, so a target still
            // unreached after 2.5 s was not shot at.
            StepSeconds(2.5f);
            // Target a is hit by the weapon's own form only. Target b is hit only when that form
            // takes the whole list, since the aimed and single calls name a alone.
            const int expectA = tried == c.form ? 1 : 0;
            const int expectB = tried == c.form && c.form == All ? 1 : 0;
            EXPECT_EQ(a->reached, expectA) << "form " << tried;
            EXPECT_EQ(b->reached, expectB) << "form " << tried;
            // The old pair is removed, and one frame run for the removal to take effect, before
            // the next form is tried.
            Destroy(&a->gameObject());
            Destroy(&b->gameObject());
            Step();
        }
    }
}

// --- the machine gun -------------------------------------------------------------------------------------------

TEST_F(PlayerWeaponTest, MachinegunSweepsFromMostNegativeXToMostPositive) {
    PlayerWeaponController* mg = Load(Type::Machinegun);
    ASSERT_NE(mg, nullptr);
    const Vec3 muzzle = mg->Muzzle()->position();
    // Heads on a circle around the muzzle, so each aimed bullet flies as long as the others: arrival order is
    // firing order. Arrival order right, left, middle.
    auto around = [&](float deg) {
        // Bearing 0 is straight along +z and positive degrees lie to the right: 30 degrees gives x
        // = 4 and z = 6.9 from the muzzle. Every flight is 8 units, 0.4 s.
        return muzzle + Vec3(std::sin(glm::radians(deg)), 0, std::cos(glm::radians(deg))) * 8.f;
    };
    TestTarget* right = MakeTarget(around(30));
    TestTarget* left = MakeTarget(around(-30));
    TestTarget* middle = MakeTarget(around(0));
    BulletTarget* targets[] = {right, left, middle};
    mg->Shoot(std::span<BulletTarget* const>(targets));
    // No frame has run since Shoot, so this pulse came from the call itself.
    EXPECT_EQ(Haptics(FT::ImpactLight), 1) << "the first aimed shot leaves at once";
    StepSeconds(3);
    // A fatal check, because the lines below index the three entries.
    ASSERT_EQ(TestTarget::arrivals.size(), 3u);
    EXPECT_EQ(TestTarget::arrivals[0], left);
    EXPECT_EQ(TestTarget::arrivals[1], middle);
    EXPECT_EQ(TestTarget::arrivals[2], right);
    for (TestTarget* t : {left, middle, right}) EXPECT_EQ(t->reached, 1);
    // Fillers between neighbours, from the angle between the heads seen from the world origin.
    const int fillers = PlayerWeaponController_Machinegun::FillerCount(left->head->position(), middle->head->position(),
                                                                       BulletSpaceDeg) +
                        PlayerWeaponController_Machinegun::FillerCount(middle->head->position(),
                                                                       right->head->position(), BulletSpaceDeg);
    // Without at least one filler, the pulse count below would say nothing about them.
    EXPECT_GT(fillers, 0);
    EXPECT_EQ(Haptics(FT::ImpactLight), 3 + fillers) << "one pulse per shot, aimed or filler";
    EXPECT_EQ(Bullets(), 0) << "filler bullets go after their second of flight";
}

TEST_F(PlayerWeaponTest, MachinegunFiresOneShotEveryBulletDelay) {
    PlayerWeaponController* mg = Load(Type::Machinegun);
    ASSERT_NE(mg, nullptr);
    // Seen from the origin the heads are about 73 degrees apart, so a spacing of 10 gives 7
    // fillers and 9 shots in all, the last one due at 8 * 40 = 320 ms.
    TestTarget* a = MakeTarget({-6, 1.5f, 8});
    TestTarget* b = MakeTarget({6, 1.5f, 8});
    BulletTarget* targets[] = {a, b};
    const int fillers =
        PlayerWeaponController_Machinegun::FillerCount(a->head->position(), b->head->position(), BulletSpaceDeg);
    // A run of only a few shots would prove little about the spacing in time.
    ASSERT_GE(fillers, 3);
    mg->Shoot(std::span<BulletTarget* const>(targets));
    // Shots at 0, 40, 80, ... ms: after k frames of 1/60 s, floor(elapsed / 40 ms) + 1 shots have left.
    std::vector<int> counts;
    // 30 frames are 500 ms, well past the last shot, so the final count holds the whole sweep.
    // Counts are taken after each step, which puts frame f at index f - 1.
    for (int f = 1; f <= 30; ++f) {
        Step();
        counts.push_back(Haptics(FT::ImpactLight));
    }
    // All the fillers plus the two aimed shots.
    EXPECT_EQ(counts.back(), fillers + 2);
    // No more than one shot per frame at 60 fps with 40 ms between shots, and each shot at most one frame late.
    for (size_t i = 1; i < counts.size(); ++i) EXPECT_LE(counts[i] - counts[i - 1], 1) << "frame " << i + 1;
    // Ten frames are 166.7 ms; divided by 40 that is 4.17, so shots 0 to 4 are due, 5 in all. The
    // check allows one either way for shots that fall near a frame's edge.
    const int expectedAfter10 = int(std::floor(10 * Dt * 1000 / BulletDelayMs)) + 1;
    EXPECT_NEAR(counts[9], expectedAfter10, 1);
}

TEST_F(PlayerWeaponTest, MachinegunEdgeCases) {
    struct Case {
        const char* name;
        std::vector<Vec3> heads;
        int shots;  // aimed + filler
    };
    // Two heads on one ray from the origin lie at the same angle: no filler between them.
    const Case cases[] = {
        {"one target: one aimed bullet, no filler", {{2, 1.5f, 8}}, 1},
        {"two heads at the same angle from the origin", {{1, 1.5f, 6}, {2, 3.f, 12}}, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The plugin lives for the whole test, so the pulses of the previous case have to be
        // dropped before counting.
        plugin.haptics.clear();
        PlayerWeaponController* mg = Load(Type::Machinegun);
        ASSERT_NE(mg, nullptr);
        std::vector<BulletTarget*> targets;
        for (const Vec3& h : c.heads) targets.push_back(MakeTarget(h));
        mg->Shoot(std::span<BulletTarget* const>(targets));
        // The farthest head is about 12 units off, some 0.6 s of flight, so 2 s covers every aimed
        // bullet.
        StepSeconds(2);
        EXPECT_EQ(Haptics(FT::ImpactLight), c.shots);
        // The cast holds because every entry was made by MakeTarget.
        for (BulletTarget* t : targets) EXPECT_EQ(static_cast<TestTarget*>(t)->reached, 1);
    }
}

TEST_F(PlayerWeaponTest, MachinegunFillerCount) {
    struct Case {
        Vec3 a, b;
        float space;
        int n;
    };
    // The count is the angle between the heads divided by the spacing, cut to a whole number: 45 /
    // 10 = 4.5 gives 4. An exact multiple keeps its full quotient, so 90 / 10 gives 9 and not 8.
    const Case cases[] = {
        {{0, 0, 10}, {10, 0, 10}, 10.f, 4},  // 45 degrees
        {{0, 0, 10}, {10, 0, 10}, 7.f, 6},   // 45 / 7 = 6.4
        {{0, 0, 5}, {0, 0, 10}, 10.f, 0},    // same direction
        {{0, 2, 5}, {0, 4, 10}, 1.f, 0},     // same direction, above the floor
        {{-5, 0, 5}, {5, 0, 5}, 10.f, 9},    // 90 degrees
        {{0, 0, 10}, {10, 0, 10}, 0.f, 0},   // no spacing: no fillers rather than a divide by zero
        {{0, 0, 0}, {10, 0, 10}, 10.f, 0},   // a head at the origin has no angle
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(PlayerWeaponController_Machinegun::FillerCount(cases[i].a, cases[i].b, cases[i].space), cases[i].n)
            << "case " << i;
}

TEST_F(PlayerWeaponTest, SweepOrderIsByHorizontalDirectionAndStable) {
    // Raised off the floor so that the directions have to be taken from this point, with the third
    // entry of each head lying at its own height or above.
    const Vec3 from{0, 1, 0};
    // Near and far heads at the same bearing have the same key and keep their order; height does not count.
    const Vec3 heads[] = {{2, 1, 4}, {-3, 5, 3}, {4, 1, 8}, {0, 1, 5}, {-3, 1, 3}};
    const std::vector<size_t> order = PlayerWeaponController_Machinegun::SweepOrder(from, heads);
    // The result lists indices into the input. The bearings are about 27, -45, 27, 0 and -45
    // degrees, so the two at -45 come first as 1 and 4, then 3, then the two at 27 as 0 and 2.
    EXPECT_EQ(order, (std::vector<size_t>{1, 4, 3, 0, 2}));
}

// --- the rocket ------------------------------------------------------------------------------------------------

TEST_F(PlayerWeaponTest, RocketFliesToItsPointAndKillsEveryTargetThereAtOnce) {
    // The cast gives null both for a failed load and for a controller of another kind, so one
    // check covers the two.
    auto* rpg = dynamic_cast<PlayerWeaponController_RPG*>(Load(Type::RPG));
    ASSERT_NE(rpg, nullptr);
    ASSERT_TRUE(rpg->rocket);
    EXPECT_TRUE(rpg->rocket->activeSelf());
    // Far apart and far from the blast point: every one still dies.
    TestTarget* a = MakeTarget({-30, 1.5f, 5});
    TestTarget* b = MakeTarget({25, 1.5f, 45});
    TestTarget* c = MakeTarget({0, 1.5f, 9});
    BulletTarget* targets[] = {a, b, c};
    // Taken before the shot, as the flight time is worked out from where the rocket starts.
    const Vec3 start = rpg->Muzzle()->position();
    rpg->Shoot(std::span<BulletTarget* const>(targets));
    EXPECT_FALSE(rpg->rocket->activeSelf()) << "the loaded rocket leaves the launcher";
    EXPECT_EQ(Haptics(FT::ImpactMedium), 1);
    const float flight = glm::length(PlayerWeaponController_RPG::TargetPos - start) / BulletSpeed;
    // Stops at nine tenths of the flight. The next wait goes to 1.1 times the flight plus 0.1 s,
    // so the two checks bracket the blast without depending on its exact frame.
    StepSeconds(flight * 0.9f);
    EXPECT_EQ(TestTarget::arrivals.size(), 0u) << "nothing dies before the blast";
    StepSeconds(flight * 0.2f + 0.1f);
    ASSERT_EQ(TestTarget::arrivals.size(), 3u);
    // Equal frame numbers show that one blast reached all three; their distances from it differ
    // widely and would spread out separate bullets.
    EXPECT_EQ(a->reachedFrame, b->reachedFrame);
    EXPECT_EQ(a->reachedFrame, c->reachedFrame);
    EXPECT_EQ(Haptics(FT::ImpactHeavy), 1);
    // One explosion, at the blast point; the targets' own reactions add none.
    const auto effects = GameObject::FindGameObjectsWithTag(HitTag);
    ASSERT_EQ(effects.size(), 1u);
    EXPECT_LT(glm::length(effects[0]->transform().position() - PlayerWeaponController_RPG::TargetPos), 1e-3f);
    rpg->Init();
    EXPECT_TRUE(rpg->rocket->activeSelf()) << "Init reloads the launcher";
}

// --- the katana ------------------------------------------------------------------------------------------------

TEST_F(PlayerWeaponTest, KatanaKillsAtOnceWithOneHitEffectAtTheBodyAndASlashAtTheEffectMount) {
    LogCapture log;  // the bare pose below has no animator or IK, which it reports
    Transform* effectRoot = &GameObject::Create("effectRoot", &holder->transform())->transform();
    // The offset and the 20 degree turn differ from both weapon mounts, so a slash placed at the
    // weapon by mistake would fail the checks below.
    effectRoot->SetLocalPosition({0, 1.15f, 0.7f});
    effectRoot->SetLocalEulerAngles({0, 20, 0});
    PlayerPoseParts parts;
    parts.effectRoot = effectRoot;
    // The controller on the holder carries the effect mount, so it is added before the weapon is
    // loaded and used.
    holder->AddComponent<PlayerPoseController>(parts);
    PlayerWeaponController* katana = Load(Type::Katana);
    ASSERT_NE(katana, nullptr);
    TestTarget* t = MakeTarget({2, 1.5f, 10});
    katana->Shoot(t);
    // No step has run since Shoot, so the hit must happen inside the call and not after a flight.
    EXPECT_EQ(t->reached, 1) << "the cut reaches its target in the frame of the fire event";
    const auto effects = GameObject::FindGameObjectsWithTag(HitTag);
    ASSERT_EQ(effects.size(), 1u) << "the target's own reaction shows no second hit effect";
    // The body is 0.6 below the head, where the target's own reaction would show its effect, so
    // the position tells which of the two was shown.
    EXPECT_LT(glm::length(effects[0]->transform().position() - t->body->position()), 1e-5f);
    EXPECT_EQ(effects[0]->transform().parent(), nullptr);
    GameObject* slash = GameObject::Find("PlayerSlash_Katana");
    ASSERT_NE(slash, nullptr);
    EXPECT_LT(glm::length(slash->transform().position() - effectRoot->position()), 1e-5f);
    // For unit quaternions the dot product is 1 when they match, and -1 when one is the negated
    // form of the same rotation, hence the absolute value.
    EXPECT_LT(1.f - std::abs(glm::dot(slash->transform().rotation(), effectRoot->rotation())), 1e-5f);
    EXPECT_EQ(Haptics(FT::ImpactHeavy), 1);
    // A destroyed bullet goes at the end of the frame, so one frame has to pass before counting.
    Step();
    EXPECT_EQ(Bullets(), 0) << "the cut leaves no bullet behind";
    StepSeconds(1);
    EXPECT_EQ(GameObject::Find("PlayerSlash_Katana"), nullptr) << "the slash goes once faded";
}

// --- the energy blast ------------------------------------------------------------------------------------------

TEST_F(PlayerWeaponTest, EnergyBlastHidesItsChargeForAFifthOfASecondOfRealTime) {
    auto* blast = dynamic_cast<PlayerWeaponController_EnergyBlast*>(Load(Type::EnergyBlast));
    ASSERT_NE(blast, nullptr);
    // The charge is the weapon's model itself, so the pose and the shot both act on this one
    // object.
    GameObject& charge = blast->model->gameObject();
    EXPECT_FALSE(charge.activeSelf()) << "hidden until the shooting pose";
    blast->SetShootPose();
    EXPECT_TRUE(charge.activeSelf());
    TestTarget* t = MakeTarget({0, 1.5f, 8});
    e.time().timeScale = 0.1f;  // slow game time: the re-show still comes after 0.2 s of real time
    blast->Shoot(t, t->head, blast->Muzzle()->position());
    EXPECT_FALSE(charge.activeSelf());
    // Six frames: 0.1 s of real time but only 0.01 s of game time at this scale.
    StepSeconds(0.1f);
    EXPECT_FALSE(charge.activeSelf());
    // A second shot within the 0.2 s shows the charge first and hides it again, with a new 0.2 s.
    blast->Shoot(t, t->head, blast->Muzzle()->position());
    EXPECT_FALSE(charge.activeSelf());
    // In real time the shots come at 0 and 0.1 s, and this wait ends at 0.25 s. A re-show left
    // over from the first shot would have come at 0.2 s; the second shot's is due at 0.3 s, and
    // the last wait ends at 0.35 s.
    StepSeconds(0.15f);
    EXPECT_FALSE(charge.activeSelf()) << "the first shot's re-show was completed, not left pending";
    StepSeconds(0.1f);
    EXPECT_TRUE(charge.activeSelf());
    // One pulse per shot; hiding and showing the charge adds none.
    EXPECT_EQ(Haptics(FT::ImpactMedium), 2);
}

// --- the kunai -------------------------------------------------------------------------------------------------

TEST_F(PlayerWeaponTest, KunaiThrowsAtEveryTargetAtOnceWithOnePulse) {
    PlayerWeaponController* kunai = Load(Type::Kunai);
    ASSERT_NE(kunai, nullptr);
    // Two kunai are mounted, but the tests shoot with the returned left one alone, and it has to
    // throw for all targets.
    ASSERT_EQ(loader->Currents().size(), 2u);
    std::vector<BulletTarget*> targets = {MakeTarget({-3, 1.5f, 8}), MakeTarget({0, 1.5f, 8}),
                                          MakeTarget({3, 1.5f, 8})};
    kunai->Shoot(std::span<BulletTarget* const>(targets));
    // Counted before any step, so the three bullets were made in the call and not spread over
    // frames as the machine gun's are.
    EXPECT_EQ(Bullets(), 3) << "all kunai leave at once";
    EXPECT_EQ(Haptics(FT::ImpactMedium), 1);
    // All leave from the left kunai's muzzle.
    for (GameObject* b : GameObject::FindGameObjectsWithTag(TagName::PlayerBullet))
        EXPECT_LT(glm::length(b->transform().position() - kunai->Muzzle()->position()), 1e-5f);
    // The farthest target is about 8 units away, some 0.4 s of flight.
    StepSeconds(1.5f);
    for (BulletTarget* t : targets) EXPECT_EQ(static_cast<TestTarget*>(t)->reached, 1);
}

// --- the gun and its shells -------------------------------------------------------------------------------------

TEST_F(PlayerWeaponTest, GunShellsLeaveAfterThePoseAndLandOnTheHoldersGround) {
    auto* gun = dynamic_cast<PlayerWeaponController_Gun*>(Load(Type::Gun));
    ASSERT_NE(gun, nullptr);
    ASSERT_NE(gun->cartridgeEffect, nullptr);
    Step();  // Start: plane 0 of the shells becomes the root of the weapon's hierarchy
    ParticleSystem* shells = gun->cartridgeEffect->particle;
    // These two are fatal checks: the next line reads plane 0 and would be out of range on an
    // empty list.
    ASSERT_TRUE(shells->collision.enabled);
    ASSERT_FALSE(shells->collision.planes.empty());
    // The weapon hangs under the left mount, which hangs under the holder, so the top of that
    // chain is the player object.
    EXPECT_EQ(shells->collision.planes[0].object.get(), holder);
    TestTarget* t = MakeTarget({1, 1.5f, 8});
    gun->Shoot(t, t->head, gun->Muzzle()->position());
    // Shoot has already asked for a shell, so this is a repeat before the first one has come out.
    gun->cartridgeEffect->Emit();  // a second request in the same frame makes no second shell
    EXPECT_EQ(shells->particleCount(), 0) << "the shell waits for the after-animation step";
    Step();
    // One shell for two requests, and it appears in the very next frame.
    EXPECT_EQ(shells->particleCount(), 1);
    EXPECT_EQ(Haptics(FT::ImpactMedium), 1);
    StepSeconds(1);
    EXPECT_EQ(t->reached, 1);
}

// --- the shipped weapon table ----------------------------------------------------------------------------------

TEST(PlayerWeaponContentTest, ShippedTableHasEveryWeaponOnceWithPricesAndTemplates) {
    Engine e;
    // A table left by another test would be returned in place of the shipped one, so the shared
    // state is cleared before the first read.
    PlayerWeaponMaster::Reset();
    // Opened before the table is read, so that any message from loading is there for the check
    // near the end.
    LogCapture log;
    const auto all = PlayerWeaponMaster::All();
    ASSERT_EQ(all.size(), Traits::Names().size()) << "the asset failed to load or lacks rows";
    // Together with the row count checked above, no repeats means that every weapon type has its
    // row.
    std::set<Type> seen;
    // A row with a coin price above zero counts as coin and every other row as video.
    int coin = 0, video = 0;
    for (const PlayerWeaponData& row : all) {
        SCOPED_TRACE(row.Name);
        EXPECT_TRUE(seen.insert(row.Type).second) << "one row per weapon";
        EXPECT_FALSE(row.Name.empty());
        // Built from the type's name and not from the row's display name, which may be worded
        // differently.
        EXPECT_EQ(row.Thumbnail, "WeaponThumbnail/" + std::string(Traits::Name(row.Type)));
        (row.CoinPrice > 0 ? coin : video)++;
    }
    EXPECT_GE(coin, 1) << "some weapons are sold for coins";
    // The starting weapon, if it has no coin price, falls into this count as well, so a bound of 2
    // still asks for another one.
    EXPECT_GE(video, 2) << "some weapons are got by video, besides the starting one";

    // Comes after the table is read, so that the templates looked up below belong to the shipped
    // rows.
    RegisterPlayerWeaponTemplates();
    for (const PlayerWeaponData& row : all) {
        SCOPED_TRACE(row.Name);
        GameObject* o = Instantiate(Template::Find(row.Template), nullptr);
        ASSERT_NE(o, nullptr);
        auto* c = o->GetComponent<PlayerWeaponController>();
        ASSERT_NE(c, nullptr);
        // All of these have to be set on the instance itself, before a loader or a holder has
        // touched it.
        EXPECT_TRUE(c->muzzle && c->model && c->idleRoot && c->shootRoot && c->bulletTemplate);
        // A weapon type added to the enum needs a case here; without one the lambda falls through
        // to false and the row fails.
        const bool rightKind = [&] {
            switch (row.Type) {
                case Type::Gun: return dynamic_cast<PlayerWeaponController_Gun*>(c) != nullptr;
                case Type::RPG: return dynamic_cast<PlayerWeaponController_RPG*>(c) != nullptr;
                case Type::Machinegun: return dynamic_cast<PlayerWeaponController_Machinegun*>(c) != nullptr;
                case Type::Katana: return dynamic_cast<PlayerWeaponController_Katana*>(c) != nullptr;
                case Type::Kunai: return dynamic_cast<PlayerWeaponController_Kunai*>(c) != nullptr;
                case Type::EnergyBlast: return dynamic_cast<PlayerWeaponController_EnergyBlast*>(c) != nullptr;
            }
            return false;
        }();
        EXPECT_TRUE(rightKind);
        // The bullet is made from the weapon's own template, which proves that the template works
        // as well as being set.
        GameObject* bullet = Instantiate(c->bulletTemplate, nullptr);
        ASSERT_NE(bullet, nullptr);
        auto* b = bullet->GetComponent<PlayerBulletController>();
        ASSERT_NE(b, nullptr);
        // The rocket and the katana's cut need bullet controllers of their own kind; for the other
        // weapons the base type is enough here.
        if (row.Type == Type::RPG) {
            EXPECT_NE(dynamic_cast<PlayerBulletController_RPG*>(b), nullptr);
        }
        if (row.Type == Type::Katana) {
            EXPECT_NE(dynamic_cast<PlayerBulletController_Katana*>(b), nullptr);
        }
        EXPECT_TRUE(b->hitEffect) << "every weapon's bullet shows a hit effect";
    }
    // Checked last, so that it also covers messages logged while the templates were registered and
    // instantiated.
    EXPECT_FALSE(log.Contains("PlayerWeaponMaster")) << "the asset reads without complaint";
    // Leaves no table behind for tests that install their own.
    PlayerWeaponMaster::Reset();
}

}  // namespace
}  // namespace qs
