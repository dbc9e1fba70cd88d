/*
 * Shows the saved coin balance in a small corner panel and draws the coin picture for it in code.
 * Create builds panel, icon and label and shows the balance at once. After that Update polls
 * SaveData::Coin and compares it with shown_, so nobody has to report a payment. Show is the one
 * place that changes shown_ and the label, which keeps the two in step.
 */
#include "game/ui/CoinCounter.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/SaveData.h"

namespace qs {

namespace {
// Used just for the canvas Create makes when the parent has none.
constexpr int CanvasSortingOrder = 50;
constexpr Vec2 PanelSize{330, 116};
constexpr Vec2 PanelMargin{36, 56};  // from the top right corner of the reference canvas
constexpr float IconSize = 92;
constexpr float LabelSize = 66;
constexpr float PopScale = 1.3f;
constexpr float PopSeconds = 0.12f;

const Color PanelColor{0.2f, 0.13f, 0.22f, 0.55f};
const Color LabelColor{1.f, 0.97f, 0.88f, 1.f};
const Color LabelOutline{0.35f, 0.2f, 0.05f, 0.9f};

// The coin's layers, painted from the outside in: rim, body, face, then the bar.
const Color RimColor{0.89f, 0.6f, 0.07f, 1.f};
const Color BodyColor{1.f, 0.79f, 0.16f, 1.f};
const Color FaceColor{1.f, 0.89f, 0.48f, 1.f};
const Color MarkColor{0.96f, 0.7f, 0.1f, 1.f};

RectTransform* Element(const char* name, Transform* parent) {
    GameObject* o = GameObject::Create(name, parent);
    return o->GetOrAddComponent<RectTransform>();
}

// Coverage of a disc of radius r (pixels) at distance d from its centre, anti-aliased over one pixel.
float Disc(float d, float r) { return std::clamp(r - d + 0.5f, 0.f, 1.f); }

Color Over(const Color& under, const Color& over, float a) {
    return {under.r + (over.r - under.r) * a, under.g + (over.g - under.g) * a, under.b + (over.b - under.b) * a,
            under.a + (over.a - under.a) * a};
}
}  // namespace

// The picture is painted on the first call; later calls share the same sprite.
SpritePtr CoinIconSprite() {
    static SpritePtr sprite = [] {
        constexpr int Size = 128;
        auto tex = std::make_shared<Texture2D>(Size, Size);
        // For 128 px the centre is 63.5 and the radius 62. Coverage reaches 0 at 62.5, so the
        // outermost pixels stay clear and the soft edge is not cut off.
        const float c = (Size - 1) * 0.5f, outer = Size * 0.5f - 2.f;
        for (int y = 0; y < Size; ++y)
            for (int x = 0; x < Size; ++x) {
                const float dx = float(x) - c, dy = float(y) - c;
                const float d = std::sqrt(dx * dx + dy * dy);
                // Clear pixels keep the rim's colour with alpha 0, so filtering at the edge does
                // not mix in a dark fringe.
                Color px{RimColor.r, RimColor.g, RimColor.b, 0.f};
                px.a = Disc(d, outer);
                // Radii 62 * 0.84 = 52 and 62 * 0.68 = 42 leave a rim and a body ring of about 10
                // px each.
                px = Over(px, BodyColor, Disc(d, outer * 0.84f));
                px = Over(px, FaceColor, Disc(d, outer * 0.68f));
                // An upright bar on the face, the mark of the coin.
                const float bar = std::clamp(outer * 0.12f - std::abs(dx) + 0.5f, 0.f, 1.f) *
                                  std::clamp(outer * 0.38f - std::abs(dy) + 0.5f, 0.f, 1.f);
                // The bar is the product of a horizontal and a vertical coverage with half sizes
                // 7.4 and 23.6, so about 15 by 47 px with soft sides.
                px = Over(px, MarkColor, bar);
                // A soft highlight toward the upper left.
                const float shine = Disc(std::sqrt((dx + outer * 0.3f) * (dx + outer * 0.3f) +
                                                   (dy - outer * 0.3f) * (dy - outer * 0.3f)),
                                         outer * 0.16f);
                // White takes the pixel's own alpha here, so the highlight brightens the colour
                // without changing the transparency.
                px = Over(px, Color(1, 1, 1, px.a), shine * 0.55f);
                tex->SetPixel(x, y, px);
            }
        tex->MarkChanged();
        return Sprite::Create(tex, "CoinIcon");
    }();
    return sprite;
}

CoinCounter* CoinCounter::Create(Transform* parent) {
    // A parent outside any canvas is kept as the parent of the new canvas; a null parent gives a
    // canvas at the root.
    if (!parent || !parent->gameObject().GetComponentInParent<Canvas>()) {
        GameObject* root = GameObject::Create("CoinCounterCanvas", parent);
        root->AddComponent<Canvas>()->sortingOrder = CanvasSortingOrder;
        parent = &root->transform();
    }
    RectTransform* panel = Element(ObjectName, parent);
    // Anchor and pivot share the top right corner, so negative offsets move the panel inward by
    // its margins.
    panel->SetAnchors(Vec2(1, 1), Vec2(1, 1));
    panel->SetPivot(Vec2(1, 1));
    panel->SetSizeDelta(PanelSize);
    panel->SetAnchoredPosition(Vec2(-PanelMargin.x, -PanelMargin.y));
    auto* background = panel->gameObject().AddComponent<Image>();
    background->sprite = Sprites::RoundedRect();
    background->type = Image::Type::Sliced;
    background->color = PanelColor;
    background->raycastTarget = false;

    auto* counter = panel->gameObject().AddComponent<CoinCounter>();

    RectTransform* icon = Element("CoinIcon", &panel->transform());
    icon->SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
    icon->SetSizeDelta(Vec2(IconSize));
    // Half the panel's height, 58: the 92-unit icon gets the same 12 units of space at the left,
    // top and bottom.
    icon->SetAnchoredPosition(Vec2(PanelSize.y * 0.5f, 0));
    auto* image = icon->gameObject().AddComponent<Image>();
    image->sprite = CoinIconSprite();
    image->raycastTarget = false;
    counter->icon_ = RefOf(icon);

    RectTransform* labelRect = Element("CoinText", &panel->transform());
    labelRect->SetAnchors(Vec2(0, 0), Vec2(1, 1));
    labelRect->SetPivot(Vec2(1, 0.5f));
    // The label stretches with the panel, so this is a difference in size: 330 - 140 = 190 wide.
    // Ending 28 from the right edge it starts at 112, just past the icon's edge at 104.
    labelRect->SetSizeDelta(Vec2(-(PanelSize.y + 24), 0));
    labelRect->SetAnchoredPosition(Vec2(-28, 0));
    auto* label = labelRect->gameObject().AddComponent<Text>();
    label->fontSize = LabelSize;
    label->alignment = TextAnchor::MiddleRight;
    label->wrap = false;
    label->color = LabelColor;
    label->outlineColor = LabelOutline;
    label->outlineWidth = 4;
    counter->label_ = RefOf(label);

    // Sets shown_ before the first Update; from INT_MIN the opening balance would count as a rise
    // and pop the icon.
    counter->Show(SaveData::Coin());
    return counter;
}

void CoinCounter::Update() {
    const int coins = SaveData::Coin();
    if (coins == shown_) return;
    const bool rose = coins > shown_;
    Show(coins);
    RectTransform* icon = icon_.get();
    // A fall in the balance changes the number without a pop.
    if (!rose || !icon) return;
    Transform& t = icon->transform();
    // Quick payments restart the pop from scale 1 instead of stacking. One pop lasts 0.12 + 0.18 =
    // 0.3 s.
    Tweens::KillTweensOf(&t);
    t.SetLocalScale(Vec3(1));
    Tweens::NewSequence()
        .Append(Tweens::Scale(t, PopScale, PopSeconds).SetEase(Ease::OutQuad))
        .Append(Tweens::Scale(t, 1.f, PopSeconds * 1.5f).SetEase(Ease::InQuad))
        .SetTarget(&t)
        .SetLink(&icon->gameObject());
}

void CoinCounter::Show(int coins) {
    // Recorded even when the label is gone, so Update does not see a change again in the next
    // frame.
    shown_ = coins;
    if (Text* label = label_.get()) label->text = std::to_string(coins);
}

}  // namespace qs
