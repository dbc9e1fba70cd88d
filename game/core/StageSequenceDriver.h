#pragma once
// A stand-in for the game controller until it exists: plays one level's stages one after another on the scene's
// StageController, straight from the asked stage and without a start screen (what --level, --stage and --bonus
// ask for).
//
//   StageSequenceOptions o; o.level = 5; o.stage = 2;
//   StageSequenceDriver::Setup(o);   // after the "Game" scene is built
//
// The stage loads, and startDelay later play starts. Once every enemy is done and the player lives, the shoot
// control covers the screen 0.2 s later: each tap (a click or a touch anywhere) shoots back. A bullet stopped by
// the helmet clears the saved shield. At the stage clear the control goes, and a second later the next stage is
// loaded into the arena, which slides in while the player runs; play starts again as it arrives. The clear of the
// level's last stage (or of a bonus level's one stage) ends the level: an event, and nothing more is loaded. A
// death ends the run where it happened.
#include <optional>
#include <string_view>

#include "engine/async/Async.h"
#include "engine/core/Object.h"
#include "engine/rx/Rx.h"
#include "game/core/data/BonusLevelType.h"
#include "game/core/data/LevelData.h"

namespace qs {

class StageController;

struct StageSequenceOptions {
    int level = 1;  // 1-based, in the selected level table; ignored for a bonus level
    int stage = 1;  // 1-based
    BonusLevelType bonus = BonusLevelType::None;
    float startDelay = 0.5f;  // seconds from a stage's first load to the start of play
};

class StageSequenceDriver : public Component {
public:
    static constexpr int ShootTapDelayMs = 200;   // from the all-avoided event to the shoot control
    static constexpr int NextStageDelayMs = 1000;  // from a stage clear to the next stage's load and move
    static constexpr const char* ShootTapName = "ShootTap";

    // "" or "none", "normal", "hard" (the --bonus flag); none for anything else.
    static std::optional<BonusLevelType> BonusFromName(std::string_view name);
    // The level record the options name: the selected table's level, or a bonus level; null when there is none.
    static const LevelData* FindLevel(const StageSequenceOptions& options);
    // Starts the sequence on the open scene's stage controller; false (logged) when the level or stage does not
    // exist or the scene has no stage controller. A second call replaces the first driver.
    static bool Setup(const StageSequenceOptions& options);
    // The running driver, or null.
    static StageSequenceDriver* Current();

    // The level's number as asked (the bonus level's too), and the 1-based stage in play.
    int level() const { return options_.level; }
    int stage() const { return stage_; }
    StageController* stageCtrl() const { return stageCtrl_.get(); }
    bool started() const { return started_; }
    bool shootTapShown() const;
    int shots() const { return shots_; }
    // Stages cleared so far in this run.
    int stagesCleared() const { return stagesCleared_; }
    bool levelCleared() const { return levelCleared_; }
    // Once, when the level's last stage is cleared.
    Observable<Unit> OnLevelClearAsObservable() { return onLevelClear_.AsObservable(); }

protected:
    void OnDestroy() override;

private:
    bool Begin(const StageSequenceOptions& options, StageController& stageCtrl);
    void BuildShootTap();
    void Subscribe();
    void LoadStage();
    Task<> StartAfter(float seconds);
    Task<> StageClear();
    void ShowShootTap(bool shown);

    StageSequenceOptions options_;
    const LevelData* levelData_ = nullptr;
    Ref<StageController> stageCtrl_;
    Ref<GameObject> shootTap_;  // the full-screen tap target, on a canvas of its own
    Subject<Unit> onLevelClear_;
    int stage_ = 0;
    int stagesCleared_ = 0;
    int shots_ = 0;
    bool started_ = false;
    bool levelCleared_ = false;
};

}  // namespace qs
