/*
 * Checks rotation helpers, the tolerant float comparison and the pose arithmetic of parented
 * transforms against values that can be worked out by hand. The rotation tests apply a result to
 * an axis and compare vectors, so a wrong sign or rotation order shows up as a wrong direction.
 * The transform test is one running sequence: its steps share a parent and a child, and the
 * expected positions depend on the moves made before them.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace qs;

namespace {
// Compares component by component with an absolute tolerance, so eps has to grow with the size of
// the values; the degree checks below pass 2e-3 for that reason.
void ExpectVec(const Vec3& a, const Vec3& b, float eps = 1e-4f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}
}  // namespace

TEST(Math, EulerAxesFollowTheLeftHandedConvention) {
    struct Case {
        Vec3 euler;
        Vec3 forwardBecomes;
    };
    const Case cases[] = {
        {{0, 90, 0}, {1, 0, 0}},   // yaw right: forward turns to +x
        {{90, 0, 0}, {0, -1, 0}},  // pitch down: forward turns to -y
        {{0, 0, 90}, {0, 0, 1}},   // roll leaves forward
        {{0, 180, 0}, {0, 0, -1}},
    };
    for (auto& c : cases) ExpectVec(Math::Euler(c.euler) * Math::Forward, c.forwardBecomes);
    ExpectVec(Math::Euler(0, 0, 90) * Math::Right, {0, 1, 0});  // roll turns right to up
}

TEST(Math, EulerRoundTripsInZeroTo360) {
    // The pitches stay clear of straight up and down (300 is the same as -60), where yaw and roll
    // would turn about the same axis and the triple could not be recovered uniquely.
    const Vec3 cases[] = {{0, 0, 0},   {10, 20, 30}, {350, 10, 315}, {45, 270, 90},
                          {0, 0, 270}, {80, 190, 5}, {300, 0, 0}};
    for (auto& e : cases) {
        Vec3 back = Math::ToEuler(Math::Euler(e));
        // The rotations are compared first, apart from the triples, because different triples can
        // describe the same rotation.
        EXPECT_LT(Math::Angle(Math::Euler(back), Math::Euler(e)), 1e-2f);
        for (int i = 0; i < 3; ++i) {
            EXPECT_GE(back[i], 0.f);
            EXPECT_LT(back[i], 360.f);
        }
        ExpectVec(back, e, 2e-3f);
    }
    EXPECT_NEAR(Math::ToEuler(Math::Euler(0, 0, -45)).z, 315.f, 1e-3f);
}

TEST(Math, LookAndFromToRotations) {
    ExpectVec(Math::LookRotation({1, 0, 0}) * Math::Forward, {1, 0, 0});
    ExpectVec(Math::LookRotation({1, 0, 0}) * Math::Up, {0, 1, 0});
    ExpectVec(Math::LookRotation({0, 1, 0}) * Math::Forward, {0, 1, 0});  // parallel to up still works
    ExpectVec(Math::FromToRotation({0, 0, 1}, {0, 0, -1}) * Math::Forward, {0, 0, -1});
    ExpectVec(Math::FromToRotation({0, 0, 1}, glm::normalize(Vec3{1, 1, 0})) * Math::Forward,
              glm::normalize(Vec3{1, 1, 0}));
    // The signed short way round: 10 - 350 is -340, and a full turn added gives 20.
    EXPECT_NEAR(Math::DeltaAngle(350, 10), 20.f, 1e-4f);
    EXPECT_NEAR(Math::DeltaAngle(10, 350), -20.f, 1e-4f);
}

TEST(Math, NearlyEqualScalesItsToleranceWithTheValues) {
    struct Case {
        float a, b;
        bool equal;
    };
    const Case cases[] = {
        {0.5f, 50 * 0.01f, true},   // a whole percent as a fraction
        {0.1f + 0.2f, 0.3f, true},  // rounding of a sum
        {0.5f, 0.5f + 1e-7f, true},
        {0.5f, 0.5f + 1e-5f, false},
        {0.f, 0.f, true},
        {0.f, 1e-30f, false},  // near zero only the tiny floor is left
        {0.f, Math::Epsilon * 4, true},
        {-0.f, 0.f, true},
        {1e20f, 1e20f * (1 + 5e-7f), true},  // relative at large magnitudes
        {1e20f, 1e20f * (1 + 5e-6f), false},
        {1.f, -1.f, false},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Math::NearlyEqual(c.a, c.b), c.equal) << c.a << " vs " << c.b;
        EXPECT_EQ(Math::NearlyEqual(c.b, c.a), c.equal) << "symmetric: " << c.a << " vs " << c.b;
    }
}

TEST(Transform, WorldAndLocalPosesThroughParents) {
    Engine e;
    auto* parent = GameObject::Create("p");
    auto* child = GameObject::Create("c", &parent->transform());
    parent->transform().SetPosition({1, 0, 0});
    parent->transform().SetEulerAngles({0, 90, 0});
    parent->transform().SetLocalScale({2, 2, 2});
    child->transform().SetLocalPosition({0, 0, 1});
    // The local (0, 0, 1) is scaled to (0, 0, 2), turned by the yaw of 90 to (2, 0, 0), then moved
    // by the parent's (1, 0, 0).
    ExpectVec(child->transform().position(), {3, 0, 0});
    ExpectVec(child->transform().forward(), {1, 0, 0});
    child->transform().SetPosition({1, 0, 0});
    ExpectVec(child->transform().localPosition(), {0, 0, 0});
    // Reparenting keeps the world pose by default.
    child->transform().SetPosition({5, 1, 2});
    child->transform().SetParent(nullptr);
    ExpectVec(child->transform().position(), {5, 1, 2});
    ExpectVec(child->transform().lossyScale(), {2, 2, 2});
    child->transform().SetParent(&parent->transform());
    ExpectVec(child->transform().position(), {5, 1, 2});
    // Moving the parent moves the cached child pose too.
    parent->transform().SetPosition({0, 0, 0});
    // The parent went from x = 1 to x = 0 with its rotation and scale unchanged, so the child
    // shifts by the same -1, from 5 to 4.
    ExpectVec(child->transform().position(), {4, 1, 2});
    ExpectVec(child->transform().InverseTransformPoint(child->transform().TransformPoint({1, 2, 3})), {1, 2, 3});
    // Capturing starts just before the refused call, so the count below covers that call alone.
    LogCapture capture;
    parent->transform().SetParent(&child->transform());  // a cycle is refused
    EXPECT_EQ(parent->transform().parent(), nullptr);
    EXPECT_EQ(capture.entries().size(), 1u);
}
