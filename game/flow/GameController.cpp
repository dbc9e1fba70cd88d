/*
 * Drives one game scene from loading a stage to its clear or the player's death. Start subscribes
 * to the streams of the UI hub and the stage; a handler either acts at once or starts a coroutine
 * that waits, then moves on or opens a screen. Load is the common way back to the start screen: it
 * reads the level from LevelProgress or bonusType and the stage from curStage_, so a handler sets
 * those before calling it. Video callbacks hold a Ref to the controller and check it first,
 * because the scene can end while a video plays.
 */
#include "game/flow/GameController.h"

#include <algorithm>
#include <string>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/rx/Rx.h"
#include "game/audio/GameSound.h"
#include "game/common/EventSystemManager.h"
#include "game/core/IStageController.h"
#include "game/data/GameSettings.h"
#include "game/meta/offer/NewEnemySkinUtil.h"
#include "game/meta/offer/NewWeaponUtil.h"
#include "game/persistence/SaveData.h"
#include "game/progress/Inventory.h"
#include "game/progress/PowerUps.h"
#include "game/progress/LevelProgress.h"
#include "game/progress/ProgressSave.h"
#include "game/progress/Wallet.h"
#include "game/services/ABTestUtil.h"
#include "game/services/AdUtil.h"
#include "game/services/AnalyticsUtil.h"
#include "game/services/HapticUtil.h"
#include "game/ui/UiController.h"
#include "platform/native/NativeUtils.h"

namespace qs {

BonusLevelType GameController::bonusType = BonusLevelType::None;
bool GameController::isBonusLevelRewarded = false;

namespace {
// A function-local static is built on first use, so the slot does not depend on the order in which
// globals are initialised.
Ref<GameController>& CurrentController() {
    static Ref<GameController> current;
    return current;
}
}  // namespace

void GameController::ResetStatic() {
    bonusType = BonusLevelType::None;
    isBonusLevelRewarded = false;
}

GameController* GameController::Current() { return CurrentController().get(); }

void GameController::OnDestroy() {
    // The slot is emptied only when it still names this controller. If another one has woken up in
    // the meantime, the slot is already its own and has to stay.
    if (CurrentController().get() == this) CurrentController() = {};
#if QS_PLAYABLE
    sliceEnd_.OnCompleted();
#endif
}

void GameController::Awake() { CurrentController() = RefOf(this); }

void GameController::Start() {
    // The one check of both pointers for the subscribed handlers. They use stageCtrl and uiCtrl
    // without testing them, which holds because nothing is subscribed when either is missing here.
    if (!stageCtrl || !uiCtrl) {
        Debug::LogError("GameController: the scene has no stage controller or UI hub; nothing is played");
        return;
    }
    // StartAt does not subscribe, so this has to run even when play has already begun through it.
    Subscribe();
    // After StartAt a stage is loaded and running; Load would load it again and put the start
    // screen over it.
    if (!jumped_) Load();
}

void GameController::Subscribe() {
    UiController& ui = *uiCtrl;
    IStageController& stage = *stageCtrl;
    Ref<GameController> self = RefOf(this);
    // Every handler runs only while this controller lives; the subscriptions end with it.
    auto with = [self](auto act) {
        // The returned closure owns its copies of self and act, so it stays valid after Subscribe
        // has returned.
        return [self, act] {
            if (GameController* c = self.get()) act(*c);
        };
    };
    // Wraps a member function without arguments. It captures with by reference, which is enough
    // because bind itself is used only inside Subscribe; the closure it returns holds copies.
    auto bind = [&with](void (GameController::*handler)()) {
        return with([handler](GameController& c) { (c.*handler)(); });
    };
    ui.OnSwipeToStartDownAsObservable().Subscribe(bind(&GameController::GameStart)).AddTo(this);
    ui.OnBonusTapToPlayClickAsObservable().Subscribe(bind(&GameController::PlayBonusLevel)).AddTo(this);
    ui.OnBonusNoThanksClickAsObservable().Subscribe(bind(&GameController::DeclineBonusLevel)).AddTo(this);
    ui.OnShieldButtonClickAsObservable().Subscribe(bind(&GameController::TakeShield)).AddTo(this);
    ui.OnBestMoveButtonClickAsObservable().Subscribe(bind(&GameController::TakeBestMove)).AddTo(this);
    ui.OnClaimClickAsObservable().Subscribe(bind(&GameController::Claim)).AddTo(this);
    // Declining the claim needs nothing but Load: StageClear has already moved the level and
    // chosen the next bonusType before the clear screen opened.
    ui.OnClaimNoThanksClickAsObservable().Subscribe(bind(&GameController::Load)).AddTo(this);
    ui.OnReviveByCoinClickAsObservable().Subscribe(with([](GameController& c) { c.Revive(false); })).AddTo(this);
    ui.OnReviveByFreeClickAsObservable().Subscribe(with([](GameController& c) { c.Revive(true); })).AddTo(this);
    ui.OnSkipByCoinClickAsObservable().Subscribe(with([](GameController& c) { c.SkipLevel(false); })).AddTo(this);
    ui.OnSkipByFreeClickAsObservable().Subscribe(with([](GameController& c) { c.SkipLevel(true); })).AddTo(this);
    ui.OnContinueNoThanksClickAsObservable().Subscribe(bind(&GameController::DeclineContinue)).AddTo(this);
    ui.OnShootTapClickAsObservable().Subscribe(with([](GameController& c) { c.stageCtrl->Shoot(); })).AddTo(this);

    stage.OnPlayerHitCoinAsObservable()
        .Subscribe(with([](GameController& c) { c.uiCtrl->ShowCoinGetMessage(); }))
        .AddTo(this);
    stage.OnPlayerBreakShieldAsObservable().Subscribe([] { PowerUps::BreakShield(); }).AddTo(this);
    // Dodges are gathered into windows of 200 / 1000.f = 0.2 seconds, so several in quick
    // succession give one reaction instead of one each.
    stage.OnPlayerAvoidAsObservable()
        .Buffer(PhewWindowMs / 1000.f)
        .Subscribe([self](const std::vector<bool>& window) {
            if (GameController* c = self.get()) c->OnPhewWindow(window);
        })
        .AddTo(this);
    stage.OnPlayerAvoidAllAsObservable()
        .Delay(ShootTapDelayMs / 1000.f)
        .Subscribe(with([](GameController& c) { c.uiCtrl->ShowShootTap(); }))
        .AddTo(this);
    stage.OnStageClearAsObservable()
        .Subscribe(with([](GameController& c) { StartRoutine(&c, c.StageClear()); }))
        .AddTo(this);
    stage.OnGameOverAsObservable()
        .Subscribe(with([](GameController& c) { StartRoutine(&c, c.GameOver()); }))
        .AddTo(this);
}

// Looks up the level and stage before changing anything, so a false result leaves the progress and
// the static bonus state as they were. StartAt(5, 2, None) makes 5 the current level and plays its
// stage 2; with a bonus type the saved level stays and curStage_ is 1.
bool GameController::StartAt(int32_t level, int32_t stage, BonusLevelType bonus) {
    const LevelData* levelData = GetLevelData(bonus, level);
    const StageData* stageData = levelData ? levelData->GetStage(stage) : nullptr;
    if (!stageData || !stageCtrl || !uiCtrl) {
        Debug::LogError("Stage [" + std::to_string(SaveData::LevelStage(level, stage)) + "] not found !!!");
        return false;
    }
    if (bonus == BonusLevelType::None) LevelProgress::MoveTo(level);
    bonusType = bonus;
    // A bonus level reached this way counts as paid for, as if its video had been watched.
    isBonusLevelRewarded = bonus != BonusLevelType::None;
    curStage_ = bonus == BonusLevelType::None ? stage : 1;
    jumped_ = true;
    // A bonus level's stage is normally drawn at random; the one asked for is played.
    stageCtrl->Load(*levelData, *stageData, bonusType);
    InitUI();
    stagePhewBonus_ = 0;
    totalPhewBonus_ = 0;
    // InitUI has just opened the start screen; GameStart hides it again and sets the stage going.
    GameStart();
    return true;
}

// Prepares curStage_ and waits on the start screen. The escape bonus of the unfinished stage is
// dropped, while the level's total survives unless the level begins again: a revive on stage 3
// keeps what stages 1 and 2 earned.
void GameController::Load() {
    LoadStage();
    InitUI();
    stagePhewBonus_ = 0;
    if (curStage_ == 1) totalPhewBonus_ = 0;
}

bool GameController::LoadStage() {
    // This comes before both lookups because they read LevelProgress::Current(). A bonus level
    // does not come from the table, so the saved level is left alone then.
    if (!isBonusLevel()) BringSavedLevelIntoTable();
    const LevelData* level = GetCurrentLevelData();
    const StageData* stage = GetCurrentStageData();
    if (!level || !stage) {
        Debug::LogError("Stage [" + std::to_string(SaveData::GetLevelStage(curStage_)) + "] not found !!!");
        return false;
    }
    stageCtrl->Load(*level, *stage, bonusType);
    return true;
}

// A saved level the table does not have (a tampered save, or a shorter table chosen by the A/B value) would
// stand the player in an empty arena for ever; it is brought into the table by the game's own loop rule, once.
void GameController::BringSavedLevelIntoTable() {
    const LevelMaster* master = GetLevelMaster();
    if (!master) return;
    const int32_t saved = LevelProgress::Current();
    const int32_t level = master->PlayableLevel(saved, LoopStartLevel);
    // An unchanged level needs neither a warning nor a write. A result below 1 is no level to move
    // to, so the saved one is kept.
    if (level == saved || level < 1) return;
    Debug::LogWarning("GameController: the saved level " + std::to_string(saved) + " is not in the level table (1-" +
                      std::to_string(master->LevelNum()) + "); level " + std::to_string(level) + " is played");
    LevelProgress::MoveTo(level);
}

// The table is picked by the A/B value on each call and not cached here; without a pack the result
// is null.
const LevelMaster* GameController::GetLevelMaster() const {
    return levelMasterPack ? levelMasterPack->Get(ABTestUtil::Levels()) : nullptr;
}

const LevelData* GameController::GetLevelData(BonusLevelType bonus, int32_t level) const {
    // The two bonus types ignore the level number and point into their own master; None leaves the
    // switch for the table lookup below.
    switch (bonus) {
        case BonusLevelType::Normal: return bonusLevelMaster ? &bonusLevelMaster->BonusLevel : nullptr;
        case BonusLevelType::Hard: return hardBonusMaster ? &hardBonusMaster->BonusLevel : nullptr;
        case BonusLevelType::None: break;
    }
    const LevelMaster* master = GetLevelMaster();
    return master ? master->GetLevel(level) : nullptr;
}

const LevelData* GameController::GetCurrentLevelData() const {
    return GetLevelData(bonusType, LevelProgress::Current());
}

// For a bonus level each call draws a stage at random, so two calls can give different stages.
// Call it once per load and keep the pointer.
const StageData* GameController::GetCurrentStageData() const {
    const LevelData* level = GetCurrentLevelData();
    if (!level) return nullptr;
    int32_t stage = curStage_;
    if (isBonusLevel()) {
        if (level->StageNum() < 1) return nullptr;
        // The upper bound is one past the last stage: with 3 stages the call is RangeInt(1, 4), a
        // draw among 1 to 3.
        stage = Random::RangeInt(1, level->StageNum() + 1);
    }
    return level->GetStage(stage);
}

// Redraws the start screen without touching the stage or the bonuses, so the power-up handlers can
// call it again after a grant. A missing level is shown as a gauge of one stage.
void GameController::InitUI() {
    UiController& ui = *uiCtrl;
    ui.HideConfetti();
    ui.HideClear();
    const LevelData* level = GetCurrentLevelData();
    const int stageNum = isBonusLevel() ? 1 : (level ? level->StageNum() : 1);
    ui.InitProgressGauge(LevelProgress::Current(), curStage_, stageNum);
    ui.ShowGameStart(curStage_ == 1, bonusType, isBonusLevelRewarded);
}

// Reached from the swipe, from StartAt and from StageClear when the next stage starts by itself.
// Bonus levels are left out of the start statistics.
void GameController::GameStart() {
    if (!isBonusLevel()) AnalyticsUtil::LogStartLevel(curStage_);
    uiCtrl->HideGameStart();
    uiCtrl->HideConfetti();  // the last clear's is over once the next dodge begins
    stageCtrl->GameStart(bonusType == BonusLevelType::Hard);
}

void GameController::OnPhewWindow(const std::vector<bool>& window) {
    // A window can close without a dodge, or after the player has died; neither earns praise or
    // coins.
    if (window.empty() || !stageCtrl->isPlayerAlive()) return;
    bool phew = false;
    // One close escape is enough to mark the window, and more of them add nothing: {false, true,
    // true} counts once.
    for (bool close : window) phew = phew || close;
    const int level = ABTestUtil::Phew();
    // The A/B value sets the strength of the reaction. Below 1 there is no vibration, at 1 it is
    // light, from 2 a close escape gives a medium one, and at exactly 3 it also adds 10 coins per
    // window.
    if (level >= 1) {
        if (phew && level >= 2) {
            HapticUtil::ImpactMedium();
            if (level == 3) stagePhewBonus_ += PhewBonusCoin;
        } else {
            HapticUtil::ImpactLight();
        }
    }
    uiCtrl->ShowPraiseMessage(phew && level >= 2);
}

Task<> GameController::StageClear() {
    const LevelData* levelData = GetCurrentLevelData();
    if (!levelData) co_return;
    // In a level of 3 stages this is false on stages 1 and 2 and true on 3. A bonus level ends
    // after a single stage, however many it has to draw from.
    const bool levelClear = curStage_ >= levelData->StageNum() || isBonusLevel();
    if (!isBonusLevel()) {
        const LevelMaster* master = GetLevelMaster();
        const bool allLevelClear = levelClear && master && LevelProgress::Current() >= master->LevelNum();
        AnalyticsUtil::LogAchieveLevel(curStage_, levelClear, allLevelClear);
    }
    uiCtrl->HideShootTap();
    uiCtrl->ShowConfetti();
    co_await Delay(StageClearWaitMs);

    // From here on curStage_ names the stage to come, which is why the code below uses curStage_ -
    // 1 for the cleared one. Clearing stage 1 of 3 gives 2; clearing 3 of 3 gives 1.
    curStage_ = levelClear ? 1 : curStage_ + 1;
    // A nonzero A/B value replaces the level's own clear bonus, except in a bonus level, which
    // pays its own.
    clearBonus_ = ABTestUtil::ClearBonus() != 0 && !isBonusLevel() ? ABTestUtil::ClearBonus() : levelData->ClearBonus;
    // Escape coins join the total only on a clear: 30 from earlier stages and 20 from this one
    // make 50. After a death Load discards the stage's share.
    totalPhewBonus_ += stagePhewBonus_;
    stagePhewBonus_ = 0;

#if QS_PLAYABLE
    // The ad ends with its level: no next level, clear screen or review prompt.
    if (levelClear) {
        GameSound::Play(GameSound::LevelClear);
        // Returning here skips the block at the end, so neither the stored level nor bonusType
        // changes.
        sliceEnd_.OnNext(true);
        co_return;
    }
    // Nor the offers between stages, which lead to videos and the shop.
    constexpr bool offers = false;
#else
    constexpr bool offers = true;
#endif
    if (!levelClear) {
        const int32_t cleared = curStage_ - 1;
        // The offers flag stands first, so Check is not even called in the playable build. The
        // coroutine then waits for each dialog to close, which keeps the two dialogs and the stage
        // transition from overlapping.
        if (offers && NewWeaponUtil::Check(cleared)) {
            uiCtrl->ShowNewWeaponDialog();
            co_await FirstAsync(uiCtrl->OnNewWeaponDialogCloseAsObservable());
        }
        if (offers && NewEnemySkinUtil::Check(cleared)) {
            // Read once, so the dialog and the video offer name the same skin.
            const SkinType skin = Inventory::NextEnemySkin();
            uiCtrl->ShowNewEnemySkinDialog(skin);
            Inventory::OfferForVideo(Item::EnemySkin(skin));
            co_await FirstAsync(uiCtrl->OnNewEnemySkinDialogCloseAsObservable());
        }
        uiCtrl->PlayProgressGauge(curStage_);
        // A bonus level always counts as levelClear, so this call returns stage curStage_ of the
        // level and not a random one. The stage has to be loaded before GoNextStage is awaited.
        if (const StageData* next = GetCurrentStageData()) {
            stageCtrl->Load(*levelData, *next, bonusType);
        } else {
            Debug::LogError("Stage [" + std::to_string(SaveData::GetLevelStage(curStage_)) + "] not found !!!");
            co_return;
        }
        co_await stageCtrl->GoNextStage();
        if (ABTestUtil::AutoStart() == 1) {
            GameStart();
        } else {
            uiCtrl->ShowGameStart(false, bonusType, isBonusLevelRewarded);
        }
        co_return;
    }

    // Kept because MoveTo below changes Current(), while the choice of a bonus level and the
    // rating prompt depend on the level just cleared.
    const int32_t clearedLevel = LevelProgress::Current();
    {
        // The clear screen books its reward as it opens; one save stores it with the level, so a game closed during
        // the screen's show never keeps the level without its bonus and gauge step.
        ProgressSave save;
        // After a bonus level the stored level is already the one that is due, so it is not moved
        // again.
        if (!isBonusLevel()) LevelProgress::MoveTo(GetNextLevel());
        curStage_ = 1;
        PowerUps::EndBestMove();
        // GetNextBonusLevelType reads the old bonusType to see whether a bonus level has just
        // ended, so nothing may reset it before this line.
        bonusType = GetNextBonusLevelType(clearedLevel);
        isBonusLevelRewarded = false;
        GameSound::Play(GameSound::LevelClear);
        uiCtrl->ShowClear(clearBonus_, totalPhewBonus_, float(ABTestUtil::SkinGaugeIncrement()) * 0.01f);
    }
    if (clearedLevel == ReviewDialogLevel) ShowReviewDialog();
}

Task<> GameController::GameOver() {
    AnalyticsUtil::LogGameOver(curStage_);
    co_await Delay(GameOverWaitMs);
    co_await uiCtrl->ShowGameOver();
#if QS_PLAYABLE
    // No continue screen (its revive and skip are videos or coins of a saved game): the ad's end card.
    sliceEnd_.OnNext(false);
    co_return;
#endif
    // Past stage 1, or in a bonus level, the player is offered a way on. A death on stage 1 of an
    // ordinary level goes straight back to its start screen.
    if (curStage_ != 1 || isBonusLevel()) {
        uiCtrl->ShowContinue();
    } else {
        PowerUps::EndBestMove();
        Load();
    }
}

#if QS_PLAYABLE
void GameController::Retry() {
    PowerUps::EndBestMove();
    Load();
}
#endif

// The callback captures a Ref and not this, since the controller may be gone when the video ends.
// A video that fails or is not rewarded changes nothing here.
void GameController::ShowVideoForReward(const char* placement, std::function<void(GameController&)> reward) {
    Ref<GameController> self = RefOf(this);
    AdUtil::ShowRewardBasedVideo(placement, [self, reward = std::move(reward)](bool shown, bool rewarded) {
        if (GameController* c = self.get(); c && shown && rewarded) reward(*c);
    });
}

// The clear screen has booked the reward once already, so the claim adds the remaining three
// shares. With a clear bonus of 50 and escape coins of 20, the base is 70, the claim adds 210 and
// the player has 280 in all.
void GameController::Claim() {
    ShowVideoForReward(AdPlacement::ClearX4Claim, [](GameController& c) {
        if (!c.uiCtrl->clearShown()) return;  // the screen went while the video played: nothing to claim from
        EventSystemManager::SetEnabled(false);
        Ref<GameController> self = RefOf(&c);
        c.uiCtrl->ShowClearBonus(c.clearBonus_ + c.totalPhewBonus_, float(ClearBonusMultiplier - 1), [self] {
            // Input comes back before the controller is checked; the other way round, a scene that
            // ended during the show would leave input disabled.
            EventSystemManager::SetEnabled(true);
            if (GameController* g = self.get()) g->Load();
        });
    });
}

// Continues on the stage where the player died, paid for by a video or by coins. Both ways keep
// curStage_, so Load brings the same stage back.
void GameController::Revive(bool free) {
    AnalyticsUtil::LogContinue(curStage_);
    if (free) {
        // Remembers whether the countdown was really stopped, so that a failed video restarts only
        // what this call halted.
        const bool stopped = AdUtil::IsRewardBasedVideoLoaded();
        if (stopped) uiCtrl->StopContinueCountDown();
        Ref<GameController> self = RefOf(this);
        AdUtil::ShowRewardBasedVideo(AdPlacement::ReviveFree, [self, stopped](bool shown, bool rewarded) {
            GameController* c = self.get();
            if (!c) return;
            // A video that failed to play would leave the countdown frozen and the decline hidden for good: it
            // starts again.
            if (!shown && stopped) c->uiCtrl->ShowContinue();
            if (!shown) return;
            c->uiCtrl->HideContinue();
            if (rewarded) {
                PowerUps::Revive(ABTestUtil::Shield() == 2);
            } else {
                // The video was shown but not watched to its reward: the level starts over from
                // stage 1.
                c->curStage_ = 1;
            }
            c->Load();
        });
        return;
    }
    ProgressSave save;                                        // paid and revived in one save
    // Paying comes before HideContinue, so a refused payment leaves the screen and its other
    // choices open.
    if (!Wallet::Spend(GameSettings::RevivePrice())) return;  // the screen offers it only to those who can pay
    uiCtrl->HideContinue();
    PowerUps::Revive(ABTestUtil::Shield() == 2);
    Load();
}

// Settles the price of a skip, a video or the same coin price as a revive, and leaves the move
// itself to the overload without arguments. A video shown without a reward sends the player back
// to stage 1.
void GameController::SkipLevel(bool free) {
    if (free) {
        Ref<GameController> self = RefOf(this);
        AdUtil::ShowRewardBasedVideo(AdPlacement::SkipFree, [self](bool shown, bool rewarded) {
            GameController* c = self.get();
            if (!c || !shown) return;
            c->uiCtrl->HideContinue();
            if (rewarded) {
                c->SkipLevel();
            } else {
                c->curStage_ = 1;
                c->Load();
            }
        });
        return;
    }
    ProgressSave save;                                        // paid and skipped in one save
    if (!Wallet::Spend(GameSettings::RevivePrice())) return;  // the screen offers it only to those who can pay
    uiCtrl->HideContinue();
    SkipLevel();
}

// Makes the move without asking for payment, so callers settle that first.
void GameController::SkipLevel() {
    if (isBonusLevel()) {
        // A bonus level is extra: skipping it ends it and goes on to the level that was due, already stored.
        bonusType = BonusLevelType::None;
        isBonusLevelRewarded = false;
    } else {
        ProgressSave save;  // with the coins paid for it, when they were
        LevelProgress::MoveTo(GetNextLevel());
    }
    curStage_ = 1;
    Load();
}

// Gives up the run: the stored level starts over at stage 1. bonusType is cleared before Load,
// which would otherwise load the bonus level again.
void GameController::DeclineContinue() {
    uiCtrl->HideContinue();
    curStage_ = 1;
    PowerUps::EndBestMove();
    bonusType = BonusLevelType::None;
    isBonusLevelRewarded = false;
    Load();
}

// Does not start play: after the video the start screen opens again with the level marked as
// rewarded, and the next swipe starts it.
void GameController::PlayBonusLevel() {
    const char* placement = bonusType == BonusLevelType::Normal ? AdPlacement::BonusStart : AdPlacement::HardBonusStart;
    ShowVideoForReward(placement, [](GameController& c) {
        isBonusLevelRewarded = true;
        c.uiCtrl->ShowGameStart(c.curStage_ == 1, bonusType, true);
    });
}

// With bonusType cleared, Load falls back to the stored level, which was moved on when the last
// level was cleared.
void GameController::DeclineBonusLevel() {
    bonusType = BonusLevelType::None;
    Load();
}

void GameController::TakeShield() {
    ShowVideoForReward(AdPlacement::GameShield, [](GameController& c) {
        PowerUps::GrantShield();
        // The stage behind the start screen is already loaded, so it is told of the shield
        // directly as well as PowerUps.
        c.stageCtrl->AddShield();
        c.InitUI();
    });
}

void GameController::TakeBestMove() {
    ShowVideoForReward(AdPlacement::GameBestMove, [](GameController& c) {
        PowerUps::GrantBestMove();
        c.InitUI();
    });
}

void GameController::ShowReviewDialog() {
    NativeUtils::OpenReviewDialog("", ReviewTitle, ReviewMessage, ReviewPositive, ReviewNegative, [](bool positive) {
        if (positive) NativeUtils::OpenReview("");
    });
}

int32_t GameController::GetNextLevel() const {
    const int32_t level = LevelProgress::Current();
    const LevelMaster* master = GetLevelMaster();
    // With a table of 20 levels, 19 leads to 20 and 20 leads back to 12. Without a table the
    // result is 12 too.
    return master && master->LevelNum() >= level + 1 ? level + 1 : LoopStartLevel;
}

// Picks the bonus level by the remainder of the cleared level. With an interval of 3, level 3
// gives r = 0 and can bring Normal, and level 4 gives r = 1 and can bring Hard; level 1 also gives
// 1 but is held back by the check for 2. With an interval of 1, r is 0 for every level, so Hard
// cannot come up.
BonusLevelType GameController::GetNextBonusLevelType(int32_t clearedLevel) const {
    // A bonus level is never followed directly by another.
    if (isBonusLevel()) return BonusLevelType::None;
    // The interval divides: a remote value below 1 would divide by zero, so it counts as 1.
    const int interval = std::max(1, ABTestUtil::BonusLevelInterval());
    const int r = clearedLevel % interval;
    if (r == 0 && ABTestUtil::BonusLevel() == 1) return BonusLevelType::Normal;
    if (r == 1 && ABTestUtil::HardBonus() == 1 && clearedLevel >= 2) return BonusLevelType::Hard;
    return BonusLevelType::None;
}

}  // namespace qs
