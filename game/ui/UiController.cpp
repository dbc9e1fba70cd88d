/*
 * Builds the game scene's canvas with its screens and widgets, then passes the game controller's
 * calls down to them and hands their event streams back up. Create fills the fields and registers
 * the hub for Current; the forwarding methods rely on those fields being filled, while the queries
 * about what is shown accept an empty one. The hub's own state is small: the subject for shoot
 * taps, and a flag that play has begun, which ScreenName reads.
 */
#include "game/ui/UiController.h"

#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "game/ui/ClearUI.h"
#include "game/ui/CoinUI.h"
#include "game/ui/ConfettiEffect.h"
#include "game/ui/ContinueUI.h"
#include "game/ui/GameOverBanner.h"
#include "game/ui/GameStartUI.h"
#include "game/ui/PraiseMessageManager.h"
#include "game/ui/ProgressGauge.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/SlowMotionCue.h"
#include "game/ui/TutorialHand.h"
#include "game/ui/dialogs/NewSkinDialog.h"
#include "game/ui/dialogs/NewWeaponDialog.h"
#include "game/ui/dialogs/SkinGauge.h"

namespace qs {

namespace {
constexpr int CanvasSortingOrder = 10;  // over the world, under the ad overlay and the no-video message

// One entry for the whole program, held as a Ref so that it doesn't own the hub.
Ref<UiController>& CurrentHub() {
    static Ref<UiController> current;
    return current;
}

// An empty reference counts as not shown, and so does an object whose parent is inactive.
template <class C>
bool Shown(const Ref<C>& c) {
    C* p = c.get();
    return p && p->gameObject().activeInHierarchy();
}
}  // namespace

// The order of creation is the drawing order, so moving a line here changes what covers what.
// ClearUI also takes the coin counter, which has to exist before it.
UiController* UiController::Create() {
    GameObject* root = GameObject::Create(ObjectName);
    root->AddComponent<Canvas>()->sortingOrder = CanvasSortingOrder;
    auto* ui = root->AddComponent<UiController>();
    Transform* t = &root->transform();

    // Drawn in this order, later on top: the shoot control under everything, the HUD, the screens, the dialogs.
    RectTransform* tap = ScreenParts::Stretched("ShootTap", t);
    tap->gameObject().AddComponent<ClickableGraphic>();
    ui->shootTap = RefOf(tap->gameObject().AddComponent<Button>());
    // The subject is a member of the hub, so the click handler's pointer to it is good only as
    // long as the hub lives.
    Subject<Unit>* clicks = &ui->shootTapClicks_;
    ui->shootTap->onClick.Add([clicks] { clicks->OnNext(Unit{}); });
    // Switched off before the tutorial is added: ShootTapTutorial needs an inactive control to
    // catch its first showing, and it needs the Button added above.
    tap->gameObject().SetActive(false);
    ShootTapTutorial::AddTo(tap->gameObject());
    SlowMotionCue::Create(t);  // over the arena, under the HUD

    ui->confetti = RefOf(ConfettiEffect::Create(t));
    ui->progressGauge = RefOf(ProgressGauge::Create(t));
    ui->coinUI = RefOf(CoinUI::Create(t));
    ui->praiseMgr = RefOf(PraiseMessageManager::Create(t));
    ui->gameStartUI = RefOf(GameStartUI::Create(t));
    ui->clearUI = RefOf(ClearUI::Create(t, ui->coinUI.get()));
    // The counter the clear bonus flies to stays lit over the clear screen's scrim.
    ui->coinUI->transform().SetAsLastSibling();
    ui->gameover = RefOf(GameOverBanner::Create(t));
    ui->continueUI = RefOf(ContinueUI::Create(t));
    ui->newWeaponDialog = RefOf(NewWeaponDialog::Create(t));
    ui->newEnemySkinDialog = RefOf(NewEnemySkinDialog::Create(t));
    // Registered last, when the fields are filled, so Current doesn't give out a half-built hub. A
    // second Create takes the entry over.
    CurrentHub() = RefOf(ui);
    return ui;
}

UiController* UiController::Current() { return CurrentHub().get(); }

void UiController::OnDestroy() {
    // Ends the stream for whoever still listens to shoot taps. The other streams belong to their
    // screens and aren't completed here.
    shootTapClicks_.OnCompleted();
    // Clears the entry only if it is still this hub's. If a new scene's hub was created before the
    // old one is destroyed, the new one stays registered.
    if (CurrentHub().get() == this) CurrentHub() = {};
}

void UiController::ShowGameStart(bool isFirstStage, BonusLevelType bonusType, bool isBonusLevelRewarded) {
    // A burst left from the stage before must not play on over the start screen.
    HideConfetti();
    gameStartUI->Show(isFirstStage, bonusType, isBonusLevelRewarded);
}
void UiController::HideGameStart() {
    gameStartUI->Hide();
    // Nothing in the hub sets this back, so from the first call on ScreenName answers "play"
    // instead of an empty name when no screen is up.
    playBegun_ = true;
}
void UiController::ShowClear(int coinNum, int phewBonus, float skinGaugeIncrement) {
    clearUI->Show(coinNum, phewBonus, skinGaugeIncrement);
}
void UiController::HideClear() { clearUI->Hide(); }
bool UiController::clearShown() const { return clearUI && clearUI->gameObject().activeInHierarchy(); }
void UiController::ShowClearBonus(int coinNum, float multiplier, std::function<void()> onFinish) {
    clearUI->ShowClearBonus(coinNum, multiplier, std::move(onFinish));
}
// The banner's task goes straight to the caller, who can await it to go on after the game-over
// display.
Task<> UiController::ShowGameOver() { return GameOverBanner::Show(gameover.get()); }
void UiController::ShowContinue() {
    continueUI->gameObject().SetActive(true);
    continueUI->StartCountDown();
}
void UiController::StopContinueCountDown() { continueUI->StopCountDown(); }
void UiController::HideContinue() { continueUI->gameObject().SetActive(false); }
void UiController::ShowCoinGetMessage() { praiseMgr->ShowCoinMessage(); }
void UiController::ShowPraiseMessage(bool phew) { praiseMgr->Show(phew); }
// Activating the control also enables its ShootTapTutorial, which decides there whether the hint
// appears. A call while the control is already active changes nothing.
void UiController::ShowShootTap() { shootTap->gameObject().SetActive(true); }
void UiController::HideShootTap() { shootTap->gameObject().SetActive(false); }
void UiController::InitProgressGauge(int level, int stage, int stageNum) {
    progressGauge->Init(level, stage, stageNum);
}
void UiController::PlayProgressGauge(int stage) { progressGauge->Play(stage); }
void UiController::ShowConfetti() { confetti->Burst(); }
void UiController::HideConfetti() { confetti->gameObject().SetActive(false); }
void UiController::ShowNewWeaponDialog() { newWeaponDialog->Show(); }
void UiController::ShowNewEnemySkinDialog(SkinType type) { newEnemySkinDialog->Show(type); }

// This and the getters below return the screen's own stream, so a subscriber is tied to that
// screen and not to the hub. Only the shoot taps pass through a subject kept here.
Observable<Unit> UiController::OnSwipeToStartDownAsObservable() const {
    return gameStartUI->OnSwipeToStartDownAsObservable();
}
Observable<Unit> UiController::OnBonusTapToPlayClickAsObservable() const {
    return gameStartUI->OnTapToPlayClickAsObservable();
}
Observable<Unit> UiController::OnBonusNoThanksClickAsObservable() const {
    return gameStartUI->OnNoThanksClickAsObservable();
}
Observable<Unit> UiController::OnShieldButtonClickAsObservable() const {
    return gameStartUI->OnShieldButtonClickAsObservable();
}
Observable<Unit> UiController::OnBestMoveButtonClickAsObservable() const {
    return gameStartUI->OnBestMoveButtonClickAsObservable();
}
Observable<Unit> UiController::OnClaimClickAsObservable() const { return clearUI->OnClaimClickAsObservable(); }
Observable<Unit> UiController::OnClaimNoThanksClickAsObservable() const {
    return clearUI->OnNoThanksClickAsObservable();
}
Observable<Unit> UiController::OnReviveByCoinClickAsObservable() const {
    return continueUI->OnReviveByCoinClickAsObservable();
}
Observable<Unit> UiController::OnReviveByFreeClickAsObservable() const {
    return continueUI->OnReviveByFreeClickAsObservable();
}
Observable<Unit> UiController::OnSkipByCoinClickAsObservable() const {
    return continueUI->OnSkipByCoinClickAsObservable();
}
Observable<Unit> UiController::OnSkipByFreeClickAsObservable() const {
    return continueUI->OnSkipByFreeClickAsObservable();
}
Observable<Unit> UiController::OnContinueNoThanksClickAsObservable() const {
    return continueUI->OnNoThanksClickAsObservable();
}
Observable<Unit> UiController::OnNewWeaponDialogCloseAsObservable() const {
    return newWeaponDialog->OnCloseAsObservable();
}
Observable<Unit> UiController::OnNewEnemySkinDialogCloseAsObservable() const {
    return newEnemySkinDialog->OnCloseAsObservable();
}

bool UiController::shootTapShown() const { return Shown(shootTap); }

// The first match wins, so the order matters where several are active at once. With the skin
// dialog open on the clear screen both are active, and the dialog has to be asked first or the
// answer would be "clear". The names are string literals, so the returned view stays valid after
// the hub is gone.
std::string_view UiController::ScreenName() const {
    if (Shown(newWeaponDialog)) return "weapon_dialog";
    if (Shown(newEnemySkinDialog)) return "enemy_skin_dialog";
    // The dialog is reached through the clear screen, so that reference is tested before its field
    // is read.
    if (clearUI && Shown(clearUI->newSkinDialog)) return "skin_dialog";
    if (Shown(continueUI)) return "continue";
    if (gameover && gameover->gameObject().activeInHierarchy()) return "gameover";
    if (Shown(clearUI)) return "clear";
    if (Shown(gameStartUI)) return "start";
    // Asked last because the control lies under the other screens: it is named only when none of
    // them is up.
    if (Shown(shootTap)) return "shoot";
    return playBegun_ ? "play" : "";
}

}  // namespace qs
