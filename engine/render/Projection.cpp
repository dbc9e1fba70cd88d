/*
 * Converts points between world, camera, viewport and screen space and builds the GL matrices. The
 * point conversions do not go through those matrices: WorldToScreen builds on WorldToViewport and
 * WorldToCamera, and ScreenToWorld goes back through ViewportToWorld. Both directions take the
 * view's size from HalfExtents, so a change there moves them together.
 */
#include "engine/render/Projection.h"

#include <cmath>

namespace qs::Projection {

namespace {
// Half extents of the view at camera-space depth z (perspective) or everywhere (orthographic).
Vec2 HalfExtents(const CameraParams& c, float z) {
    // A 60 degree field of view at z = 10 gives h = tan(30 degrees) * 10, about 5.77.
    float h = c.orthographic ? c.orthographicSize : std::tan(c.fieldOfView * 0.5f * Math::Deg2Rad) * z;
    return {h * c.aspect(), h};
}
}  // namespace

Mat4 ViewMatrix(const Vec3& position, const Quat& rotation) {
    // The transpose equals the inverse only for a pure rotation, so the quaternion must be of unit
    // length.
    Mat4 inv = glm::transpose(glm::mat4_cast(rotation));  // inverse rotation
    inv[3] = Vec4(-(glm::mat3(inv) * position), 1.f);
    Mat4 flip(1.f);
    flip[2][2] = -1.f;
    // The mirror is applied last, so a point 5 units ahead of the camera ends at z = -5.
    return flip * inv;
}

Mat4 ProjectionMatrix(const CameraParams& c) {
    if (c.orthographic) {
        Vec2 h = HalfExtents(c, 1.f);
        return glm::ortho(-h.x, h.x, -h.y, h.y, c.nearClip, c.farClip);
    }
    return glm::perspective(c.fieldOfView * Math::Deg2Rad, c.aspect(), c.nearClip, c.farClip);
}

Vec3 WorldToCamera(const CameraParams& c, const Vec3& world) { return glm::inverse(c.rotation) * (world - c.position); }

Vec3 WorldToViewport(const CameraParams& c, const Vec3& world) {
    Vec3 v = WorldToCamera(c, world);
    // A point on the camera plane has no perspective projection; keep it finite.
    float z = c.orthographic ? 1.f : (std::abs(v.z) < 1e-6f ? 1e-6f : v.z);
    // Behind the camera z is negative and so are the extents, which mirrors x and y; the returned
    // z tells such points apart.
    Vec2 h = HalfExtents(c, z);
    return {v.x / h.x * 0.5f + 0.5f, v.y / h.y * 0.5f + 0.5f, v.z};
}

Vec3 ViewportToWorld(const CameraParams& c, const Vec3& vp) {
    Vec2 h = HalfExtents(c, vp.z);
    Vec3 v{(vp.x * 2.f - 1.f) * h.x, (vp.y * 2.f - 1.f) * h.y, vp.z};
    return c.position + c.rotation * v;
}

Vec3 WorldToScreen(const CameraParams& c, const Vec3& world) {
    Vec3 vp = WorldToViewport(c, world);
    return {c.pixelRect.x + vp.x * c.pixelRect.width, c.pixelRect.y + vp.y * c.pixelRect.height, vp.z};
}

Vec3 ScreenToWorld(const CameraParams& c, const Vec3& s) {
    float w = c.pixelRect.width > 0 ? c.pixelRect.width : 1.f, h = c.pixelRect.height > 0 ? c.pixelRect.height : 1.f;
    return ViewportToWorld(c, {(s.x - c.pixelRect.x) / w, (s.y - c.pixelRect.y) / h, s.z});
}

Ray ScreenPointToRay(const CameraParams& c, const Vec2& s) {
    Vec3 nearPoint = ScreenToWorld(c, {s.x, s.y, c.nearClip});
    if (c.orthographic) return {nearPoint, c.rotation * Math::Forward};
    // Depth 1 rather than nearClip keeps the direction defined even when nearClip is 0.
    Vec3 d = ScreenToWorld(c, {s.x, s.y, 1.f}) - c.position;
    return {nearPoint, glm::normalize(d)};
}

void FrustumCorners(const CameraParams& c, float n, float f, Vec3 out[8]) {
    const Vec2 corners[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
    for (int i = 0; i < 4; ++i) {
        out[i] = ViewportToWorld(c, {corners[i].x, corners[i].y, n});
        out[i + 4] = ViewportToWorld(c, {corners[i].x, corners[i].y, f});
    }
}

}  // namespace qs::Projection
