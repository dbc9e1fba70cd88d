// Every sound the game names has a definition in content/sounds, and the weapons each sound their own.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "game/audio/GameSound.h"

namespace qs {
namespace {

TEST(GameSound, EveryNamedSoundHasADefinition) {
    LogCapture log;
    AudioSystem audio;
    const char* named[] = {GameSound::ShotGun,     GameSound::ShotRPG,        GameSound::ShotMachinegun, GameSound::ShotKatana,
                           GameSound::ShotKunai,   GameSound::ShotEnergyBlast, GameSound::BulletSlow,    GameSound::Phew,
                           GameSound::BodyHit,     GameSound::Death,          GameSound::HelmetBreak,    GameSound::CoinCatch,
                           GameSound::GhostAppear, GameSound::CoinSpill,      GameSound::CoinCounter,    GameSound::StageClear,
                           GameSound::LevelClear,  GameSound::ClearBonusCoin, GameSound::ContinueTick,   GameSound::GameOver,
                           GameSound::Button,      GameSound::DialogPop,      GameSound::Purchase,       GameSound::Unlock,
                           GameSound::FurniturePlace, GameSound::EnemyArrive, GameSound::AimLine,
                           GameSound::StageRun};
    for (const char* name : named) {
        const int id = audio.bank().Find(name);
        ASSERT_GE(id, 0) << name;
        EXPECT_FALSE(audio.bank().at(id).broken) << name;
    }
    std::set<std::string> enemy;
    for (auto& [weaponName, weapon] : EnemyWeaponTypeExtensions::Names()) {
        const char* name = GameSound::EnemyShot(weapon);
        EXPECT_GE(audio.bank().Find(name), 0) << weaponName;
        enemy.insert(name);
    }
    EXPECT_EQ(enemy.size(), EnemyWeaponTypeExtensions::Names().size());
    EXPECT_TRUE(log.entries().empty());
}

TEST(GameSound, TheSixPlayerWeaponsSoundDifferent) {
    AudioSystem audio;
    const char* shots[] = {GameSound::ShotGun,    GameSound::ShotRPG,   GameSound::ShotMachinegun,
                           GameSound::ShotKatana, GameSound::ShotKunai, GameSound::ShotEnergyBlast};
    for (size_t a = 0; a < 6; ++a)
        for (size_t b = a + 1; b < 6; ++b) {
            const auto& x = audio.bank().at(audio.bank().Find(shots[a])).pcm;
            const auto& y = audio.bank().at(audio.bank().Find(shots[b])).pcm;
            EXPECT_NE(x, y) << shots[a] << " " << shots[b];
        }
}

TEST(GameSound, TheSlowMotionWhooshIsLowerTheSlowerTheBullet) {
    EXPECT_LT(GameSound::SlowMotionPitch(0.1f), GameSound::SlowMotionPitch(0.2f));
    EXPECT_LT(GameSound::SlowMotionPitch(0.2f), GameSound::SlowMotionPitch(0.6f));
    EXPECT_LT(GameSound::SlowMotionPitch(0.2f), 1.f);
    EXPECT_GE(GameSound::SlowMotionPitch(0.f), 0.5f);
}

}  // namespace
}  // namespace qs
