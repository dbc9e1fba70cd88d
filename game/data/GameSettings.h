#pragma once
// The game's global tuning, the "GameSettings" asset: loaded on first use and kept for the process.
#include <cstdint>

#include "engine/resources/JsonReader.h"

namespace qs {

struct GameSettings {
    // The fallbacks below are used only when the asset cannot be loaded (the error is logged).
    float slowMotionSpeedRate = 0.2f;      // factor on an enemy bullet's speed inside the slow-motion zone
    float slowMotionDistance = 4.f;        // radius of that zone around the player's head, world units
    float stageChangeDuration = 1.5f;      // seconds of the move from one stage to the next
    float enemyRunSpeed = 6.f;             // world units per second, toward To and when running away
    float enemyFallSpeed = 10.f;           // world units per second of an enemy's drop
    int32_t enemyRapidShootAngle = 10;     // degrees between the bullets of a machine-gun burst
    float enemyRapidShootDuration = 0.1f;  // seconds between the bullets of a machine-gun burst
    int32_t revivePrice = 200;             // coins for a revive or a skip

    static constexpr const char* ResourceName = "GameSettings";
    static const GameSettings& Instance();
    // Forgets the kept record so the next Instance() loads again (tests, tools that rewrite content).
    static void Reset();

    static float SlowMotionSpeedRate() { return Instance().slowMotionSpeedRate; }
    static float SlowMotionDistance() { return Instance().slowMotionDistance; }
    static float StageChangeDuration() { return Instance().stageChangeDuration; }
    static float EnemyRunSpeed() { return Instance().enemyRunSpeed; }
    static float EnemyFallSpeed() { return Instance().enemyFallSpeed; }
    static int EnemyRapidShootAngle() { return Instance().enemyRapidShootAngle; }
    static float EnemyRapidShootDuration() { return Instance().enemyRapidShootDuration; }
    static int RevivePrice() { return Instance().revivePrice; }
};

// Every field is required; speeds, durations, distances and the rapid-shoot step must be positive (zero would
// stall a move or divide by zero), the price must not be negative.
bool ReadAsset(JsonReader& r, GameSettings& out);

}  // namespace qs
