#pragma once
// Widgets over pointer events: Button (click, press tint), Slider (value bar with fill and handle) and
// ScrollRect (dragged content with inertia and elastic or clamped edges; its drag steps are virtual so a
// paging view can extend them).
#include "engine/core/Ref.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"

namespace qs {

class Button : public Component {
public:
    bool interactable = true;
    CallbackList<> onClick;
    Ref<Graphic> targetGraphic;  // tinted on press; the Graphic on the same object when not set
    Color normalTint{1, 1, 1, 1};
    Color pressedTint{0.8f, 0.8f, 0.8f, 1};
    Color disabledTint{0.75f, 0.75f, 0.75f, 0.5f};

    bool IsInteractable() const { return interactable && IsInteractableInHierarchy(gameObject()); }

protected:
    void Awake() override;
    void LateUpdate() override;

private:
    bool pressed_ = false;
};

class Slider : public Component {
public:
    enum class Direction { LeftToRight, RightToLeft, BottomToTop, TopToBottom };
    Ref<RectTransform> fillRect;    // stretched from the start to the value
    Ref<RectTransform> handleRect;  // placed at the value
    Direction direction = Direction::LeftToRight;
    float minValue = 0.f, maxValue = 1.f;
    bool wholeNumbers = false;
    bool interactable = true;
    CallbackList<float> onValueChanged;

    float value() const { return value_; }
    void SetValue(float v);  // clamps; notifies on change
    void SetValueWithoutNotify(float v);
    float normalizedValue() const;
    // Moves fill and handle to the value (also done on every SetValue).
    void UpdateVisuals();

protected:
    void Awake() override;

private:
    void SetFromPointer(const Vec2& screen);
    float value_ = 0.f;
};

class ScrollRect : public Component {
public:
    enum class Movement { Unrestricted, Elastic, Clamped };
    Ref<RectTransform> content;
    Ref<RectTransform> viewport;  // the own rectangle when not set
    bool horizontal = true, vertical = true;
    Movement movementType = Movement::Elastic;
    float elasticity = 0.1f;  // seconds to settle back inside
    bool inertia = true;
    float decelerationRate = 0.135f;    // velocity kept after one second
    CallbackList<Vec2> onValueChanged;  // normalised position

    Vec2 velocity() const { return velocity_; }
    void SetVelocity(const Vec2& v) { velocity_ = v; }
    void StopMovement() { velocity_ = Vec2(0); }
    bool dragging() const { return dragging_; }
    // 0..1 per axis: 0 shows the content's left / bottom edge, 1 its right / top edge.
    Vec2 normalizedPosition() const;
    void SetNormalizedPosition(const Vec2& p);

    virtual void OnBeginDrag(const PointerEventData& e);
    virtual void OnDrag(const PointerEventData& e);
    virtual void OnEndDrag(const PointerEventData& e);

protected:
    void Awake() override;
    void LateUpdate() override;
    // How far the content must move (viewport space) to be back within the edges.
    Vec2 EdgeOffset(const Vec2& delta = Vec2(0)) const;
    Rect ContentRectInViewport() const;
    Rect ViewRect() const;
    RectTransform& viewRect() const;
    void MoveContent(const Vec2& delta);

private:
    bool dragging_ = false;
    Vec2 pointerStart_{0};
    Vec2 contentStart_{0};
    Vec2 velocity_{0};
    Vec2 lastContentPos_{0};
};

}  // namespace qs
