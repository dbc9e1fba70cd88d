#pragma once
// The hub of the game scene's interface: the game controller reaches every screen and widget through it and
// hears every choice of the player from it. It only forwards: each screen is its own component (the start
// screen, the clear screen, the game-over banner and the continue screen, the HUD widgets, the unlock dialogs).
#include <functional>
#include <string_view>

#include "engine/anim/Animator.h"
#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Widgets.h"
#include "game/data/BonusLevelType.h"
#include "game/skin/SkinType.h"

namespace qs {

class ClearUI;
class CoinUI;
class ConfettiEffect;
class ContinueUI;
class GameStartUI;
class NewEnemySkinDialog;
class NewWeaponDialog;
class PraiseMessageManager;
class ProgressGauge;

class UiController : public Component {
public:
    static constexpr const char* ObjectName = "UI";

    Ref<GameStartUI> gameStartUI;
    Ref<ClearUI> clearUI;
    Ref<Animator> gameover;
    Ref<ContinueUI> continueUI;
    Ref<PraiseMessageManager> praiseMgr;
    Ref<Button> shootTap;
    Ref<ProgressGauge> progressGauge;
    Ref<ConfettiEffect> confetti;
    Ref<NewWeaponDialog> newWeaponDialog;
    Ref<NewEnemySkinDialog> newEnemySkinDialog;
    Ref<CoinUI> coinUI;

    // The whole interface of the game scene on a canvas of its own: every screen inactive, the HUD shown.
    static UiController* Create();
    // The open scene's hub, or null.
    static UiController* Current();

    void ShowGameStart(bool isFirstStage, BonusLevelType bonusType, bool isBonusLevelRewarded);
    void HideGameStart();
    void ShowClear(int coinNum, int phewBonus, float skinGaugeIncrement);
    void HideClear();
    bool clearShown() const;
    void ShowClearBonus(int coinNum, float multiplier, std::function<void()> onFinish);
    Task<> ShowGameOver();
    void ShowContinue();
    void StopContinueCountDown();
    void HideContinue();
    void ShowCoinGetMessage();
    void ShowPraiseMessage(bool phew);
    void ShowShootTap();
    void HideShootTap();
    void InitProgressGauge(int level, int stage, int stageNum);
    void PlayProgressGauge(int stage);
    void ShowConfetti();
    void HideConfetti();
    void ShowNewWeaponDialog();
    void ShowNewEnemySkinDialog(SkinType type);

    Observable<Unit> OnSwipeToStartDownAsObservable() const;
    Observable<Unit> OnBonusTapToPlayClickAsObservable() const;
    Observable<Unit> OnBonusNoThanksClickAsObservable() const;
    Observable<Unit> OnShieldButtonClickAsObservable() const;
    Observable<Unit> OnBestMoveButtonClickAsObservable() const;
    Observable<Unit> OnClaimClickAsObservable() const;
    Observable<Unit> OnClaimNoThanksClickAsObservable() const;
    Observable<Unit> OnReviveByCoinClickAsObservable() const;
    Observable<Unit> OnReviveByFreeClickAsObservable() const;
    Observable<Unit> OnSkipByCoinClickAsObservable() const;
    Observable<Unit> OnSkipByFreeClickAsObservable() const;
    Observable<Unit> OnContinueNoThanksClickAsObservable() const;
    Observable<Unit> OnShootTapClickAsObservable() const { return shootTapClicks_.AsObservable(); }
    Observable<Unit> OnNewWeaponDialogCloseAsObservable() const;
    Observable<Unit> OnNewEnemySkinDialogCloseAsObservable() const;

    // The screen on top, for traces and the bot: "weapon_dialog", "enemy_skin_dialog", "skin_dialog",
    // "continue", "gameover", "clear", "start", "shoot", or "play" when only the HUD is up once play has begun;
    // empty before that (the scene's first frame, before the game controller opens its first screen).
    std::string_view ScreenName() const;
    bool shootTapShown() const;

protected:
    void OnDestroy() override;

private:
    Subject<Unit> shootTapClicks_;
    bool playBegun_ = false;  // the start screen has given way to play once
};

}  // namespace qs
