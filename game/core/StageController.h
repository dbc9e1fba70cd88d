#pragma once
// Runs one stage at a time: clears away the previous one, puts up the level's background, spawns the stage's
// enemies through the EnemyLoader, prepares the player, starts play, and reports the clear (every enemy dead or
// gone, the player alive, the dropped coins sent to the counter) and the player's death. Its own object is the
// moving root of the arena: the background and the enemy loader are children of it, the player and the camera
// are not, so the stage move slides a freshly loaded stage in while the player runs on the spot.
//
// The flow above it (which stage, when to start, what a clear or a death leads to) talks to the player only
// through this controller: it re-exports the player's streams under its own names.
//
//   stageCtrl->Load(level, *level.GetStage(2), BonusLevelType::None);
//   co_await stageCtrl->GoNextStage();
//   stageCtrl->GameStart(false);
#include <cstdint>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Object.h"
#include "engine/rx/Rx.h"
#include "game/core/IStageController.h"
#include "game/data/BonusLevelType.h"
#include "game/data/LevelData.h"

namespace qs {

class EnemyController;
class EnemyDropCoinManager;
class EnemyLoader;
class HitStop;
class MeshRenderer;
class PlayerController;
class StageBackgroundLoader;

class StageController : public Component, public IStageController {
public:
    // Where the stage move puts the arena before sliding it back to the origin.
    static constexpr Vec3 StageMoveFrom{0, 0, 50};

    // Set in the scene.
    Ref<PlayerController> player;  // also the bullet target of every enemy
    Ref<EnemyLoader> enemyLoader;
    Ref<EnemyDropCoinManager> dropMgr;
    // The ground leading up to the arena, a child of it: under the running player while the arena slides in,
    // hidden under the set piece's floor once it is home. Tinted in the level's floor colour at every load.
    Ref<MeshRenderer> runway;
    // Played when an enemy is killed (not when one runs away); none in a scene without it.
    Ref<HitStop> hitStop;

    // Replaces the previous stage (its enemies and stray enemy bullets go), puts up the level's background,
    // spawns the stage's enemies at their entry places, arms the clear watch and prepares the player. The records
    // must outlive the stage (they are the level tables' own).
    void Load(const LevelData& levelData, const StageData& stageData, BonusLevelType bonusType) override;
    // Play begins: the player's dodge, then every enemy in spawn order.
    void GameStart(bool isHardBonus) override;
    void Shoot() override;
    void AddShield() override;
    void SetBestMoveActive(bool active);
    // The arena jumps StageMoveFrom ahead and slides back to the origin in the stage-change duration, linearly,
    // while the player runs; completes when the player has stopped. Load the next stage just before.
    Task<> GoNextStage() override;

    bool isPlayerAlive() const override;
    Observable<Unit> OnPlayerHitCoinAsObservable() override;
    Observable<Unit> OnPlayerBreakShieldAsObservable() override;
    // True for a close escape.
    Observable<bool> OnPlayerAvoidAsObservable() override;
    Observable<Unit> OnPlayerAvoidAllAsObservable() override;
    // Once per cleared stage.
    Observable<Unit> OnStageClearAsObservable() override { return onStageClear_.AsObservable(); }
    Observable<Unit> OnGameOverAsObservable() override;

    // The stage in play, for the flow above, the trace and tests.
    const LevelData* levelData() const { return levelData_; }
    const StageData* stageData() const { return stageData_; }
    // 1-based within the level; 0 before the first load.
    int32_t stageNumber() const { return stageNumber_; }
    BonusLevelType bonusType() const { return bonusType_; }
    // The stage's enemies still present, in spawn order.
    std::vector<EnemyController*> enemies() const;
    int EnemiesAlive() const;
    bool moving() const { return moving_; }
    // GameStart has been called since the last load.
    bool playing() const { return playing_; }
    StageBackgroundLoader* bgLoader() const { return bgLoader_.get(); }

    // The open scene's stage controller, or null.
    static StageController* Current();

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void LoadEnemies(const StageData& stageData, int32_t stageNumber, BonusLevelType bonusType);
    void OnAllEnemiesDone();
    Task<> ReportClear();
    Task<> Move();

    Ref<StageBackgroundLoader> bgLoader_;
    std::vector<Ref<EnemyController>> enemies_;
    Subject<Unit> onStageClear_;
    Subscription stageClearDisposable_;
    const LevelData* levelData_ = nullptr;
    const StageData* stageData_ = nullptr;
    int32_t stageNumber_ = 0;
    BonusLevelType bonusType_ = BonusLevelType::None;
    bool emptyStageArmed_ = false;  // a stage without enemies is done once play starts
    bool moving_ = false;
    bool playing_ = false;
};

}  // namespace qs
