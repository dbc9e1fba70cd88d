/*
 * Turns a camera's transform and lens settings into pixel rectangles, matrices and point
 * conversions. pixelRect feeds params, which packs a fresh snapshot for Projection on each call,
 * so field changes show at the next conversion. Enabling and disabling keep the camera in the
 * registry list that main and allCameras read.
 */
#include "engine/render/Camera.h"

#include "engine/core/Engine.h"
#include "engine/render/RenderRegistry.h"

namespace qs {

Rect Camera::pixelRect() const {
    float w, h;
    if (targetTexture) {
        w = float(targetTexture->width());
        h = float(targetTexture->height());
    } else {
        const Input& in = Engine::Current().input();
        w = float(in.screenWidth());
        h = float(in.screenHeight());
    }
    // Fractions scale by the target's size: rect {0.5, 0, 0.5, 1} on 1920x1080 gives {960, 0, 960,
    // 1080}.
    return {rect.x * w, rect.y * h, rect.width * w, rect.height * h};
}

float Camera::aspect() const {
    Rect r = pixelRect();
    // A viewport without height yields 1 instead of a division by zero.
    return r.height > 0 ? r.width / r.height : 1.f;
}

CameraParams Camera::params() const {
    CameraParams p;
    p.position = transform().position();
    p.rotation = transform().rotation();
    p.orthographic = orthographic;
    p.fieldOfView = fieldOfView;
    p.orthographicSize = orthographicSize;
    p.nearClip = nearClipPlane;
    p.farClip = farClipPlane;
    p.pixelRect = pixelRect();
    return p;
}

Vec3 Camera::WorldToScreenPoint(const Vec3& w) const { return Projection::WorldToScreen(params(), w); }
Vec3 Camera::ScreenToWorldPoint(const Vec3& s) const { return Projection::ScreenToWorld(params(), s); }
Vec3 Camera::WorldToViewportPoint(const Vec3& w) const { return Projection::WorldToViewport(params(), w); }
Vec3 Camera::ViewportToWorldPoint(const Vec3& v) const { return Projection::ViewportToWorld(params(), v); }
Ray Camera::ScreenPointToRay(const Vec2& s) const { return Projection::ScreenPointToRay(params(), s); }
Ray Camera::ViewportPointToRay(const Vec2& v) const {
    Rect r = pixelRect();
    // Screen points include the viewport's offset: x 0.5 in a right half starting at 960 gives 960
    // + 480 = 1440.
    return ScreenPointToRay({r.x + v.x * r.width, r.y + v.y * r.height});
}
Mat4 Camera::worldToCameraMatrix() const {
    return Projection::ViewMatrix(transform().position(), transform().rotation());
}
Mat4 Camera::projectionMatrix() const { return Projection::ProjectionMatrix(params()); }

Camera* Camera::main() {
    // With several tagged cameras, the first in list order wins.
    for (Camera* c : RenderRegistry::Current().cameras)
        if (c->gameObject().CompareTag("MainCamera")) return c;
    return nullptr;
}

const std::vector<Camera*>& Camera::allCameras() { return RenderRegistry::Current().cameras; }

void Camera::OnEnable() {
    // Remembered so that OnDisable leaves the registry joined here, whichever is current by then.
    registry_ = &RenderRegistry::Current();
    RenderRegistry::Add(registry_->cameras, this);
}
void Camera::OnDisable() {
    if (registry_) RenderRegistry::Remove(registry_->cameras, this);
    registry_ = nullptr;
}

}  // namespace qs
