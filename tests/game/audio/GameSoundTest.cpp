// Every sound the game names has a definition in content/sounds, and the weapons each sound their own.
#include <gtest/gtest.h>

#include <set>

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "game/audio/GameSound.h"

namespace qs {
namespace {

// The game's sound table and the definitions in content/sounds are the same set: a named sound without a
// definition would play nothing, a definition the table does not name would be one the game forgot.
TEST(GameSound, EveryNamedSoundHasADefinitionAndEveryDefinitionIsNamed) {
    LogCapture log;
    AudioSystem audio;
    std::set<std::string> named;
    for (const char* name : GameSound::Named) {
        EXPECT_TRUE(named.insert(name).second) << name << " is named twice";
        const int id = audio.bank().Find(name);
        ASSERT_GE(id, 0) << name;
        EXPECT_FALSE(audio.bank().at(id).broken) << name;
    }
    std::set<std::string> enemy;
    for (auto& [weaponName, weapon] : EnemyWeaponTypeExtensions::Names()) {
        const char* name = GameSound::EnemyShot(weapon);
        EXPECT_GE(audio.bank().Find(name), 0) << weaponName;
        EXPECT_EQ(named.count(name), 0u) << name;
        enemy.insert(name);
    }
    EXPECT_EQ(enemy.size(), EnemyWeaponTypeExtensions::Names().size());
    for (const Sound& sound : audio.bank().sounds()) {
        if (sound.music) continue;
        EXPECT_TRUE(named.count(sound.name) || enemy.count(sound.name)) << sound.name << " is not in the table";
    }
    EXPECT_TRUE(log.entries().empty());
}

TEST(GameSound, TheSixPlayerWeaponsSoundDifferent) {
    AudioSystem audio;
    const char* shots[] = {GameSound::ShotGun,    GameSound::ShotRPG,   GameSound::ShotMachinegun,
                           GameSound::ShotKatana, GameSound::ShotKunai, GameSound::ShotEnergyBlast};
    // Starting b at a + 1 compares each pair once, 6 * 5 / 2 = 15 pairs, and never a sound with
    // itself.
    for (size_t a = 0; a < 6; ++a)
        for (size_t b = a + 1; b < 6; ++b) {
            const auto& x = audio.bank().at(audio.bank().Find(shots[a])).pcm;
            const auto& y = audio.bank().at(audio.bank().Find(shots[b])).pcm;
            // The samples themselves are compared, so two differently named sounds that hold the
            // same audio fail here.
            EXPECT_NE(x, y) << shots[a] << " " << shots[b];
        }
}

TEST(GameSound, TheSlowMotionWhooshIsLowerTheSlowerTheBullet) {
    // The pitch must rise strictly from 0.1 to 0.2 to 0.6 and still be under 1 at 0.2. At zero it
    // may not drop below 0.5, so a bullet that has stopped keeps a usable pitch.
    EXPECT_LT(GameSound::SlowMotionPitch(0.1f), GameSound::SlowMotionPitch(0.2f));
    EXPECT_LT(GameSound::SlowMotionPitch(0.2f), GameSound::SlowMotionPitch(0.6f));
    EXPECT_LT(GameSound::SlowMotionPitch(0.2f), 1.f);
    EXPECT_GE(GameSound::SlowMotionPitch(0.f), 0.5f);
}

}  // namespace
}  // namespace qs
