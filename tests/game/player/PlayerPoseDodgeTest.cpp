// The finger-driven lean: gain, sensitivity, limits, release and re-press, the dodge switch, a finger already down.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/tween/Tween.h"
#include "tests/game/player/PlayerPoseTestRig.h"

namespace qs::test {
namespace {

using Type = PointerEvent::Type;

struct DragCase {
    const char* name;
    float sensitivity;
    std::vector<float> path;  // finger x in world units at the head's depth: press at [0], then moves
    float eulerZ;             // pelvis world Euler z while still held
};

class PoseDrag : public PoseRigFixture, public ::testing::WithParamInterface<DragCase> {};

TEST_P(PoseDrag, LeansByTheFingersWorldMotionAlongX) {
    const DragCase& c = GetParam();
    ASSERT_TRUE(ABTestUtil::SetOverrideVariables("swipe_sensitivity", c.sensitivity));
    pose->BeginDodge();
    Step();
    Press(c.path[0]);
    for (size_t i = 1; i < c.path.size(); ++i) MoveTo(c.path[i]);
    EXPECT_NEAR(Math::DeltaAngle(c.eulerZ, EulerZ()), 0.f, 0.05f) << "euler z " << EulerZ();
    EXPECT_NEAR(pose->Lean(), -Math::DeltaAngle(0, c.eulerZ), 0.05f);
    // The lean reached stays while the finger rests.
    Step(10);
    EXPECT_NEAR(Math::DeltaAngle(c.eulerZ, EulerZ()), 0.f, 0.05f);
    // Only the lean turns: the pelvis keeps facing +z with its x and y angles untouched.
    EXPECT_NEAR(Math::DeltaAngle(0, pelvis->eulerAngles().x), 0.f, 0.01f);
    EXPECT_NEAR(Math::DeltaAngle(0, pelvis->eulerAngles().y), 0.f, 0.01f);
}

INSTANTIATE_TEST_SUITE_P(Cases, PoseDrag,
                         ::testing::Values(DragCase{"PlusOneUnit", 1, {0, 1}, 315},
                                           DragCase{"MinusOneUnit", 1, {0.5f, -0.5f}, 45},
                                           DragCase{"InSmallSteps", 1, {-0.5f, -0.25f, 0, 0.25f, 0.5f}, 315},
                                           DragCase{"BackAndForth", 1, {0, 1, 0.5f, 0.75f}, 326.25f},
                                           DragCase{"HalfSensitivity", 0.5f, {0, 1}, 337.5f},
                                           DragCase{"DoubleSensitivityReachesTheLimit", 2, {0, 1}, 270},
                                           DragCase{"PastTheLimitTowardPlusX", 1, {0, 1, 2, 3}, 270},
                                           DragCase{"PastTheLimitTowardMinusX", 1, {0, -1, -2, -3}, 90},
                                           // The limit does not store what it cut off: coming back leans back at once.
                                           DragCase{"BackFromTheLimit", 1, {0, 1, 2, 3, 2.5f}, 292.5f},
                                           DragCase{"ZeroSensitivity", 0, {0, 1}, 0}),
                         [](const ::testing::TestParamInfo<DragCase>& info) { return std::string(info.param.name); });

TEST_F(PoseRigFixture, VerticalFingerMotionDoesNotLean) {
    pose->BeginDodge();
    Press(0);
    MoveTo(0, HeadY + 1.5f);
    MoveTo(0, HeadY - 1.5f);
    EXPECT_NEAR(pose->Lean(), 0.f, 0.01f);
}

TEST_F(PoseRigFixture, TheLeanLeansTheUpperBodyTowardTheFinger) {
    pose->BeginDodge();
    const Vec3 headBefore = head->position();
    Press(0);
    MoveTo(0.5f);
    // A finger moving toward +x carries the head toward +x: the body leans the way the finger goes.
    EXPECT_GT(head->position().x, headBefore.x + 0.2f);
    EXPECT_GT(pose->Lean(), 0.f);
}

TEST_F(PoseRigFixture, ReleaseReturnsUprightOverAFifthOfASecond) {
    pose->BeginDodge();
    Press(0);
    MoveTo(1);
    ASSERT_NEAR(pose->Lean(), 45.f, 0.05f);
    Release(1);
    const float atRelease = pose->Lean();
    EXPECT_LT(atRelease, 45.f);  // the return starts in the frame of the release
    std::vector<float> leans;
    for (int i = 0; i < 12; ++i) {
        Step();
        leans.push_back(pose->Lean());
    }
    for (size_t i = 1; i < leans.size(); ++i) EXPECT_LE(leans[i], leans[i - 1] + 1e-4f);
    EXPECT_GT(leans[4], 1.f) << "still on the way after 0.1 s";
    EXPECT_NEAR(leans.back(), 0.f, 1e-3f) << "upright by 0.2 s";
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

TEST_F(PoseRigFixture, APressDuringTheReturnStopsItAndContinuesFromTheCurrentLean) {
    pose->BeginDodge();
    Press(0);
    MoveTo(-1);
    Release(-1);
    Step(3);
    const float midway = pose->Lean();
    ASSERT_LT(midway, -5.f);
    ASSERT_GT(midway, -44.f);
    Press(0);
    Step(20);  // held still: the return does not go on
    EXPECT_NEAR(pose->Lean(), midway, 0.05f);
    MoveTo(0.2f);
    EXPECT_NEAR(pose->Lean(), midway + 9.f, 0.05f);
    Release(0.2f);
    Step(15);
    EXPECT_NEAR(pose->Lean(), 0.f, 1e-3f);
}

// A finger already down when the dodge comes on: pressed while the enemies arrive (perhaps moved meanwhile), or
// held through the run to the next stage. The lean starts from where the finger is when the switch is seen.
struct HeldFingerCase {
    const char* name;
    std::vector<float> before;  // finger x before the switch: press at [0], then moves
    int waitFrames;             // frames held still before the switch
    std::vector<float> after;   // moves once the switch is on
    float lean;
};

class PoseHeldFinger : public PoseRigFixture, public ::testing::WithParamInterface<HeldFingerCase> {};

TEST_P(PoseHeldFinger, TakesUpTheLeanFromWhereTheFingerIs) {
    const HeldFingerCase& c = GetParam();
    Press(c.before[0]);
    for (size_t i = 1; i < c.before.size(); ++i) MoveTo(c.before[i]);
    Step(c.waitFrames);
    pose->BeginDodge();
    Step();
    EXPECT_NEAR(pose->Lean(), 0.f, 1e-4f) << "no jump when the switch comes on";
    for (float x : c.after) MoveTo(x);
    EXPECT_NEAR(pose->Lean(), c.lean, 0.05f);
    Release(c.after.empty() ? c.before.back() : c.after.back());
    StepSeconds(0.3f);
    EXPECT_NEAR(pose->Lean(), 0.f, 1e-3f) << "lifted: back upright";
    // Pressing again works as it always did.
    Press(0);
    MoveTo(-0.5f);
    EXPECT_NEAR(pose->Lean(), -22.5f, 0.05f);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoseHeldFinger,
    ::testing::Values(HeldFingerCase{"PressedAndHeldStill", {0}, 90, {1}, 45},
                      HeldFingerCase{"PressedOffCentre", {0.7f}, 30, {1.2f, 0.2f}, -22.5f},
                      // What the finger did before the switch does not count; only the motion after it.
                      HeldFingerCase{"MovedBeforeTheSwitch", {0, 1, 2}, 5, {1.5f}, -22.5f},
                      HeldFingerCase{"HeldWithoutMoving", {0.3f}, 10, {}, 0}),
    [](const ::testing::TestParamInfo<HeldFingerCase>& info) { return std::string(info.param.name); });

TEST_F(PoseRigFixture, AFingerHeldThroughTheSwitchOffAndOnLeansAgainFromWhereItRests) {
    pose->BeginDodge();
    Press(0);
    MoveTo(1);
    ASSERT_NEAR(pose->Lean(), 45.f, 0.05f);
    pose->EndDodge();  // the stage ends, the run to the next one, the finger stays down
    StepSeconds(0.3f);
    MoveTo(1.5f);
    ASSERT_NEAR(pose->Lean(), 0.f, 1e-3f);
    pose->BeginDodge();
    Step();
    EXPECT_NEAR(pose->Lean(), 0.f, 1e-3f);
    MoveTo(1);
    EXPECT_NEAR(pose->Lean(), -22.5f, 0.05f);
}

TEST_F(PoseRigFixture, TheSwitchTurnedOnBeforeThePressFrameCountsThatPress) {
    pose->BeginDodge();  // between frames, before the press is polled
    Press(0);
    MoveTo(1);
    EXPECT_NEAR(pose->Lean(), 45.f, 0.05f);
}

TEST_F(PoseRigFixture, WithTheDodgeOffTheFingerDoesNothing) {
    Press(0);
    MoveTo(1);
    Release(1);
    Press(0);
    MoveTo(-1);
    EXPECT_NEAR(pose->Lean(), 0.f, 1e-4f);
}

struct SwitchOffCase {
    const char* name;
    void (*turnOff)(PlayerPoseController&);
};

class PoseSwitchOff : public PoseRigFixture, public ::testing::WithParamInterface<SwitchOffCase> {};

TEST_P(PoseSwitchOff, EndsTheDragAtItsNextStepAndReturnsUpright) {
    pose->BeginDodge();
    Press(0);
    MoveTo(1);
    ASSERT_NEAR(pose->Lean(), 45.f, 0.05f);
    GetParam().turnOff(*pose);
    Step(20);
    EXPECT_NEAR(pose->Lean(), 0.f, 1e-3f);
    MoveTo(2);  // the finger is still down, but no routine listens any more
    EXPECT_NEAR(pose->Lean(), 0.f, 1e-3f);
    EXPECT_FALSE(pose->isDodging());
}

INSTANTIATE_TEST_SUITE_P(
    Cases, PoseSwitchOff,
    ::testing::Values(
        SwitchOffCase{"EndDodge", [](PlayerPoseController& p) { p.EndDodge(); }},
        SwitchOffCase{"ShootPoseRPG", [](PlayerPoseController& p) { p.SetShootPose(PlayerWeaponType::RPG); }},
        SwitchOffCase{"ShootPoseGun", [](PlayerPoseController& p) { p.SetShootPose(PlayerWeaponType::Gun); }},
        SwitchOffCase{"Die", [](PlayerPoseController& p) { p.Die(); }}),
    [](const ::testing::TestParamInfo<SwitchOffCase>& info) { return std::string(info.param.name); });

TEST_F(PoseRigFixture, DieIsUprightAtOnceEvenDuringTheReturn) {
    pose->BeginDodge();
    Press(0);
    MoveTo(1);
    Release(1);
    Step(2);
    ASSERT_GT(pose->Lean(), 5.f);
    pose->Die();
    EXPECT_NEAR(pose->Lean(), 0.f, 1e-4f);
    Step(5);  // no return tween pulls it back to its start
    EXPECT_NEAR(pose->Lean(), 0.f, 1e-4f);
    Step();
    EXPECT_EQ(CurrentState(), "Die");
}

TEST_F(PoseRigFixture, PressAndReleaseInOneFrameThenAPressNextFrameStartsAFreshDrag) {
    pose->BeginDodge();
    Queue(Type::Down, 0);
    Queue(Type::Up, 0);
    Step();
    Press(0);
    MoveTo(-1);
    EXPECT_NEAR(pose->Lean(), -45.f, 0.05f);
}

TEST_F(PoseRigFixture, WithoutAMainCameraTheDragIsLoggedAndLeavesThePoseAlone) {
    LogCapture log;
    cameraObject->SetActive(false);
    pose->BeginDodge();
    e.input().Queue({Type::Down, {500, 900}});
    Step();
    e.input().Queue({Type::Move, {900, 900}});
    Step();
    EXPECT_NEAR(pose->Lean(), 0.f, 1e-4f);
    EXPECT_TRUE(log.Contains("no main camera"));
}

TEST_F(PoseRigFixture, ADestroyedModelEndsItsRoutinesQuietly) {
    pose->BeginDodge();
    Press(0);
    MoveTo(1);
    pose->SetIkEnable(true);
    pose->PlayRoomIdle();
    Destroy(model);
    Step();
    MoveTo(2);
    Release(2);
    Step(60);
    // The trigger, the pending IK enable and the room loop were bound to the model and went with it.
    EXPECT_EQ(e.Service<TaskScheduler>().routineCount(), 0u);
    EXPECT_EQ(Tweens::ActiveCount(), 0);
}

// A remote sensitivity near the float limit overflows the per-frame angle to infinity; the pelvis (and the head
// the enemies aim at) must stay finite and within the lean limit, and come back upright on release.
TEST_F(PoseRigFixture, AnOverflowingSensitivityLeavesThePelvisFinite) {
    for (float sensitivity : {1e38f, -1e38f, 3.4e38f}) {
        SCOPED_TRACE(sensitivity);
        ASSERT_TRUE(ABTestUtil::SetOverrideVariables("swipe_sensitivity", sensitivity));
        pose->BeginDodge();
        Step();
        Press(0);
        MoveTo(1);
        MoveTo(2);
        const Quat q = pelvis->rotation();
        EXPECT_TRUE(std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w));
        EXPECT_TRUE(std::isfinite(head->position().x) && std::isfinite(head->position().y));
        const float z = EulerZ();
        EXPECT_TRUE(z <= 90.f || z >= 270.f) << "euler z " << z;
        Release(2);
        StepSeconds(0.3f);
        EXPECT_NEAR(pose->Lean(), 0.f, 0.01f);
    }
}

}  // namespace
}  // namespace qs::test
