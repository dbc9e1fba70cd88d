#pragma once
// Layout rectangles of UI elements, in reference pixels of the canvas (y up). The element's pivot sits at its
// Transform's local position, measured from the parent's pivot; anchoredPosition is the same point measured from
// the anchor reference (the point of the parent's anchor rectangle at this element's pivot). Changing anchors,
// pivot or size keeps the anchoredPosition of the element and of its descendants, as does a canvas resize.
#include <type_traits>

#include "engine/core/Object.h"
#include "engine/render/Rect.h"

namespace qs {

class Canvas;

class RectTransform : public Component {
public:
    Vec2 anchorMin() const { return anchorMin_; }
    Vec2 anchorMax() const { return anchorMax_; }
    Vec2 pivot() const { return pivot_; }
    Vec2 sizeDelta() const { return sizeDelta_; }
    Vec2 anchoredPosition() const;
    void SetAnchorMin(const Vec2& v);
    void SetAnchorMax(const Vec2& v);
    void SetAnchors(const Vec2& min, const Vec2& max);
    void SetPivot(const Vec2& v);
    void SetSizeDelta(const Vec2& v);
    void SetAnchoredPosition(const Vec2& v);
    // Sets the width or height (axis 0 / 1) whatever the anchors.
    void SetSizeWithCurrentAnchors(int axis, float size);
    // Stretch over the whole parent.
    void StretchToParent();

    // The rectangle in the element's own space: the pivot is the origin.
    Rect rect() const;
    Vec2 size() const { return rect().size(); }

    RectTransform* parentRect() const;
    // The root canvas this element is drawn on, or nullptr.
    Canvas* canvas() const;
    // Element space -> canvas space (reference pixels, origin lower-left of the canvas).
    Mat4 localToCanvas() const;
    // Screen point (pixels, origin lower-left) -> element space; false without a canvas.
    bool ScreenToLocal(const Vec2& screen, Vec2& local) const;
    bool ContainsScreenPoint(const Vec2& screen) const;
    // Corners in screen pixels: lower-left, upper-left, upper-right, lower-right.
    void GetScreenCorners(Vec2 out[4]) const;

    // The anchor reference point in the parent's space for a given parent rectangle.
    Vec2 AnchorReference(const Rect& parent) const;

private:
    friend class Canvas;
    // Applies a layout change while keeping the anchoredPosition of this element and all its descendants.
    // Takes the change by reference, never as a std::function: a resize every frame (a slider's fill) then
    // allocates nothing.
    template <class F>
    void KeepingPositions(F&& change) {
        KeepingPositionsImpl([](void* f) { (*static_cast<std::remove_reference_t<F>*>(f))(); }, &change);
    }
    void KeepingPositionsImpl(void (*change)(void*), void* context);

    Vec2 anchorMin_{0.5f}, anchorMax_{0.5f}, pivot_{0.5f}, sizeDelta_{100, 100};
};

}  // namespace qs
