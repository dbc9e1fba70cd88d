/*
 * Reads the game's tuning numbers from a JSON asset and keeps one copy for all callers. Instance()
 * loads it on first use and returns the same record until Reset() drops it, so a reference from
 * Instance() must not be held across Reset().
 */
#include "game/core/data/GameSettings.h"

#include <optional>

#include "engine/resources/Resources.h"

namespace qs {

namespace {
// Reads a required number that must be above zero (or, with allowZero, not below it); a bad value keeps the
// fallback in field.
template <class T>
void RequireNumber(JsonReader& r, const char* key, T& field, bool allowZero = false) {
    T value = field;
    if (!r.Required(key, value)) return;
    // The check runs on a copy, so a refused number never reaches field.
    if (value < T(0) || (!allowZero && value == T(0))) {
        r.FailAt(r.path().empty() ? key : r.path() + "." + key, r.value()[key],
                 allowZero ? "expected 0 or more" : "expected a positive number");
        return;
    }
    field = value;
}

std::optional<GameSettings>& Kept() {
    static std::optional<GameSettings> kept;
    return kept;
}
}  // namespace

bool ReadAsset(JsonReader& r, GameSettings& out) {
    RequireNumber(r, "slowMotionSpeedRate", out.slowMotionSpeedRate);
    RequireNumber(r, "slowMotionDistance", out.slowMotionDistance);
    RequireNumber(r, "stageChangeDuration", out.stageChangeDuration);
    RequireNumber(r, "enemyRunSpeed", out.enemyRunSpeed);
    RequireNumber(r, "enemyFallSpeed", out.enemyFallSpeed);
    RequireNumber(r, "enemyRapidShootAngle", out.enemyRapidShootAngle);
    RequireNumber(r, "enemyRapidShootDuration", out.enemyRapidShootDuration);
    // Only this field may be zero.
    RequireNumber(r, "revivePrice", out.revivePrice, true);
    return r.ok();
}

const GameSettings& GameSettings::Instance() {
    auto& kept = Kept();
    if (!kept) {
        const GameSettings* loaded = Resources::Load<GameSettings>(ResourceName);
        // A failed load is kept too: the default settings then stay until Reset(), with no second
        // attempt.
        kept = loaded ? *loaded : GameSettings{};
    }
    return *kept;
}

void GameSettings::Reset() { Kept().reset(); }

}  // namespace qs
