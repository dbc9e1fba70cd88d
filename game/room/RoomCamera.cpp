/*
 * Moves the camera along x within a limit that Start measures from the backdrop and the view.
 * Drags move it directly, while the MoveTo calls only set a target, a speed and a state that
 * LateUpdate works through frame by frame. The lift is kept apart from the position: it is
 * subtracted before a glide is computed and added again by Place. Start must have run before the
 * limit and the drag scale mean anything; until then both are 0.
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
    // A vector of almost no length has no direction to turn, so the blend is linear.
    if (la < 1e-6f || lb < 1e-6f) return a + (b - a) * t;
    const Vec3 da = a / la, db = b / lb;
    // Rounding can push the dot product just past 1, where acos returns NaN.
    const float cosAngle = std::clamp(glm::dot(da, db), -1.f, 1.f);
    const float angle = std::acos(cosAngle);
    Vec3 dir;
    // For nearly parallel vectors the sine below is close to 0, and dividing by it would be
    // unstable.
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
    m_Rest = camera->transform().position();
    const float screenWidth = float(camera->pixelWidth());
    const float edge = camera->ScreenToWorldPoint(Vec3(screenWidth, 0, 0)).x;
    // Takes the view's right edge as half its width, which holds with the camera and backdrop
    // centred on x = 0. A backdrop reaching 6 and an edge at 4 leave 2 units of travel either way.
    m_Limit = std::max(0.f, backdrop->bounds().extents.x - edge);
    // World units per pixel: an edge at 4 on a screen 800 pixels wide gives 0.01.
    m_ScreenToWorld = screenWidth > 0 ? edge * 2.f / screenWidth : 0.f;
}

void RoomCamera::MoveToCenter() {
    Camera* camera = m_Camera.get();
    if (!camera) return;
    // Takes the lift out, because LateUpdate compares the target with a camera position that has
    // it taken out too.
    const Vec3 p = camera->transform().position() - camera->transform().up() * m_Lift;
    m_State = State::MoveToCenter;
    m_TargetPos = Vec3(0, p.y, p.z);
    m_TargetLift = 0.f;
    m_Speed = CenterSpeed;
}

void RoomCamera::MoveToTarget(const Vec3& pos) {
    Camera* camera = m_Camera.get();
    if (!camera) return;
    const Vec3 p = camera->transform().position() - camera->transform().up() * m_Lift;
    m_State = State::MoveToTarget;
    m_TargetPos = Vec3(std::clamp(pos.x, -m_Limit, m_Limit), p.y, p.z);
    // Uses the clamped x, since that is where the camera will stop, not the spot's own x.
    m_TargetLift = LiftFor(pos, m_TargetPos.x);
    m_Speed = TargetSpeed;
}

void RoomCamera::MoveToTarget(int category) {
    // Rejecting numbers below 1 first keeps a negative one from becoming a huge size_t.
    if (category < 1 || size_t(category) > targets.size()) return;
    if (GameObject* target = targets[size_t(category - 1)].get()) MoveToTarget(target->transform().position());
}

void RoomCamera::OnDrag(const PointerEventData& eventData) {
    if (m_State == State::MoveToTarget) return;
    if (m_State == State::MoveToCenter) m_State = State::None;
    Camera* camera = m_Camera.get();
    if (!camera) return;
    // The minus sign makes the room follow the finger: at 0.01 units per pixel, a drag of 50
    // pixels to the right moves the camera 0.5 to the left.
    SetX(std::clamp(camera->transform().position().x - m_ScreenToWorld * eventData.delta.x, -m_Limit, m_Limit));
}

void RoomCamera::OnEndDrag() {
    // A category glide is left to finish even if the finger lifts during it.
    if (m_State == State::None) MoveToCenter();
}

void RoomCamera::LateUpdate() {
    if (m_State != State::MoveToCenter && m_State != State::MoveToTarget) return;
    Camera* camera = m_Camera.get();
    if (!camera) return;
    // The share of the remaining way covered this frame: at speed 5, a 0.1 s frame covers half.
    // The clamp keeps a long frame from overshooting.
    const float t = std::clamp(m_Speed * Time::deltaTime(), 0.f, 1.f);
    // The glide sideways, on the camera's place at rest height; the lift follows at the same rate.
    const Vec3 atRest = camera->transform().position() - camera->transform().up() * m_Lift;
    const Vec3 next = SlerpVector(atRest, m_TargetPos, t);
    m_Lift += (m_TargetLift - m_Lift) * t;
    // Only x is taken from the interpolated vector; height and depth come from the rest position
    // and the lift.
    SetX(next.x);
    // Each step covers just a share of what remains, so the glide needs a tolerance to end. The
    // lift is then set exactly, which lets SetX compare it with 0, while x stays where it is.
    if (std::abs(m_TargetPos.x - next.x) <= ArrivalTolerance && std::abs(m_TargetLift - m_Lift) <= ArrivalTolerance) {
        m_Lift = m_TargetLift;
        Place(next.x);
        m_State = State::None;
    }
}

float RoomCamera::LiftFor(const Vec3& pos, float x) const {
    const Camera* camera = m_Camera.get();
    if (!camera || !camera->orthographic) return 0.f;
    const Vec3 up = camera->transform().up();
    const float height = camera->orthographicSize * 2.f;
    // Where the spot lies across the view at rest, from the view's middle.
    const float across = glm::dot(pos - Vec3(x, m_Rest.y, m_Rest.z), up);
    // The lower bound sits above the panel: with a view 10 high and 0.4 covered, the band runs
    // from 0 to 4. A spot at -3 gives a lift of -3, lowering the camera so that the spot appears
    // at 0.
    const float lowest = height * (-0.5f + std::clamp(m_CoveredBottom, 0.f, 1.f) + SpotMargin);
    const float highest = height * (0.5f - SpotMargin);
    if (across < lowest) return across - lowest;
    // Once the panel covers 0.8 or more the band is empty, and shifting up would push the spot
    // back under the panel.
    if (across > highest && lowest < highest) return across - highest;
    return 0.f;
}

void RoomCamera::Place(float x) {
    const Vec3 up = m_Camera->transform().up();
    // A rig that has not started yet keeps the camera's own height.
    const Vec3 rest = m_Rest == Vec3(0) ? m_Camera->transform().position() : m_Rest;
    // The lift follows the camera's up, so on a tilted camera it changes depth as well as height.
    m_Camera->transform().SetPosition(Vec3(x, rest.y, rest.z) + up * m_Lift);
}

void RoomCamera::SetX(float x) {
    if (m_Lift == 0.f && m_TargetLift == 0.f) {
        // At rest height: only x moves (the camera's height and depth stay exactly as set).
        Transform& t = m_Camera->transform();
        Vec3 p = t.position();
        p.x = x;
        t.SetPosition(p);
        return;
    }
    Place(x);
}

}  // namespace qs
