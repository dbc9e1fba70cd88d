#include "game/ui/ContinueUI.h"

#include "engine/compat/CharConv.h"
#include <cmath>
#include <string>

#include "engine/ui/BackKey.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "game/audio/GameSound.h"
#include "game/data/GameSettings.h"
#include "game/progress/Wallet.h"
#include "game/services/ABTestUtil.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"
#include "game/ui/dialogs/DialogParts.h"

namespace qs {

namespace {
constexpr Vec2 ButtonSize{640, 176};
constexpr float RingSize = 360;

constexpr float IconGap = 24;

// Centres a button's icon and word side by side on its face, for the word's current text.
void LayoutIconAndWord(Text& label) {
    RectTransform& rt = label.rectTransform();
    // The icon is found by name among the label's siblings, so it has to be called "Icon" and
    // exist before this runs.
    Transform* iconTransform = label.transform().parent()->Find("Icon");
    RectTransform* icon = iconTransform ? iconTransform->gameObject().GetComponent<RectTransform>() : nullptr;
    const float iconSize = icon ? icon->sizeDelta().x : 0.f;
    const float width = label.preferredSize().x;
    // Icon, gap and word form one strip centred on 0. With an icon of 104 and a word 200 wide the
    // strip is 328: the icon's centre lands at -112 and the word's at 64, which leaves 24 between
    // their edges.
    const float total = iconSize + IconGap + width;
    if (icon) icon->SetAnchoredPosition(Vec2(-total * 0.5f + iconSize * 0.5f, 0));
    rt.SetSizeDelta(Vec2(width + 8, rt.sizeDelta().y));
    rt.SetAnchoredPosition(Vec2(-total * 0.5f + iconSize + IconGap + width * 0.5f, 0));
}

Text* IconAndWord(Transform& face, const SpritePtr& icon, const std::string& word, float iconSize) {
    RectTransform* iconRect = Theme::Element("Icon", &face, Vec2(iconSize));
    auto* image = iconRect->gameObject().AddComponent<Image>();
    image->sprite = icon;
    image->raycastTarget = false;
    Text* label = Theme::Label("Label", &face, Vec2(360, 120), word, Theme::ButtonTextSize, Theme::TextLight,
                               TextAnchor::MiddleLeft);
    // Replaces the provisional width of 360 with the measured one; a later change of the text
    // needs another call, as Start does for the price.
    LayoutIconAndWord(*label);
    return label;
}
}  // namespace

ContinueUI* ContinueUI::Create(Transform* parent) {
    // Its scrim takes every touch: nothing behind the screen reacts while it is up.
    RectTransform* root = DialogParts::Root(ObjectName, parent);
    auto* ui = root->gameObject().AddComponent<ContinueUI>();
    root->gameObject().AddComponent<BackKeyClosable>()->onBack = [self = RefOf(ui)] {
        if (ContinueUI* c = self.get()) c->OnBack();
    };

    RectTransform* card = Theme::Element("Card", &root->transform(), Vec2(860, 1300));
    card->SetAnchoredPosition(Vec2(0, 40));

    ui->titleLabel = RefOf(Theme::Label("Title", &card->transform(), Vec2(860, 170), ContinueTitle, Theme::TitleSize));
    ui->titleLabel->rectTransform().SetAnchoredPosition(Vec2(0, 520));

    // The countdown: a faint full ring, the running ring over it, the seconds inside.
    Image* back = Theme::Panel("RingBack", &card->transform(), Vec2(RingSize), Color(1, 1, 1, 0.22f));
    back->sprite = Sprites::Ring();
    back->type = Image::Type::Simple;
    back->rectTransform().SetAnchoredPosition(Vec2(0, 190));
    RectTransform* ringRect = Theme::Element("CountDownRing", &card->transform(), Vec2(RingSize));
    ringRect->SetAnchoredPosition(Vec2(0, 190));
    auto* ring = ringRect->gameObject().AddComponent<Image>();
    ring->sprite = Sprites::Ring();
    ring->type = Image::Type::Filled;
    ring->fillMethod = Image::FillMethod::Radial360;
    ring->fillOrigin = 2;  // from the top
    ring->fillClockwise = true;
    ring->color = Theme::Gold;
    ring->raycastTarget = false;
    ui->countDownRing = RefOf(ring);
    Image* disc = Theme::Panel("RingFace", &card->transform(), Vec2(RingSize * 0.78f),
                               Color(Theme::Ink.r, Theme::Ink.g, Theme::Ink.b, 0.5f));
    disc->sprite = Sprites::Circle();
    disc->type = Image::Type::Simple;
    disc->rectTransform().SetAnchoredPosition(Vec2(0, 190));
    ui->countDownNumber = RefOf(Theme::Label("CountDownNumber", &card->transform(), Vec2(RingSize), "5", 170.f));
    ui->countDownNumber->rectTransform().SetAnchoredPosition(Vec2(0, 196));

    // The video choice first (the free one), the coin choice under it.
    Theme::ButtonParts free =
        Theme::MakeButton("FreeButton", &card->transform(), ButtonSize, Theme::Go, Theme::GoShade);
    free.button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, -150));
    IconAndWord(free.face->transform(), Icons::VideoBadge(), "FREE", 104);
    ui->freeButton = RefOf(free.button);

    Theme::ButtonParts coin =
        Theme::MakeButton("CoinButton", &card->transform(), ButtonSize, Theme::Gold, Theme::GoldShade);
    coin.button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, -370));
    ui->coinButtonLabel = RefOf(IconAndWord(coin.face->transform(), Icons::Coin(), "000", 100));
    ui->coinButton = RefOf(coin.button);

    RectTransform* noThanks = Theme::Element("NoThanksButton", &card->transform(), Vec2(520, Theme::TouchMin));
    noThanks->SetAnchoredPosition(Vec2(0, -560));
    ui->noThanksButton = RefOf(noThanks->gameObject().AddComponent<ClickableGraphic>());
    Text* noThanksLabel = Theme::Label("Label", &noThanks->transform(), Vec2(520, Theme::TouchMin), "No thanks",
                                       Theme::BodySize, Theme::TextMuted);
    noThanksLabel->outlineWidth = 3.f;
    noThanks->gameObject().AddComponent<PressFeedback>();
    return ui;
}

// Runs after the first OnEnable, which skips Setup while started_ is false, so Setup is called
// here once. The price is read here only, so a price that changed later would not reach the label.
void ContinueUI::Start() {
    started_ = true;
    if (Text* label = coinButtonLabel.get()) {
        label->text = std::to_string(GameSettings::RevivePrice());
        LayoutIconAndWord(*label);
    }
    Setup();
    Ref<ContinueUI> self = RefOf(this);
    if (ClickableGraphic* g = noThanksButton.get())
        PointerEvents::Of(g->gameObject()).onPointerClick.Add([self](const PointerEventData&) {
            if (ContinueUI* ui = self.get()) ui->onNoThanks_.OnNext();
        });
    if (Button* b = coinButton.get())
        b->onClick.Add([self] {
            if (ContinueUI* ui = self.get()) ui->coinClicks_.OnNext();
        });
    if (Button* b = freeButton.get())
        b->onClick.Add([self] {
            if (ContinueUI* ui = self.get()) ui->freeClicks_.OnNext();
        });
}

void ContinueUI::OnEnable() {
    // Setup on every activation after the first start (which sets up by itself).
    if (started_) Setup();
    // The CanvasGroup is used without a null check, so it has to sit on the same object as this
    // component.
    Theme::FadeIn(*GetComponent<CanvasGroup>());
    if (Transform* card = transform().Find("Card")) Theme::PopIn(*card);
}

// A disabled screen must not go on ticking and decline by itself. Enabling it again does not
// resume the countdown.
void ContinueUI::OnDisable() { StopCountDown(); }

void ContinueUI::OnDestroy() { StopCountDown(); }

void ContinueUI::Setup() {
    const int skip = ABTestUtil::Skip();
    if (Text* title = titleLabel.get()) title->text = skip == 1 ? SkipTitle : ContinueTitle;
    const bool affordable = Wallet::Coins() >= GameSettings::RevivePrice();
    if (Button* b = coinButton.get())
        b->gameObject().SetActive(affordable && (ABTestUtil::CoinRevive() == 1 || skip == 1));
    if (Button* b = freeButton.get()) b->gameObject().SetActive(true);
}

// Restarts from the full time even when a countdown is already running, since the old subscription
// is disposed first.
void ContinueUI::StartCountDown() {
    StopCountDown();
    if (ClickableGraphic* g = noThanksButton.get()) g->gameObject().SetActive(false);
    // No second is ever -1, so the first ShowRemaining below always writes the number and plays a
    // tick.
    shownSecond_ = -1;
    const double startTime = Engine::Current().time().time;
    ShowRemaining(TimeLimit);
    Ref<ContinueUI> self = RefOf(this);
    // One per-frame step both runs the ring and, once the time is up, declines; the game clock drives it, so a
    // paused game pauses the countdown too.
    countDownDisposable_ = EveryUpdate().Subscribe([self, startTime](const int64_t&) {
        ContinueUI* ui = self.get();
        if (!ui) return;
        // The difference is taken in double and only then narrowed, so a long session does not
        // cost the countdown its precision.
        const float elapsed = float(Engine::Current().time().time - startTime);
        // The epsilon lets a frame that lands a rounding error short of the limit count as the
        // end.
        if (elapsed + float(kTimeEpsilon) >= TimeLimit) {
            ui->ShowRemaining(0.f);
            // Disposed before the decline goes out: subscribers then see countingDown() as false,
            // and a countdown they start in response is not the one being disposed.
            ui->countDownDisposable_.Dispose();
            ui->onNoThanks_.OnNext();
            return;
        }
        ui->ShowRemaining(TimeLimit - elapsed);
    });
    countDownDisposable_.AddTo(this);
}

// Leaves the ring and the number as last drawn. It is also called when nothing is running, from
// StartCountDown and from both teardown callbacks.
void ContinueUI::StopCountDown() { countDownDisposable_.Dispose(); }

void ContinueUI::OnBack() {
    const ClickableGraphic* g = noThanksButton.get();
    // activeInHierarchy also covers a hidden parent, so the key declines only while the control
    // can really be seen.
    if (g && g->gameObject().activeInHierarchy()) onNoThanks_.OnNext();
}

void ContinueUI::ShowRemaining(float remaining) {
    if (Image* ring = countDownRing.get()) ring->fillAmount = remaining / TimeLimit;
    // Rounds up, so 3.2 seconds left read as 4 and the number reaches 0 only at the end. Without
    // the epsilon a remainder a hair above 4 would still show 5.
    const int second = int(std::ceil(remaining - float(kTimeEpsilon)));
    // This runs every frame; the text and the tick change only when the whole second does. A long
    // frame that jumps over a second also skips its tick.
    if (second != shownSecond_) {
        shownSecond_ = second;
        if (second > 0) GameSound::Play(GameSound::ContinueTick);
        if (Text* number = countDownNumber.get()) {
            char buf[8];
            // to_chars writes no terminator; its returned pointer marks the end of the digits for
            // assign.
            number->text.assign(buf, std::to_chars(buf, buf + sizeof buf, second).ptr);
        }
    }
    if (ClickableGraphic* g = noThanksButton.get()) {
        const bool show = remaining <= NoThanksShowTime + float(kTimeEpsilon);
        // Compared first, so that SetActive is called on a change and not on every frame.
        if (g->gameObject().activeSelf() != show) g->gameObject().SetActive(show);
    }
}

Observable<Unit> ContinueUI::ClicksWhenSkipIs(const Subject<Unit>& clicks, int skip) {
    return clicks.AsObservable().Where([skip](const Unit&) { return ABTestUtil::Skip() == skip; });
}

// The same two buttons feed all four streams: with Skip at 0 a coin click comes out here, with 1
// from OnSkipByCoinClickAsObservable, and with another value from neither.
Observable<Unit> ContinueUI::OnReviveByCoinClickAsObservable() const { return ClicksWhenSkipIs(coinClicks_, 0); }
Observable<Unit> ContinueUI::OnReviveByFreeClickAsObservable() const { return ClicksWhenSkipIs(freeClicks_, 0); }
Observable<Unit> ContinueUI::OnSkipByCoinClickAsObservable() const { return ClicksWhenSkipIs(coinClicks_, 1); }
Observable<Unit> ContinueUI::OnSkipByFreeClickAsObservable() const { return ClicksWhenSkipIs(freeClicks_, 1); }

}  // namespace qs
