/*
 * Drives a FullBodyIK component on a small two-bone arm through whole engine frames and checks the
 * resulting pose. The fixture builds the skeleton and links it to the solver; each test then moves
 * the target, sets the hand weights and steps the engine, since the solve happens inside the
 * frame. Results are read back from the world transforms. Apart from the test with its own
 * animating component, nothing else moves the bones, so any pose change comes from the solver.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ik/FullBodyIK.h"

using namespace qs;

namespace {
void ExpectVec(const Vec3& got, const Vec3& want, float eps = 1e-3f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// A body with a left arm along -x: shoulder at (-0.2, 1.4, 0), upper arm and forearm 0.3 long each, slightly bent.
class IkFixture : public ::testing::Test {
protected:
    // Both bones extend along their parent's local -x. The 20 degree bend leaves the hand about 2
    // * 0.3 * cos(10) = 0.59 from the shoulder, just short of the full reach of 0.6.
    void SetUp() override {
        body = GameObject::Create("body");
        upper = GameObject::Create("upperArm", &body->transform());
        upper->transform().SetLocalPosition({-0.2f, 1.4f, 0});
        lower = GameObject::Create("forearm", &upper->transform());
        lower->transform().SetLocalPosition({-0.3f, 0, 0});
        lower->transform().SetLocalRotation(Math::Euler(0, 20, 0));
        hand = GameObject::Create("hand", &lower->transform());
        hand->transform().SetLocalPosition({-0.3f, 0, 0});
        head = GameObject::Create("head", &body->transform());
        target = GameObject::Create("target");
        ik = body->AddComponent<FullBodyIK>();
        ik->leftArm.upper.Set(&upper->transform());
        ik->leftArm.lower.Set(&lower->transform());
        ik->leftArm.end.Set(&hand->transform());
        ik->leftHand.target.Set(&target->transform());
        ik->head.Set(&head->transform());
        // Taken before the first step, so it is the pose without any IK.
        restHand = hand->transform().position();
    }
    // Lengths are measured between world positions, so a solver that reached its target by moving
    // a joint away from its parent would be caught.
    float UpperLength() const { return glm::length(lower->transform().position() - upper->transform().position()); }
    float LowerLength() const { return glm::length(hand->transform().position() - lower->transform().position()); }

    // A member, so the engine already exists when SetUp creates the objects.
    Engine e;
    GameObject *body, *upper, *lower, *hand, *head, *target;
    FullBodyIK* ik;
    Vec3 restHand;
};
}  // namespace

TEST_F(IkFixture, HandReachesAReachableTargetAtFullWeightWithTheBonesKeptWhole) {
    struct Case {
        Vec3 target;
    };
    // The targets lie about 0.41, 0.46 and 0.37 from the shoulder, all within the reach of 0.6.
    // They are solved one after another on the same arm, so each solve also has to cope with the
    // previous frame's result.
    for (Case c : {Case{{-0.4f, 1.2f, 0.3f}}, Case{{-0.1f, 1.0f, 0.2f}}, Case{{-0.5f, 1.6f, -0.1f}}}) {
        target->transform().SetPosition(c.target);
        target->transform().SetRotation(Math::Euler(10, 50, -30));
        ik->leftHand.positionWeight = 1;
        ik->leftHand.rotationWeight = 1;
        e.Step(1.f / 60);
        ExpectVec(hand->transform().position(), c.target);
        EXPECT_LT(Math::Angle(hand->transform().rotation(), target->transform().rotation()), 0.05f);
        EXPECT_NEAR(UpperLength(), 0.3f, 1e-4f);
        EXPECT_NEAR(LowerLength(), 0.3f, 1e-4f);
        ExpectVec(upper->transform().position(), {-0.2f, 1.4f, 0});  // the shoulder joint does not move
    }
}

TEST_F(IkFixture, ZeroWeightAndDisabledSolverLeaveThePoseUntouched) {
    target->transform().SetPosition({-0.3f, 1.1f, 0.3f});
    Quat handRot = hand->transform().rotation();
    ik->leftHand.positionWeight = 0;
    ik->leftHand.rotationWeight = 0;
    e.Step(1.f / 60);
    // Compared exactly: at zero weight the pose must not even pick up rounding errors.
    EXPECT_EQ(hand->transform().position(), restHand);
    EXPECT_EQ(hand->transform().rotation(), handRot);

    // Full weights with the component disabled show that the enabled flag alone is enough to stop
    // the solve.
    ik->leftHand.positionWeight = 1;
    ik->leftHand.rotationWeight = 1;
    ik->SetEnabled(false);
    e.Step(1.f / 60);
    EXPECT_EQ(hand->transform().position(), restHand);
    EXPECT_FALSE(ik->enabled());

    ik->SetEnabled(true);
    e.Step(1.f / 60);
    ExpectVec(hand->transform().position(), {-0.3f, 1.1f, 0.3f});
    ik->SetEnabled(false);  // switching off puts back what nothing else animates
    ExpectVec(hand->transform().position(), restHand, 1e-5f);
}

// Nothing animates the arm here, so a solver that blended from its own last result would creep
// toward the goal: half way, then three quarters, and so on. Each frame has to blend from the
// unsolved pose instead.
TEST_F(IkFixture, PartialWeightStaysPartialFrameAfterFrame) {
    Vec3 goal{-0.3f, 1.1f, 0.3f};
    target->transform().SetPosition(goal);
    ik->leftHand.positionWeight = 0.5f;
    e.Step(1.f / 60);
    Vec3 first = hand->transform().position();
    ExpectVec(first, glm::mix(restHand, goal, 0.5f));
    for (int i = 0; i < 30; ++i) e.Step(1.f / 60);
    ExpectVec(hand->transform().position(), first, 1e-5f);
}

// The target is 2.0 from the shoulder but the arm only reaches 0.6, so the hand must stop at x =
// -0.2 - 0.6 = -0.8 on the line to the target.
TEST_F(IkFixture, OutOfReachTargetStraightensTheArmTowardIt) {
    target->transform().SetPosition({-2.2f, 1.4f, 0});
    ik->leftHand.positionWeight = 1;
    e.Step(1.f / 60);
    Vec3 h = hand->transform().position();
    EXPECT_NEAR(glm::length(h - upper->transform().position()), 0.6f, 1e-3f);
    ExpectVec(h, {-0.8f, 1.4f, 0});
}

// The target is 0.3 from the shoulder, so with two bones of 0.3 the arm forms an equilateral
// triangle and the elbow stands 0.3 * sin(60) = 0.26 off the line. Only the side it bends to is
// left open, and the goal's z decides that.
TEST_F(IkFixture, ElbowBendsTowardTheBendGoal) {
    auto* goal = GameObject::Create("elbowGoal");
    ik->leftArm.bendGoal.Set(&goal->transform());
    target->transform().SetPosition({-0.5f, 1.4f, 0});
    ik->leftHand.positionWeight = 1;
    for (float side : {1.f, -1.f}) {
        goal->transform().SetPosition({-0.25f, 1.4f, side});
        e.Step(1.f / 60);
        EXPECT_GT(lower->transform().position().z * side, 0.1f);
        ExpectVec(hand->transform().position(), {-0.5f, 1.4f, 0});
    }
}

// The arm gets a new rotation in every Update, from 5 up to 25 degrees. A solve before Update
// would be overwritten, and one after LateUpdate would come too late for the position recorded
// there.
TEST_F(IkFixture, SolvesAfterUpdateAndBeforeLateUpdate) {
    struct Animated : Component {
        Transform* arm = nullptr;
        Transform* hand = nullptr;
        Vec3 seenInLateUpdate{0};
        float angle = 0;
        void Update() override { arm->SetLocalRotation(Math::Euler(0, 0, angle += 5)); }  // as an animation would
        void LateUpdate() override { seenInLateUpdate = hand->position(); }
    };
    auto* anim = body->AddComponent<Animated>();
    anim->arm = &upper->transform();
    anim->hand = &hand->transform();
    Vec3 goal{-0.35f, 1.15f, 0.2f};
    target->transform().SetPosition(goal);
    ik->leftHand.positionWeight = 1;
    for (int i = 0; i < 5; ++i) {
        e.Step(1.f / 60);
        ExpectVec(anim->seenInLateUpdate, goal);
    }
}

TEST_F(IkFixture, DestroyedTargetOrBoneIsSkipped) {
    ik->leftHand.positionWeight = 1;
    target->transform().SetPosition({-0.3f, 1.1f, 0.3f});
    e.Step(1.f / 60);
    Destroy(target);
    // Stepping on with the weight still at 1 makes the solver run into the dead reference.
    e.Step(1.f / 60);
    e.Step(1.f / 60);
    EXPECT_FALSE(ik->leftHand.target);
    // The hand is a child of the forearm and goes with it, so the arm loses two links at once.
    Destroy(lower);
    e.Step(1.f / 60);
    e.Step(1.f / 60);
    EXPECT_FALSE(ik->leftArm.lower);
    // Links to objects that still live are kept.
    EXPECT_TRUE(ik->head);
}
