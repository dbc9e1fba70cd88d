/*
 * Builds the shared pieces of the unlock dialogs and runs their common behaviour. Root makes an
 * inactive full-canvas scrim and Card puts a panel on it; the title, icon buttons and lose-it
 * control go inside that panel. Nothing shows until Enter activates the root, fades its group and
 * pops the card. The functions keep no state of their own, so the caller holds on to the returned
 * pointers and the delay tween.
 */
#include "game/ui/dialogs/DialogParts.h"

#include <algorithm>

#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/audio/GameSound.h"

namespace qs {

namespace {
constexpr float IconGap = 20.f;
}

RectTransform* DialogParts::Root(const char* name, Transform* parent) {
    RectTransform* root = Theme::Element(name, parent, Vec2(0));
    root->StretchToParent();
    root->SetSizeDelta(Vec2(0));
    root->gameObject().SetActive(false);
    auto* scrim = root->gameObject().AddComponent<Image>();
    scrim->color = Theme::Scrim;
    root->gameObject().AddComponent<CanvasGroup>();
    return root;
}

// The card is looked up by the name "Card" that Card() gives its panel, so renaming it there would
// silently drop the pop-in. A root without a group or a card still opens and plays the sound.
void DialogParts::Enter(GameObject& root) {
    root.SetActive(true);
    if (auto* group = root.GetComponent<CanvasGroup>()) Theme::FadeIn(*group);
    if (Transform* card = root.transform().Find("Card")) Theme::PopIn(*card);
    GameSound::Play(GameSound::DialogPop);
}

void DialogParts::SoundOutcome(UnlockOutcome outcome) {
    if (outcome == UnlockOutcome::TakenByVideo || outcome == UnlockOutcome::TakenByCoins)
        GameSound::Play(GameSound::Unlock);
}

Transform* DialogParts::Card(Transform* root) {
    Image* card = Theme::Panel("Card", root, CardSize, Color(0.24f, 0.17f, 0.36f, 0.97f), Theme::RadiusLarge);
    card->rectTransform().SetAnchoredPosition(Vec2(0, CardY));
    // A lighter band along the top edge gives the card a face, like the buttons.
    Image* rim =
        Theme::Panel("Rim", &card->transform(), CardSize - Vec2(24), Color(1, 1, 1, 0.05f), Theme::RadiusLarge - 8.f);
    rim->rectTransform().SetAnchoredPosition(Vec2(0, 6));
    return &card->transform();
}

Text* DialogParts::Title(Transform* parent, const std::string& text, float y) {
    Text* title = Theme::Label("Title", parent, Vec2(1000, 170), text, Theme::TitleSize, Theme::Gold);
    title->rectTransform().SetAnchoredPosition(Vec2(0, y));
    title->outlineWidth = Theme::TextOutline * 1.6f;
    return title;
}

DialogParts::IconButton DialogParts::MakeIconButton(const char* name, Transform* parent, Vec2 size, const Color& fill,
                                                    const Color& shade, const SpritePtr& icon, const std::string& word,
                                                    float iconSize, float wordSize) {
    Theme::ButtonParts b = Theme::MakeButton(name, parent, size, fill, shade, Theme::RadiusLarge);
    IconButton parts;
    parts.button = b.button;
    parts.icon = Theme::Picture("Icon", &b.face->transform(), Vec2(iconSize), icon);
    parts.word = Theme::Label("Label", &b.face->transform(), Vec2(size.x, size.y), word, wordSize, Theme::TextLight,
                              TextAnchor::MiddleCenter);
    LayoutIconButton(parts);
    return parts;
}

// Centres icon, gap and word as one strip. With a 104 wide icon and a word 200 wide the strip is
// 104 + 20 + 200 = 324, so the icon's centre goes to -162 + 52 = -110 and the word's to -162 + 124
// + 100 = 62. Call it again after changing the word, since the width is measured here.
void DialogParts::LayoutIconButton(const IconButton& parts) {
    if (!parts.icon || !parts.word) return;
    RectTransform& icon = parts.icon->rectTransform();
    RectTransform& word = parts.word->rectTransform();
    const float iconSize = icon.sizeDelta().x;
    const float width = parts.word->preferredSize().x;
    const float total = iconSize + IconGap + width;
    icon.SetAnchoredPosition(Vec2(-total * 0.5f + iconSize * 0.5f, 0));
    // The box gets 8 units more than the measured text, and the extra is left out of the centring
    // sums.
    word.SetSizeDelta(Vec2(width + 8.f, word.sizeDelta().y));
    word.SetAnchoredPosition(Vec2(-total * 0.5f + iconSize + IconGap + width * 0.5f, 0));
}

ClickableGraphic* DialogParts::LoseIt(Transform* parent, float y) {
    RectTransform* rect = Theme::Element("LoseItButton", parent, Vec2(560, 140));
    rect->SetAnchoredPosition(Vec2(0, y));
    auto* area = rect->gameObject().AddComponent<ClickableGraphic>();
    Text* label =
        Theme::Label("Label", &rect->transform(), Vec2(560, 140), "No thanks", Theme::BodySize, Theme::TextMuted);
    label->outlineWidth = 3.f;
    rect->gameObject().AddComponent<PressFeedback>();
    return area;
}

// Killing the returned tween before it fires leaves the control hidden until this is called again.
// The callback holds a Ref and does nothing if the control is gone by then.
Tween DialogParts::HideLoseItForAWhile(ClickableGraphic& loseIt) {
    loseIt.gameObject().SetActive(false);
    Ref<ClickableGraphic> ref = RefOf(&loseIt);
    return Tweens::DelayedCall(LoseItDelaySeconds,
                               [ref] {
                                   if (ClickableGraphic* g = ref.get()) {
                                       g->gameObject().SetActive(true);
                                       Theme::PopIn(g->transform(), Theme::PopInSeconds, 0.8f);
                                   }
                               })
        .SetRealTime();
}

// Starts from maxFontSize each time, so a shorter text can grow back after a long one. Text 1200
// wide at size 60 in a 900 box becomes 60 * 900 / 1200 = 45. The size stops at half the maximum,
// so text more than twice as wide as its box still overflows.
void DialogParts::FitWidth(Text& label, float maxFontSize) {
    label.fontSize = maxFontSize;
    const float box = label.rectTransform().sizeDelta().x;
    const float width = label.preferredSize().x;
    if (width > box && width > 0.f) label.fontSize = std::max(maxFontSize * 0.5f, maxFontSize * box / width);
}

}  // namespace qs
