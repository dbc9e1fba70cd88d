#include "game/data/GameSettings.h"

#include <sstream>

#include "game/data/KeptAsset.h"

namespace qs {

namespace {
// Reads a required number that must be above zero (or, with allowZero, not below it) and at most max; a bad
// value keeps the fallback in field.
template <class T>
void RequireNumber(JsonReader& r, const char* key, T& field, T max, bool allowZero = false) {
    T value = field;
    if (!r.Required(key, value)) return;
    const std::string path = r.path().empty() ? key : r.path() + "." + key;
    if (value < T(0) || (!allowZero && value == T(0))) {
        r.FailAt(path, r.value()[key], allowZero ? "expected 0 or more" : "expected a positive number");
        return;
    }
    if (value > max) {
        std::ostringstream most;
        most << max;
        r.FailAt(path, r.value()[key], "expected at most " + most.str());
        return;
    }
    field = value;
}

}  // namespace

bool ReadAsset(JsonReader& r, GameSettings& out) {
    // The upper bounds are far past any tuning, short of values that stall a stage or overflow a sum.
    RequireNumber(r, "slowMotionSpeedRate", out.slowMotionSpeedRate, 1.f);
    RequireNumber(r, "slowMotionDistance", out.slowMotionDistance, 50.f);
    RequireNumber(r, "stageChangeDuration", out.stageChangeDuration, 30.f);
    RequireNumber(r, "enemyRunSpeed", out.enemyRunSpeed, 100.f);
    RequireNumber(r, "enemyFallSpeed", out.enemyFallSpeed, 100.f);
    RequireNumber(r, "enemyRapidShootAngle", out.enemyRapidShootAngle, 180);
    RequireNumber(r, "enemyRapidShootDuration", out.enemyRapidShootDuration, 10.f);
    RequireNumber(r, "revivePrice", out.revivePrice, 1000000, true);
    return r.ok();
}

const GameSettings& GameSettings::Instance() { return KeptAsset<GameSettings>::Get(); }
void GameSettings::Reset() { KeptAsset<GameSettings>::Reset(); }

}  // namespace qs
