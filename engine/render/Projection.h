#pragma once
// Camera math in one place. The world is left-handed with y up and a camera looks along its +z axis; GL eye space
// looks along -z, so the view matrix mirrors z. Screen points are pixels with the origin at the lower-left corner
// of the camera's pixel rectangle; their z is the distance along the camera's forward axis.
#include "engine/core/Math.h"
#include "engine/render/Rect.h"

namespace qs {

struct Ray {
    Vec3 origin{0};
    Vec3 direction{0, 0, 1};
    Vec3 GetPoint(float distance) const { return origin + direction * distance; }
};

struct CameraParams {
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
    bool orthographic = false;
    float fieldOfView = 60.f;      // vertical, degrees
    float orthographicSize = 5.f;  // half the vertical extent, world units
    float nearClip = 0.3f;
    float farClip = 1000.f;
    Rect pixelRect{0, 0, 1080, 1920};

    float aspect() const { return pixelRect.height > 0 ? pixelRect.width / pixelRect.height : 1.f; }
};

namespace Projection {
// World -> GL eye space (mirrors z).
Mat4 ViewMatrix(const Vec3& position, const Quat& rotation);
// GL clip space of the camera (depth -1..1).
Mat4 ProjectionMatrix(const CameraParams& c);
// Camera space (left-handed, +z forward) of a world point.
Vec3 WorldToCamera(const CameraParams& c, const Vec3& world);
Vec3 WorldToViewport(const CameraParams& c, const Vec3& world);  // x, y in 0..1 across the view; z distance
Vec3 ViewportToWorld(const CameraParams& c, const Vec3& viewport);
Vec3 WorldToScreen(const CameraParams& c, const Vec3& world);
Vec3 ScreenToWorld(const CameraParams& c, const Vec3& screen);
Ray ScreenPointToRay(const CameraParams& c, const Vec2& screen);
// The eight corners of the view volume between two distances (near four first).
void FrustumCorners(const CameraParams& c, float nearDistance, float farDistance, Vec3 out[8]);
}  // namespace Projection

}  // namespace qs
