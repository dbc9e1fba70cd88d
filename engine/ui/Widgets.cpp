/*
 * Drives a button, a slider and a scroll view from pointer events. Each Awake subscribes to the
 * PointerEvents of its own object, and the handlers update the widget's state. The button turns
 * that state into a tint every LateUpdate, and the slider moves anchors as soon as its value is
 * set. The scroll view moves its content during a drag and leaves springing back, inertia and the
 * change callback to LateUpdate.
 */
#include "engine/ui/Widgets.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace qs {

// ---- Button ----------------------------------------------------------------------------------------------

void Button::Awake() {
    auto& pe = PointerEvents::Of(gameObject());
    pe.onPointerDown.Add([this](const PointerEventData&) { pressed_ = true; });
    pe.onPointerUp.Add([this](const PointerEventData&) { pressed_ = false; });
    pe.onPointerClick.Add([this](const PointerEventData&) {
        // Checked when the click arrives, so a button disabled between press and release does not
        // invoke onClick.
        if (IsActiveAndEnabled() && IsInteractable()) onClick.Invoke();
    });
}

void Button::LateUpdate() {
    Graphic* g = targetGraphic ? targetGraphic.get() : GetComponent<Graphic>();
    if (!g) return;
    // Disabled wins over pressed. Setting the tint every frame shows a change of interactability
    // without any event.
    g->SetTint(!IsInteractable() ? disabledTint : pressed_ ? pressedTint : normalTint);
}

// ---- Slider ----------------------------------------------------------------------------------------------

void Slider::Awake() {
    auto& pe = PointerEvents::Of(gameObject());
    pe.onPointerDown.Add([this](const PointerEventData& e) { SetFromPointer(e.position); });
    pe.onDrag.Add([this](const PointerEventData& e) { SetFromPointer(e.position); });
    UpdateVisuals();
}

float Slider::normalizedValue() const {
    // An empty range would divide by zero. A reversed one works: minimum 10, maximum 0 and value
    // 2.5 give -7.5 / -10 = 0.75.
    return maxValue == minValue ? 0.f : Math::Clamp01((value_ - minValue) / (maxValue - minValue));
}

void Slider::SetValueWithoutNotify(float v) {
    // std::clamp needs ordered bounds, and minValue may be the larger one.
    float lo = std::min(minValue, maxValue), hi = std::max(minValue, maxValue);
    v = std::clamp(v, lo, hi);
    if (wholeNumbers) v = std::round(v);
    value_ = v;
    UpdateVisuals();
}

void Slider::SetValue(float v) {
    float before = value_;
    SetValueWithoutNotify(v);
    // Compared after clamping and rounding, so with whole numbers a change from 3.2 to 3.4 stays
    // at 3 and raises no callback.
    if (value_ != before) onValueChanged.Invoke(value_);
}

void Slider::UpdateVisuals() {
    float n = normalizedValue();
    bool horizontalAxis = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    bool reversed = direction == Direction::RightToLeft || direction == Direction::TopToBottom;
    if (RectTransform* fill = fillRect.get()) {
        // The fill covers the whole cross axis and the value's share of the main one: at 0.25 its
        // anchors run from 0 to 0.25, or from 0.75 to 1 when reversed.
        Vec2 lo{0}, hi{1};
        int a = horizontalAxis ? 0 : 1;
        if (reversed)
            lo[a] = 1.f - n;
        else
            hi[a] = n;
        fill->SetAnchors(lo, hi);
    }
    if (RectTransform* handle = handleRect.get()) {
        Vec2 lo{0}, hi{1};
        int a = horizontalAxis ? 0 : 1;
        lo[a] = hi[a] = reversed ? 1.f - n : n;
        handle->SetAnchors(lo, hi);
    }
}

void Slider::SetFromPointer(const Vec2& screen) {
    if (!interactable || !IsInteractableInHierarchy(gameObject())) return;
    // The fill's anchors are fractions of its parent, so the pointer is measured in that same
    // rectangle.
    RectTransform* area = fillRect ? fillRect->parentRect() : nullptr;
    if (!area) area = GetComponent<RectTransform>();
    Vec2 local;
    if (!area || !area->ScreenToLocal(screen, local)) return;
    Rect r = area->rect();
    bool horizontalAxis = direction == Direction::LeftToRight || direction == Direction::RightToLeft;
    // In an area from -100 to 100, a pointer at 50 gives 0.75, which is 7.5 on a range of 0 to 10,
    // or 2.5 when reversed. The tiny floor avoids a division by zero.
    float t = horizontalAxis ? (local.x - r.x) / std::max(r.width, 1e-6f) : (local.y - r.y) / std::max(r.height, 1e-6f);
    if (direction == Direction::RightToLeft || direction == Direction::TopToBottom) t = 1.f - t;
    SetValue(minValue + Math::Clamp01(t) * (maxValue - minValue));
}

// ---- ScrollRect ------------------------------------------------------------------------------------------

namespace {
// Turns the distance dragged past an edge into the distance shown, which grows ever more slowly
// and stays below viewSize: 100 past the edge of a 400 view shows about 48.
float RubberDelta(float over, float viewSize) {
    if (viewSize <= 0) return 0;
    return (1.f - 1.f / (std::abs(over) * 0.55f / viewSize + 1.f)) * viewSize * (over < 0 ? -1.f : 1.f);
}

// One step of a damped spring; the caller keeps velocity between steps. k approximates exp(-x),
// and a step that passes the target is stopped on it.
float SmoothDamp(float current, float target, float& velocity, float smoothTime, float dt) {
    smoothTime = std::max(1e-4f, smoothTime);
    float omega = 2.f / smoothTime, x = omega * dt;
    float k = 1.f / (1.f + x + 0.48f * x * x + 0.235f * x * x * x);
    float change = current - target, temp = (velocity + omega * change) * dt;
    velocity = (velocity - omega * temp) * k;
    float out = target + (change + temp) * k;
    if ((target - current > 0) == (out > target)) {
        out = target;
        velocity = dt > 0 ? (out - target) / dt : 0;
    }
    return out;
}
}  // namespace

void ScrollRect::Awake() {
    auto& pe = PointerEvents::Of(gameObject());
    pe.onBeginDrag.Add([this](const PointerEventData& e) { OnBeginDrag(e); });
    pe.onDrag.Add([this](const PointerEventData& e) { OnDrag(e); });
    pe.onEndDrag.Add([this](const PointerEventData& e) { OnEndDrag(e); });
}

RectTransform& ScrollRect::viewRect() const { return viewport ? *viewport : *GetComponent<RectTransform>(); }

Rect ScrollRect::ViewRect() const { return viewRect().rect(); }

Rect ScrollRect::ContentRectInViewport() const {
    RectTransform* c = content.get();
    if (!c) return {};
    // Both matrices lead to canvas space, so inverting the view's takes content corners into the
    // view's space.
    Mat4 m = glm::inverse(viewRect().localToCanvas()) * c->localToCanvas();
    Rect r = c->rect();
    Vec2 lo(1e30f), hi(-1e30f);
    for (Vec2 p : {r.min(), Vec2(r.x, r.y + r.height), r.max(), Vec2(r.x + r.width, r.y)}) {
        Vec2 q = Vec2(m * Vec4(p, 0.f, 1.f));
        lo = glm::min(lo, q);
        hi = glm::max(hi, q);
    }
    Rect out = Rect::FromMinMax(lo, hi);
    // Content smaller than the view behaves as if it filled the view, around its pivot.
    Rect view = ViewRect();
    // Content 300 wide in a 400 wide view is widened by 100. With pivot 1 the extra lies on the
    // left, so the content's real right edge is the one aligned with the view.
    for (int a = 0; a < 2; ++a) {
        float excess = view.size()[a] - out.size()[a];
        if (excess <= 0) continue;
        float pivot = c->pivot()[a];
        if (a == 0) {
            out.x -= excess * pivot;
            out.width = view.width;
        } else {
            out.y -= excess * pivot;
            out.height = view.height;
        }
    }
    return out;
}

// The move that would close a gap at a view edge after shifting the content by delta. With a view
// from -200 to 200, content starting at -150 yields -50. Gaps up to 0.001 pass as rounding.
Vec2 ScrollRect::EdgeOffset(const Vec2& delta) const {
    Vec2 offset{0};
    if (movementType == Movement::Unrestricted || !content) return offset;
    Rect c = ContentRectInViewport(), v = ViewRect();
    for (int a = 0; a < 2; ++a) {
        if ((a == 0 && !horizontal) || (a == 1 && !vertical)) continue;
        float lo = c.min()[a] + delta[a], hi = c.max()[a] + delta[a];
        float minOffset = v.min()[a] - lo, maxOffset = v.max()[a] - hi;
        if (minOffset < -0.001f)
            offset[a] = minOffset;
        else if (maxOffset > 0.001f)
            offset[a] = maxOffset;
    }
    return offset;
}

void ScrollRect::MoveContent(const Vec2& delta) {
    if (RectTransform* c = content.get()) c->SetAnchoredPosition(c->anchoredPosition() + delta);
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
    if (!content || !IsActiveAndEnabled()) return;
    Vec2 local;
    if (!viewRect().ScreenToLocal(e.position, local)) return;
    dragging_ = true;
    pointerStart_ = local;
    contentStart_ = content->anchoredPosition();
    velocity_ = Vec2(0);
}

void ScrollRect::OnDrag(const PointerEventData& e) {
    if (!dragging_ || !content) return;
    Vec2 local;
    if (!viewRect().ScreenToLocal(e.position, local)) return;
    Vec2 d = local - pointerStart_;
    if (!horizontal) d.x = 0;
    if (!vertical) d.y = 0;
    // Worked out from the start of the drag, so the rubber-band shift of earlier events does not
    // accumulate.
    Vec2 pos = contentStart_ + d;
    Vec2 current = content->anchoredPosition();
    Vec2 offset = EdgeOffset(pos - current);
    pos += offset;
    if (movementType == Movement::Elastic) {
        Rect v = ViewRect();
        for (int a = 0; a < 2; ++a)
            if (offset[a] != 0) pos[a] -= RubberDelta(offset[a], v.size()[a]);
    }
    content->SetAnchoredPosition(pos);
}

// velocity_ is kept, so with inertia on LateUpdate carries the motion further.
void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::LateUpdate() {
    RectTransform* c = content.get();
    if (!c) return;
    float dt = Time::unscaledDeltaTime();
    Vec2 pos = c->anchoredPosition();
    if (!dragging_ && dt > 0) {
        Vec2 offset = EdgeOffset();
        if (offset != Vec2(0) || velocity_ != Vec2(0)) {
            for (int a = 0; a < 2; ++a) {
                if (movementType == Movement::Elastic && offset[a] != 0) {
                    float v = velocity_[a];
                    pos[a] = SmoothDamp(pos[a], pos[a] + offset[a], v, elasticity, dt);
                    velocity_[a] = std::abs(v) < 1.f ? 0.f : v;
                } else if (inertia) {
                    // The rate is the share of speed left after one second, whatever the frame
                    // rate: at 0.1, a speed of 500 drops to 50. Speeds below 1 are cut to 0 so
                    // that the motion ends.
                    velocity_[a] *= std::pow(decelerationRate, dt);
                    if (std::abs(velocity_[a]) < 1.f) velocity_[a] = 0;
                    pos[a] += velocity_[a] * dt;
                } else {
                    velocity_[a] = 0;
                }
            }
            // pos is not applied yet, so the edges are tested for the pending move.
            if (movementType == Movement::Clamped) pos += EdgeOffset(pos - c->anchoredPosition());
            c->SetAnchoredPosition(pos);
        }
    }
    // Has to run before lastContentPos_ is updated. The blend smooths uneven pointer movement: a
    // frame of 0.02 s takes over a fifth of the measured speed.
    if (dragging_ && inertia && dt > 0)
        velocity_ = glm::mix(velocity_, (pos - lastContentPos_) / dt, std::min(1.f, dt * 10.f));
    if (pos != lastContentPos_) {
        lastContentPos_ = pos;
        onValueChanged.Invoke(normalizedPosition());
    }
}

Vec2 ScrollRect::normalizedPosition() const {
    Rect c = ContentRectInViewport(), v = ViewRect();
    Vec2 out{0};
    for (int a = 0; a < 2; ++a) {
        float hidden = c.size()[a] - v.size()[a];
        // 0 means the low edges coincide, 1 the high ones: content 1000 long in a 400 view hides
        // 600, so starting 300 below the view's edge gives 0.5.
        out[a] = hidden > 0 ? (v.min()[a] - c.min()[a]) / hidden : 0.f;
    }
    return out;
}

void ScrollRect::SetNormalizedPosition(const Vec2& p) {
    Rect c = ContentRectInViewport(), v = ViewRect();
    Vec2 delta{0};
    for (int a = 0; a < 2; ++a) {
        float hidden = c.size()[a] - v.size()[a];
        if (hidden <= 0) continue;
        // The inverse of normalizedPosition. p is not clamped, and an axis with nothing hidden
        // keeps its place.
        delta[a] = (v.min()[a] - p[a] * hidden) - c.min()[a];
    }
    MoveContent(delta);
}

}  // namespace qs
