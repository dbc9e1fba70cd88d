#pragma once
// What the game controller asks of the stage: load a stage, start it, pass the shoot tap and the shield on, move
// the arena to the next stage, and the player's and the stage's events. The scene's StageController is the one
// implementation; tests drive the game flow with a scripted one.
#include "engine/async/Task.h"
#include "engine/rx/Observable.h"
#include "game/data/BonusLevelType.h"
#include "game/data/LevelData.h"

namespace qs {

class IStageController {
public:
    virtual ~IStageController() = default;

    virtual void Load(const LevelData& levelData, const StageData& stageData, BonusLevelType bonusType) = 0;
    virtual void GameStart(bool isHardBonus) = 0;
    virtual void Shoot() = 0;
    virtual void AddShield() = 0;
    // The arena's move to the stage loaded last; completes when the move has ended.
    virtual Task<> GoNextStage() = 0;
    virtual bool isPlayerAlive() const = 0;

    virtual Observable<Unit> OnPlayerHitCoinAsObservable() = 0;
    virtual Observable<Unit> OnPlayerBreakShieldAsObservable() = 0;
    // One value per escaped bullet: true for a close escape.
    virtual Observable<bool> OnPlayerAvoidAsObservable() = 0;
    virtual Observable<Unit> OnPlayerAvoidAllAsObservable() = 0;
    virtual Observable<Unit> OnStageClearAsObservable() = 0;
    virtual Observable<Unit> OnGameOverAsObservable() = 0;
};

}  // namespace qs
