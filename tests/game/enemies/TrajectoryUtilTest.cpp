#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/enemies/TrajectoryUtil.h"

namespace qs {
namespace {

constexpr float kEps = 1e-4f;

void ExpectNear(const Vec3& a, const Vec3& b, float eps, const std::string& what) {
    EXPECT_NEAR(a.x, b.x, eps) << what;
    EXPECT_NEAR(a.y, b.y, eps) << what;
    EXPECT_NEAR(a.z, b.z, eps) << what;
}

TEST(TrajectoryUtil, CreatePathSizes) {
    EXPECT_EQ(TrajectoryUtil::CreatePath(false).size(), 42u);
    EXPECT_EQ(TrajectoryUtil::CreatePath(true).size(), 52u);
}

TEST(TrajectoryUtil, StraightPathsForAnyRollAndTheirStraightTail) {
    struct Case {
        Vec3 from, to;
        float roll;
    };
    const Case cases[] = {
        {{0, 0, 0}, {0, 0, 41}, 0},
        {{3, 1.2f, 12}, {0, 1.6f, 0}, 90},
        {{-4, 1.3f, 10}, {0.5f, 1.5f, 0}, -45},
        {{0, 8, 5}, {0, 0, 5}, 180},  // straight down: the look rotation's fallback axes
    };
    for (const Case& c : cases) {
        auto path = TrajectoryUtil::CreatePath(true);
        TrajectoryUtil::BuildPath(c.from, c.to, 0, c.roll, path, true);
        Vec3 step = (c.to - c.from) / 41.f;
        for (int k = 0; k < 52; ++k)
            ExpectNear(path[size_t(k)], c.from + step * float(k), kEps, "point " + std::to_string(k));
        ExpectNear(path[41], c.to, kEps, "aim point");
    }
}

TEST(TrajectoryUtil, Pitch30OverFortyOneUnits) {
    const Vec3 from{0, 0, 0}, to{0, 0, 41};
    auto path = TrajectoryUtil::CreatePath(true);
    TrajectoryUtil::BuildPath(from, to, 30, 0, path, true);
    const float slope = std::tan(30 * Math::Deg2Rad);
    for (int k = 0; k < 52; ++k) {
        float h = slope * float(k) * (1.f - float(k) / 41.f);
        ExpectNear(path[size_t(k)], Vec3(0, h, float(k)), 1e-3f, "point " + std::to_string(k));
    }
    EXPECT_NEAR(path[20].y, 5.91f, 0.005f);
    EXPECT_FLOAT_EQ(path[20].y, path[21].y);
    for (int k = 0; k < 52; ++k) EXPECT_LE(path[size_t(k)].y, path[20].y + 1e-5f);
    ExpectNear(path[41], to, kEps, "aim point");
    EXPECT_NEAR(path[51].y, -7.18f, 0.005f);

    // The path without tail is the first 42 points of the one with it.
    auto noTail = TrajectoryUtil::CreatePath(false);
    TrajectoryUtil::BuildPath(from, to, 30, 0, noTail, false);
    for (int k = 0; k < 42; ++k)
        ExpectNear(noTail[size_t(k)], path[size_t(k)], 1e-6f, "no-tail point " + std::to_string(k));
}

TEST(TrajectoryUtil, RollTurnsTheBendAboutTheLineOfFire) {
    // An enemy shot toward -z: the look rotation's right axis is -x, so roll 90 (bend toward -right) bends to +x.
    const Vec3 from{0, 1.5f, 12}, to{0, 1.5f, 0};
    struct Case {
        float roll;
        Vec3 bend;
    };
    const Case cases[] = {{0, {0, 1, 0}}, {90, {1, 0, 0}}, {180, {0, -1, 0}}, {-90, {-1, 0, 0}}};
    const float mid = std::tan(20 * Math::Deg2Rad) * 12.f * (20.f / 41.f) * (21.f / 41.f);
    for (const Case& c : cases) {
        auto path = TrajectoryUtil::CreatePath(false);
        TrajectoryUtil::BuildPath(from, to, 20, c.roll, path, false);
        Vec3 onLine = from + (to - from) * (20.f / 41.f);
        ExpectNear(path[20], onLine + c.bend * mid, 1e-3f, "roll " + std::to_string(c.roll));
        ExpectNear(path[41], to, kEps, "aim point, roll " + std::to_string(c.roll));
    }
}

TEST(TrajectoryUtil, DegenerateInputsDoNotProduceNaN) {
    auto path = TrajectoryUtil::CreatePath(true);
    TrajectoryUtil::BuildPath({1, 2, 3}, {1, 2, 3}, 30, 10, path, true);
    for (auto& p : path) ExpectNear(p, Vec3(1, 2, 3), 0, "same from and to");
    std::vector<Vec3> tooShort(1, Vec3(7));
    TrajectoryUtil::BuildPath({0, 0, 0}, {0, 0, 1}, 0, 0, tooShort, false);
    ExpectNear(tooShort[0], Vec3(7), 0, "untouched");
}

// A player built like the game's: a body (the lean pivot) with the head as its child.
struct Player {
    Engine engine;
    GameObject* body = GameObject::Create("Pelvis");
    GameObject* head = GameObject::Create("Head", &body->transform());
    Player() {
        body->transform().SetPosition({0.5f, 1.f, -0.2f});
        head->transform().SetLocalPosition({0, 0.7f, 0});
    }
    void Lean(float degrees) { body->transform().SetLocalEulerAngles({0, 0, -degrees}); }
};

TEST(TrajectoryUtil, GetRotatePosAimsAtTheHeadOfALeanWhateverTheCurrentLean) {
    Player p;
    const Vec3 pivot{0.5f, 1.f, -0.2f};
    for (float current : {0.f, 40.f, -75.f}) {
        p.Lean(current);
        struct Case {
            float angle;
            Vec3 expected;
        };
        const Case cases[] = {
            {0, pivot + Vec3(0, 0.7f, 0)},
            {90, pivot + Vec3(0.7f, 0, 0)},  // a positive lean goes toward +x
            {-30, pivot + Vec3(-0.35f, 0.7f * std::cos(30 * Math::Deg2Rad), 0)},
        };
        for (const Case& c : cases)
            ExpectNear(TrajectoryUtil::GetRotatePos(p.head->transform(), c.angle), c.expected, 1e-4f,
                       "angle " + std::to_string(c.angle) + " while leaning " + std::to_string(current));
        // Aiming at the current lean is aiming at the head itself.
        ExpectNear(TrajectoryUtil::GetRotatePos(p.head->transform(), current), p.head->transform().position(), 1e-4f,
                   "current lean " + std::to_string(current));
    }
}

TEST(TrajectoryUtil, LeanAngleFromTheBodysEulerZ) {
    struct Case {
        float z;
        int lean;
    };
    const Case cases[] = {{330, 30}, {20, -20}, {179.9f, -179}, {180, 180}, {0, 0}, {359.5f, 1}, {270, 90}, {90, -90}};
    for (const Case& c : cases) EXPECT_EQ(TrajectoryUtil::LeanAngleFromEulerZ(c.z), c.lean) << "z " << c.z;

    // Read from a leaning body, it gives back the lean that GetRotatePos takes.
    Player p;
    for (float lean : {0.f, 40.f, -60.f, 85.f}) {
        p.Lean(lean);
        EXPECT_EQ(TrajectoryUtil::GetLeanAngle(p.head->transform()), int(lean)) << "lean " << lean;
    }
    LogCapture log;
    EXPECT_EQ(TrajectoryUtil::GetLeanAngle(p.body->transform()), 0);  // no parent
    EXPECT_TRUE(log.Contains("no parent"));
}

TEST(TrajectoryUtil, SplitIntoApproachSlowPartAndRest) {
    const Vec3 head{0, 1.6f, 0};
    auto path = TrajectoryUtil::CreatePath(true);

    // Straight at the head from 12 units: points farther than 4 units are the approach (z = 12 - 12k/41 > 4 for
    // k <= 27), the slow part runs up to the head's plane (point 41), the tail is the rest.
    TrajectoryUtil::BuildPath({0, 1.6f, 12}, head, 0, 0, path, true);
    auto split = TrajectoryUtil::SplitPath(path, head, 4);
    EXPECT_EQ(split.approachEnd, 28u);
    EXPECT_EQ(split.slowEnd, 42u);
    EXPECT_TRUE(split.HasSlowPart());

    // A path that reaches the plane before the zone: its slow part is empty and everything after the approach is rest.
    // (z = 12 - 13k/41 first drops below 0 at k = 38, 9 units to the side of the head.)
    TrajectoryUtil::BuildPath({0, 1.6f, 12}, {0, 1.6f, -1}, 0, 0, path, true);
    split = TrajectoryUtil::SplitPath(path, {9, 1.6f, 0}, 4);
    EXPECT_EQ(split.approachEnd, 38u);
    EXPECT_EQ(split.slowEnd, 38u);
    EXPECT_FALSE(split.HasSlowPart());

    // Starting inside the zone: no approach at all.
    TrajectoryUtil::BuildPath({0, 1.6f, 3}, head, 0, 0, path, true);
    split = TrajectoryUtil::SplitPath(path, head, 4);
    EXPECT_EQ(split.approachEnd, 0u);
    EXPECT_EQ(split.slowEnd, 42u);
}

}  // namespace
}  // namespace qs
