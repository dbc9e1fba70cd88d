#pragma once
// Pans the room's orthographic camera sideways: the room follows a drag and glides back to the centre on release,
// and choosing a furniture category glides the camera to that category's spot. The travel is bounded by the
// backdrop's width, so the view never shows beyond it. While a panel covers the bottom of the view (the decoration
// dialog), a spot that would lie under it (a rug, the floor) is brought above it by lifting the view.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace qs {

class Camera;
class SpriteRenderer;
struct PointerEventData;

class RoomCamera : public Component {
public:
    enum class State { None = 0, MoveToCenter = 1, MoveToTarget = 2, Drag = 3 };

    static constexpr float CenterSpeed = 2.f;  // interpolation rate per second
    static constexpr float TargetSpeed = 5.f;
    static constexpr float ArrivalTolerance = 0.01f;  // world units on x
    static constexpr float SpotMargin = 0.1f;         // share of the view's height kept between a spot and a view edge

    Ref<Camera> m_Camera;
    Ref<SpriteRenderer> m_BaseSprite;
    std::vector<Ref<GameObject>> targets;  // targets[i]: the spot of category i + 1

    void MoveToCenter();
    // Glides to the spot of a category numbered 1 .. targets.size(); other numbers leave the camera alone.
    void MoveToTarget(int category);
    void MoveToTarget(const Vec3& pos);
    // The share (0 to 1) of the view's height that a panel covers from the bottom; 0 when none is open.
    void SetCoveredBottom(float share) { m_CoveredBottom = share; }
    // How far the view is shifted along the camera's up from its resting height (negative: down).
    float lift() const { return m_Lift; }
    // Pans with the finger; ignored during a category glide, and it stops a glide back to the centre.
    void OnDrag(const PointerEventData& eventData);
    void OnEndDrag();

    State state() const { return m_State; }
    float limit() const { return m_Limit; }
    float screenToWorld() const { return m_ScreenToWorld; }
    Vec3 targetPos() const { return m_TargetPos; }

protected:
    void Start() override;
    void LateUpdate() override;

private:
    void SetX(float x);
    // The camera at x, its resting height and depth, shifted by the lift.
    void Place(float x);
    // The lift that puts a point within the uncovered band of the view.
    float LiftFor(const Vec3& pos, float x) const;

    State m_State = State::None;
    Vec3 m_TargetPos{0};
    float m_Speed = 0.f;
    float m_Limit = 0.f;
    float m_ScreenToWorld = 0.f;
    Vec3 m_Rest{0};  // the camera's position when the rig started
    float m_CoveredBottom = 0.f;
    float m_Lift = 0.f, m_TargetLift = 0.f;
};

}  // namespace qs
