#pragma once
// A stand-in for the stage controller in the "Game" scene: puts up one level's background and one stage's
// enemies against the player and plays them. A bullet that reaches the player (passes its plane untouched) or
// touches its head or body is only counted.
//
//   StageHarnessOptions o; o.level = 5; o.stage = 2;
//   StageHarness::Setup(o);   // after the "Game" scene is built (or as a GameScene build step)
//
// The player is the scene's BulletTarget, else the player model driven by a PlayerPoseController, else a
// stand-in figure at the origin facing +z that the harness builds itself.
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/async/Async.h"
#include "game/common/BulletTarget.h"
#include "game/core/data/BonusLevelType.h"
#include "game/core/data/LevelData.h"

namespace qs {

class EnemyController;
class StageBackgroundLoader;

struct StageHarnessOptions {
    int level = 1;  // 1-based; the bonus level itself when bonus is not None
    int stage = 1;  // 1-based
    BonusLevelType bonus = BonusLevelType::None;
    float startDelay = 0.5f;  // seconds before the enemies' timelines start
};

class StageHarness : public Component {
public:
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
    static int BulletsReached();   // bullets that passed the player's plane untouched
    static int BulletsTouched();   // bullets that touched the player's head or body

    const StageHarnessOptions& options() const { return options_; }
    // The stage's enemies still present, in spawn order.
    std::vector<EnemyController*> enemies() const;
    BulletTarget* target() const { return target_.get(); }
    StageBackgroundLoader* background() const { return background_; }
    bool started() const { return started_; }

protected:
    void LateUpdate() override;
    void OnDestroy() override;

private:
    friend class HarnessTarget;
    bool Build(const StageHarnessOptions& options);
    Task<> StartAfter(float seconds);

    StageHarnessOptions options_;
    std::vector<Ref<EnemyController>> enemies_;
    Ref<GameObject> stage_;                  // under the scene's arena when there is one, else under the harness
    Ref<BulletTarget> target_;
    StageBackgroundLoader* background_ = nullptr;
    bool started_ = false;
    int reached_ = 0;
    int touched_ = 0;
    std::unordered_set<int> touchedIds_;
};

// The harness's view of the player: a BulletTarget over a head and a body transform that only counts.
class HarnessTarget : public BulletTarget {
public:
    Ref<GameObject> head, body;
    Transform* Head() const override { return head ? &head->transform() : nullptr; }
    Transform* Body() const override { return body ? &body->transform() : nullptr; }
    void OnBulletReached(BulletController* bullet) override;
};

}  // namespace qs
