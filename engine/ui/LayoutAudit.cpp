/*
 * Walks a subtree of UI objects depth first and compares rectangles in canvas units. Each visible
 * text is checked on the spot against its own box, the button above it and the solid images beside
 * it. Raycast graphics are only gathered on the way, merged by the object that handles their taps,
 * because a target's full extent is known only after the whole walk. Problems are appended to the
 * caller's vector, and Describe turns one into a line of text.
 */
#include "engine/ui/LayoutAudit.h"

#include <algorithm>
#include <cstdio>

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Widgets.h"

namespace qs {

namespace {

// The bounds, in canvas units, of a rectangle of an element's own space.
Rect ToCanvas(const RectTransform& rt, const Rect& local) {
    // All four corners are needed because a rotated element can have its extremes at any of them.
    // The result is the upright box around it: a 100x100 square turned by 45 degrees gives about
    // 141x141.
    const Mat4 m = rt.localToCanvas();
    Vec2 lo(1e30f), hi(-1e30f);
    for (Vec2 c :
         {local.min(), local.max(), Vec2(local.x, local.y + local.height), Vec2(local.x + local.width, local.y)}) {
        const Vec2 p = Vec2(m * Vec4(c, 0.f, 1.f));
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    return Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
}

// The tolerance widens the outer rectangle on all four sides, so with 3 a rectangle poking out by
// 2 still counts as inside.
bool Inside(const Rect& inner, const Rect& outer, float tolerance) {
    return inner.x >= outer.x - tolerance && inner.y >= outer.y - tolerance &&
           inner.x + inner.width <= outer.x + outer.width + tolerance &&
           inner.y + inner.height <= outer.y + outer.height + tolerance;
}

// w and h are the sides of the shared area, negative when the rectangles are apart. Both must
// exceed the tolerance, so a long but thin graze along one edge does not count.
bool Overlap(const Rect& a, const Rect& b, float tolerance) {
    const float w = std::min(a.x + a.width, b.x + b.width) - std::max(a.x, b.x);
    const float h = std::min(a.y + a.height, b.y + b.height) - std::max(a.y, b.y);
    return w > tolerance && h > tolerance;
}

std::string PathOf(const Transform& t) {
    std::string path = t.gameObject().name;
    for (const Transform* p = t.parent(); p; p = p->parent()) path = p->gameObject().name + "/" + path;
    return path;
}

// Group alphas are tested one by one, not multiplied: an enabled group at 0 or less, on the object
// or an ancestor, hides it.
bool Shown(const GameObject& o) {
    if (!o.activeInHierarchy()) return false;
    for (const Transform* t = &o.transform(); t; t = t->parent())
        if (const auto* g = t->gameObject().GetComponent<CanvasGroup>();
            g && g->IsActiveAndEnabled() && g->alpha <= 0.f)
            return false;
    return true;
}

// An object that listens for drags alone does not count, so the search for a handler passes it by.
bool TakesTaps(const PointerEvents* pe) {
    return pe && pe->IsActiveAndEnabled() && (!pe->onPointerClick.empty() || !pe->onPointerDown.empty());
}

// The object that a tap on this graphic reaches, as the dispatcher finds it, or nullptr.
const GameObject* TapHandler(const Graphic& g) {
    // The climb does not stop at the audited root, so the handler can be an object above it.
    for (const Transform* t = &g.transform(); t; t = t->parent())
        if (TakesTaps(t->gameObject().GetComponent<PointerEvents>())) return &t->gameObject();
    return nullptr;
}

// The box a text on a button must stay in: the button's face (its target graphic) or its own rectangle.
const RectTransform* ButtonBoxAbove(const Text& text) {
    // Starts at the parent, so a Button on the text's own object is not considered. Disabled
    // buttons are skipped and the nearest enabled one decides.
    for (const Transform* t = text.transform().parent(); t; t = t->parent()) {
        const auto* b = t->gameObject().GetComponent<Button>();
        if (!b || !b->IsActiveAndEnabled()) continue;
        if (const Graphic* face = b->targetGraphic.get()) return &face->rectTransform();
        return t->gameObject().GetComponent<RectTransform>();
    }
    return nullptr;
}

// A picture or a panel that shows; a faint one (a gloss, a glow) is decoration that text may cross.
bool IsSolid(const Image& image) { return image.color.a >= 0.5f && image.IsActiveAndEnabled(); }

// The checks are independent, so one text can yield several problems. Everything is converted to
// canvas units first, because the tolerance is given in them.
void CheckText(const Text& text, const LayoutAuditOptions& o, std::vector<LayoutProblem>& out) {
    if (text.text.empty() || text.color.a <= 0.f) return;
    const RectTransform& rt = text.rectTransform();
    const Rect inkLocal = text.inkBounds();
    if (inkLocal.width <= 0 || inkLocal.height <= 0) return;
    const Rect ink = ToCanvas(rt, inkLocal);
    const Rect box = rt.rect();
    // A box thinner than a unit on an axis sets no bound there (a label placed by its pivot alone).
    Rect ownLimit = ToCanvas(rt, box);
    const bool limited = box.width >= 1.f && box.height >= 1.f;
    auto problem = [&](LayoutProblem::Kind kind, const std::string& other, const Rect& against) {
        out.push_back({kind, PathOf(text.transform()), other, text.text, ink, against});
    };
    if (limited && !Inside(ink, ownLimit, o.tolerance)) problem(LayoutProblem::Kind::TextOutsideBox, "", ownLimit);
    if (const RectTransform* button = ButtonBoxAbove(text)) {
        const Rect face = ToCanvas(*button, button->rect());
        if (!Inside(ink, face, o.tolerance))
            problem(LayoutProblem::Kind::TextOutsideButton, PathOf(button->transform()), face);
    }
    if (const Transform* parent = text.transform().parent()) {
        for (const Transform* sibling : parent->children()) {
            if (sibling == &text.transform() || !sibling->gameObject().activeInHierarchy()) continue;
            const auto* image = sibling->gameObject().GetComponent<Image>();
            if (!image || !IsSolid(*image)) continue;
            const RectTransform& irt = image->rectTransform();
            // Only the drawn part counts, so margins left by preserveAspect cause no collision.
            // With a tolerance of 3, ink from x 0 to 100 and a picture from 90 to 200 share 10
            // units and are reported if they also overlap in height.
            const Rect pic = ToCanvas(irt, image->drawnRect());
            // A text wholly on a picture or a panel is its label (a number in a ring, a word on a pill); one that
            // runs into it collides.
            if (Overlap(ink, pic, o.tolerance) && !Inside(ink, pic, o.tolerance))
                problem(LayoutProblem::Kind::TextOverPicture, PathOf(*sibling), pic);
        }
    }
}

// A tap target: the union of the raycast graphics whose taps reach one handler.
struct Target {
    const GameObject* handler;
    Rect rect;
};

// Graphics whose taps reach no handler are not targets. The others enlarge their handler's
// rectangle: 40x40 at (0,0) joined with 20x20 at (50,10) becomes 70x40, gap included.
void CollectTarget(const Graphic& g, std::vector<Target>& targets) {
    if (!g.raycastTarget) return;
    const GameObject* handler = TapHandler(g);
    if (!handler) return;
    const Rect r = ToCanvas(g.rectTransform(), g.rectTransform().rect());
    for (Target& t : targets)
        if (t.handler == handler) {
            const Vec2 lo = glm::min(t.rect.min(), r.min()), hi = glm::max(t.rect.max(), r.max());
            t.rect = Rect{lo.x, lo.y, hi.x - lo.x, hi.y - lo.y};
            return;
        }
    targets.push_back({handler, r});
}

void Walk(Transform& t, const LayoutAuditOptions& o, std::vector<LayoutProblem>& out, std::vector<Target>& targets) {
    GameObject& obj = t.gameObject();
    // A hidden object ends the descent, since whatever hides it hides its descendants too.
    if (!Shown(obj)) return;
    if (const auto* text = obj.GetComponent<Text>(); text && text->IsActiveAndEnabled()) CheckText(*text, o, out);
    std::vector<Graphic*> graphics;
    obj.GetComponents<Graphic>(graphics);
    for (const Graphic* g : graphics)
        if (g->IsActiveAndEnabled()) CollectTarget(*g, targets);
    for (Transform* child : t.children()) Walk(*child, o, out, targets);
}

}  // namespace

void AuditLayout(Transform& root, const LayoutAuditOptions& options, std::vector<LayoutProblem>& out) {
    std::vector<Target> targets;
    Walk(root, options, out, targets);
    // Text problems are already in out here; only the size check is switched off.
    if (options.minTargetSize <= 0.f) return;
    // Half a unit of slack absorbs rounding: with a minimum of 88, a side of 87.6 passes and 87.4
    // is reported. The second rectangle shows the required size from the target's lower-left
    // corner.
    for (const Target& t : targets)
        if (t.rect.width + 0.5f < options.minTargetSize || t.rect.height + 0.5f < options.minTargetSize)
            out.push_back({LayoutProblem::Kind::SmallTarget, PathOf(t.handler->transform()), "", "", t.rect,
                           Rect{t.rect.x, t.rect.y, options.minTargetSize, options.minTargetSize}});
}

std::vector<LayoutProblem> AuditLayout(const LayoutAuditOptions& options) {
    std::vector<LayoutProblem> out;
    for (Canvas* c : CanvasSystem::Current().SortedCanvases()) AuditLayout(c->transform(), options, out);
    return out;
}

std::string Describe(const LayoutProblem& p) {
    // Indexed by LayoutProblem::Kind, so the strings must keep the order of the enum.
    static const char* kinds[] = {"text outside its box", "text outside its button", "text over a picture",
                                  "target too small"};
    // Coordinates are rounded to whole units, so rectangles that differ by a fraction can print
    // the same numbers.
    char rects[160];
    std::snprintf(rects, sizeof rects, "(%.0f,%.0f %.0fx%.0f) vs (%.0f,%.0f %.0fx%.0f)", p.rect.x, p.rect.y,
                  p.rect.width, p.rect.height, p.against.x, p.against.y, p.against.width, p.against.height);
    std::string line = std::string(kinds[int(p.kind)]) + ": " + p.path;
    if (!p.text.empty()) line += " \"" + p.text + "\"";
    if (!p.other.empty()) line += " / " + p.other;
    return line + " " + rects;
}

}  // namespace qs
