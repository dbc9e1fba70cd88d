/*
 * Builds small interface pieces on the Theme helpers and answers two questions about elements
 * already placed. Nothing is kept between calls: each builder creates its element under the given
 * parent and hands back pointers into it.
 */
#include "game/ui/ScreenParts.h"

namespace qs::ScreenParts {

RectTransform* Stretched(const char* name, Transform* parent) {
    RectTransform* rect = Theme::Element(name, parent, Vec2(0));
    rect->SetAnchors(Vec2(0), Vec2(1));
    rect->SetSizeDelta(Vec2(0));
    rect->SetAnchoredPosition(Vec2(0));
    return rect;
}

Theme::ButtonParts IconButton(const char* name, Transform* parent, Vec2 size, Vec2 pos, const Color& fill,
                              const Color& shade, const SpritePtr& icon, const std::string& word, float fontSize) {
    Theme::ButtonParts parts = Theme::MakeButton(name, parent, size, fill, shade);
    parts.button->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition(pos);
    Transform& face = parts.face->transform();
    // 0.62 of the button's height, capped at 112: a 150 high button gets a 93 icon, and the cap
    // holds from a height of about 181.
    const float iconSize = icon ? std::min(size.y * 0.62f, 112.f) : 0.f;
    // Without an icon this size is final. With one it is the room to measure in, and the label is
    // narrowed and moved below.
    Text* label = Theme::Label("Label", &face, Vec2(size.x - iconSize - 48, size.y), word, fontSize);
    if (icon) {
        RectTransform* iconRect = Theme::Element("Icon", &face, Vec2(iconSize));
        auto* image = iconRect->gameObject().AddComponent<Image>();
        image->sprite = icon;
        image->raycastTarget = false;
        const float width = std::min(label->preferredSize().x, size.x - iconSize - 48);
        const float total = iconSize + 20 + width;
        // Icon, gap of 20 and word are centred as one group. With a 93 icon and a 200 wide word
        // the total is 313, so the icon sits at -110 and the word at 56.5.
        iconRect->SetAnchoredPosition(Vec2(-total * 0.5f + iconSize * 0.5f, 0));
        label->rectTransform().SetAnchoredPosition(Vec2(-total * 0.5f + iconSize + 20 + width * 0.5f, 0));
        label->rectTransform().SetSizeDelta(Vec2(width + 8, size.y));
    }
    return parts;
}

ClickableGraphic* TextControl(const char* name, Transform* parent, Vec2 size, Vec2 pos, const std::string& text) {
    // Raised per axis before anything is built, so the hit area and the label both get the
    // enlarged size.
    size = glm::max(size, Vec2(Theme::TouchMin));
    RectTransform* rect = Theme::Element(name, parent, size);
    rect->SetAnchoredPosition(pos);
    auto* hit = rect->gameObject().AddComponent<ClickableGraphic>();
    Theme::Label("Label", &rect->transform(), size, text, Theme::BodySize, Theme::TextMuted);
    rect->gameObject().AddComponent<PressFeedback>();
    return hit;
}

Vec2 ScreenCenter(const RectTransform& rect) {
    Vec2 c[4];
    rect.GetScreenCorners(c);
    // Corners 0 and 2 are taken as opposite ones, so their midpoint is the centre wherever the
    // pivot lies.
    return (c[0] + c[2]) * 0.5f;
}

bool Visible(const GameObject* object) { return object && object->activeInHierarchy(); }

}  // namespace qs::ScreenParts
