#include "game/ui/ConsentDialogUI.h"

#include <string>
#include <utility>
#include <vector>

#include "engine/tween/Tween.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Canvas.h"
#include "game/audio/GameSound.h"
#include "game/services/AdService.h"
#include "engine/ui/PointerEvents.h"
#include "game/ui/Icons.h"
#include "game/ui/dialogs/DialogParts.h"
#include "platform/native/NativeUtils.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {
constexpr Vec2 BaseCardSize{920, 1320};  // without the privacy links
constexpr float CardWidth = BaseCardSize.x;
constexpr int LinkColumns = 3;
constexpr int MaxLinkRows = 6;
constexpr Vec2 LinkSize{270, 60};
constexpr float LinksCaptionHeight = 70;
constexpr float LinksGap = 30;
constexpr Vec2 SwitchSize{200, 104};
constexpr float KnobSize = 80;
constexpr Vec2 ActionSize{620, 160};
const Color CardFace{0.22f, 0.16f, 0.34f, 0.98f};

constexpr const char* BodyText =
    "We and our ad partners use data from this device to show ads that suit you and to learn how the game is "
    "played. Choose what you allow. You can change it at any time in Settings.";

Button* Switch(Transform& card, const char* name, const char* caption, float y) {
    Text* label = Theme::Label((std::string(name) + "Caption").c_str(), &card, Vec2(560, 120), caption, Theme::BodySize,
                               Theme::TextLight, TextAnchor::MiddleLeft);
    label->rectTransform().SetAnchoredPosition(Vec2(-CardWidth * 0.5f + 70 + 280, y));
    Theme::ButtonParts s = Theme::MakeButton(name, &card, SwitchSize, Theme::Go, Theme::GoShade, SwitchSize.y * 0.5f);
    s.button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(CardWidth * 0.5f - 70 - SwitchSize.x * 0.5f, y));
    Image* knob = Theme::Panel("Knob", &s.face->transform(), Vec2(KnobSize), Theme::TextLight);
    knob->sprite = Sprites::Circle();
    knob->type = Image::Type::Simple;
    return s.button;
}

void SetSwitch(Button* b, bool on, bool animate) {
    if (!b) return;
    if (Graphic* face = b->targetGraphic.get()) {
        face->color = on ? Theme::Go : Theme::SwitchOff;
        if (Transform* knob = face->transform().Find("Knob")) {
            const float x = (on ? 1.f : -1.f) * (SwitchSize.x - SwitchSize.y) * 0.5f;
            RectTransform* rt = knob->gameObject().GetComponent<RectTransform>();
            Tweens::KillTweensOf(knob);
            if (animate) {
                Tweens::LocalMove(*knob, Vec3(x, 0, 0), 0.15f)
                    .SetEase(Ease::OutQuad)
                    .SetRealTime()
                    .SetLink(&knob->gameObject());
            } else if (rt) {
                rt->SetAnchoredPosition(Vec2(x, 0));
            }
        }
    }
    if (Transform* shade = b->transform().Find("Shade"))
        if (Image* s = shade->gameObject().GetComponent<Image>())
            s->color = on ? Theme::GoShade : Theme::SwitchOffShade;
}
// What a privacy link reads: the partner's name from its address ("https://www.blue-finch.example/privacy" ->
// "blue-finch").
std::string LinkName(const std::string& url) {
    std::string host = url.substr(url.find("://") == std::string::npos ? 0 : url.find("://") + 3);
    host = host.substr(0, host.find_first_of("/?#:"));
    if (host.rfind("www.", 0) == 0) host = host.substr(4);
    const size_t dot = host.rfind('.');
    return dot == std::string::npos || dot == 0 ? host : host.substr(0, dot);
}
}  // namespace

void ConsentDialogUI::Presenter::Open(const ConsentChoice& current,
                                      std::function<void(std::optional<ConsentChoice>)> close) {
    Create(current, std::move(close));
}

ConsentDialogUI* ConsentDialogUI::Create(const ConsentChoice& current,
                                         std::function<void(std::optional<ConsentChoice>)> close) {
    GameObject* root = GameObject::Create(ObjectName);
    DontDestroyOnLoad(root);
    root->AddComponent<Canvas>()->sortingOrder = SortingOrder;
    RectTransform* scrimRect = Theme::Element("Scrim", &root->transform(), Vec2(0));
    scrimRect->StretchToParent();
    scrimRect->SetSizeDelta(Vec2(0));
    auto* scrim = scrimRect->gameObject().AddComponent<Image>();
    scrim->color = Theme::Scrim;  // takes every touch: nothing behind the dialog reacts
    CanvasGroup* group = scrimRect->gameObject().AddComponent<CanvasGroup>();

    auto* ui = root->AddComponent<ConsentDialogUI>();
    ui->choice_ = current;
    ui->close_ = std::move(close);
    root->AddComponent<BackKeyClosable>()->onBack = [ref = RefOf(ui)] {
        if (ConsentDialogUI* d = ref.get()) d->Close(std::nullopt);
    };

    // The ad partners' privacy policies, as the ad service gives them, under the text: a grid of names that open
    // their pages. The card grows by the grid's height.
    std::vector<std::string> links;
    if (const AdService* ads = AdService::Current()) links = ads->PrivacyLinks();
    if (links.size() > size_t(LinkColumns * MaxLinkRows)) links.resize(size_t(LinkColumns * MaxLinkRows));
    const int rows = (int(links.size()) + LinkColumns - 1) / LinkColumns;
    const float linksHeight = rows > 0 ? LinksCaptionHeight + float(rows) * LinkSize.y + LinksGap : 0.f;
    const Vec2 CardSize{CardWidth, BaseCardSize.y + linksHeight};
    const float below = -linksHeight * 0.5f;  // where the switches and buttons move to

    Image* card = Theme::Panel("Card", &scrimRect->transform(), CardSize, CardFace, Theme::RadiusLarge);
    card->raycastTarget = true;
    Transform& c = card->transform();
    Image* icon = Theme::Panel("Icon", &c, Vec2(150), Theme::Teal);
    icon->sprite = Icons::Privacy();
    icon->type = Image::Type::Simple;
    icon->rectTransform().SetAnchoredPosition(Vec2(0, CardSize.y * 0.5f - 120));
    Theme::Label("Title", &c, Vec2(CardSize.x, 130), "Your privacy", Theme::HeadingSize)
        ->rectTransform()
        .SetAnchoredPosition(Vec2(0, CardSize.y * 0.5f - 265));
    Text* body = Theme::Label("Body", &c, Vec2(CardSize.x - 130, 300), BodyText, Theme::CaptionSize, Theme::TextMuted);
    body->font = Theme::TextFont();
    body->wrap = true;
    body->lineSpacing = 1.15f;
    body->outlineWidth = 0.f;
    body->rectTransform().SetAnchoredPosition(Vec2(0, 175 + linksHeight * 0.5f));

    if (rows > 0) {
        const float top = 25 + linksHeight * 0.5f;  // under the text
        Text* caption = Theme::Label("PrivacyLinksCaption", &c, Vec2(CardSize.x - 130, LinksCaptionHeight),
                                     "Our ad partners' privacy policies", Theme::CaptionSize * 0.8f, Theme::TextMuted);
        caption->font = Theme::TextFont();
        caption->outlineWidth = 0.f;
        caption->rectTransform().SetAnchoredPosition(Vec2(0, top - LinksCaptionHeight * 0.5f));
        for (size_t i = 0; i < links.size(); ++i) {
            const int row = int(i) / LinkColumns, column = int(i) % LinkColumns;
            Text* link =
                Theme::Label("PrivacyLink", &c, LinkSize, LinkName(links[i]), Theme::CaptionSize * 0.75f, Theme::Teal);
            link->font = Theme::TextFont();
            link->outlineWidth = 0.f;
            link->raycastTarget = true;
            link->rectTransform().SetAnchoredPosition(
                Vec2((float(column) - float(LinkColumns - 1) * 0.5f) * LinkSize.x,
                     top - LinksCaptionHeight - (float(row) + 0.5f) * LinkSize.y));
            DialogParts::FitWidth(*link, Theme::CaptionSize * 0.75f);
            PointerEvents::Of(link->gameObject()).onPointerClick.Add([url = links[i]](const PointerEventData&) {
                NativeUtils::OpenUrl(url);
            });
            ui->privacyLinks.push_back(RefOf(link));
        }
    }

    ui->adSwitch = RefOf(Switch(c, "AdSwitch", "Personalised ads", below - 90));
    ui->analyticsSwitch = RefOf(Switch(c, "AnalyticsSwitch", "Analytics", below - 235));

    Theme::ButtonParts accept = Theme::MakeButton("AcceptAllButton", &c, ActionSize, Theme::Go, Theme::GoShade);
    accept.button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, below - 420));
    Theme::Label("Label", &accept.face->transform(), ActionSize, "Accept all", Theme::ButtonTextSize);
    ui->acceptAllButton = RefOf(accept.button);

    Theme::ButtonParts save =
        Theme::MakeButton("SaveButton", &c, Vec2(ActionSize.x, 130), Theme::InkPanel, Color(0, 0, 0, 0.3f));
    save.button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, below - 580));
    Theme::Label("Label", &save.face->transform(), Vec2(ActionSize.x, 130), "Save choices", Theme::BodySize);
    ui->saveButton = RefOf(save.button);

    ui->ShowSwitches(false);
    Theme::FadeIn(*group);
    Theme::PopIn(c);
    GameSound::Play(GameSound::DialogPop);
    return ui;
}

// Looks the dialog up by its object name and gives null when there is none.
ConsentDialogUI* ConsentDialogUI::Find() {
    GameObject* o = GameObject::Find(ObjectName);
    return o ? o->GetComponent<ConsentDialogUI>() : nullptr;
}

void ConsentDialogUI::Start() {
    Ref<ConsentDialogUI> self = RefOf(this);
    // This helper borrows self by reference, but the click handlers copy it, because they outlive
    // Start. The actions capture nothing, which lets them pass as plain function pointers and get
    // the dialog as an argument.
    auto on = [&self](const Ref<Button>& button, void (*action)(ConsentDialogUI&)) {
        if (Button* b = button.get())
            b->onClick.Add([self, action] {
                if (ConsentDialogUI* ui = self.get()) action(*ui);
            });
    };
    on(adSwitch, [](ConsentDialogUI& ui) {
        // Changes the working copy; the caller learns nothing until Save.
        ui.choice_.adConsent = !ui.choice_.adConsent;
        ui.ShowSwitches(true);
    });
    on(analyticsSwitch, [](ConsentDialogUI& ui) {
        ui.choice_.analyticsConsent = !ui.choice_.analyticsConsent;
        ui.ShowSwitches(true);
    });
    // Ignores the switches and reports both consents as given.
    on(acceptAllButton, [](ConsentDialogUI& ui) { ui.Close(ConsentChoice{true, true}); });
    on(saveButton, [](ConsentDialogUI& ui) { ui.Close(ui.choice_); });
}

void ConsentDialogUI::ShowSwitches(bool animate) {
    SetSwitch(adSwitch.get(), choice_.adConsent, animate);
    SetSwitch(analyticsSwitch.get(), choice_.analyticsConsent, animate);
}

// Emptying close_ first makes a second Close, and the OnDestroy that follows this one, find
// nothing to call. The callback runs last, when the dialog is already inactive.
void ConsentDialogUI::Close(std::optional<ConsentChoice> answer) {
    auto close = std::exchange(close_, nullptr);
    gameObject().SetActive(false);  // off the back key's stack at once; the object goes at the end of the frame
    Destroy(&gameObject());
    if (close) close(answer);
}

void ConsentDialogUI::OnDestroy() {
    // Taken down without an answer (the game quits): the module learns that its dialog went.
    if (auto close = std::exchange(close_, nullptr)) close(std::nullopt);
}

}  // namespace qs
