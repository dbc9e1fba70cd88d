/*
 * Slides the camera along x between limits that Start measures from the backdrop and the view. A
 * state decides who moves it: OnDrag sets x directly, while MoveToCenter and MoveToTarget only
 * store a target and speed that LateUpdate follows until it arrives and resets the state to None.
 */
#include "game/room/RoomCamera.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Camera.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/ui/PointerEvents.h"

namespace qs {

namespace {

// Spherical interpolation of position vectors: the direction turns by t of the angle between them and the length
// changes linearly.
Vec3 SlerpVector(const Vec3& a, const Vec3& b, float t) {
    const float la = glm::length(a), lb = glm::length(b);
    // A vector of almost no length has no direction to turn, so plain linear interpolation takes
    // over.
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const Vec3 da = a / la, db = b / lb;
    const float cosAngle = std::clamp(glm::dot(da, db), -1.f, 1.f);
    const float angle = std::acos(cosAngle);
    Vec3 dir;
    // For nearly equal directions the sine below would be close to zero and the division unstable.
    if (angle < 1e-5f) {
        dir = da;
    } else {
        const float s = std::sin(angle);
        dir = da * (std::sin((1.f - t) * angle) / s) + db * (std::sin(t * angle) / s);
    }
    return dir * (la + (lb - la) * t);
}

}  // namespace

void RoomCamera::Start() {
    Camera* camera = m_Camera.get();
    SpriteRenderer* backdrop = m_BaseSprite.get();
    if (!camera || !backdrop) return;  // nothing to pan: the limit stays 0
    const float screenWidth = float(camera->pixelWidth());
    const float edge = camera->ScreenToWorldPoint(Vec3(screenWidth, 0, 0)).x;
    // edge equals half the view's width only if the camera stands at x = 0 when this runs. A
    // backdrop 6 units to each side and an edge of 2.5 leave a travel of 3.5 either way.
    m_Limit = std::max(0.f, backdrop->bounds().extents.x - edge);
    m_ScreenToWorld = screenWidth > 0 ? edge * 2.f / screenWidth : 0.f;
}

void RoomCamera::MoveToCenter() {
    Camera* camera = m_Camera.get();
    if (!camera) return;
    const Vec3 p = camera->transform().position();
    m_State = State::MoveToCenter;
    m_TargetPos = Vec3(0, p.y, p.z);
    m_Speed = CenterSpeed;
}

void RoomCamera::MoveToTarget(const Vec3& pos) {
    Camera* camera = m_Camera.get();
    if (!camera) return;
    const Vec3 p = camera->transform().position();
    m_State = State::MoveToTarget;
    m_TargetPos = Vec3(std::clamp(pos.x, -m_Limit, m_Limit), p.y, p.z);
    m_Speed = TargetSpeed;
}

void RoomCamera::MoveToTarget(int category) {
    if (category < 1 || size_t(category) > targets.size()) return;
    if (GameObject* target = targets[size_t(category - 1)].get()) MoveToTarget(target->transform().position());
}

void RoomCamera::OnDrag(const PointerEventData& eventData) {
    // A category glide keeps control until it arrives; a glide to the centre gives way to the
    // finger.
    if (m_State == State::MoveToTarget) return;
    if (m_State == State::MoveToCenter) m_State = State::None;
    Camera* camera = m_Camera.get();
    if (!camera) return;
    // Subtracted because the camera moves against the finger, which makes the room follow it.
    SetX(std::clamp(camera->transform().position().x - m_ScreenToWorld * eventData.delta.x, -m_Limit, m_Limit));
}

void RoomCamera::OnEndDrag() {
    if (m_State == State::None) MoveToCenter();
}

void RoomCamera::LateUpdate() {
    if (m_State != State::MoveToCenter && m_State != State::MoveToTarget) return;
    Camera* camera = m_Camera.get();
    if (!camera) return;
    // Clamped so that a long frame lands on the target instead of passing it. At 60 frames a
    // second a speed of 5 covers about a twelfth of the remaining way per frame.
    const float t = std::clamp(m_Speed * Time::deltaTime(), 0.f, 1.f);
    const Vec3 next = SlerpVector(camera->transform().position(), m_TargetPos, t);
    SetX(next.x);
    // Each step covers a share of what is left, so the glide needs a tolerance to end.
    if (std::abs(m_TargetPos.x - next.x) <= ArrivalTolerance) m_State = State::None;
}

// Dereferences m_Camera unchecked; callers test it first.
void RoomCamera::SetX(float x) {
    Transform& t = m_Camera->transform();
    Vec3 p = t.position();
    p.x = x;
    t.SetPosition(p);
}

}  // namespace qs
