/*
 * Computes UI rectangles and positions on demand from anchors, pivot and size delta. rect() asks
 * the parent for its rectangle and so recurses towards the root canvas, and localToCanvas()
 * multiplies transforms along the same chain. What is stored is the Transform's local position;
 * anchoredPosition is derived from it and the parent's rectangle. Setters that alter anchors,
 * pivot or size therefore go through KeepingPositions, which rewrites the local positions of the
 * whole subtree.
 */
#include "engine/ui/RectTransform.h"

#include <vector>

#include "engine/ui/Canvas.h"

namespace qs {

RectTransform* RectTransform::parentRect() const {
    Transform* p = transform().parent();
    return p ? p->gameObject().GetComponent<RectTransform>() : nullptr;
}

Canvas* RectTransform::canvas() const {
    Canvas* found = nullptr;
    // The result is overwritten on the way up, so the topmost canvas wins over nested ones.
    for (Transform* t = &transform(); t; t = t->parent())
        if (auto* c = t->gameObject().GetComponent<Canvas>()) found = c;
    return found;
}

Rect RectTransform::rect() const {
    if (auto* c = gameObject().GetComponent<Canvas>(); c && c->IsRootCanvas()) {
        // A root canvas is centred on its origin at the canvas's size, whatever its anchors and
        // pivot say.
        Vec2 s = c->size_;
        return {-s.x * 0.5f, -s.y * 0.5f, s.x, s.y};
    }
    RectTransform* p = parentRect();
    Rect pr = p ? p->rect() : Rect{};
    // In a parent 400 wide, anchors 0.25 to 0.75 and a size delta of 20 give 400 * 0.5 + 20 = 220;
    // a pivot of 0.5 then puts the left edge at -110.
    Vec2 size = pr.size() * (anchorMax_ - anchorMin_) + sizeDelta_;
    return {-pivot_.x * size.x, -pivot_.y * size.y, size.x, size.y};
}

Vec2 RectTransform::AnchorReference(const Rect& p) const {
    Vec2 lo = p.min() + p.size() * anchorMin_, hi = p.min() + p.size() * anchorMax_;
    return lo + (hi - lo) * pivot_;
}

Vec2 RectTransform::anchoredPosition() const {
    RectTransform* p = parentRect();
    return Vec2(transform().localPosition()) - AnchorReference(p ? p->rect() : Rect{});
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
    RectTransform* p = parentRect();
    Vec2 pos = AnchorReference(p ? p->rect() : Rect{}) + v;
    transform().SetLocalPosition({pos.x, pos.y, transform().localPosition().z});
}

void RectTransform::KeepingPositionsImpl(void (*change)(void*), void* context) {
    // Top-down list of this element and its descendants with their anchored positions. The lists are per-thread
    // scratch, so a bar resized every frame (a slider's fill) allocates nothing; a nested call gets lists of its own.
    struct Scratch {
        std::vector<std::pair<RectTransform*, Vec2>> keep;
        std::vector<Transform*> stack;
        bool busy = false;
    };
    thread_local Scratch shared;
    Scratch own;
    Scratch& scratch = shared.busy ? own : shared;
    scratch.busy = true;
    auto& keep = scratch.keep;
    auto& stack = scratch.stack;
    keep.clear();
    stack.clear();
    stack.push_back(&transform());
    while (!stack.empty()) {
        Transform* t = stack.back();
        stack.pop_back();
        if (auto* rt = t->gameObject().GetComponent<RectTransform>()) keep.emplace_back(rt, rt->anchoredPosition());
        // Pushed in reverse so that children are popped in their own order. Objects without a
        // RectTransform are still walked through.
        for (auto it = t->children().rbegin(); it != t->children().rend(); ++it) stack.push_back(*it);
    }
    // The anchored positions must all be read before this call, against the old layout. Writing
    // them back afterwards turns them into local positions that suit the new parent rectangles.
    change(context);
    for (auto& [rt, pos] : keep) rt->SetAnchoredPosition(pos);
    scratch.busy = false;
}

void RectTransform::SetAnchorMin(const Vec2& v) {
    KeepingPositions([&] { anchorMin_ = v; });
}
void RectTransform::SetAnchorMax(const Vec2& v) {
    KeepingPositions([&] { anchorMax_ = v; });
}
void RectTransform::SetAnchors(const Vec2& lo, const Vec2& hi) {
    KeepingPositions([&] {
        anchorMin_ = lo;
        anchorMax_ = hi;
    });
}
void RectTransform::SetPivot(const Vec2& v) {
    KeepingPositions([&] { pivot_ = v; });
}
void RectTransform::SetSizeDelta(const Vec2& v) {
    KeepingPositions([&] { sizeDelta_ = v; });
}

void RectTransform::SetSizeWithCurrentAnchors(int axis, float size) {
    if (axis < 0 || axis > 1) return;
    RectTransform* p = parentRect();
    Rect pr = p ? p->rect() : Rect{};
    Vec2 d = sizeDelta_;
    // Solves the size formula of rect() for the delta: a width of 300 in a parent 400 wide with
    // anchors 0 and 1 needs -100.
    d[axis] = size - pr.size()[axis] * (anchorMax_[axis] - anchorMin_[axis]);
    SetSizeDelta(d);
}

void RectTransform::StretchToParent() {
    KeepingPositions([&] {
        anchorMin_ = Vec2(0);
        anchorMax_ = Vec2(1);
        sizeDelta_ = Vec2(0);
    });
    // KeepingPositions has just restored the old anchored position, so it is zeroed afterwards.
    SetAnchoredPosition(Vec2(0));
}

Mat4 RectTransform::localToCanvas() const {
    // The root's space is centred while canvas space starts at the lower-left corner, hence half
    // the size: on a 1920x1080 canvas the centre maps to (960, 540).
    if (auto* c = gameObject().GetComponent<Canvas>(); c && c->IsRootCanvas())
        return glm::translate(Mat4(1.f), Vec3(c->size() * 0.5f, 0.f));
    const Transform& t = transform();
    Mat4 local = Math::TRS(t.localPosition(), t.localRotation(), t.localScale());
    RectTransform* p = parentRect();
    return p ? p->localToCanvas() * local : local;
}

bool RectTransform::ScreenToLocal(const Vec2& screen, Vec2& local) const {
    Canvas* c = canvas();
    if (!c) return false;
    Vec2 cp = c->ScreenToCanvasPoint(screen);
    Vec4 l = glm::inverse(localToCanvas()) * Vec4(cp, 0.f, 1.f);
    local = Vec2(l);
    return true;
}

bool RectTransform::ContainsScreenPoint(const Vec2& screen) const {
    Vec2 l;
    return ScreenToLocal(screen, l) && rect().Contains(l);
}

void RectTransform::GetScreenCorners(Vec2 out[4]) const {
    Canvas* c = canvas();
    float s = c ? c->scaleFactor() : 1.f;
    Mat4 m = localToCanvas();
    Rect r = rect();
    const Vec2 corners[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
    for (int i = 0; i < 4; ++i) out[i] = Vec2(m * Vec4(corners[i], 0.f, 1.f)) * s;
}

}  // namespace qs
