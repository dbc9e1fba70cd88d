/*
 * Draws a level's stages as a row of markers along a bar, with the level's number beside it, and
 * moves the bar on as stages pass. Create builds the label, the slider and three layers of
 * markers, each layer holding one inactive template. Init makes one icon per stage in each layer
 * and keeps the fill icons in fillIcons; Play needs that list, so it does nothing until Init has
 * run for two stages or more. Stages count from 1, list indices from 0.
 */
#include "game/ui/ProgressGauge.h"

#include <algorithm>
#include <string>

#include "engine/tween/Tween.h"
#include "game/common/ObjectExtensions.h"
#include "game/data/GameSettings.h"
#include "game/meta/offer/NewWeaponUtil.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {
// The gauge is laid out in small units and drawn three times larger: icons of 16 units, a weapon icon of 30.
constexpr float LayoutScale = 3.f;
constexpr float BarWidth = 190.f;
constexpr float BarHeight = 7.f;
// Leaves a rim of (23 - 16) / 2 = 3.5 units around each dot.
constexpr Vec2 OutlineSize{23, 23};
constexpr Vec2 DotSize{16, 16};
constexpr float WeaponIconSize = 30.f;
// Sets the root's own position, so unlike the sizes above it is not multiplied by LayoutScale.
constexpr float TopMargin = 250.f;  // canvas units from the top to the bar
constexpr float BarX = 22.f;        // the bar sits right of centre, the level label left of it

// The builder keeps the name as a bare pointer, so pass a string literal or something else that
// outlives it.
Template LayerBuilder(const char* name, Vec2 size, const Color& color) {
    return Template(name, [name, size, color](Transform* parent) {
        return &Theme::Picture(name, parent, size, Icons::StageDot(), color)->gameObject();
    });
}

// A layer's container: centred on the bar, so an icon's x is measured from the bar's centre.
Transform* Layer(const char* name, Transform* parent) {
    RectTransform* rt = Theme::Element(name, parent, Vec2(BarWidth, 0));
    rt->SetAnchoredPosition(Vec2(BarX, 0));
    return &rt->transform();
}

// Of 5 stages, stage 1 gives 0, stage 3 gives 0.5 and stage 5 gives 1. The clamp matters when Play
// asks for the stage before the first: -1/4 becomes 0.
float Fraction(int stage, int n) { return n > 1 ? std::clamp(float(stage - 1) / float(n - 1), 0.f, 1.f) : 0.f; }
}  // namespace

ProgressGauge::ProgressGauge()
    : outlineBuilder_(LayerBuilder("Outline", OutlineSize, Theme::Ink)),
      backgroundBuilder_(LayerBuilder("Background", DotSize, Color(0.93f, 0.92f, 0.97f, 1))),
      fillBuilder_(LayerBuilder("Fill", DotSize, Theme::Gold)) {}

ProgressGauge* ProgressGauge::Create(Transform* parent) {
    RectTransform* root = Theme::Element(ObjectName, parent, Vec2(BarWidth + 2 * BarX + 60, 40));
    root->SetAnchors(Vec2(0.5f, 1), Vec2(0.5f, 1));
    root->SetAnchoredPosition(Vec2(0, -TopMargin));
    root->transform().SetLocalScale(Vec3(LayoutScale, LayoutScale, 1));
    auto* gauge = root->gameObject().AddComponent<ProgressGauge>();

    Text* label = Theme::Label("LevelLabel", &root->transform(), Vec2(70, 30), "Lv 1", 19.f, Theme::TextLight,
                               TextAnchor::MiddleRight);
    // The root's scale enlarges the outline too; dividing first brings it back to the usual
    // thickness.
    label->outlineWidth = Theme::TextOutline / LayoutScale;
    // The bar's left end is at 22 - 95 = -73. A gap of 20 and half the label's width, 35, put the
    // label's centre at -128.
    label->rectTransform().SetAnchoredPosition(Vec2(BarX - BarWidth * 0.5f - 20.f - 35.f, 0));
    gauge->levelLabel = RefOf(label);

    RectTransform* bar = Theme::Element("Slider", &root->transform(), Vec2(BarWidth, BarHeight));
    bar->SetAnchoredPosition(Vec2(BarX, 0));
    Image* track = Theme::Panel("Track", &bar->transform(), Vec2(0), Theme::InkPanel, BarHeight * 0.5f);
    track->rectTransform().StretchToParent();
    track->rectTransform().SetSizeDelta(Vec2(4, 4));
    RectTransform* fillArea = Theme::Element("FillArea", &bar->transform());
    fillArea->StretchToParent();
    Image* fill = Theme::Panel("Fill", &fillArea->transform(), Vec2(0), Theme::Gold, BarHeight * 0.5f);
    auto* slider = bar->gameObject().AddComponent<Slider>();
    slider->interactable = false;
    slider->fillRect = RefOf(&fill->rectTransform());
    gauge->slider = RefOf(slider);

    // Each template needs a container to itself: CreateIcon adds icons beside it, and DestroyIcons
    // clears everything beside it.
    auto makeTemplate = [&](Template& builder, const char* container) {
        GameObject* o = Instantiate(builder, Layer(container, &root->transform()));
        o->SetActive(false);
        return RefOf(o->GetComponent<Image>());
    };
    gauge->outlineTemplate = makeTemplate(gauge->outlineBuilder_, "Outlines");
    gauge->backgroundTemplate = makeTemplate(gauge->backgroundBuilder_, "Backgrounds");
    gauge->fillTemplate = makeTemplate(gauge->fillBuilder_, "Fills");
    gauge->newWeaponIconSprite = Icons::NewWeapon();
    // 30 / 16 = 1.875, measured on the background dot but applied to all three layers, so a
    // weapon's outline grows in proportion.
    gauge->newWeaponIconSizeRate = WeaponIconSize / gauge->backgroundTemplate->rectTransform().size().x;
    return gauge;
}

// Tells the layers apart by the template's address, so pass the gauge's own template, not an icon
// made from it.
Template& ProgressGauge::BuilderOf(const Image& layerTemplate) {
    if (&layerTemplate == outlineTemplate.get()) return outlineBuilder_;
    if (&layerTemplate == backgroundTemplate.get()) return backgroundBuilder_;
    return fillBuilder_;
}

void ProgressGauge::Init(int level, int stage, int stageNum) {
    // Also keeps the division by stageNum - 1 below from dividing by zero.
    if (stageNum < 2) {
        gameObject().SetActive(false);
        return;
    }
    gameObject().SetActive(true);
    if (Text* label = levelLabel.get()) label->text = "Lv " + std::to_string(level);
    if (Slider* s = slider.get()) s->SetValueWithoutNotify(Fraction(stage, stageNum));
    DestroyIcons();
    fillIcons.assign(size_t(stageNum), {});
    const float w = slider ? slider->GetComponent<RectTransform>()->size().x : 0.f;
    for (int i = 0; i < stageNum; ++i) {
        // With a width of 190 and 5 stages the icons stand at -95, -47.5, 0, 47.5 and 95: the
        // first and last are centred on the bar's ends.
        const Vec3 position{w * float(i) / float(stageNum - 1) - w * 0.5f, 0, 0};
        if (Image* t = outlineTemplate.get()) CreateIcon(*t, position, i + 1);
        if (Image* t = backgroundTemplate.get()) CreateIcon(*t, position, i + 1);
        if (Image* t = fillTemplate.get()) {
            Image* fill = CreateIcon(*t, position, i + 1);
            // Fills past the current stage stay active at zero scale, ready for Play to bring them
            // up.
            fill->transform().SetLocalScale(i < stage ? Vec3(1) : Vec3(0));
            fillIcons[size_t(i)] = RefOf(fill);
        }
    }
}

// Slides the bar from the previous stage's place to this one, then pops this stage's fill icon.
// For stage 1 both ends are 0, so the bar stands still and the icon pops after the same wait.
void ProgressGauge::Play(int stage) {
    const int n = int(fillIcons.size());
    if (n < 2 || stage < 1 || stage > n) return;
    Ref<Slider> bar = slider;
    // Held as a Ref because the callback runs later, when the icon may be gone; it checks before
    // use.
    Ref<Image> icon = fillIcons[size_t(stage - 1)];
    GameObject* link = &gameObject();
    Tweens::Value(Fraction(stage - 1, n), Fraction(stage, n), GameSettings::StageChangeDuration(),
                  [bar](float v) {
                      if (Slider* s = bar.get()) s->SetValueWithoutNotify(v);
                  })
        .SetEase(Ease::Linear)
        .SetLink(link)
        .OnComplete([icon, link] {
            Image* fill = icon.get();
            if (!fill) return;
            Transform& t = fill->transform();
            // Jumps straight to the large scale, whatever the icon had before, then settles to 1.
            t.SetLocalScale(BigIconScale);
            Tweens::Scale(t, Vec3(1), PopSeconds).SetLink(link);
        });
}

Image* ProgressGauge::CreateIcon(Image& layerTemplate, Vec3 position, int stage) {
    GameObject* o = Instantiate(BuilderOf(layerTemplate), layerTemplate.transform().parent());
    o->SetActive(true);
    o->transform().SetLocalPosition(position);
    auto* image = o->GetComponent<Image>();
    if (NewWeaponUtil::Check(stage)) {
        image->sprite = newWeaponIconSprite;
        RectTransform& rt = image->rectTransform();
        // Only the picture and size change; the layer's colour stays and tints the white pistol.
        rt.SetSizeDelta(rt.sizeDelta() * newWeaponIconSizeRate);
    }
    return image;
}

void ProgressGauge::DestroyIcons() {
    // The templates themselves survive, so Init can build a new row from them.
    for (const Ref<Image>& t : {outlineTemplate, backgroundTemplate, fillTemplate})
        if (Image* image = t.get()) TransformExtensions::DestroyAllSiblings(image->transform());
}

}  // namespace qs
