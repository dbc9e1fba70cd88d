// Faults found in review: remote values and input that pushed the pose out of the finite range.
#include <gtest/gtest.h>

#include <cmath>

#include "tests/game/player/PlayerPoseTestRig.h"

namespace qs::test {
namespace {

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
