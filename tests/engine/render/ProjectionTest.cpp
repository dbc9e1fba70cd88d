/*
 * Checks the conversions between world, camera and screen space, first as plain functions on
 * CameraParams and then through the Camera component. Most of the projection tests build a point
 * in camera space, move it to the world with the camera's position and rotation, and compare what
 * the conversions return. The same table of cameras runs through several tests, so perspective and
 * orthographic cameras, tilted and rolled ones included, answer to the same rules. The last test
 * covers how the main camera is chosen and where a camera gets its pixel size.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/Projection.h"

using namespace qs;

namespace {

// Sets both the field of view and the orthographic size, so the flag alone switches the kind of
// camera. The portrait screen of 540 x 960 puts the centre at (270, 480), which the tests below
// rely on.
CameraParams Params(bool ortho, const Vec3& pos, const Quat& rot) {
    CameraParams c;
    c.orthographic = ortho;
    c.position = pos;
    c.rotation = rot;
    c.fieldOfView = 50.f;
    c.orthographicSize = 4.f;
    c.pixelRect = {0, 0, 540, 960};
    return c;
}

void ExpectNear(const Vec3& a, const Vec3& b, float eps = 1e-3f) {
    EXPECT_NEAR(a.x, b.x, eps);
    EXPECT_NEAR(a.y, b.y, eps);
    EXPECT_NEAR(a.z, b.z, eps);
}

struct Case {
    const char* name;
    bool ortho;
    Vec3 pos;
    Vec3 euler;
};
const Case kCases[] = {
    {"perspective, identity", false, {0, 0, 0}, {0, 0, 0}},
    {"perspective, tilted and turned", false, {1, 4, -7}, {25, -30, 0}},
    {"perspective, rolled", false, {-2, 1, 3}, {10, 200, 15}},
    {"orthographic, identity", true, {0, 0, 0}, {0, 0, 0}},
    {"orthographic, tilted", true, {3, 5, -2}, {40, 60, 0}},
};

}  // namespace

TEST(Projection, WorldScreenRoundTrips) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CameraParams p = Params(c.ortho, c.pos, Math::Euler(c.euler));
        for (Vec3 local : {Vec3(0, 0, 5), Vec3(1.5f, -0.7f, 9), Vec3(-3, 2, 20), Vec3(0.2f, 0.1f, 0.5f)}) {
            // Camera space to world: rotate first, then add the position.
            Vec3 world = p.position + p.rotation * local;
            // The result carries the depth in z. Without it a pixel would stand for a whole line
            // of points and could not be turned back into one.
            Vec3 s = Projection::WorldToScreen(p, world);
            EXPECT_NEAR(s.z, local.z, 1e-3f);  // z is the distance along the camera's forward axis
            ExpectNear(Projection::ScreenToWorld(p, s), world);
        }
        // And from the screen side: any pixel at any depth comes back to itself.
        for (Vec3 s : {Vec3(0, 0, 3), Vec3(270, 480, 10), Vec3(539, 959, 1), Vec3(100, 800, 25)})
            ExpectNear(Projection::WorldToScreen(p, Projection::ScreenToWorld(p, s)), s, 2e-2f);
    }
}

TEST(Projection, AxesFollowTheLeftHandedConvention) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CameraParams p = Params(c.ortho, c.pos, Math::Euler(c.euler));
        Vec3 ahead = p.position + p.rotation * Vec3(0, 0, 10);
        Vec3 centre = Projection::WorldToScreen(p, ahead);
        EXPECT_NEAR(centre.x, 270.f, 1e-2f);
        EXPECT_NEAR(centre.y, 480.f, 1e-2f);
        // The offsets use the camera's own axes, not the world's, so the checks also hold for the
        // rolled camera.
        Vec3 right = Projection::WorldToScreen(p, ahead + p.rotation * Math::Right);
        Vec3 up = Projection::WorldToScreen(p, ahead + p.rotation * Math::Up);
        EXPECT_GT(right.x, centre.x);  // a point to the camera's right is further right on screen
        EXPECT_NEAR(right.y, centre.y, 1e-2f);
        EXPECT_GT(up.y, centre.y);  // screen y grows upward (origin lower-left)
    }
}

TEST(Projection, GlMatricesAgreeWithTheScreenConversions) {
    for (const Case& c : kCases) {
        SCOPED_TRACE(c.name);
        CameraParams p = Params(c.ortho, c.pos, Math::Euler(c.euler));
        // The view matrix is applied to the point first, so it stands on the right.
        Mat4 vp = Projection::ProjectionMatrix(p) * Projection::ViewMatrix(p.position, p.rotation);
        for (Vec3 local : {Vec3(0.5f, 0.3f, 4), Vec3(-2, 1, 12)}) {
            Vec3 world = p.position + p.rotation * local;
            Vec4 clip = vp * Vec4(world, 1);
            // The divide by w gives the perspective foreshortening; an orthographic projection
            // leaves w at 1.
            Vec3 ndc = Vec3(clip) / clip.w;
            Vec3 s = Projection::WorldToScreen(p, world);
            // Maps -1..1 to 0..540, for example 0 to 270.
            EXPECT_NEAR((ndc.x * 0.5f + 0.5f) * 540.f, s.x, 1e-2f);
            EXPECT_NEAR((ndc.y * 0.5f + 0.5f) * 960.f, s.y, 1e-2f);
            EXPECT_GT(ndc.z, -1.f);  // in front of the camera: inside the depth range
            EXPECT_LT(ndc.z, 1.f);
        }
    }
}

TEST(Projection, ScreenDragAtADepthIsAWorldDistanceAtThatDepth) {
    // The lean control: the finger's horizontal motion, converted at the head's depth, in world units.
    CameraParams p = Params(false, {0, 3, -8}, Math::Euler(12, 0, 0));
    float depth = 8.5f;
    Vec3 a = Projection::ScreenToWorld(p, {200, 500, depth});
    // One unit to the right in camera space, turned back into a world point at the same depth.
    Vec3 aRight = p.position + p.rotation * (Projection::WorldToCamera(p, a) + Vec3(1, 0, 0));
    Vec3 sRight = Projection::WorldToScreen(p, aRight);
    Vec3 b = Projection::ScreenToWorld(p, {sRight.x, 500, depth});
    // The camera is only tilted about the x axis, so its right is the world's x axis: the whole
    // unit shows up in x and y stays the same.
    EXPECT_NEAR(b.x - a.x, 1.f, 1e-3f);
    EXPECT_NEAR(b.y, a.y, 1e-3f);
    // Twice as deep, the same pixels cover twice the distance.
    Vec3 c = Projection::ScreenToWorld(p, {200, 500, depth * 2}),
         d = Projection::ScreenToWorld(p, {sRight.x, 500, depth * 2});
    // This holds for the perspective camera used here; an orthographic one would cover the same
    // distance at both depths.
    EXPECT_NEAR(d.x - c.x, 2.f, 1e-3f);
}

TEST(Projection, RaysStartOnTheNearPlaneAndPassThroughThePixel) {
    for (bool ortho : {false, true}) {
        CameraParams p = Params(ortho, {1, 2, -5}, Math::Euler(20, 10, 0));
        Ray r = Projection::ScreenPointToRay(p, {120, 700});
        // Measured along the camera's forward axis, not as a distance from the camera.
        EXPECT_NEAR(Projection::WorldToCamera(p, r.origin).z, p.nearClip, 1e-4f);
        // A point further along the ray must still fall on the pixel the ray was made from.
        Vec3 s = Projection::WorldToScreen(p, r.GetPoint(7.f));
        EXPECT_NEAR(s.x, 120.f, 1e-2f);
        EXPECT_NEAR(s.y, 700.f, 1e-2f);
    }
}

TEST(Camera, MainIsTheEnabledCameraTaggedMainCameraAndUsesTheScreenSize) {
    Engine e;
    // A camera without a target texture takes its pixel size from here.
    e.input().SetScreenSize(540, 960);
    auto* other = GameObject::Create("Other")->AddComponent<Camera>();
    // An enabled camera without the tag does not become the main one.
    EXPECT_EQ(Camera::main(), nullptr);
    GameObject* go = GameObject::Create("Main");
    go->tag = "MainCamera";
    auto* cam = go->AddComponent<Camera>();
    EXPECT_EQ(Camera::main(), cam);
    EXPECT_EQ(cam->pixelWidth(), 540);
    EXPECT_NEAR(cam->aspect(), 0.5625f, 1e-6f);
    cam->SetEnabled(false);
    EXPECT_EQ(Camera::main(), nullptr);
    // Enabled again before Destroy, so that the null below comes from the destruction and not from
    // the disabling.
    cam->SetEnabled(true);
    Destroy(go);
    // Destroy is given a step to take effect before the checks.
    e.Step(1 / 60.f);
    EXPECT_EQ(Camera::main(), nullptr);
    // The untagged camera is still listed.
    EXPECT_EQ(Camera::allCameras().size(), 1u);
    // A camera with a render-texture target measures its screen in the texture's pixels.
    other->targetTexture = std::make_shared<RenderTexture>(256, 128, 24);
    EXPECT_EQ(other->pixelWidth(), 256);
    // The camera is not rotated, so +z is straight ahead and the point lands in the middle: 256 /
    // 2 and 128 / 2.
    Vec3 s = other->WorldToScreenPoint(other->transform().position() + Vec3(0, 0, 4));
    EXPECT_NEAR(s.x, 128.f, 1e-3f);
    EXPECT_NEAR(s.y, 64.f, 1e-3f);
}
