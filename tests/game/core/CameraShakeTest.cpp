// The death's camera shake: small, across the view, decaying, and over at exactly where the camera was put.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/CameraShake.h"

namespace qs {
namespace {

constexpr float Dt = 1.f / 60;

// Puts the shake on a camera pitched by 20 degrees, so the view plane does not line up with the
// world axes and the check against the forward vector means something. One frame has already run
// before a test calls Play.
class CameraShakeWorld : public ::testing::Test {
protected:
    void SetUp() override {
        camera = GameObject::Create("Camera");
        camera->transform().SetPosition(start);
        camera->transform().SetRotation(Math::Euler(20, 0, 0));
        shake = camera->AddComponent<CameraShake>();
        e.Step(Dt);
    }
    Vec3 position() const { return camera->transform().position(); }

    Engine e;
    const Vec3 start{0, 5, -7};
    GameObject* camera = nullptr;
    CameraShake* shake = nullptr;
};

TEST_F(CameraShakeWorld, ShakesAcrossTheViewDecaysAndEndsWhereTheCameraWas) {
    shake->Play();
    // Rounded up to cover the whole shake; the loop's five extra frames show that the camera then
    // stays at rest.
    const int frames = int(std::ceil(CameraShake::Seconds / Dt));
    std::vector<float> sizes;
    const Vec3 forward = camera->transform().forward();
    for (int i = 0; i < frames + 5; ++i) {
        e.Step(Dt);
        const Vec3 off = position() - start;
        EXPECT_LE(glm::length(off), CameraShake::Amplitude * 1.0001f) << "frame " << i;
        EXPECT_NEAR(glm::dot(off, forward), 0.f, 1e-5f) << "across the view, not into it";
        EXPECT_NEAR(glm::length(off - shake->offset()), 0.f, 1e-5f);
        sizes.push_back(glm::length(off));
    }
    // Compares the largest offset of the first third with that of the last. With 30 frames, these
    // would be frames 0 to 9 and 20 to 29; the extra frames at rest are left out, as they would
    // make the decay look better than it is.
    const auto third = std::ptrdiff_t(frames / 3);
    const float early = *std::max_element(sizes.begin(), sizes.begin() + third);
    const float late = *std::max_element(sizes.begin() + 2 * third, sizes.begin() + frames);
    EXPECT_GT(early, CameraShake::Amplitude * 0.3f) << "felt";
    EXPECT_LT(late, early * 0.5f) << "decays";
    EXPECT_FALSE(shake->playing());
    EXPECT_EQ(shake->offset(), Vec3(0));
    EXPECT_EQ(position(), start) << "exactly back, not nearly";
}

TEST_F(CameraShakeWorld, ACameraMovedDuringTheShakeEndsWhereItWasMoved) {
    shake->Play();
    const Vec3 framed{1, 3, -4};
    // The glide covers a tenth of the way per frame and reaches the framed place exactly at i = 9.
    // From i = 10 nobody sets the position, so the shake has to take its own offset back out, or
    // the final equality would fail.
    for (int i = 0; i < 60; ++i) {
        // Someone frames the fallen body: a glide toward a new place, set anew every frame.
        if (i < 10) camera->transform().SetPosition(glm::mix(start, framed, float(i + 1) / 10.f));
        e.Step(Dt);
        if (i >= 10 && shake->playing()) {
            EXPECT_LE(glm::length(position() - framed), CameraShake::Amplitude * 1.0001f);
        }
    }
    EXPECT_FALSE(shake->playing());
    EXPECT_EQ(position(), framed);
}

TEST_F(CameraShakeWorld, PlaysInRealTimeAndNotAtAllForNothing) {
    // A zero in either argument starts nothing.
    shake->Play(0, 1);
    shake->Play(0.1f, 0);
    EXPECT_FALSE(shake->playing());
    e.time().timeScale = 0;  // a stopped game does not hold the shake
    shake->Play();
    for (int i = 0; i < int(std::ceil(CameraShake::Seconds / Dt)) + 1; ++i) e.Step(Dt);
    EXPECT_FALSE(shake->playing());
    EXPECT_EQ(position(), start);
}

}  // namespace
}  // namespace qs
