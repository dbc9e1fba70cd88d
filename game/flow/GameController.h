#pragma once
// The one controller of the game scene. It decides which level and stage are played, starts play on the swipe,
// and answers everything that ends or changes a run: a cleared stage or level, the player's death, the choices
// on the start, clear and continue screens and the rewarded videos behind them. It keeps the level progress in
// save data, pays the clear and escape bonuses through the clear screen, picks the next bonus level, offers a
// revive or a skip after a death and asks for a store rating once.
//
// It owns no gameplay object: it drives the stage (IStageController) and the UI hub (UiController) and listens
// to both. Its streams are subscribed when it starts; the pending bonus level is static and outlives the scene.
#include <cstdint>
#include <functional>

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "game/data/BonusLevelType.h"
#include "game/data/LevelData.h"

namespace qs {

class IStageController;
class UiController;

class GameController : public Component {
public:
    static constexpr int32_t LoopStartLevel = 12;       // follows the last level of the table
    static constexpr int32_t ClearBonusMultiplier = 4;  // the claim pays the reward four times in all
    static constexpr int32_t PhewBonusCoin = 10;        // per close-escape window while Phew is 3
    static constexpr int32_t ReviewDialogLevel = 2;     // the store-rating prompt follows this level's clear
    static constexpr int PhewWindowMs = 200;
    static constexpr int ShootTapDelayMs = 200;
    static constexpr int StageClearWaitMs = 1000;
    static constexpr int GameOverWaitMs = 1000;

    static constexpr const char* ReviewTitle = "Enjoying Quickstep Arena ?";
    static constexpr const char* ReviewMessage = "Take a moment and leave your feedback !";
    static constexpr const char* ReviewPositive = "Rate us";
    static constexpr const char* ReviewNegative = "Not now";

    // Set in the scene before the component starts.
    const LevelMasterPack* levelMasterPack = nullptr;
    const BonusLevelMaster* bonusLevelMaster = nullptr;
    const BonusLevelMaster* hardBonusMaster = nullptr;
    IStageController* stageCtrl = nullptr;
    Ref<UiController> uiCtrl;

    // Process-lifetime state: the level being played or offered, and whether its video has been watched.
    static BonusLevelType bonusType;
    static bool isBonusLevelRewarded;
    static bool isBonusLevel() { return bonusType != BonusLevelType::None; }
    // Back to a new process's state (tests).
    static void ResetStatic();

    // The open scene's controller, or null.
    static GameController* Current();

    int32_t curStage() const { return curStage_; }
    int32_t clearBonus() const { return clearBonus_; }
    int32_t totalPhewBonus() const { return totalPhewBonus_; }
    int32_t stagePhewBonus() const { return stagePhewBonus_; }
    // The level being played or offered: the bonus level of bonusType, else SaveData's level of the selected
    // table (null when the table lacks it).
    const LevelData* GetCurrentLevelData() const;
    const LevelMaster* GetLevelMaster() const;

    // Designers and tests jump straight into play of a stage (of that level, which becomes the saved level, or of
    // a bonus level): it is loaded and started without the start screen; afterwards the flow goes on as in any
    // level. Call before the component starts. False (logged) when the stage does not exist.
    bool StartAt(int32_t level, int32_t stage, BonusLevelType bonus);

#if QS_PLAYABLE
    // The playable ad is one level without the meta game: where the game would open the clear screen (true) or
    // go on after a death (false), it ends its slice instead, and the ad's shell takes over.
    Observable<bool> OnSliceEndAsObservable() { return sliceEnd_.AsObservable(); }
    // The ad's one "try again": the stage that was lost, from its start screen.
    void Retry();
#endif

protected:
    void Awake() override;
    void Start() override;
    void OnDestroy() override;

private:
    void Subscribe();
    void Load();
    bool LoadStage();
    void BringSavedLevelIntoTable();
    void InitUI();
    void GameStart();
    Task<> StageClear();
    Task<> GameOver();
    void Revive(bool free);
    void SkipLevel(bool free);
    void SkipLevel();
    void DeclineContinue();
    // Shows a rewarded video for the placement; reward runs only when it was shown and rewarded and this controller
    // still exists.
    void ShowVideoForReward(const char* placement, std::function<void(GameController&)> reward);
    void Claim();
    void PlayBonusLevel();
    void DeclineBonusLevel();
    void TakeShield();
    void TakeBestMove();
    void OnPhewWindow(const std::vector<bool>& window);
    void ShowReviewDialog();
    int32_t GetNextLevel() const;
    BonusLevelType GetNextBonusLevelType(int32_t clearedLevel) const;
    const StageData* GetCurrentStageData() const;
    // The bonus level of that type, else the given level of the selected table (null when missing).
    const LevelData* GetLevelData(BonusLevelType bonus, int32_t level) const;

    int32_t curStage_ = 1;
    int32_t clearBonus_ = 0;
    int32_t totalPhewBonus_ = 0;
    int32_t stagePhewBonus_ = 0;
    bool jumped_ = false;  // StartAt began play before the component started
#if QS_PLAYABLE
    Subject<bool> sliceEnd_;
#endif
};

}  // namespace qs
