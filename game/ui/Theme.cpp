/*
 * Builds the widgets that the screens share. Element makes a bare rectangle, Panel, Picture and
 * Label each put one graphic on it that lets the pointer through, and MakeButton stacks two panels
 * under a clear root and turns the pointer on for the face. The motion goes through Tweens in real
 * time, linked to the object it moves: PopIn and FadeIn run once per call, while PressFeedback
 * answers pointer events for as long as its object lives.
 */
#include "game/ui/Theme.h"

#include <algorithm>
#include <map>
#include <utility>

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "game/audio/GameSound.h"
#include "game/services/LocalizeUtil.h"

namespace qs {

std::shared_ptr<Font> Theme::DisplayFont() { return Font::Default(); }

std::shared_ptr<Font> Theme::TextFont() { return LocalizeUtil::TextFont(); }

// Sprites are cached per whole-number radius, so panels with the same corners share one. With a
// 32-pixel border, radius 44 gives 100 * 32 / 44, about 72.7 pixels per unit: the same pixels
// spread over a larger corner.
SpritePtr Theme::Rounded(float radius) {
    // The engine's rounded rectangle has 32-pixel corners at 100 pixels per unit; a radius is a change of scale.
    static std::map<int, SpritePtr> cache;
    // Rounds to the nearest whole radius (21.5 becomes 22); the floor of 1 keeps the division
    // below from meeting zero when the radius is 0.
    const int key = std::max(1, int(radius + 0.5f));
    auto& s = cache[key];
    if (!s) {
        SpritePtr base = Sprites::RoundedRect();
        // A copy, because the scale set next must not change the base sprite.
        s = std::make_shared<Sprite>(*base);
        s->pixelsPerUnit = 100.f * base->border.x / float(key);
    }
    return s;
}

RectTransform* Theme::Element(const char* name, Transform* parent, Vec2 size) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->GetOrAddComponent<RectTransform>();
    rt->SetSizeDelta(size);
    return rt;
}

Image* Theme::Panel(const char* name, Transform* parent, Vec2 size, const Color& color, float radius) {
    RectTransform* rt = Element(name, parent, size);
    auto* image = rt->gameObject().AddComponent<Image>();
    // Corners can't exceed half the shorter side, or opposite ones would overlap: a 200 x 60 panel
    // asked for 44 gets 30, which makes its ends round.
    image->sprite = Rounded(std::min(radius, std::min(size.x, size.y) * 0.5f));
    image->type = Image::Type::Sliced;
    image->color = color;
    image->raycastTarget = false;
    return image;
}

Image* Theme::Picture(const char* name, Transform* parent, Vec2 size, SpritePtr sprite, const Color& color) {
    RectTransform* rt = Element(name, parent, size);
    auto* image = rt->gameObject().AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    image->preserveAspect = true;
    image->raycastTarget = false;
    return image;
}

Text* Theme::Label(const char* name, Transform* parent, Vec2 size, const std::string& text, float fontSize,
                   const Color& color, TextAnchor alignment) {
    RectTransform* rt = Element(name, parent, size);
    auto* label = rt->gameObject().AddComponent<Text>();
    label->text = text;
    label->font = DisplayFont();
    label->fontSize = fontSize;
    label->color = color;
    label->alignment = alignment;
    label->wrap = false;
    label->outlineColor = Color(Ink.r, Ink.g, Ink.b, 0.92f);
    label->outlineWidth = TextOutline;
    label->raycastTarget = false;
    return label;
}

Theme::ButtonParts Theme::MakeButton(const char* name, Transform* parent, Vec2 size, const Color& fill,
                                     const Color& shade, float radius) {
    ButtonParts parts;
    // Room for the face and the shade below it, then at least TouchMin each way: a 300 x 100
    // button gets a root of 300 x 144, not 300 x 112.
    RectTransform* root = Element(name, parent, glm::max(size + Vec2(0, ButtonDepth), Vec2(TouchMin)));
    const float r = std::min(radius, size.y * 0.5f);
    parts.shade = Panel("Shade", &root->transform(), size, shade, r);
    parts.shade->rectTransform().SetAnchoredPosition(Vec2(0, -ButtonDepth * 0.5f));
    parts.face = Panel("Face", &root->transform(), size, fill, r);
    // Face and shade move half the depth in opposite directions, so the pair stays centred on the
    // root. At height 100 the face spans -44 to 56 and the shade -56 to 44, leaving 12 units of
    // shade visible.
    parts.face->rectTransform().SetAnchoredPosition(Vec2(0, ButtonDepth * 0.5f));
    parts.face->raycastTarget = true;
    // The face takes the press; the button and its feedback sit on the root so the whole control moves.
    root->gameObject().AddComponent<Image>()->color = Color(0, 0, 0, 0);
    parts.button = root->gameObject().AddComponent<Button>();
    // The pressed tint goes to the face alone; the shade keeps its colour.
    parts.button->targetGraphic = RefOf<Graphic>(parts.face);
    parts.button->pressedTint = Color(0.82f, 0.82f, 0.86f, 1.f);
    root->gameObject().AddComponent<PressFeedback>();
    return parts;
}

void Theme::PopIn(Transform& t, float seconds, float fromScale) {
    // An earlier tween on this transform would go on writing the scale against the new one, so it
    // ends before the start scale is set.
    Tweens::KillTweensOf(&t);
    t.SetLocalScale(Vec3(fromScale, fromScale, 1.f));
    Tweens::Scale(t, Vec3(1.f), seconds).SetEase(Ease::OutBack).SetRealTime().SetLink(&t.gameObject());
}

void Theme::FadeIn(CanvasGroup& group, float seconds, float toAlpha) {
    group.alpha = 0.f;
    // The callback holds a Ref and looks the group up at each step, so a step after the group is
    // gone does nothing.
    Ref<CanvasGroup> ref = RefOf(&group);
    Tweens::Value(0.f, toAlpha, seconds,
                  [ref](float a) {
                      if (CanvasGroup* g = ref.get()) g->alpha = a;
                  })
        .SetEase(Ease::OutQuad)
        .SetRealTime()
        .SetTarget(&group)
        .SetLink(&group.gameObject());
}

void PressFeedback::Awake() {
    auto& events = PointerEvents::Of(gameObject());
    // Press and release both replace the running tween and start from the current scale. A tap
    // shorter than PressSeconds therefore turns back from wherever the shrink had got to, without
    // a jump.
    auto to = [this](float scale, float seconds, Ease ease) {
        Transform& t = transform();
        Tweens::KillTweensOf(&t);
        Tweens::Scale(t, Vec3(scale, scale, 1.f), seconds).SetEase(ease).SetRealTime().SetLink(&gameObject());
    };
    // The sound belongs to the press, not the click, so it is heard even if the finger then slides
    // off.
    events.onPointerDown.Add([to](const PointerEventData&) {
        to(Theme::PressScale, Theme::PressSeconds, Ease::OutQuad);
        GameSound::Play(GameSound::Button);
    });
    events.onPointerUp.Add([to](const PointerEventData&) { to(1.f, Theme::ReleaseSeconds, Ease::OutBack); });
}

}  // namespace qs
