#include "game/ui/SlowMotionCue.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {
enum Edge { Bottom, Top, Left, Right };

// One 64 x 64 picture in four quarters, each a glow that is strongest at one side and gone at the other: the
// bottom, top, left and right edges cut from the same texture. The cut keeps a texel off each quarter's rim, so
// filtering never reaches into a neighbour.
SpritePtr EdgeGlow(Edge edge) {
    static constexpr int Side = 64, Quarter = Side / 2;
    static const std::shared_ptr<Texture2D> texture = [] {
        auto tex = std::make_shared<Texture2D>(Side, Side);
        for (int y = 0; y < Side; ++y)
            for (int x = 0; x < Side; ++x) {
                const int qx = x % Quarter, qy = y % Quarter;
                const bool right = x >= Quarter, upper = y >= Quarter;
                // Distance from the strong side, 0 ... 1, over the quarter's inner texels.
                float d = 0;
                if (!upper)
                    d = right ? float(Quarter - 1 - qy) : float(qy);  // bottom / top glows vary along y
                else
                    d = right ? float(Quarter - 1 - qx) : float(qx);  // left / right glows vary along x
                d = std::clamp((d - 1.f) / float(Quarter - 3), 0.f, 1.f);
                const float a = (1.f - d) * (1.f - d);
                tex->SetPixel(x, y, Color(1, 1, 1, a));
            }
        tex->MarkChanged();
        return tex;
    }();
    static const std::array<SpritePtr, 4> sprites = [] {
        std::array<SpritePtr, 4> out;
        const Vec2 origin[4] = {{0, 0}, {Quarter, 0}, {0, Quarter}, {Quarter, Quarter}};
        for (int i = 0; i < 4; ++i) {
            out[size_t(i)] = Sprite::Create(texture, "EdgeGlow");
            out[size_t(i)]->rect = Rect{origin[i].x + 1, origin[i].y + 1, Quarter - 2, Quarter - 2};
        }
        return out;
    }();
    return sprites[size_t(edge)];
}

Image* Strip(Transform* parent, Edge edge) {
    static const char* names[4] = {"Bottom", "Top", "Left", "Right"};
    RectTransform* rect = Theme::Element(names[edge], parent, Vec2(0));
    const float t = SlowMotionCue::EdgeThickness;
    switch (edge) {
        case Bottom: rect->SetAnchors({0, 0}, {1, 0}), rect->SetPivot({0.5f, 0}), rect->SetSizeDelta({0, t}); break;
        case Top: rect->SetAnchors({0, 1}, {1, 1}), rect->SetPivot({0.5f, 1}), rect->SetSizeDelta({0, t}); break;
        case Left: rect->SetAnchors({0, 0}, {0, 1}), rect->SetPivot({0, 0.5f}), rect->SetSizeDelta({t, 0}); break;
        case Right: rect->SetAnchors({1, 0}, {1, 1}), rect->SetPivot({1, 0.5f}), rect->SetSizeDelta({t, 0}); break;
    }
    rect->SetAnchoredPosition(Vec2(0));
    auto* image = rect->gameObject().AddComponent<Image>();
    image->sprite = EdgeGlow(edge);
    image->raycastTarget = false;  // the shoot control under it keeps its taps
    return image;
}
}  // namespace

SlowMotionCue* SlowMotionCue::Create(Transform* parent) {
    RectTransform* root = Theme::Element(ObjectName, parent, Vec2(0));
    root->SetAnchors(Vec2(0), Vec2(1));
    root->SetSizeDelta(Vec2(0));
    auto* cue = root->gameObject().AddComponent<SlowMotionCue>();
    RectTransform* edges = Theme::Element("Edges", &root->transform(), Vec2(0));
    edges->SetAnchors(Vec2(0), Vec2(1));
    edges->SetSizeDelta(Vec2(0));
    cue->edges_ = RefOf(&edges->gameObject());
    for (Edge e : {Bottom, Top, Left, Right}) cue->strips_[size_t(e)] = RefOf(Strip(&edges->transform(), e));
    cue->Apply();
    return cue;
}

bool SlowMotionCue::edgesShown() const {
    GameObject* e = edges_.get();
    return e && e->activeInHierarchy();
}

void SlowMotionCue::LateUpdate() {
    const float dt = Time::unscaledDeltaTime();
    const float before = strength_;
    if (watch_.BulletInZoneThisFrame())
        strength_ = std::min(1.f, strength_ + dt / FadeInSeconds);
    else
        strength_ = std::max(0.f, strength_ - dt / FadeOutSeconds);
    if (strength_ != before) Apply();
}

void SlowMotionCue::Apply() {
    if (GameObject* e = edges_.get()) e->SetActive(strength_ > 0);
    // Eased, so the glow swells in rather than switching on.
    const float k = strength_ * strength_ * (3.f - 2.f * strength_);
    Color c = Tint;
    c.a = MaxAlpha * k;
    for (const Ref<Image>& strip : strips_)
        if (Image* image = strip.get()) image->color = c;
}

}  // namespace qs
