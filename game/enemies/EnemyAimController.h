#pragma once
// An enemy's aim: lines for the shots of its first volley, from the weapon's muzzle along each bullet's future
// path, that start one unit off their aim points and slide onto them while the enemy aims.
// The controller owns its line objects: made by the first aims that need them, hidden after the shot and reused
// by the next aim, so an aim after the first makes no objects.
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Template.h"
#include "engine/tween/Tween.h"
#include "game/data/LevelData.h"
#include "game/enemies/TrajectoryController.h"

namespace qs {

class EnemyAimController : public Component {
public:
    Template trajectoryTemplate;  // the line object copied for each shown shot
    // One slot per shot of the last aim; only the first volley's slots hold a line.
    std::vector<Ref<TrajectoryController>> trajectories;

    // A routine: makes the lines under trajectoryRoot and slides them onto their aim points over max(1, shootTime)
    // seconds; it ends shootTime seconds before they settle (at once when shootTime >= 1), so that a shoot
    // animation started then fires just as the lines settle.
    Task<> Aim(EnemyData data, Transform* target, Transform* trajectoryRoot, float shootTime, bool isHardBonus);
    // Hides every line made so far.
    void HideTrajectory();
    // Makes the lines of data's first volley ahead under root, hidden (at an enemy's readying, not as it aims).
    void Prewarm(const EnemyData& data, Transform* root);
    // Line objects owned, shown or waiting for the next aim.
    int pooled() const { return int(lines_.size()); }

    // With AutoAim the target's current position, else where the head would be at the shot's lean.
    static Vec3 GetShootPos(const ShootData& shot, const Transform& target);
    // Shots shown with a line: the first and every shot at exactly the first's time.
    static bool IsShown(const EnemyData& data, size_t index);

private:
    // A hidden line of the pool under root, reset to the template's look, or a new one; null if none can be made.
    TrajectoryController* TakeLine(Transform* root);
    void Slide(float t);

    std::vector<Ref<TrajectoryController>> lines_;  // every line made, shown or waiting
    // The running slide: the shots, where each line's aim point starts, whose head they slide to.
    std::vector<ShootData> shots_;
    std::vector<Vec3> starts_;
    Ref<GameObject> target_;
    bool hardBonus_ = false;
    Tween slide_;
};

}  // namespace qs
