/*
 * Builds the screen that a cleared level opens and runs its timed sequence. Create assembles the
 * elements, whose names the animation clip addresses, and leaves them hidden. Show books the coins
 * and the gauge's step at once, then starts a coroutine that plays the pop-in, the coin flight,
 * the gauge and a possible skin offer before the no-thanks control appears. Clicks leave through
 * two subjects, so the subscriber decides what follows. Reopening, paying a claim and closing all
 * go through EndSequence first, since a live coroutine would carry on over the new state.
 */
#include "game/ui/ClearUI.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimatorController.h"
#include "engine/async/Async.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "game/common/AnimatorExtensions.h"
#include "game/progress/NextSkinGauge.h"
#include "game/progress/ProgressSave.h"
#include "game/progress/Wallet.h"
#include "game/services/ABTestUtil.h"
#include "game/ui/CoinUI.h"
#include "game/ui/ConfettiEffect.h"
#include "game/ui/Icons.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/Theme.h"
#include "game/ui/UiAnimation.h"
#include "game/ui/dialogs/NewSkinDialog.h"
#include "game/ui/dialogs/SkinGauge.h"

namespace qs {

namespace {
constexpr const char* ClipName = "UI/Clear";
constexpr const char* ControllerName = "UI/Clear";
// The card stays below the level gauge at the top of the screen (its top edge 600 units over the middle, the
// gauge's foot 665) and above the claim and no-thanks controls.
constexpr Vec2 CardSize{940, 1120};
constexpr float ClearBonusY = 180;  // the clear bonus line on the card, where the coins burst from
constexpr float CardY = 40;

// The card pops in, then the claim button grows into place: 0.9 s.
AnimationClip BuildClip() {
    // Track paths name children of the animated root, so they must match the element names used in
    // Create; a renamed element would no longer be animated.
    AnimationClip clip;
    clip.name = ClipName;
    clip.length = 0.9f;
    BoneTrack card;
    card.path = "Card";
    card.scale = {{0.f, Vec3(0.4f, 0.4f, 1)}, {0.22f, Vec3(1.08f, 1.08f, 1)}, {0.34f, Vec3(1, 1, 1)}};
    clip.tracks.push_back(card);
    // The title sits over the confetti, apart from the card, and pops with it.
    BoneTrack title = card;
    // The copy keeps the card's scale keys, so retiming the card retimes the title with it.
    title.path = "Title";
    clip.tracks.push_back(title);
    BoneTrack claim;
    claim.path = "ClaimButton";
    // Held at zero until 0.55 s, after the card has settled at 0.34 s, then overshoots to 1.12 and
    // rests at 1 just as the clip ends.
    claim.scale = {{0.f, Vec3(0, 0, 1)}, {0.55f, Vec3(0, 0, 1)}, {0.75f, Vec3(1.12f, 1.12f, 1)}, {0.9f, Vec3(1, 1, 1)}};
    clip.tracks.push_back(claim);
    return clip;
}

// The number swells as its coins burst out of it.
void Punch(Transform& t) {
    // A punch still running is killed and the scale reset, so a repeated call starts from 1 and
    // not from a half-swollen size. SetTarget below is what lets this call find the sequence.
    Tweens::KillTweensOf(&t);
    t.SetLocalScale(Vec3(1));
    Tweens::NewSequence()
        .Append(Tweens::Scale(t, 1.25f, 0.12f).SetEase(Ease::OutQuad))
        .Append(Tweens::Scale(t, 1.f, 0.3f).SetEase(Ease::OutBack))
        .SetTarget(&t)
        .SetLink(&t.gameObject());
}

// One row of caption, coin icon and number. The number is a direct child of the row, which Show
// relies on when it hides a whole row through the label's parent.
Text* BonusLine(const char* name, Transform* parent, float y, const char* caption, Text** number) {
    RectTransform* line = Theme::Element(name, parent, Vec2(820, 150));
    line->SetAnchoredPosition(Vec2(0, y));
    Theme::Label("Caption", &line->transform(), Vec2(400, 150), caption, Theme::BodySize, Theme::TextMuted,
                 TextAnchor::MiddleLeft)
        ->rectTransform()
        .SetAnchoredPosition(Vec2(-200, 0));
    RectTransform* icon = Theme::Element("Coin", &line->transform(), Vec2(96));
    icon->SetAnchoredPosition(Vec2(80, 0));
    auto* image = icon->gameObject().AddComponent<Image>();
    image->sprite = Icons::Coin();
    image->raycastTarget = false;
    *number = Theme::Label("Number", &line->transform(), Vec2(300, 150), "+0", Theme::HeadingSize, Theme::Gold,
                           TextAnchor::MiddleLeft);
    // Pivoted at its left edge: when it swells as its coins burst out, it grows away from the coin beside it.
    (*number)->rectTransform().SetPivot(Vec2(0, 0.5f));
    (*number)->rectTransform().SetAnchoredPosition(Vec2(140, 0));
    return *number;
}
}  // namespace

// ---- clear screen -----------------------------------------------------------------------------------------------

ClearUI* ClearUI::Create(Transform* parent, CoinUI* target) {
    // Registered before SetController below asks for the controller by name.
    RegisterOneStateAnimation(ControllerName, ClearUI::ClearState, BuildClip, false);
    RectTransform* root = ScreenParts::Stretched(ObjectName, parent);
    auto* ui = root->gameObject().AddComponent<ClearUI>();
    root->gameObject().AddComponent<Image>()->color = Color(Theme::Scrim.r, Theme::Scrim.g, Theme::Scrim.b, 0.45f);
    Image* card = Theme::Panel("Card", &root->transform(), CardSize, Theme::InkPanel, Theme::RadiusLarge);
    card->rectTransform().SetAnchoredPosition(Vec2(0, CardY));
    Transform* c = &card->transform();

    Text* number = nullptr;
    ui->clearBonusLabel = RefOf(BonusLine("ClearBonus", c, ClearBonusY, "Clear bonus", &number));
    ui->phewBonusLabel = RefOf(BonusLine("PhewBonus", c, 30, "Close calls", &number));
    ui->skinGauge = RefOf(SkinGauge::Create(c));
    ui->skinGauge->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, -160));

    // The confetti falls over the card but behind its title, which stays readable.
    ui->confetti = RefOf(ConfettiEffect::Create(&root->transform()));
    Icons::WordStyle style;
    style.top = Theme::Gold;
    style.bottom = Theme::GoldShade;
    style.outline = Theme::Ink;
    style.pixelHeight = 150;
    // A child of the root, not of the card, so it can be drawn after the confetti; its height
    // therefore includes the card's own offset: 40 + 560 - 140 = 460.
    Theme::Picture("Title", &root->transform(), Vec2(860, 220), Icons::Word("LEVEL CLEAR!", style))
        ->rectTransform()
        .SetAnchoredPosition(Vec2(0, CardY + CardSize.y * 0.5f - 140));

    Theme::ButtonParts claim = ScreenParts::IconButton("ClaimButton", &root->transform(), Vec2(700, 190),
                                                       Vec2(0, CardY - CardSize.y * 0.5f - 40), Theme::Go,
                                                       Theme::GoShade, Icons::VideoBadge(), "CLAIM x4", 88);
    ui->claimButton = RefOf(claim.button);
    ui->noThanksButton = RefOf(ScreenParts::TextControl("NoThanks", &root->transform(), Vec2(520, Theme::TouchMin),
                                                        Vec2(0, CardY - CardSize.y * 0.5f - 220), "No thanks"));
    ui->clearBonusCoinEffect = RefOf(ClearBonusCoinEffect::Create(&root->transform()));
    // The coins burst out of the clear bonus's coin icon.
    ui->clearBonusCoinEffect->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(80, CardY + ClearBonusY));
    // Without a target the flights still run, toward a fixed point, and no counter holds the
    // amount back.
    if (target) ui->clearBonusCoinEffect->target = RefOf(target);
    // Created after the other elements, so the dialog is drawn over them.
    ui->newSkinDialog = RefOf(NewPlayerSkinDialog::Create(&root->transform()));

    // The handlers keep plain pointers to members of this component, so they must not be called
    // once it is gone; both controls sit under its own object.
    Subject<Unit>* claims = &ui->claimClicks_;
    claim.button->onClick.Add([claims] { claims->OnNext(Unit{}); });
    Subject<Unit>* no = &ui->noThanksClicks_;
    PointerEvents::Of(ui->noThanksButton->gameObject()).onPointerClick.Add([no](const PointerEventData&) {
        no->OnNext(Unit{});
    });
    auto* animator = root->gameObject().AddComponent<Animator>();
    animator->SetController(ControllerName);
    ui->animator = RefOf(animator);
    root->gameObject().SetActive(false);
    return ui;
}

// Completing the subjects tells subscribers that no more clicks will come.
void ClearUI::OnDestroy() {
    claimClicks_.OnCompleted();
    noThanksClicks_.OnCompleted();
}

void ClearUI::Show(int clearBonus, int phewBonus, float skinGaugeIncrement) {
    EndSequence();
    gameObject().SetActive(true);
    confetti->gameObject().SetActive(false);
    settled_ = false;
    clearBonusLabel->text = "+" + std::to_string(clearBonus);
    phewBonusLabel->text = "+" + std::to_string(phewBonus);
    // Hides the row only: phewBonus is still part of the sum that is paid and flown.
    phewBonusLabel->transform().parent()->gameObject().SetActive(ABTestUtil::Phew() == 3);
    noThanksButton->gameObject().SetActive(false);

    // The reward is the player's from now on (saved with the level when the host holds the clear's save); what
    // follows only shows it.
    const int coins = clearBonus + phewBonus;
    skinGauge->Init();  // draws the share before this clear's
    NextSkinGauge::Step gauge;
    {
        // Both bookings share one save scope, which closes before the sequence starts, so leaving
        // the screen midway loses neither.
        ProgressSave save;
        Wallet::Earn(coins);
        gauge = NextSkinGauge::AddClear(skinGaugeIncrement);
    }
    sequence_ = StartRoutine(this, ShowAsync(coins, gauge.from, gauge.to));
}

Task<> ClearUI::ShowAsync(int coins, float gaugeFrom, float gaugeTo) {
    co_await AnimatorExtensions::PlayAsync(animator.get(), ClearState);
    Punch(clearBonusLabel->transform());
    co_await ShowClearBonusAsync(coins, 1.f);
    confetti->Burst();
    if (skinGauge->shown()) co_await skinGauge->Play(gaugeFrom, gaugeTo);
    // Asked even when the gauge is not shown, and also true for a full gauge left over from an
    // earlier clear.
    if (NextSkinGauge::IsFull()) {
        const SkinType skin = NextSkinGauge::NextSkin();
        confetti->Burst();
        newSkinDialog->Show(skin);
        // Taken only after the skin has been read and offered. There is no await in between, so
        // the sequence cannot be stopped with the gauge emptied but the skin not offered.
        NextSkinGauge::TakeFull();
    }
    co_await Delay(NoThanksDelayMs);
    noThanksButton->gameObject().SetActive(true);
    settled_ = true;
}

// Turns the flight's callback into something to await. The source is shared because the flight can
// outlive a stopped coroutine and still call back. If the flight is stopped instead, the callback
// is dropped and this await never resumes.
Task<> ClearUI::ShowClearBonusAsync(int coinNum, float multiplier) {
    auto done = std::make_shared<CompletionSource<>>();
    clearBonusCoinEffect->Show(coinNum, multiplier, [done] { done->TrySetResult(); });
    co_await done->task();
}

// Leaves a running coin flight alone: the effect's next Show or its Stop ends it and makes the
// counter show the amount.
void ClearUI::EndSequence() {
    StopRoutine(sequence_);
    sequence_ = {};
    if (SkinGauge* gauge = skinGauge.get()) gauge->Stop();
}

// The sequence ends first so that nothing resumes while the parts are closed. Stopping the effect
// also drops a claim's onFinish.
void ClearUI::Hide() {
    EndSequence();
    if (ClearBonusCoinEffect* effect = clearBonusCoinEffect.get()) effect->Stop();
    if (NewPlayerSkinDialog* dialog = newSkinDialog.get()) dialog->Close();
    if (ConfettiEffect* c = confetti.get()) c->gameObject().SetActive(false);
    settled_ = false;
    gameObject().SetActive(false);
}

void ClearUI::ShowClearBonus(int coinNum, float multiplier, std::function<void()> onFinish) {
    // Uses the same rounding as the flight, so the counter holds back exactly what was booked: 50
    // coins at 3 give 150 in both places.
    Wallet::Earn(ClearBonusCoinEffect::AmountFor(coinNum, multiplier));
    // Must come before the new flight, which completes a running one: its callback would wake the
    // old sequence and play confetti and gauge during the claim.
    EndSequence();
    clearBonusCoinEffect->Show(coinNum, multiplier, std::move(onFinish));
}

}  // namespace qs
