#pragma once
// The game's sounds, named as their definitions in content/sounds/ are. Every moment of play that makes a sound
// calls one of these once; nothing here allocates, so a steady frame stays free of heap allocations.
//   GameSound::PlayAt(GameSound::ShotGun, muzzle->position());
#include "engine/core/Math.h"
#include "game/data/EnemyWeaponType.h"

namespace qs::GameSound {

// The player's weapons.
inline constexpr const char* ShotGun = "shot_gun";
inline constexpr const char* ShotRPG = "shot_rpg";
inline constexpr const char* ShotMachinegun = "shot_machinegun";
inline constexpr const char* ShotKatana = "shot_katana";
inline constexpr const char* ShotKunai = "shot_kunai";
inline constexpr const char* ShotEnergyBlast = "shot_energyblast";
// An enemy's shot or throw ("enemy_gun", "enemy_axe", ...).
const char* EnemyShot(EnemyWeaponType weapon);
// The dodge.
inline constexpr const char* BulletSlow = "bullet_slow";  // a bullet enters the slow-motion zone
inline constexpr const char* Phew = "phew";               // a close escape
inline constexpr const char* BodyHit = "hit_body";
inline constexpr const char* Death = "death";
inline constexpr const char* HelmetBreak = "helmet_break";
inline constexpr const char* CoinCatch = "coin_catch";  // a thrown coin caught with the body
inline constexpr const char* GhostAppear = "ghost_appear";
// The stage's moments.
inline constexpr const char* EnemyArrive = "arrival";  // an enemy drops in or starts its run in
inline constexpr const char* AimLine = "aim_line";     // an enemy's aim lines appear
inline constexpr const char* StageRun = "stage_run";   // the player runs to the next stage
// Coins and clears.
inline constexpr const char* CoinSpill = "coin_spill";
inline constexpr const char* CoinCounter = "coin_counter";  // each coin reaching the counter; rises in a row
inline constexpr const char* StageClear = "stage_clear";
inline constexpr const char* LevelClear = "level_clear";  // the fanfare; the music steps back under it
inline constexpr const char* ClearBonusCoin = "clear_bonus_coin";
// Screens.
inline constexpr const char* ContinueTick = "continue_tick";
inline constexpr const char* GameOver = "game_over";
inline constexpr const char* Button = "button";
inline constexpr const char* DialogPop = "dialog_pop";
inline constexpr const char* Purchase = "purchase";
inline constexpr const char* Unlock = "unlock";
inline constexpr const char* FurniturePlace = "furniture_place";

// Every name above, in their order: the game's sound table (the enemies' shots, one per weapon, are EnemyShot's).
inline constexpr const char* Named[] = {
    ShotGun,      ShotRPG,  ShotMachinegun, ShotKatana,  ShotKunai,  ShotEnergyBlast, BulletSlow,
    Phew,         BodyHit,  Death,          HelmetBreak, CoinCatch,  GhostAppear,     EnemyArrive,
    AimLine,      StageRun, CoinSpill,      CoinCounter, StageClear, LevelClear,      ClearBonusCoin,
    ContinueTick, GameOver, Button,         DialogPop,   Purchase,   Unlock,          FurniturePlace,
};

void Play(const char* name, float volume = 1.f, float pitch = 1.f);
// The slow-motion whoosh plays lower the more the bullet slows down (rate: the speed factor inside the zone).
float SlowMotionPitch(float rate);

// Panned by where the point shows on the main camera's screen (centred without one).
void PlayAt(const char* name, const Vec3& world, float pitch = 1.f);
// The music steps back while a rewarded video covers the game.
void SetAdShowing(bool showing);

}  // namespace qs::GameSound
