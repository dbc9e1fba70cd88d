// The room camera: its travel bounded by the backdrop, the pan with the finger, the glides back to the centre and
// to a category's spot, and which of them a drag may interrupt.
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/PointerEvents.h"
#include "game/room/RoomCamera.h"

namespace qs {
namespace {

constexpr float Dt = 1 / 60.f;
constexpr float BackdropWidth = 10.f;
constexpr float ViewWidth = 4.f;  // world units across a 1080-pixel screen

class RoomCameraTest : public ::testing::Test {
protected:
    void SetUp() override {
        engine.input().SetScreenSize(1080, 1920);
        GameObject* cam = GameObject::Create("Camera");
        cam->transform().SetPosition({0, 2, -20});
        camera = cam->AddComponent<Camera>();
        camera->orthographic = true;
        camera->orthographicSize = ViewWidth * 0.5f * 1920.f / 1080.f;
        GameObject* back = GameObject::Create("Backdrop");
        auto* sprite = back->AddComponent<SpriteRenderer>();
        sprite->sprite = Sprites::White();
        back->transform().SetLocalScale(
            {BackdropWidth / sprite->sprite->size().x * sprite->sprite->pixelsPerUnit, 6, 1});
        rig = GameObject::Create("RoomCamera")->AddComponent<RoomCamera>();
        rig->m_Camera = RefOf(camera);
        rig->m_BaseSprite = RefOf(sprite);
        for (float x : {-3.f, 1.f, 9.f}) {  // the third lies beyond the travel
            GameObject* spot = GameObject::Create("Spot");
            spot->transform().SetPosition({x, 0, 1});
            rig->targets.push_back(RefOf(spot));
        }
        engine.Step(Dt);  // the rig starts and measures
    }
    float X() const { return camera->transform().position().x; }
    void Drag(float pixels) {
        PointerEventData e;
        e.delta = Vec2(pixels, 0);
        rig->OnDrag(e);
    }
    int StepUntilRest(int maxFrames = 600) {
        int frames = 0;
        while (rig->state() != RoomCamera::State::None && frames < maxFrames) {
            engine.Step(Dt);
            ++frames;
        }
        return frames;
    }

    Engine engine;
    Camera* camera = nullptr;
    RoomCamera* rig = nullptr;
};

TEST_F(RoomCameraTest, TravelEndsWhereTheViewMeetsTheBackdropsEdge) {
    EXPECT_NEAR(rig->limit(), BackdropWidth * 0.5f - ViewWidth * 0.5f, 1e-3f);
    EXPECT_NEAR(rig->screenToWorld(), ViewWidth / 1080.f, 1e-6f);
    // The room moves with the finger: a drag to the right moves the camera left.
    Drag(270);
    EXPECT_NEAR(X(), -1.f, 1e-4f);
    const struct {
        float pixels;
        float x;
    } cases[] = {{-5000, 3.f}, {100000, -3.f}, {540, -3.f}, {-270, -2.f}};
    for (const auto& c : cases) {
        Drag(c.pixels);
        EXPECT_NEAR(X(), c.x, 1e-4f) << c.pixels;
        EXPECT_EQ(camera->transform().position().y, 2.f);
        EXPECT_EQ(camera->transform().position().z, -20.f);
    }
}

TEST_F(RoomCameraTest, ReleasingADragGlidesBackToTheCentre) {
    Drag(-540);
    rig->OnEndDrag();
    EXPECT_EQ(rig->state(), RoomCamera::State::MoveToCenter);
    engine.Step(Dt);
    const float first = X();
    EXPECT_LT(first, 2.f);
    EXPECT_GT(first, 1.9f);  // a rate of 2 per second: a thirtieth of the way in the first frame
    const int frames = StepUntilRest();
    EXPECT_NEAR(X(), 0.f, RoomCamera::ArrivalTolerance);
    EXPECT_GT(frames, 60);
    EXPECT_LT(frames, 300);
    // A drag during the glide stops it and pans from where it was.
    Drag(-540);
    rig->OnEndDrag();
    engine.Step(Dt);
    const float gliding = X();
    Drag(-27);
    EXPECT_EQ(rig->state(), RoomCamera::State::None);
    EXPECT_NEAR(X(), gliding + 0.1f, 1e-4f);
    engine.Step(Dt);
    EXPECT_NEAR(X(), gliding + 0.1f, 1e-4f) << "no glide after it was stopped";
}

TEST_F(RoomCameraTest, ACategoryGlideCannotBeDraggedAndEndsAtItsSpotWithinTheTravel) {
    rig->MoveToTarget(1);
    EXPECT_EQ(rig->state(), RoomCamera::State::MoveToTarget);
    engine.Step(Dt);
    Drag(-1000);
    rig->OnEndDrag();
    EXPECT_EQ(rig->state(), RoomCamera::State::MoveToTarget) << "neither the drag nor its end interrupt";
    StepUntilRest();
    EXPECT_NEAR(X(), -3.f, RoomCamera::ArrivalTolerance);
    // After arrival the finger pans again, and its release glides home.
    Drag(270);
    EXPECT_NEAR(X(), -3.f, RoomCamera::ArrivalTolerance) << "clamped at the left end";
    Drag(-270);
    EXPECT_NEAR(X(), -2.f, RoomCamera::ArrivalTolerance);
    rig->OnEndDrag();
    StepUntilRest();
    EXPECT_NEAR(X(), 0.f, RoomCamera::ArrivalTolerance);
    // A spot beyond the travel is approached only up to its end.
    rig->MoveToTarget(3);
    StepUntilRest();
    EXPECT_NEAR(X(), rig->limit(), RoomCamera::ArrivalTolerance);
    EXPECT_NEAR(rig->targetPos().x, rig->limit(), 1e-5f);
}

TEST_F(RoomCameraTest, ACategoryWithoutASpotLeavesTheCameraAlone) {
    rig->MoveToTarget(2);
    StepUntilRest();
    for (int category : {0, -1, 4, 100}) {
        rig->MoveToTarget(category);
        EXPECT_EQ(rig->state(), RoomCamera::State::None) << category;
        engine.Step(Dt);
        EXPECT_NEAR(X(), 1.f, RoomCamera::ArrivalTolerance) << category;
    }
}

TEST_F(RoomCameraTest, WhileAPanelCoversTheViewsFootASpotUnderItIsLiftedIntoSight) {
    const float height = camera->orthographicSize * 2.f;
    // Where a point lies across the view, as a share of its height from the bottom edge.
    auto share = [&](const Vec3& p) {
        return 0.5f + glm::dot(p - camera->transform().position(), camera->transform().up()) / height;
    };
    GameObject* rug = GameObject::Create("RugSpot");
    rug->transform().SetPosition({1, -1.5f, 1});  // well below the middle of the view
    rig->targets.push_back(RefOf(rug));
    GameObject* shelf = GameObject::Create("ShelfSpot");
    shelf->transform().SetPosition({1, 2.5f, 1});  // above the middle, in sight
    rig->targets.push_back(RefOf(shelf));
    ASSERT_LT(share(rug->transform().position()), 0.45f) << "the setup puts the rug under the panel";

    rig->SetCoveredBottom(0.45f);
    rig->MoveToTarget(4);
    StepUntilRest();
    EXPECT_NEAR(X(), 1.f, RoomCamera::ArrivalTolerance);
    EXPECT_NEAR(share(rug->transform().position()), 0.45f + RoomCamera::SpotMargin, 0.01f);
    // A spot already in sight leaves the view at its height.
    rig->MoveToTarget(5);
    StepUntilRest();
    EXPECT_NEAR(rig->lift(), 0.f, RoomCamera::ArrivalTolerance);
    EXPECT_NEAR(camera->transform().position().y, 2.f, RoomCamera::ArrivalTolerance);
    // The panel closes: back to the centre at the resting height.
    rig->MoveToTarget(4);
    StepUntilRest();
    EXPECT_LT(rig->lift(), 0.f);
    rig->SetCoveredBottom(0.f);
    rig->MoveToCenter();
    StepUntilRest();
    EXPECT_NEAR(X(), 0.f, RoomCamera::ArrivalTolerance);
    EXPECT_EQ(rig->lift(), 0.f);
    EXPECT_NEAR(camera->transform().position().y, 2.f, 1e-4f);
    EXPECT_NEAR(camera->transform().position().z, -20.f, 1e-4f);
}

}  // namespace
}  // namespace qs
