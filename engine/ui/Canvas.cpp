/*
 * Lays out the canvases that are on screen and walks their object trees, both to draw them and to
 * find what the pointer hits. Both jobs share Walk, which carries the transform, alpha and clip
 * rectangle from parent to child, so hits are tested in the same places and order as the drawing.
 * Enabled canvases register themselves with CanvasSystem and leave it when disabled. The overlay
 * callback lays out before it draws, because Walk centres the root on the canvas size that the
 * layout pass stores.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>

#include "engine/core/StableSort.h"
#include "engine/ui/EventDispatcher.h"
#include "engine/ui/Graphic.h"

namespace qs {

namespace {
Vec2 ScreenSize() {
    const Input& in = Engine::Current().input();
    return {float(in.screenWidth()), float(in.screenHeight())};
}

// Screen-space bounds of a rectangle drawn through m.
Rect ScreenBounds(const Rect& r, const Mat4& m) {
    const Vec2 c[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
    // A rotated rectangle yields the upright box around its four corners, so a mask on a rotated
    // object clips to that larger box.
    Vec2 lo(1e30f), hi(-1e30f);
    for (auto& p : c) {
        Vec2 s = Vec2(m * Vec4(p, 0.f, 1.f));
        lo = glm::min(lo, s);
        hi = glm::max(hi, s);
    }
    return Rect::FromMinMax(lo, hi);
}

// What a child inherits. Walk copies it per object, so a mask or group changes its own subtree and
// not its siblings.
struct Visit {
    Mat4 toCanvas;
    float alpha;
    std::optional<Rect> clip;
};

// Depth-first walk of a canvas in drawing order; fn(object, toScreen, alpha, clip) for every active object.
template <class Fn>
void Walk(Transform& t, const Visit& parent, bool root, const Canvas& canvas, bool forRaycast, Fn&& fn) {
    GameObject& go = t.gameObject();
    if (!go.activeSelf()) return;
    Visit v = parent;
    auto* rt = go.GetComponent<RectTransform>();
    // The root's own local transform is left out: its origin sits at the canvas centre, (540, 960)
    // for a size of 1080 x 1920.
    if (root)
        v.toCanvas = glm::translate(Mat4(1.f), Vec3(canvas.size() * 0.5f, 0.f));
    else
        v.toCanvas = parent.toCanvas * Math::TRS(t.localPosition(), t.localRotation(), t.localScale());
    if (auto* g = go.GetComponent<CanvasGroup>(); g && g->enabled()) {
        v.alpha *= g->alpha;
        // Returning here skips the children too, so a child can't turn raycasts back on for
        // itself.
        if (forRaycast && !g->blocksRaycasts) return;
    }
    Mat4 toScreen = glm::scale(Mat4(1.f), Vec3(canvas.scaleFactor(), canvas.scaleFactor(), 1.f)) * v.toCanvas;
    if (auto* m = go.GetComponent<RectMask>(); m && m->enabled() && rt) {
        Rect b = ScreenBounds(rt->rect(), toScreen);
        v.clip = v.clip ? v.clip->Intersect(b) : b;
    }
    fn(go, toScreen, v);
    for (Transform* c : t.children()) Walk(*c, v, false, canvas, forRaycast, fn);
}
}  // namespace

float Canvas::scaleFactor() const {
    Vec2 s = ScreenSize();
    // The smaller ratio wins: a 1080 x 2400 screen gives min(1, 1.25) = 1 and a canvas of 1080 x
    // 2400 units.
    float k = std::min(s.x / std::max(1.f, referenceResolution.x), s.y / std::max(1.f, referenceResolution.y));
    // A screen of zero size must not give 0, since callers divide by this factor.
    return k > 0 ? k : 1.f;
}

bool Canvas::IsRootCanvas() const {
    for (Transform* t = transform().parent(); t; t = t->parent())
        if (t->gameObject().GetComponent<Canvas>()) return false;
    return true;
}

void Canvas::UpdateLayout() {
    Vec2 want = ScreenSize() / scaleFactor();
    if (glm::length(want - size_) < 1e-3f) return;
    auto* rt = gameObject().GetComponent<RectTransform>();
    if (!rt) {
        size_ = want;
        return;
    }
    rt->KeepingPositions([&] { size_ = want; });
}

void Canvas::Awake() {
    Engine::Current().Service<EventDispatcher>();  // a canvas takes pointer input from its first frame
    gameObject().GetOrAddComponent<RectTransform>();
    size_ = ScreenSize() / scaleFactor();
}

void Canvas::OnEnable() {
    system_ = &CanvasSystem::Current();
    if (std::find(system_->canvases_.begin(), system_->canvases_.end(), this) == system_->canvases_.end())
        system_->canvases_.push_back(this);
}

void Canvas::OnDisable() {
    if (system_) std::erase(system_->canvases_, this);
    system_ = nullptr;
}

CanvasSystem::CanvasSystem(Engine& engine) : engine_(&engine) {
    overlayId_ = engine.Service<ScreenOverlay>().Add([this](DrawList2D& list, int, int) {
        UpdateLayout();
        Draw(list);
    });
}

CanvasSystem::~CanvasSystem() {
    if (auto* o = engine_->TryService<ScreenOverlay>()) o->Remove(overlayId_);
}

std::vector<Canvas*> CanvasSystem::SortedCanvases() const {
    std::vector<Canvas*> out;
    SortCanvases(out);
    return out;
}

void CanvasSystem::SortCanvases(std::vector<Canvas*>& out) const {
    out.clear();
    // Nested canvases are skipped because the walk of their root reaches them; listing them would
    // draw them twice.
    for (Canvas* c : canvases_)
        if (c->IsRootCanvas() && c->gameObject().activeInHierarchy()) out.push_back(c);
    // Stable, so canvases with an equal sortingOrder stay in the order they were enabled, the
    // latest on top.
    StableSortInPlace(out.begin(), out.end(), [](Canvas* a, Canvas* b) { return a->sortingOrder < b->sortingOrder; });
}

void CanvasSystem::UpdateLayout() {
    SortCanvases(sorted_);
    for (Canvas* c : sorted_) c->UpdateLayout();
}

void CanvasSystem::Draw(DrawList2D& list) {
    // Member scratch lists: drawing the same screens frame after frame allocates nothing.
    std::vector<Graphic*>& graphics = graphics_;
    SortCanvases(sorted_);
    for (Canvas* c : sorted_) {
        Visit root{Mat4(1.f), 1.f, std::nullopt};
        Walk(c->transform(), root, true, *c, false, [&](GameObject& go, const Mat4& toScreen, const Visit& v) {
            graphics.clear();
            go.GetComponents(graphics);
            for (Graphic* g : graphics)
                if (g->enabled()) g->Draw(list, toScreen, v.clip, v.alpha);
        });
    }
}

Graphic* CanvasSystem::Raycast(const Vec2& screen) const {
    Graphic* top = nullptr;
    std::vector<Graphic*>& graphics = raycastGraphics_;
    SortCanvases(raycastCanvases_);
    for (Canvas* c : raycastCanvases_) {
        Visit root{Mat4(1.f), 1.f, std::nullopt};
        Walk(c->transform(), root, true, *c, true, [&](GameObject& go, const Mat4& toScreen, const Visit& v) {
            if (v.clip && !v.clip->Contains(screen)) return;
            graphics.clear();
            go.GetComponents(graphics);
            for (Graphic* g : graphics) {
                if (!g->enabled() || !g->raycastTarget) continue;
                // The point is taken into the graphic's own space, so rotated and scaled graphics
                // are tested exactly; a later hit replaces top because it is drawn above.
                Vec4 l = glm::inverse(toScreen) * Vec4(screen, 0.f, 1.f);
                if (g->rectTransform().rect().Contains(Vec2(l))) top = g;
            }
        });
    }
    return top;
}

bool IsInteractableInHierarchy(const GameObject& object) {
    for (const Transform* t = &object.transform(); t; t = t->parent())
        if (auto* g = t->gameObject().GetComponent<CanvasGroup>(); g && g->enabled() && !g->interactable) return false;
    return true;
}

}  // namespace qs
