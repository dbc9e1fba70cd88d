#pragma once
// The shots of a stage as the game will fire them, worked out from the content: when each enemy fires (its wait,
// its drop and landing, its run, the one-second aim, its weapon's shot moment, the gaps between its shots or the
// steps of a burst) and the path each bullet flies, for the lean the player has when it leaves.
#include <functional>
#include <string>
#include <vector>

#include "game/data/LevelData.h"
#include "game/enemies/dodge/DodgeModel.h"

namespace qs::dodge {

// What the timing and the paths are made of, read once from the content.
struct ShotRules {
    float slowMotionDistance = 4.f;
    float slowMotionSpeedRate = 0.2f;
    float runSpeed = 6.f;
    float fallSpeed = 10.f;
    float rapidShootDuration = 0.12f;
    int rapidShootAngle = 10;
    float aimDuration = 1.f;  // the aim lasts at least this long
    float landingDuration = 0.55f;
    // Per EnemyWeaponType value: the bullet's speed and the shot moment of the shoot clip.
    std::vector<float> bulletSpeed, shotMoment;
    // Where a muzzle sits on an enemy turned toward the player (measured on the shipped models).
    Vec3 muzzleOffset{0.11f, 1.27f, 0.88f};

    // From GameSettings, EnemyWeaponMaster and the enemy clips; what cannot be read keeps the fallback above.
    static ShotRules FromContent();
};

struct PlannedShot {
    int enemy = 0;  // index in the stage's enemies
    int shot = 0;   // index in the enemy's shots (of its burst, for a machine gun)
    bool autoAim = false;
    Flight flight;
};

// The lean the player has at a moment (seconds from the dodge's start).
using LeanAt = std::function<int(float)>;

// Every shot of the stage. `leanAt` gives the lean at each moment a shot leaves (auto-aimed shots follow it).
std::vector<PlannedShot> PlanStageShots(const StageData& stage, const ShotRules& rules, const Body& body,
                                        const LeanAt& leanAt);

// When an enemy's first shot leaves, from the dodge's start.
float FirstShotTime(const EnemyData& enemy, const ShotRules& rules);

// The path of one shot leaving `from` toward the player at `lean`, split as the bullet splits it.
Flight BuildFlight(const Vec3& from, const ShootData& shot, int lean, float speed, const ShotRules& rules,
                   const Body& body);

}  // namespace qs::dodge
