/*
 * Checks how an enemy's aim shows its trajectory lines: which shots get one, when the aim ends and
 * the lines settle, their shape and colours, and how later aims reuse them. The fixture starts the
 * aim as a coroutine, steps frames, then reads the controller's trajectories and the recorded end
 * time. Slots in trajectories match the shots by index, and a shot without a line has an empty
 * slot.
 */
#include <algorithm>

#include "engine/async/Async.h"
#include "engine/physics/Collider.h"
#include "game/enemies/EnemyAimController.h"
#include "game/enemies/TrajectoryUtil.h"
#include "tests/game/enemies/EnemyTestWorld.h"
#include "tests/support/AllocationCounter.h"

namespace qs::test {
namespace {

class EnemyAimTest : public EnemyWorld {
protected:
    // An aim controller on an object 10 units in front of the player, with a muzzle to hang the lines on.
    void SetUp() override {
        EnemyWorld::SetUp();
        GameObject* o = GameObject::Create("Aimer");
        o->transform().SetPosition(Vec3(1, 1.3f, 10));
        aim = o->AddComponent<EnemyAimController>();
        aim->trajectoryTemplate = Template::Find(EnemyContent::TrajectoryTemplate);
        muzzle = &GameObject::Create("muzzle", &o->transform())->transform();
        muzzle->SetLocalPosition(Vec3(0.3f, 0.2f, -0.4f));
    }
    // Takes the data by value so that the coroutine's frame keeps it alive; the tests pass
    // temporaries, which are gone once the statement with StartRoutine ends. The end time is
    // written only after Aim has finished.
    Task<> Run(EnemyData data, float shootTime, bool hard = false) {
        co_await aim->Aim(std::move(data), target->head, muzzle, shootTime, hard);
        ended = Now();
    }
    // Copies the lines into a list of its own, so a caller can destroy them while looping. Empty
    // slots are left out, so an index here is not a shot index.
    std::vector<TrajectoryController*> Lines() const {
        std::vector<TrajectoryController*> out;
        for (auto& t : aim->trajectories)
            if (t) out.push_back(t.get());
        return out;
    }

    EnemyAimController* aim = nullptr;
    Transform* muzzle = nullptr;
    float ended = -1;
};

TEST_F(EnemyAimTest, OnlyTheFirstVolleyGetsLines) {
    struct Case {
        std::vector<float> times;
        std::vector<bool> shown;
    };
    // A line goes to the shots whose time equals the first one's, wherever they stand: times 1.0,
    // 1.5, 1.0 give lines to shots 0 and 2 and leave slot 1 empty.
    const Case cases[] = {
        {{2.0f, 2.0f, 2.5f}, {true, true, false}}, {{1.0f, 1.5f, 1.0f}, {true, false, true}}, {{3.0f}, {true}}};
    for (const Case& c : cases) {
        std::vector<ShootData> shots;
        for (float t : c.times) shots.push_back(Shot(t, int(shots.size()) * 10));
        StartRoutine(aim, Run(Enemy(EnemyWeaponType::Gun, shots), 0.5f));
        // No frame has passed yet, so Aim must fill its slots before it first suspends.
        ASSERT_EQ(aim->trajectories.size(), c.times.size());
        for (size_t i = 0; i < c.shown.size(); ++i) {
            EXPECT_EQ(bool(aim->trajectories[i]), c.shown[i]) << i;
            if (c.shown[i]) {
                EXPECT_EQ(aim->trajectories[i]->transform().parent(), muzzle);
            }
        }
        Frames(90);
        aim->HideTrajectory();
        for (auto* line : Lines()) EXPECT_FALSE(line->gameObject().activeSelf());
    }
}

TEST_F(EnemyAimTest, TheAimEndsShootTimeBeforeTheLinesSettle) {
    struct Case {
        float shootTime;
        float tween;  // how long the lines slide
        float ends;   // when the routine ends
    };
    // The slide lasts max(1, shootTime) and the routine ends at max(0, 1 - shootTime). So 0.4 ends
    // at 0.6 s with a 1 s slide, while 1.5 ends at once and stretches the slide to 1.5 s. Either
    // way the lines settle shootTime after the routine's end.
    const Case cases[] = {{0.4f, 1.0f, 0.6f}, {0.5f, 1.0f, 0.5f}, {1.5f, 1.5f, 0.f}, {0.f, 1.0f, 1.0f}};
    for (const Case& c : cases) {
        for (auto* line : Lines()) Destroy(&line->gameObject());
        ended = -1;
        const ShootData shot = Shot(1.0f, 30);
        const float start = Now();
        StartRoutine(aim, Run(Enemy(EnemyWeaponType::Gun, {shot}), c.shootTime));
        RunUntil([&] { return ended >= 0; }, 3.f);
        EXPECT_NEAR(ended - start, c.ends, 1.01f * kDt) << c.shootTime;
        TrajectoryController* line = aim->trajectories[0].get();
        ASSERT_NE(line, nullptr);
        const Vec3 aimPoint = EnemyAimController::GetShootPos(shot, *target->head);
        // Still sliding a frame before the tween ends, on the aim point from its end on.
        if (c.ends < c.tween - 2 * kDt) {
            // The case with shootTime 0 never gets here: its routine ends together with the slide,
            // so the clock would already be past this moment.
            RunUntil([&] { return Now() - start >= c.tween - 2 * kDt; });
            EXPECT_GT(glm::distance(line->to(), aimPoint), 1e-4f) << c.shootTime;
        }
        RunUntil([&] { return Now() - start >= c.tween + kDt; });
        EXPECT_NEAR(glm::distance(line->to(), aimPoint), 0.f, 1e-4f) << c.shootTime;
    }
}

// The start offset has length 1 and no z part. One frame in, the slide has used up a little of it,
// hence a distance between 0.9 and 1.
TEST_F(EnemyAimTest, LinesStartOneUnitOffInTheScreenPlaneAndFollowTheCurveFromTheirOwnPlace) {
    const ShootData shot = Shot(1.0f, -20, 15);
    StartRoutine(aim, Run(Enemy(EnemyWeaponType::Gun, {shot}), 0.5f));
    Frames(1);
    TrajectoryController* line = aim->trajectories[0].get();
    ASSERT_NE(line, nullptr);
    const Vec3 aimPoint = EnemyAimController::GetShootPos(shot, *target->head);
    const Vec3 off = line->to() - aimPoint;
    EXPECT_NEAR(off.z, 0.f, 1e-4f);
    EXPECT_LT(glm::length(off), 1.f + 1e-4f);
    EXPECT_GT(glm::length(off), 0.9f) << "one frame into the slide";
    // The drawn curve is the bullet's: built from the line object's own place through its current aim point.
    std::vector<Vec3> expected = TrajectoryUtil::CreatePath(true);
    // Uses line->to() and not aimPoint: the line is still nearly a unit away from its settled aim,
    // and its curve must match where it points now.
    TrajectoryUtil::BuildPath(line->transform().position(), line->to(), shot.Pitch, shot.Roll, expected, true);
    ASSERT_EQ(line->path().size(), expected.size());
    for (size_t k = 0; k < expected.size(); ++k) EXPECT_NEAR(glm::distance(line->path()[k], expected[k]), 0.f, 1e-4f);
}

// A line has 42 points when it ends on the head and 52 when it misses, the extra 10 being the
// tail. Leaning 40 puts the head where the 40 degree shot aims, so that line stops; the angle 0
// shot aims at the upright head's place and runs on. An auto-aimed shot hits even with an angle of
// 70 against a lean of -40.
TEST_F(EnemyAimTest, ALineThatEndsOnTheHeadStopsThereAnyOtherRunsOnAsATail) {
    struct Case {
        float lean;
        ShootData shot;
        int points;
    };
    // A 40 degree lean moves the head 0.44 units, beyond its 0.25 sphere and half the line's width.
    const Case cases[] = {{40.f, Shot(1.0f, 40), 42},
                          {40.f, Shot(1.0f, 0), 52},
                          {0.f, Shot(1.0f, 0), 42},
                          {-40.f, Shot(1.0f, 70, 0, true), 42}};
    for (const Case& c : cases) {
        target->Lean(c.lean);
        for (auto* line : Lines()) Destroy(&line->gameObject());
        StartRoutine(aim, Run(Enemy(EnemyWeaponType::Gun, {c.shot}), 0.5f));
        Frames(70);
        TrajectoryController* line = aim->trajectories[0].get();
        ASSERT_NE(line, nullptr);
        EXPECT_EQ(line->lineRenderer()->positionCount(), c.points) << c.lean << " " << c.shot.Angle;
        EXPECT_EQ(line->CheckHit(), c.points == 42);
    }
}

TEST_F(EnemyAimTest, TheHeadsSphereColliderSetsHowCloseALineMustEnd) {
    // A 20 degree lean moves the head 0.23 units: outside a 0.1 sphere, inside a 0.5 one.
    struct Case {
        float radius;
        int points;
    };
    target->Lean(20);
    for (const Case c : {Case{0.1f, 52}, Case{0.5f, 42}}) {
        Destroy(target->head->gameObject().GetComponent<CharacterColliderMarker>());
        if (auto* old = target->head->gameObject().GetComponent<SphereCollider>()) Destroy(old);
        // A frame passes between removing the old sphere and adding the new one, so the head
        // carries only this case's radius when the aim reads it.
        Frames(1);
        target->head->gameObject().AddComponent<SphereCollider>()->radius = c.radius;
        for (auto* line : Lines()) Destroy(&line->gameObject());
        StartRoutine(aim, Run(Enemy(EnemyWeaponType::Gun, {Shot(1.0f, 0)}), 0.5f));
        Frames(70);
        TrajectoryController* line = aim->trajectories[0].get();
        EXPECT_FLOAT_EQ(line->targetRadius(), c.radius);
        EXPECT_EQ(line->lineRenderer()->positionCount(), c.points) << c.radius;
    }
}

TEST_F(EnemyAimTest, AnAutoAimedLineFollowsTheHeadWhileThePlayerLeans) {
    StartRoutine(aim, Run(Enemy(EnemyWeaponType::Gun, {Shot(1.0f, 0, 0, true)}), 0.5f));
    Frames(70);
    TrajectoryController* line = aim->trajectories[0].get();
    EXPECT_NEAR(glm::distance(line->to(), target->head->position()), 0.f, 1e-4f);
    // The lean comes after the slide has ended, so the aim point stays where the head was. Whether
    // the line hits is still judged against the moved head on each frame, which is why the count
    // goes to 52.
    target->Lean(35);
    Frames(1);
    EXPECT_GT(glm::distance(line->to(), target->head->position()), 0.1f) << "the aim settled: the line stays";
    EXPECT_EQ(line->lineRenderer()->positionCount(), 52) << "the player leaned out of it";
}

TEST_F(EnemyAimTest, HardBonusLinesTakeTheirOwnColours) {
    StartRoutine(aim, Run(Enemy(EnemyWeaponType::Gun, {Shot(1.0f), Shot(1.0f, 40)}), 0.5f, true));
    Frames(2);
    for (auto* line : Lines()) EXPECT_EQ(line->lineRenderer()->colorGradient, line->hardBonusColor);
    StartRoutine(aim, Run(Enemy(EnemyWeaponType::Gun, {Shot(1.0f)}), 0.5f, false));
    Frames(2);
    TrajectoryController* plain = aim->trajectories[0].get();
    EXPECT_FALSE(plain->lineRenderer()->colorGradient == plain->hardBonusColor);
}

// The lines of an aim are the next aim's: no object is made again, a reused line is reset (a hard bonus line's
// colours, its old target and curve gone), it slides from its new start, and the slide's frames allocate nothing.
TEST_F(EnemyAimTest, ALaterAimReusesTheLinesResetAndItsFramesAllocateNothing) {
    const std::vector<ShootData> volley{Shot(1.0f), Shot(1.0f, 40)};
    StartRoutine(aim, Run(Enemy(EnemyWeaponType::Gun, volley), 0.5f, true));
    Frames(70);
    aim->HideTrajectory();
    // Counts the lines made, in use or not: two after a volley of two, and still two once the
    // one-shot aim has taken one of them back.
    const int made = aim->pooled();
    ASSERT_EQ(made, 2);
    std::vector<TrajectoryController*> before = Lines();

    Transform* otherMuzzle = &GameObject::Create("muzzle2", &aim->transform())->transform();
    otherMuzzle->SetLocalPosition(Vec3(-0.3f, 0.2f, -0.4f));
    const ShootData shot = Shot(1.0f, -30, 10);
    ended = -1;
    // Calls Aim directly because Run would hang the line on the fixture's own muzzle.
    StartRoutine(aim, aim->Aim(Enemy(EnemyWeaponType::Gun, {shot}), target->head, otherMuzzle, 0.5f, false));
    EXPECT_EQ(aim->pooled(), made) << "no line made again";
    TrajectoryController* line = aim->trajectories[0].get();
    ASSERT_NE(line, nullptr);
    EXPECT_NE(std::find(before.begin(), before.end(), line), before.end()) << "a line of the pool";
    EXPECT_TRUE(line->gameObject().activeSelf());
    EXPECT_EQ(line->transform().parent(), otherMuzzle);
    EXPECT_EQ(line->transform().localPosition(), Vec3(0));
    EXPECT_FALSE(line->lineRenderer()->colorGradient == line->hardBonusColor) << "the hard bonus colours are gone";
    int shown = 0;
    for (auto* l : before) shown += l->gameObject().activeSelf();
    EXPECT_EQ(shown, 1) << "only the new aim's line shows";

    // This frame is stepped before the count starts, so what the aim's start allocates stays out
    // of the measure.
    Frames(1);
    const Vec3 aimPoint = EnemyAimController::GetShootPos(shot, *target->head);
    EXPECT_GT(glm::distance(line->to(), aimPoint), 0.9f) << "it slides from its own new start";
    const long start = HeapAllocations();
    Frames(30);
    EXPECT_EQ(HeapAllocations() - start, 0) << "the slide";
    Frames(40);
    EXPECT_NEAR(glm::distance(line->to(), aimPoint), 0.f, 1e-4f);
}

}  // namespace
}  // namespace qs::test
