/*
 * Turns level JSON into records, answers lookups by 1-based number and expands a machine-gun enemy
 * into its burst. A pack is read in two steps: ReadTableNames checks the list of names, then the
 * tables they name are loaded as assets of their own, with their errors passed up to the pack's
 * reader. Bursts are built from records already read and come back as new ones, with the angle
 * step taken from GameSettings unless the caller gives it.
 */
#include "game/data/LevelData.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/data/GameSettings.h"

namespace qs {

// ---- Records -----------------------------------------------------------------------------------------------

int32_t ShootData::RoundAngle(double angle) {
    // The floor goes toward minus infinity, so diff is 0 or more for negative angles too. For -25,
    // q is -2.5, low is -3 and diff is 0.5; low is odd, so n becomes -2 and the result is -20.
    float q = float(angle) / 10.f;
    float low = std::floor(q);
    float diff = q - low;
    float n = low;
    if (diff > 0.5f || (diff == 0.5f && std::fmod(low, 2.f) != 0.f)) n = low + 1.f;
    double result = double(n) * 10.0;
    // 2147483640 is the largest multiple of 10 that fits 32 bits. The limits come before the cast
    // because converting a double outside the range of int32_t is undefined.
    if (result > 2147483640.0) return 2147483640;
    if (result < -2147483640.0) return -2147483640;
    return int32_t(result);
}

const StageData* LevelData::GetStage(int stage) const {
    if (stage < 1 || stage > StageNum()) return nullptr;
    return &stages[size_t(stage - 1)];
}

int LevelData::GetStageNumber(const StageData* stage) const {
    for (size_t i = 0; i < stages.size(); ++i)
        if (&stages[i] == stage) return int(i) + 1;
    return -1;
}

const LevelData* LevelMaster::GetLevel(int level) const {
    if (level < 1 || level > LevelNum()) return nullptr;
    return &levels[size_t(level - 1)];
}

int LevelMaster::PlayableLevel(int level, int loopStart) const {
    // The empty table has to be ruled out first: std::clamp below needs its lower limit, 1, to be
    // no greater than LevelNum().
    if (LevelNum() < 1) return 0;
    if (level < 1) return 1;
    // In a table of 10 levels, level 11 with loopStart 4 gives 4, and with loopStart 15 gives 10.
    if (level > LevelNum()) return std::clamp(loopStart, 1, LevelNum());
    return level;
}

const LevelMaster* LevelMasterPack::Get(int index) const {
    if (masters.empty()) return nullptr;
    if (index < 0 || index >= int(masters.size())) return &masters[0];
    return &masters[size_t(index)];
}

// ---- Machine-gun burst -------------------------------------------------------------------------------------

EnemyData GetRapidShootEnemyData(const EnemyData& original, int rapidShootAngle) {
    // A new EnemyData already holds one default shot, which is what an original without shots
    // returns. Coin, ThrowCoin and RunAway are not copied and keep their defaults.
    EnemyData burst;
    burst.Weapon = original.Weapon;
    burst.From = original.From;
    burst.To = original.To;
    if (original.shoots.empty()) {
        Debug::LogWarning("Machine-gun enemy without shots: it fires one default shot");
        return burst;
    }
    const ShootData& first = original.shoots.front();
    const ShootData& last = original.shoots.back();
    int count = 0;
    if (rapidShootAngle > 0) {
        // Rounded up so that no step is wider than rapidShootAngle: from 0 to 25 degrees by 10 is
        // 2.5, hence 3 steps. The subtraction is done in float because the difference of two
        // int32_t angles can overflow.
        const float steps = std::ceil(std::abs(float(first.Angle) - float(last.Angle)) / float(rapidShootAngle));
        // Far-apart angles in a broken level would ask for billions of shots.
        if (steps > float(MaxRapidShootSteps)) {
            Debug::LogError("A machine-gun burst from " + std::to_string(first.Angle) + " to " +
                            std::to_string(last.Angle) + " degrees is cut to " + std::to_string(MaxRapidShootSteps) +
                            " steps");
            count = MaxRapidShootSteps;
        } else {
            count = int(steps);
        }
    } else {
        Debug::LogError("EnemyRapidShootAngle must be positive, got " + std::to_string(rapidShootAngle) +
                        ": the burst fires its first shot only");
    }
    // A sweep of count steps has count + 1 shots, since both ends fire. With count 0 this leaves
    // the one shot that the loop fills from the first authored shot.
    burst.shoots.assign(size_t(count) + 1, ShootData{});
    for (int i = 0; i <= count; ++i) {
        // A burst whose first and last angles are equal has no step: it is the first shot alone.
        float f = count > 0 ? float(i) / float(count) : 0.f;
        ShootData& s = burst.shoots[size_t(i)];
        // Time, Pitch and Roll move evenly with f, and so does Angle before it is truncated. From
        // 0 to 25 degrees in 3 steps the angles are 0, 8, 16 and 25.
        s.Time = first.Time + (last.Time - first.Time) * f;
        // Widened: the difference of two extreme angles does not fit 32 bits, nor does their float sum.
        const double angle = std::trunc(float(first.Angle) + float(int64_t(last.Angle) - first.Angle) * f);
        // Float rounding can carry a very large angle past the end of the sweep and out of 32
        // bits. The clamp works in double, which holds any int32_t exactly, so the cast stays in
        // range.
        s.Angle = int32_t(
            std::clamp(angle, double(std::min(first.Angle, last.Angle)), double(std::max(first.Angle, last.Angle))));
        s.Pitch = first.Pitch + (last.Pitch - first.Pitch) * f;
        s.Roll = first.Roll + (last.Roll - first.Roll) * f;
        // An auto-aimed shot ignores Angle, which would collapse the sweep onto the head.
        s.AutoAim = false;
    }
    return burst;
}

EnemyData GetRapidShootEnemyData(const EnemyData& original) {
    return GetRapidShootEnemyData(original, GameSettings::EnemyRapidShootAngle());
}

// ---- Reading -----------------------------------------------------------------------------------------------

bool ReadAsset(JsonReader& r, ShootData& out) {
    using namespace LevelBounds;
    r.OptionalWithin("Time", out.Time, 0.f, MaxTime);
    r.OptionalWithin("Angle", out.Angle, -MaxAngle, MaxAngle);
    r.Optional("AutoAim", out.AutoAim);
    r.OptionalWithin("Pitch", out.Pitch, -MaxPitch, MaxPitch);
    r.OptionalWithin("Roll", out.Roll, -MaxRoll, MaxRoll);
    return r.ok();
}

bool ReadAsset(JsonReader& r, EnemyData& out) {
    using namespace LevelBounds;
    // Height starts at 0 while x and z run both ways, so a position cannot lie below the stage's
    // ground level.
    const Vec3 lowest(-MaxReach, 0, -MaxReach), highest(MaxReach);
    // Looked up only when the key is present, so a record without it keeps Gun.
    if (r.Has("Weapon")) r.Enum("Weapon", out.Weapon, EnemyWeaponTypeExtensions::Names());
    r.OptionalWithin("Coin", out.Coin, 0, MaxCoin);
    r.OptionalWithin("ThrowCoin", out.ThrowCoin, 0, MaxCoin);
    r.OptionalWithin("From", out.From, lowest, highest);
    r.OptionalWithin("To", out.To, lowest, highest);
    r.Optional("RunAway", out.RunAway);
    r.ListOf("shoots", out.shoots, MaxShots, false);
    return r.ok();
}

bool ReadAsset(JsonReader& r, StageData& out) {
    r.ListOf("Enemies", out.Enemies, LevelBounds::MaxEnemies, false);
    return r.ok();
}

bool ReadAsset(JsonReader& r, LevelData& out) {
    if (r.Has("BackgroundShape")) r.Enum("BackgroundShape", out.BackgroundShape, BackgroundShapeNames());
    if (r.Has("BackgroundColor")) r.Enum("BackgroundColor", out.BackgroundColor, BackgroundColorNames());
    r.OptionalWithin("ClearBonus", out.ClearBonus, 0, LevelBounds::MaxClearBonus);
    r.ListOf("stages", out.stages, LevelBounds::MaxStages, false);
    return r.ok();
}

bool ReadAsset(JsonReader& r, LevelMaster& out) {
    r.ListOf("levels", out.levels, LevelBounds::MaxLevels, true);
    return r.ok();
}

bool ReadTableNames(JsonReader& r, std::vector<std::string>& names) {
    if (!r.ListOf("masters", names, LevelBounds::MaxTables, true)) return false;
    // The prefix and its dot are added only when the list sits inside another record; at the top
    // level the second entry is reported as "masters[1]".
    const std::string path = (r.path().empty() ? "" : r.path() + ".") + "masters";
    // A bad name does not end the loop, so one read reports them all.
    for (size_t i = 0; i < names.size(); ++i)
        if (!Resources::IsPlainName(names[i]))
            r.FailAt(path + "[" + std::to_string(i) + "]", Json(names[i]),
                     "expected the plain name of an asset: letters, digits, '_' and '-'");
    return r.ok();
}

bool ReadAsset(JsonReader& r, LevelMasterPack& out) {
    if (!ReadTableNames(r, out.masterNames)) return false;
    // Sized before loading so that masters[i] belongs to masterNames[i] even when a table in
    // between fails.
    out.masters.assign(out.masterNames.size(), LevelMaster{});
    for (size_t i = 0; i < out.masterNames.size(); ++i) {
        std::vector<std::string> errors;
        if (Resources::LoadInto(out.masterNames[i], out.masters[i], errors)) continue;
        std::string path = (r.path().empty() ? "" : r.path() + ".") + "masters[" + std::to_string(i) + "]";
        // A table's errors are repeated under its entry in the pack, which shows which name led to
        // them. The loop then goes on to the next table.
        for (auto& e : errors) r.FailAt(path, Json(out.masterNames[i]), "the table did not load: " + e);
    }
    return r.ok();
}

bool ReadAsset(JsonReader& r, BonusLevelMaster& out) {
    r.Required("BonusLevel", out.BonusLevel);
    return r.ok();
}

}  // namespace qs
