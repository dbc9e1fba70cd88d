#pragma once
// The level records: LevelMasterPack -> LevelMaster (one table) -> LevelData (one level) -> StageData (one
// stage) -> EnemyData (one enemy) -> ShootData (one shot); bonus levels are single LevelData records held by
// BonusLevelMaster assets. Level and stage numbers are 1-based; lookups index at number - 1. The records are
// read-only at run time.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/JsonReader.h"
#include "game/data/BackgroundMaster.h"
#include "game/data/EnemyWeaponType.h"

namespace qs {

// What the game can play. The loader refuses content outside these bounds (so `levels check`, which reads with
// the loader, reports it); far beyond anything authored, far below what would overflow or flood a frame.
namespace LevelBounds {
inline constexpr size_t MaxTables = 16;    // in the pack (ours: 2)
inline constexpr size_t MaxLevels = 1000;  // per table
inline constexpr size_t MaxStages = 20;    // per level
inline constexpr size_t MaxEnemies = 16;   // per stage
inline constexpr size_t MaxShots = 32;     // per enemy
inline constexpr int32_t MaxCoin = 1000;   // per enemy, and per coin bullet
inline constexpr int32_t MaxClearBonus = 100000;
inline constexpr float MaxReach = 50;     // |x| and |z| of a position, and its height, from the stage's origin
inline constexpr float MaxTime = 60;      // seconds on an enemy's timeline
inline constexpr int32_t MaxAngle = 180;  // |Angle|
inline constexpr float MaxPitch = 90;     // |Pitch|
inline constexpr float MaxRoll = 180;     // |Roll|
}  // namespace LevelBounds

struct ShootData {
    float Time = 0;        // seconds on the enemy's timeline; the first shot's Time is also its entry delay
    int32_t Angle = 0;     // lean, in degrees, at which the shot would strike the head; ignored with AutoAim
    bool AutoAim = false;  // aim at the head where it is when the shot leaves
    float Pitch = 0;       // launch angle of the arc against the line of fire; 0 is a straight path
    float Roll = 0;        // rotation of the arc's plane about the line of fire

    // Authoring hook, wherever a designer edits Angle: it becomes the nearest multiple of 10. The game never
    // calls it.
    void OnAngleChanged() { Angle = RoundAngle(Angle); }
    // angle / 10 rounded to the nearest integer, ties to the even one, times 10: 15 -> 20, 25 -> 20, -15 -> -20.
    static int32_t RoundAngle(double angle);
};

struct EnemyData {
    EnemyWeaponType Weapon = EnemyWeaponType::Gun;
    int32_t Coin = 10;       // coins dropped when killed; 0 drops none
    int32_t ThrowCoin = 10;  // coins carried by each coin bullet of a coin thrower
    Vec3 From{0};            // entry position, local to the stage; y > 0 drops the enemy to the ground first
    Vec3 To{0};              // where it runs to and fires from
    bool RunAway = false;    // a coin thrower that leaves instead of standing its ground
    std::vector<ShootData> shoots{ShootData{}};

    bool isGoldman() const { return Weapon == EnemyWeaponType::Coin; }
};

struct StageData {
    std::vector<EnemyData> Enemies;  // in spawn order
};

struct LevelData {
    qs::BackgroundShape BackgroundShape = qs::BackgroundShape::Rectangle;
    qs::BackgroundColor BackgroundColor = qs::BackgroundColor::A;
    int32_t ClearBonus = 100;
    std::vector<StageData> stages;

    int StageNum() const { return int(stages.size()); }
    // stages[stage - 1], or nullptr out of range.
    const StageData* GetStage(int stage) const;
    // 1-based position of that very record (by identity, not content); -1 when it is not one of ours.
    int GetStageNumber(const StageData* stage) const;
};

struct LevelMaster {
    std::vector<LevelData> levels;

    int LevelNum() const { return int(levels.size()); }
    // levels[level - 1], or nullptr out of range.
    const LevelData* GetLevel(int level) const;
    // `level` brought into the table: below 1 it is 1; past the last level it is `loopStart` (where play goes on
    // after the last level), or the last level of a table shorter than that. 0 for an empty table.
    int PlayableLevel(int level, int loopStart) const;
};

// The alternative level tables. The asset lists the tables' resource names: {"masters": ["LevelMaster_A", ...]};
// each table is its own asset {"levels": [...]}. A table that fails to load fails the pack.
struct LevelMasterPack {
    std::vector<std::string> masterNames;
    std::vector<LevelMaster> masters;

    static constexpr const char* ResourceName = "LevelMasterPack";
    // The table at `index` (the game passes the A/B value `levels`); an index outside the pack picks the first.
    // nullptr only for an empty pack.
    const LevelMaster* Get(int index) const;
};

struct BonusLevelMaster {
    LevelData BonusLevel;

    static constexpr const char* NormalResourceName = "BonusLevelMaster";
    static constexpr const char* HardResourceName = "HardBonusMaster";
};

// The machine-gun burst built from an authored record: a new record with the constructor defaults, Weapon, From
// and To copied, and shots sweeping from the first authored shot to the last in steps of at most
// rapidShootAngle degrees (angles truncated toward zero). The authored record is left untouched.
// A sweep that would take more than MaxRapidShootSteps steps is logged and takes that many, larger ones.
inline constexpr int MaxRapidShootSteps = 360;
EnemyData GetRapidShootEnemyData(const EnemyData& original, int rapidShootAngle);
// The same with GameSettings::EnemyRapidShootAngle.
EnemyData GetRapidShootEnemyData(const EnemyData& original);

// The pack's "masters": the tables' resource names, each a plain asset name (a file of the content directory).
bool ReadTableNames(JsonReader& r, std::vector<std::string>& names);

bool ReadAsset(JsonReader& r, ShootData& out);
bool ReadAsset(JsonReader& r, EnemyData& out);
bool ReadAsset(JsonReader& r, StageData& out);
bool ReadAsset(JsonReader& r, LevelData& out);
bool ReadAsset(JsonReader& r, LevelMaster& out);
bool ReadAsset(JsonReader& r, LevelMasterPack& out);
bool ReadAsset(JsonReader& r, BonusLevelMaster& out);

}  // namespace qs
