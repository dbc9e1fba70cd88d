#pragma once
// A stand-in for the stage controller in the "Game" scene: puts up one level's background and one stage's
// enemies against the real player and plays the stage to its end.
//
//   StageHarnessOptions o; o.level = 5; o.stage = 2;
//   StageHarness::Setup(o);   // after the "Game" scene is built (or as a GameScene build step)
//
// The player is the scene's PlayerController; without one (a bare world) the harness makes the Game scene's
// player itself. The stage runs as the stage controller runs it: the player is prepared, then after startDelay
// the dodge comes on and the enemies enter and fire. A body hit kills the player; a caught coin bullet pays; a
// bullet stopped by the helmet breaks it (the saved shield is cleared). Once every enemy is done and the player
// lives, the player takes its shooting pose and, 0.2 s later, the shoot control covers the screen: each tap (a
// click or a touch anywhere) shoots back. Killed enemies that pay spill coins; when every enemy is dead and the
// player lives, the coins fly to the counter and are credited, and the stage is clear.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/async/Async.h"
#include "game/core/data/BonusLevelType.h"
#include "game/core/data/LevelData.h"

namespace qs {

class EnemyController;
class PlayerController;
class StageBackgroundLoader;

struct StageHarnessOptions {
    int level = 1;  // 1-based; the bonus level itself when bonus is not None
    int stage = 1;  // 1-based
    BonusLevelType bonus = BonusLevelType::None;
    float startDelay = 0.5f;  // seconds before play starts
};

class StageHarness : public Component {
public:
    static constexpr int ShootTapDelayMs = 200;  // from the all-avoided event to the shoot control
    static constexpr const char* ShootTapName = "ShootTap";

    // "" or "none", "normal", "hard" (the --bonus flag); none for anything else.
    static std::optional<BonusLevelType> BonusFromName(std::string_view name);
    // Builds the stage in the current engine's world; false (logged) when the level or stage does not exist.
    // A second call replaces the first harness.
    static bool Setup(const StageHarnessOptions& options);
    // The running harness, or nullptr.
    static StageHarness* Current();

    // Trace values: 0 without a harness.
    static int Level();
    static int Stage();
    static int EnemiesAlive();     // enemies not yet dead or gone
    static int BulletsInFlight();  // objects tagged "EnemyBullet"

    const StageHarnessOptions& options() const { return options_; }
    // The stage's enemies still present, in spawn order.
    std::vector<EnemyController*> enemies() const;
    PlayerController* player() const { return player_.get(); }
    StageBackgroundLoader* background() const { return background_; }
    bool started() const { return started_; }
    // The shoot control is up: taps shoot back.
    bool shootTapShown() const;
    // Every enemy died with the player alive and the coins have been sent to the counter.
    bool cleared() const { return cleared_; }
    // Shoots on a tap of the shoot control.
    int shots() const { return shots_; }

protected:
    void OnDestroy() override;

private:
    bool Build(const StageHarnessOptions& options);
    void BuildShootTap();
    void WatchStage();
    Task<> StartAfter(float seconds);
    Task<> ClearStage();
    void ShowShootTap(bool shown);

    StageHarnessOptions options_;
    std::vector<Ref<EnemyController>> enemies_;
    Ref<GameObject> stage_;     // under the scene's arena when there is one, else under the harness
    Ref<GameObject> shootTap_;  // the full-screen tap target, on a canvas of its own
    Ref<PlayerController> player_;
    StageBackgroundLoader* background_ = nullptr;
    bool started_ = false;
    bool cleared_ = false;
    int enemiesDone_ = 0;
    int shots_ = 0;
};

}  // namespace qs
