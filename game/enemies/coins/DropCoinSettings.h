#pragma once
// Tuning of the coins that killed enemies spill and that fly to the coin counter: the "DropCoinSettings" asset,
// loaded on first use and kept for the process.
#include <cstdint>

#include "engine/core/Math.h"
#include "engine/resources/JsonReader.h"
#include "engine/tween/Ease.h"

namespace qs {

struct DropCoinSettings {
    // Far past any tuning (ours: 4 coins, forces up to 25, 0.8 s), short of a kill that spills thousands of
    // bodies into the physics or a flight that never lands.
    static constexpr int32_t MaxDropCount = 100;
    static constexpr float MaxReach = 50.f;
    static constexpr float MaxForce = 1000.f;
    static constexpr float MaxSeconds = 30.f;
    static constexpr float MaxScale = 10.f;
    // The fallbacks below are used only when the asset cannot be loaded (the error is logged).
    Vec3 DropPosition{0, 1.f, 0};            // offset from the enemy's position to the coins' spawn point
    int32_t DropCount = 4;                   // coin objects per killed enemy (times 5 for a coin thrower)
    float DropAngle = 25.f;                  // degrees of tilt away from straight up, about x and about z
    Vec2 DropForceMinMax{1.5f, 2.5f};        // launch impulse range
    Vec2 DropTorqueMinMax{0.002f, 0.006f};   // spin impulse range
    float DropAngularVelocityMax = 25.f;     // rad/s
    Vec3 DropGravity{0, -20.f, 0};           // acceleration added in every physics step
    Vec2 CollectDelayMinMax{0.3f, 0.5f};     // seconds before the coins start to fly
    float CollectDuration = 0.8f;            // seconds of each flight
    Ease CollectEase = Ease::InCubic;        // of the flight and of the scaling
    float CollectScale = 2.f;                // uniform scale at the end of the flight
    Vec2 CollectRotateMinMax{0.25f, 0.45f};  // seconds per full turn while flying

    static constexpr const char* ResourceName = "DropCoinSettings";
    static const DropCoinSettings& Instance();
    // Forgets the kept record so the next Instance() loads again (tests, tools that rewrite content).
    static void Reset();
};

// Every field is required. Ranges are (min, max) with min <= max; counts, forces, delays and scales must not be
// negative; the flight and the turn times must be positive (a zero-length endless spin would never advance);
// DropAngle is within 0..180.
bool ReadAsset(JsonReader& r, DropCoinSettings& out);

}  // namespace qs
