// The game's sound as a player would hear it, read from --audio-out's WAV and the trace's "sounds".
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include "tests/app/quickstep/RunQuickstep.h"

namespace qs::app {
namespace {

using namespace test;

constexpr int kRate = 48000;
constexpr int kFrameSamples = kRate / 60;

// The left channel of a 16-bit stereo WAV, in -1..1.
std::vector<float> ReadWavLeft(const std::string& path) {
    const std::string bytes = ReadAll(path);
    EXPECT_GE(bytes.size(), 44u);
    if (bytes.size() < 44) return {};
    uint32_t rate = 0;
    uint16_t channels = 0, bits = 0;
    std::memcpy(&channels, bytes.data() + 22, 2);
    std::memcpy(&rate, bytes.data() + 24, 4);
    std::memcpy(&bits, bytes.data() + 34, 2);
    EXPECT_EQ(rate, uint32_t(kRate));
    EXPECT_EQ(channels, 2);
    EXPECT_EQ(bits, 16);
    std::vector<float> left;
    for (size_t i = 44; i + 4 <= bytes.size(); i += 4) {
        int16_t s;
        std::memcpy(&s, bytes.data() + i, 2);
        left.push_back(float(s) / 32768.f);
    }
    return left;
}

double Rms(const std::vector<float>& s, size_t from, size_t count) {
    double e = 0;
    size_t n = 0;
    for (size_t i = from; i < from + count && i < s.size(); ++i, ++n) e += double(s[i]) * s[i];
    return n ? std::sqrt(e / double(n)) : 0.0;
}

std::map<std::string, int> CountSounds(const std::vector<nlohmann::json>& lines) {
    std::map<std::string, int> counts;
    for (const auto& j : lines)
        for (const auto& name : j["sounds"]) ++counts[name.get<std::string>()];
    return counts;
}

// A whole level played by the bot, music off: the WAV is loud right after every traced sound and silent where
// nothing has sounded for a while, and each moment of the level started its sound once.
TEST(GameSound, ALevelsWavIsLoudAtItsTracedSoundsAndSilentBetween) {
    DataDir data("sound_level", R"({"music_on": 0})");
    const std::string wav = data.path + "/level.wav";
    // Long enough for the three stages, the enemy skin offered between them and the clear screen's fanfare.
    constexpr int kFrames = 2100;
    Outcome run = QuickstepIn(data.path, "--headless --level 2 --autoplay --frames " + std::to_string(kFrames) +
                                             " --trace frame,sounds,bullets,enemies,alive,screen --audio-out " + wav);
    ASSERT_EQ(run.code, 0) << run.err;
    const auto lines = TraceLines(run.out);
    ASSERT_EQ(lines.size(), size_t(kFrames));
    const std::vector<float> left = ReadWavLeft(wav);
    ASSERT_EQ(left.size(), size_t(kFrames * kFrameSamples));

    std::vector<int> soundFrames;
    int shotsFired = 0, enemySounds = 0, enemiesDown = 0, playerShots = 0;
    for (size_t i = 0; i < lines.size(); ++i) {
        const auto& j = lines[i];
        if (!j["sounds"].empty()) soundFrames.push_back(j["frame"].get<int>());
        int enemyHere = 0;
        for (const auto& n : j["sounds"]) {
            const std::string name = n.get<std::string>();
            enemyHere += name.rfind("enemy_", 0) == 0;
            playerShots += name.rfind("shot_", 0) == 0;
        }
        enemySounds += enemyHere;
        if (i > 0) {
            const int newBullets = j["bullets"].get<int>() - lines[i - 1]["bullets"].get<int>();
            // Each enemy shot is heard in the frame its bullet appears.
            if (newBullets > 0) {
                EXPECT_EQ(enemyHere, newBullets) << j;
                shotsFired += newBullets;
            }
            if (j["enemies"].is_number() && lines[i - 1]["enemies"].is_number())
                enemiesDown += std::max(0, lines[i - 1]["enemies"].get<int>() - j["enemies"].get<int>());
        }
        EXPECT_TRUE(j["alive"].get<bool>());
    }
    EXPECT_GT(shotsFired, 0);
    EXPECT_EQ(enemySounds, shotsFired);
    EXPECT_EQ(playerShots, enemiesDown);  // the handgun fires once at each enemy
    const auto counts = CountSounds(lines);
    EXPECT_EQ(counts.count("music/Game"), 0u);
    EXPECT_EQ(counts.at("stage_clear"), 3);
    EXPECT_EQ(counts.at("level_clear"), 1);
    // The fanfare comes with the clear screen.
    for (const auto& j : lines) {
        if (std::find(j["sounds"].begin(), j["sounds"].end(), "level_clear") != j["sounds"].end()) {
            EXPECT_EQ(j["screen"], "clear") << j;
        }
    }
    EXPECT_EQ(counts.at("bullet_slow"), shotsFired);
    EXPECT_EQ(counts.at("coin_spill"), enemiesDown);
    // Every enemy is heard arriving and its lines appearing; the runs from stage 1 to 2 and 2 to 3.
    EXPECT_EQ(counts.at("arrival"), enemiesDown);
    EXPECT_EQ(counts.at("aim_line"), enemiesDown);
    EXPECT_EQ(counts.at("stage_run"), 2);

    // Loud in the 0.1 s after each traced sound; silent in every 0.1 s with no sound for the 2 s before it.
    const size_t window = kRate / 10;
    double quietest = 1;
    for (int f : soundFrames) {
        const double rms = Rms(left, size_t(f - 1) * kFrameSamples, window);
        quietest = std::min(quietest, rms);
        EXPECT_GT(rms, 0.005) << "frame " << f << " " << lines[size_t(f - 1)]["sounds"];
    }
    int silentWindows = 0;
    for (size_t start = 0; start + window <= left.size(); start += window) {
        const int frame = int(start / kFrameSamples) + 1;
        const bool recent = std::any_of(soundFrames.begin(), soundFrames.end(),
                                        [&](int f) { return f <= frame + 6 && f > frame - 120; });
        if (recent) continue;
        ++silentWindows;
        EXPECT_LT(Rms(left, start, window), quietest / 100) << "at frame " << frame;
    }
    // The enemies' arrivals, their aim lines and the runs between stages are heard too: fewer quiet stretches,
    // still some to check.
    EXPECT_GT(silentWindows, 5);
}

// The two switches, as the player leaves them in the files directory: each silences its own part only.
TEST(GameSound, TheSwitchesSilenceEffectsOrMusicOnly) {
    const struct {
        const char* prefs;
        bool effects, music;
    } cases[] = {{R"({})", true, true},
                 {R"({"sound_on": 0})", false, true},
                 {R"({"music_on": 0})", true, false},
                 {R"({"sound_on": 0, "music_on": 0})", false, false}};
    int firstEffect = 0;  // the frame of the first effect, from the run with both on (the run is deterministic)
    for (auto& c : cases) {
        DataDir data("sound_switch", c.prefs);
        const std::string wav = data.path + "/out.wav";
        Outcome run = QuickstepIn(
            data.path, "--headless --level 1 --autoplay --frames 400 --trace frame,sounds --audio-out " + wav);
        ASSERT_EQ(run.code, 0) << c.prefs << run.err;
        const auto lines = TraceLines(run.out);
        const auto counts = CountSounds(lines);
        EXPECT_EQ(counts.count("music/Game") == 1, c.music) << c.prefs;
        EXPECT_EQ(counts.size() > 1 || (!c.music && !counts.empty()), c.effects) << c.prefs;
        if (firstEffect == 0)
            for (const auto& j : lines)
                for (const auto& n : j["sounds"])
                    if (firstEffect == 0 && n.get<std::string>().rfind("music/", 0) != 0)
                        firstEffect = j["frame"].get<int>();
        ASSERT_GT(firstEffect, 24) << "an effect sounds at once: nothing tells the music apart";
        const std::vector<float> left = ReadWavLeft(wav);
        // Before the first effect only the music can sound.
        EXPECT_EQ(Rms(left, 10 * kFrameSamples, size_t(firstEffect - 12) * kFrameSamples) > 0.001, c.music) << c.prefs;
        EXPECT_EQ(Rms(left, 0, left.size()) > 0.0001, c.music || c.effects) << c.prefs;
    }
}

// The switches in the settings window of the start screen, touched as a player would: the run hears the change at
// once, and the next launch starts with it.
TEST(GameSound, ASwitchTurnedOffInTheSettingsSilencesItsPartNowAndAtTheNextLaunch) {
    // Reference-screen points: the start screen's gear in the top-left corner; its window opens under the power-ups,
    // its first rows Sound then Music.
    const struct {
        const char* row;
        int y;
        bool effects, music;
    } cases[] = {{"Sound", 900, false, true}, {"Music", 1100, true, false}};
    for (const auto& c : cases) {
        DataDir data(std::string("sound_settings_") + c.row);
        const std::string input = data.path + "/input.json";
        std::ofstream(input)
            << R"([{"frame":30,"type":"down","x":111,"y":127},{"frame":31,"type":"up","x":111,"y":127},)"
            << R"({"frame":70,"type":"down","x":760,"y":)" << c.y << R"(},{"frame":71,"type":"up","x":760,"y":)" << c.y
            << "}]";
        const std::string wav = data.path + "/start.wav";
        Outcome run =
            QuickstepIn(data.path, "--headless --scene Game --frames 160 --input " + input + " --audio-out " + wav);
        ASSERT_EQ(run.code, 0) << c.row << run.err;
        const std::vector<float> start = ReadWavLeft(wav);
        EXPECT_GT(Rms(start, 10 * kFrameSamples, 18 * kFrameSamples), 0.001) << c.row;  // the start screen's music
        EXPECT_EQ(Rms(start, 110 * kFrameSamples, 50 * kFrameSamples) > 0.001, c.music) << c.row;

        const std::string level = data.path + "/level.wav";
        run =
            QuickstepIn(data.path, "--headless --level 1 --autoplay --frames 400 --trace sounds --audio-out " + level);
        ASSERT_EQ(run.code, 0) << c.row << run.err;
        auto counts = CountSounds(TraceLines(run.out));
        EXPECT_EQ(counts.erase("music/Game") == 1, c.music) << c.row;
        EXPECT_EQ(!counts.empty(), c.effects) << c.row;
        EXPECT_GT(Rms(ReadWavLeft(level), 0, size_t(400 * kFrameSamples)), 0.0001) << c.row;
    }
}

bool Has(const nlohmann::json& line, const char* name) {
    return std::find(line["sounds"].begin(), line["sounds"].end(), name) != line["sounds"].end();
}

// Moments outside a clean run: the helmet taking a bullet, the death, the ghost, the countdown, the banner.
TEST(GameSound, EachMomentStartsItsSoundOnce) {
    // With the helmet on, the bullet that would kill a still player breaks the helmet instead.
    DataDir data("sound_moments");
    ASSERT_EQ(QuickstepIn(data.path, "save set shield=true").code, 0);
    ASSERT_EQ(QuickstepIn(data.path, "save set best_move=true").code, 0);
    Outcome run =
        QuickstepIn(data.path, "--headless --level 2 --autoplay-still --frames 600 --trace frame,sounds,alive");
    ASSERT_EQ(run.code, 0) << run.err;
    auto lines = TraceLines(run.out);
    auto counts = CountSounds(lines);
    EXPECT_EQ(counts["helmet_break"], 1);
    EXPECT_GE(counts["ghost_appear"], 1);
    for (const auto& j : lines) {
        if (Has(j, "helmet_break")) {
            EXPECT_TRUE(j["alive"].get<bool>()) << j;
            EXPECT_FALSE(Has(j, "hit_body") || Has(j, "death")) << j;
        }
    }

    // Without it, each death is heard once, with its body hit, in the frame the player falls.
    DataDir bare("sound_deaths");
    run = QuickstepIn(bare.path, "--headless --level 2 --autoplay-still --frames 1000 --trace frame,sounds,alive");
    ASSERT_EQ(run.code, 0) << run.err;
    lines = TraceLines(run.out);
    counts = CountSounds(lines);
    int falls = 0;
    for (size_t i = 1; i < lines.size(); ++i) {
        const bool fell = lines[i - 1]["alive"].get<bool>() && !lines[i]["alive"].get<bool>();
        falls += fell;
        EXPECT_EQ(Has(lines[i], "death"), fell) << lines[i];
        EXPECT_EQ(Has(lines[i], "hit_body"), fell) << lines[i];
    }
    EXPECT_GE(falls, 1);
    EXPECT_EQ(counts["death"], falls);
    EXPECT_EQ(counts["hit_body"], falls);
    EXPECT_EQ(counts.count("helmet_break"), 0u);

    // The continue screen ticks each of its five seconds once.
    run = Gallery("--headless --scene UiGallery.Continue --frames 330 --trace frame,sounds");
    ASSERT_EQ(run.code, 0) << run.err;
    std::vector<int> ticks;
    for (const auto& j : TraceLines(run.out))
        for (const auto& n : j["sounds"])
            if (n == "continue_tick") ticks.push_back(j["frame"].get<int>());
    ASSERT_EQ(ticks.size(), 5u);
    for (size_t i = 1; i < ticks.size(); ++i) EXPECT_NEAR(ticks[i] - ticks[i - 1], 60, 1);

    // The game-over banner, shown every 2 s by the gallery: once a showing.
    run = Gallery("--headless --scene UiGallery.GameOver --frames 200 --trace sounds");
    ASSERT_EQ(run.code, 0) << run.err;
    EXPECT_EQ(CountSounds(TraceLines(run.out)).at("game_over"), 2);
}

TEST(GameSound, AnUnwritableAudioOutIsOneLineAndExitTwo) {
    Outcome run = Quickstep("--headless --frames 3 --audio-out /nonexistent-dir/out.wav");
    EXPECT_EQ(run.code, 2) << run.err;
    EXPECT_EQ(CountLines(run.err), 1) << run.err;
    EXPECT_EQ(run.err.rfind("quickstep: flag --audio-out: cannot write", 0), 0u) << run.err;
}

}  // namespace
}  // namespace qs::app
