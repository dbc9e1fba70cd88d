/*
 * Checks the parts of the dodge solver on hand-made input, without a scene: which leans a bullet
 * touches, where it is at a given time, which plan avoids the danger and how far a press can
 * reach. A Timeline holds the danger, one set of touched leans per frame, along with the coins
 * that can be caught. PlanLeans turns it into one lean per frame within the PlanLimits, or reports
 * the frame where no way is left.
 */
#include <gtest/gtest.h>

#include <cstdlib>

#include "game/enemies/dodge/LeanPlanner.h"
#include "game/enemies/dodge/StageSolver.h"

namespace qs::dodge {
namespace {

TEST(DodgeBody, ABulletTouchesTheLeansThatPutTheBodyWhereItIs) {
    const Body body;
    struct Case {
        const char* what;
        Vec3 at;
        std::vector<int> touched, missed;
    } cases[] = {
        {"at the upright head", body.HeadAt(0), {0, -5, 5}, {-40, 40, 90}},
        {"where the head is at +30", body.HeadAt(30), {30, 25, 35}, {0, -30, 60}},
        {"where the head is at -60", body.HeadAt(-60), {-60}, {0, -20, 60}},
        {"on the pelvis", body.pivot + Vec3(0, 0.1f, 0), {-90, 0, 90}, {}},
        {"a step in front of the body", body.HeadAt(0) + Vec3(0, 0, 0.5f), {}, {-90, 0, 90}},
        {"above the head", body.pivot + Vec3(0, 1.4f, 0), {}, {-90, 0, 90}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const LeanMask mask = body.Touched(c.at);
        for (int lean : c.touched) EXPECT_TRUE(mask.test(size_t(LeanIndex(lean)))) << lean;
        for (int lean : c.missed) EXPECT_FALSE(mask.test(size_t(LeanIndex(lean)))) << lean;
    }
}

TEST(DodgeFlight, FliesFastToTheZoneThenSlowly) {
    Flight f;
    // 10 -> 6 at full speed; then the slow part's tween takes the bullet from 6 through 4 to 2 in the time its own
    // points (4 to 2) take at the slow speed, as the game's path tween does.
    f.path = {Vec3(0, 0, 10), Vec3(0, 0, 6), Vec3(0, 0, 4), Vec3(0, 0, 2), Vec3(0, 0, -2)};
    // Both ends are exclusive indices: the fast part uses points 0 and 1, the slow part's time
    // comes from points 2 and 3, and the last point is not flown. That is 4 / 8 = 0.5 s and then 2
    // / 2 = 1 s, 1.5 s in all.
    f.approachEnd = 2;
    f.slowEnd = 4;
    f.speed = 8;
    f.slowSpeed = 2;
    struct Case {
        float t, z;
    } cases[] = {{0.f, 10.f}, {0.25f, 8.f}, {0.5f, 6.f}, {1.f, 4.f}, {1.5f, 2.f}};
    for (const Case& c : cases) {
        Vec3 at;
        ASSERT_TRUE(f.PositionAt(c.t, at)) << c.t;
        EXPECT_NEAR(at.z, c.z, 1e-3f) << c.t;
    }
    EXPECT_NEAR(f.Duration(), 1.5f, 1e-4f);
    Vec3 at;
    EXPECT_FALSE(f.PositionAt(1.6f, at));
}

// A timeline of hand-made danger: the leans in [from, to] touched in frames [first, last].
Timeline Band(Timeline t, int from, int to, int first, int last) {
    // Frames count from 0, so frame last needs last + 1 entries.
    t.Grow(last + 1);
    for (int f = first; f <= last; ++f)
        for (int lean = from; lean <= to; ++lean) t.hits[size_t(f)].set(size_t(LeanIndex(lean)));
    return t;
}

TEST(LeanPlanner, GetsOutOfTheWayWithinTheFingersSpeedAndReach) {
    // Everything from -90 to 10 is touched in frames 30..40: the plan must be at 11 or more by frame 30.
    const Timeline t = Band({}, -90, 10, 30, 40);
    PlanLimits limits;
    limits.maxStep = 2;
    const Plan plan = PlanLeans(t, limits);
    ASSERT_TRUE(plan.survives);
    for (size_t f = 1; f < plan.leans.size(); ++f) EXPECT_LE(std::abs(plan.leans[f] - plan.leans[f - 1]), 2) << f;
    for (int f = 30; f <= 40; ++f) EXPECT_GT(plan.leans[size_t(f)], 10) << f;
    // The margin is the distance to the nearest touched lean, here 10: a plan at 13 would have 3.
    EXPECT_EQ(plan.marginDegrees, plan.leans[30] - 10);
    EXPECT_EQ(plan.leans[0], 0);

    // The plan starts upright at 0 and must reach 11. Holding 18 frames brings the danger forward
    // to frame 12, and at 5 degrees a frame three frames are enough. Holding 31 brings it to frame
    // 0, where the body is still at 0 and is touched.
    struct Case {
        const char* what;
        int maxStep, highest, hold;
        bool survives;
    } cases[] = {
        {"too slow a finger: 11 degrees in 30 frames at a third of a degree", 0, 90, 0, false},
        {"the finger's reach stops at 10", 5, 10, 0, false},
        {"reach to 11 is enough", 5, 11, 0, true},
        {"held 0.3 s earlier it still fits", 5, 90, 18, true},
        {"held so long it touches frame 0", 5, 90, 31, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        PlanLimits l;
        l.maxStep = c.maxStep;
        l.highest = c.highest;
        l.holdFrames = c.hold;
        const Plan p = PlanLeans(t, l);
        EXPECT_EQ(p.survives, c.survives);
        if (!p.survives) {
            EXPECT_GE(p.deadFrame, 0);
        }
    }
}

TEST(LeanPlanner, CatchesCoinsWithoutTakingAHit) {
    Timeline t = Band({}, -90, -10, 40, 45);
    t.catches.push_back({20, {}});
    for (int lean = 30; lean <= 40; ++lean) t.catches.back().leans.set(size_t(LeanIndex(lean)));
    t.catches.push_back({42, {}});  // a coin inside the danger is left
    for (int lean = -30; lean <= -20; ++lean) t.catches.back().leans.set(size_t(LeanIndex(lean)));
    // The second coin's leans, -30 to -20, all lie in the band touched in frames 40 to 45, so
    // catching it at 42 would mean a hit. Only the first one counts.
    const Plan plan = PlanLeans(t, {});
    ASSERT_TRUE(plan.survives);
    EXPECT_EQ(plan.coins, 1);
    EXPECT_GE(plan.leans[20], 30);
    EXPECT_LE(plan.leans[20], 40);
}

TEST(PressRules, TheReachOfAPressIsTheScreenOnEitherSide) {
    PressRules press;
    press.degreesPerPixel = 0.1f;
    const PlanLimits centre = press.LimitsFor(540);
    EXPECT_EQ(centre.lowest, -54);
    EXPECT_EQ(centre.highest, 54);
    // A press at 360 has 360 pixels to its left and 720 to its right, at 0.1 degrees each.
    const PlanLimits left = press.LimitsFor(360);
    EXPECT_EQ(left.lowest, -36);
    EXPECT_EQ(left.highest, 72);
    press.sensitivity = 2;
    // Twice the sensitivity would give 540 * 0.1 * 2 = 108.
    EXPECT_EQ(press.LimitsFor(540).highest, 90);  // the body stops at 90
}

}  // namespace
}  // namespace qs::dodge
