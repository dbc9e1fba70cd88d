/*
 * Assembles the start screens' UI from nested rectangles. Visible parts go through Element, which
 * makes the object and its rectangle; Picture and Label then add an image or a text, and Rounded
 * builds on Picture. Pictures ignore the pointer, and PlayButton turns that back on for its face
 * alone, then puts the Button and the press tweens on the root, so that the nested parts scale
 * together.
 */
#include "game/app/AppScreen.h"

#include <algorithm>

#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Widgets.h"
#include "game/app/AppArt.h"

namespace qs::AppScreen {

namespace {

constexpr float TitleSize = 150.f;
constexpr float TitleOutline = 9.f;
constexpr float ButtonDepth = 18.f;  // the shade under the button's face
constexpr float PressScale = 0.93f;

RectTransform* Element(const char* name, Transform* parent, Vec2 size, Vec2 position) {
    GameObject* o = GameObject::Create(name, parent);
    auto* rt = o->AddComponent<RectTransform>();  // before any graphic: graphics need their rectangle
    rt->SetSizeDelta(size);
    rt->SetAnchoredPosition(position);
    return rt;
}

Image* Rounded(const char* name, Transform* parent, Vec2 size, Vec2 position, const Color& color) {
    Image* image = Picture(name, parent, Sprites::RoundedRect(), size, position, color);
    // Slicing keeps the corners unstretched, so the 640 x 210 face and the 592 x 70 gloss can
    // share one sprite.
    image->type = Image::Type::Sliced;
    return image;
}

Text* Label(const char* name, Transform* parent, Vec2 size, Vec2 position, const char* text, float fontSize,
            float outline) {
    Text* label = Element(name, parent, size, position)->gameObject().AddComponent<Text>();
    label->text = text;
    label->fontSize = fontSize;
    label->color = AppArt::TextLight;
    label->wrap = false;
    label->outlineColor = AppArt::Ink;
    label->outlineWidth = outline;
    return label;
}

// Press feedback: the control shrinks a little while pressed and springs back on release.
void AddPressFeedback(GameObject& control) {
    auto& events = PointerEvents::Of(control);
    Transform* t = &control.transform();
    auto to = [t, &control](float scale, float seconds, Ease ease) {
        // A quick tap can release within the 0.06 s press tween; without the kill, both tweens
        // would write the scale at once.
        Tweens::KillTweensOf(t);
        Tweens::Scale(*t, Vec3(scale, scale, 1.f), seconds).SetEase(ease).SetRealTime().SetLink(&control);
    };
    events.onPointerDown.Add([to](const PointerEventData&) { to(PressScale, 0.06f, Ease::OutQuad); });
    // The target is an absolute 1, so repeated presses don't add up, but the control must rest at
    // scale 1. OutBack overshoots slightly before settling.
    events.onPointerUp.Add([to](const PointerEventData&) { to(1.f, 0.2f, Ease::OutBack); });
}

}  // namespace

RectTransform* Create(const char* name, int sortingOrder) {
    GameObject* o = GameObject::Create(name);
    o->AddComponent<RectTransform>();
    o->AddComponent<Canvas>()->sortingOrder = sortingOrder;
    GameObject* content = GameObject::Create("Content", &o->transform());
    auto* rt = content->AddComponent<RectTransform>();
    rt->StretchToParent();
    return rt;
}

Image* Backdrop(Transform* parent, const Color& bottom, const Color& top) {
    Image* image = Picture("Backdrop", parent, AppArt::Gradient(bottom, top), Vec2(100), Vec2(0), Color(1, 1, 1, 1));
    // Replaces the nominal 100 x 100 size given above, so the backdrop follows its parent's size.
    image->rectTransform().StretchToParent();
    return image;
}

RectTransform* Title(Transform* parent, Vec2 position) {
    RectTransform* title = Element("Title", parent, {1000, 360}, position);
    Transform* t = &title->transform();
    // Each shadow sits 8 right of and 12 below its line, (8, 78) against (0, 90), and is created
    // first. Ink fill on an ink outline makes it a solid silhouette.
    Label("Shadow", t, {1000, 180}, {8, 78}, "QUICKSTEP", TitleSize, TitleOutline)->color = AppArt::Ink;
    Label("Line1", t, {1000, 180}, {0, 90}, "QUICKSTEP", TitleSize, TitleOutline);
    Label("Shadow", t, {1000, 180}, {8, -102}, "ARENA", TitleSize * 1.08f, TitleOutline)->color = AppArt::Ink;
    Text* arena = Label("Line2", t, {1000, 180}, {0, -90}, "ARENA", TitleSize * 1.08f, TitleOutline);
    arena->color = Color(1.f, 0.86f, 0.3f, 1.f);
    return title;
}

Image* Picture(const char* name, Transform* parent, SpritePtr sprite, Vec2 size, Vec2 position, const Color& color) {
    Image* image = Element(name, parent, size, position)->gameObject().AddComponent<Image>();
    image->sprite = std::move(sprite);
    image->color = color;
    image->raycastTarget = false;
    return image;
}

Button* PlayButton(Transform* parent, Vec2 position, const char* label) {
    const Vec2 size{640, 210};
    // The extra 18 of height holds the shade: the face moves up 9 and the shade down 9, so
    // together they span exactly 210 + 18 = 228.
    RectTransform* root = Element("PlayButton", parent, size + Vec2(0, ButtonDepth), position);
    Transform* t = &root->transform();
    Rounded("Shadow", t, size + Vec2(24, 24), {0, -ButtonDepth - 6}, Color(0, 0, 0, 0.18f));
    Rounded("Shade", t, size, {0, -ButtonDepth * 0.5f}, AppArt::GoShade);
    Image* face = Rounded("Face", t, size, {0, ButtonDepth * 0.5f}, AppArt::Go);
    face->raycastTarget = true;
    // A lighter band along the top of the face: the button reads as raised.
    Rounded("Gloss", &face->transform(), {size.x - 48, 70}, {0, 50}, Color(1, 1, 1, 0.16f));

    Image* badge = Picture("Badge", &face->transform(), Sprites::Circle(), {130, 130}, {-190, 0}, AppArt::TextLight);
    // The triangle's corners average about 4 units left of the picture's centre at this size; the
    // shift of 6 makes up for it.
    Picture("Mark", &badge->transform(), AppArt::PlayMark(), {78, 78}, {6, 0}, AppArt::Go);
    Label("Label", &face->transform(), {380, 160}, {70, 4}, label, 100.f, 7.f)->color = AppArt::TextLight;

    // The face takes the press; the button and its feedback sit on the root so the whole control moves.
    Button* button = root->gameObject().AddComponent<Button>();
    // Set explicitly because the root has no graphic of its own to fall back on; the tint goes to
    // the face.
    button->targetGraphic = RefOf<Graphic>(face);
    button->pressedTint = Color(0.85f, 0.85f, 0.88f, 1.f);
    AddPressFeedback(root->gameObject());
    return button;
}

}  // namespace qs::AppScreen
