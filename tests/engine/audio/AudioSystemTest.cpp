// The audio system the game talks to: what counts as started, chains, the switches kept as preferences, broken and
// missing sounds, the recording of game time and the sound card that may not be there.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>

#include "engine/audio/AudioSettings.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/resources/Preferences.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ScratchDir.h"

namespace qs {
namespace {

// A files directory of the test's own, the preferences read from it.
struct ScratchFilesDir : test::ScratchDir {
    // The path must be set before the reload, or the preferences would come from the previous
    // directory.
    ScratchFilesDir() {
        Paths::SetPersistentDataPath(path());
        Preferences::Reload();
    }
    ~ScratchFilesDir() { Preferences::Reload(); }
};

// Holds a plain effect, an effect with chain settings and one piece of music, which is looked up
// as "music/Game". The numbers are small and round because the tests below calculate with them.
SoundBank TestBank() {
    SoundBank bank;
    bank.AddEffect("tone", R"({"layers": [{"decay": 0.2}]})");
    // Repeated plays rise by one semitone up to three steps and are spaced 0.05 s apart, as long
    // as they follow within the 0.3 s window.
    bank.AddEffect("coin", R"({"maxVoices": 16, "chainStep": 1, "chainSpacing": 0.05, "chainWindow": 0.3, "chainMax": 3,
                               "layers": [{"decay": 0.05}]})");
    bank.AddMusic(
        "Game",
        R"({"bars": 1, "instruments": {"pad": {"layers": [{"decay": 0.5}]}}, "tracks": [{"instrument": "pad", "pattern": "A4"}]})");
    return bank;
}

// StartedThisFrame gives indices into the bank; names make the expectations readable and
// independent of the order in which sounds were added.
std::vector<std::string> Names(const AudioSystem& audio) {
    std::vector<std::string> out;
    for (int s : audio.StartedThisFrame()) out.push_back(audio.bank().at(s).name);
    return out;
}

TEST(AudioSystem, ARowOfPlaysRisesInPitchAndSpreadsOutUntilAGap) {
    ScratchFilesDir dir;
    Engine engine;
    AudioSystem audio(TestBank());
    audio.Attach(engine);
    std::vector<PlayParams> seen;
    // The listener receives the pitch and delay already worked out for the chain, so the test
    // needs no rendered audio.
    audio.SetStartListener([&](const Sound&, const PlayParams& p) { seen.push_back(p); });
    engine.Step(1.f / 60);
    for (int i = 0; i < 5; ++i) audio.Play("coin");
    engine.Step(1.f / 60);
    audio.Play("coin");  // a frame later: the same row, the spacing counted from its start
    // 30 frames are 0.5 s, longer than the 0.3 s window, so the row ends.
    for (int i = 0; i < 30; ++i) engine.Step(1.f / 60);
    audio.Play("coin");  // after the gap: a new row
    ASSERT_EQ(seen.size(), 7u);
    // One semitone is a factor of 2^(1/12), about 1.0595; the pitch stops rising at its third
    // power, about 1.189.
    const float step = std::exp2(1.f / 12.f);
    const float pitches[] = {1, step, step * step, step * step * step, step * step * step, step * step * step, 1};
    // The sixth play belongs 5 * 0.05 = 0.25 s after the start of the row, but is asked for one
    // frame later, so 1/60 s is taken off. The delays keep growing after the pitch has reached its
    // limit.
    const float delays[] = {0, 0.05f, 0.10f, 0.15f, 0.20f, 0.25f - 1.f / 60, 0};
    for (size_t i = 0; i < seen.size(); ++i) {
        EXPECT_NEAR(seen[i].pitch, pitches[i], 1e-4) << i;
        EXPECT_NEAR(seen[i].delay, delays[i], 1e-4) << i;
    }
}

TEST(AudioSystem, TheFrameListHoldsWhatStartedInThatFrameAndTheSceneMusic) {
    ScratchFilesDir dir;
    Engine engine;
    // The scene builds nothing; its name alone selects the music of the same name.
    SceneManager::Register("Game", [] {});
    AudioSystem audio(TestBank());
    audio.Attach(engine);
    audio.Play("tone");  // before the first frame: counted with it
    engine.scenes().LoadNow(engine, "Game");
    engine.Step(1.f / 60);
    EXPECT_EQ(Names(audio), (std::vector<std::string>{"tone", "music/Game"}));
    engine.Step(1.f / 60);
    // The next frame starts with an empty list, and music that merely goes on playing is not
    // listed again.
    EXPECT_TRUE(Names(audio).empty());
    audio.Play("tone");
    audio.Play("tone");
    // Two plays of one sound within a frame are two entries, not one.
    EXPECT_EQ(Names(audio).size(), 2u);
}

TEST(AudioSystem, TheSwitchesAreKeptAsPreferencesAndSilenceTheirPartOnly) {
    // No engine is attached in this test, so no frame clears the list of started sounds between
    // the checks.
    ScratchFilesDir dir;
    {
        AudioSystem audio(TestBank());
        EXPECT_TRUE(AudioSettings::SoundOn());
        EXPECT_TRUE(AudioSettings::MusicOn());
        AudioSettings::SetSoundOn(false);
        // A switched-off effect is reported as not started and stays out of the list, while music
        // is still allowed to begin.
        EXPECT_FALSE(audio.Play("tone"));
        EXPECT_TRUE(audio.StartedThisFrame().empty());
        audio.PlayMusic("music/Game");
        EXPECT_EQ(Names(audio), std::vector<std::string>{"music/Game"});
        AudioSettings::SetMusicOn(false);
    }
    Preferences::Reload();  // a new launch reads them back from the files directory
    EXPECT_FALSE(AudioSettings::SoundOn());
    EXPECT_FALSE(AudioSettings::MusicOn());
    AudioSystem audio(TestBank());
    EXPECT_FALSE(audio.effectsOn());
    EXPECT_FALSE(audio.musicOn());
    // Starts nothing while the switch is off, but the request is remembered: turning music on
    // below starts this piece without a second call.
    audio.PlayMusic("music/Game");
    EXPECT_TRUE(audio.StartedThisFrame().empty());
    AudioSettings::SetMusicOn(true);  // the scene's music comes back on
    EXPECT_EQ(Names(audio), std::vector<std::string>{"music/Game"});
    AudioSettings::SetSoundOn(true);
    EXPECT_TRUE(audio.Play("tone"));
}

TEST(AudioSystem, ABrokenOrMissingSoundIsLoggedAndSilentAndTheRestPlay) {
    ScratchFilesDir dir;
    dir.Write("content/sounds/good.json", R"({"layers": [{"decay": 0.1}]})");
    // Three ways to fail: a value outside the allowed set here, JSON that breaks off in the next
    // file, and in the music a track whose instrument is not defined.
    dir.Write("content/sounds/broken.json", R"({"layers": [{"wave": "wobble"}]})");
    dir.Write("content/sounds/cut.json", R"({"layers": [{"decay": )");
    dir.Write("content/music/Room.json", R"({"instruments": {}, "tracks": [{"instrument": "x", "pattern": "A4"}]})");
    LogCapture log;
    SoundBank bank;
    bank.LoadDirectory(dir.path() + "/content");
    EXPECT_TRUE(log.Contains("\"broken\" is silent"));
    EXPECT_TRUE(log.Contains("\"cut\" is silent"));
    EXPECT_TRUE(log.Contains("\"music/Room\" is silent"));
    EXPECT_TRUE(log.Contains("wobble"));
    EXPECT_FALSE(log.Contains("\"good\""));
    // One line for each broken file: its problem and what became of the sound.
    int errors = 0;
    // Adds a bool, so it counts the entries at error level; three bad files must give exactly
    // three.
    for (const auto& e : log.entries()) errors += e.level == LogLevel::Error;
    EXPECT_EQ(errors, 3);
    EXPECT_TRUE(log.Contains("broken.json: field \"layers[0].wave\": bad value \"wobble\" (expected one of sine, "));
    EXPECT_TRUE(log.Contains("); the sound \"broken\" is silent"));
    AudioSystem audio(std::move(bank));
    std::string error;
    ASSERT_TRUE(audio.RecordTo(dir.path() + "/out.wav", error)) << error;
    EXPECT_FALSE(audio.Play("broken"));
    EXPECT_FALSE(audio.Play("cut"));
    EXPECT_FALSE(audio.Play("nothing"));
    EXPECT_FALSE(audio.Play("nothing"));
    // Both plays of the unknown name fail, but only the first is logged, which keeps a call
    // repeated in every frame from flooding the log.
    EXPECT_EQ(log.Count("there is no sound \"nothing\""), 1);
    EXPECT_TRUE(audio.Play("good"));
    // The four refused plays leave no trace in the list.
    EXPECT_EQ(audio.StartedThisFrame().size(), 1u);
    // 0.05 s is half of the 0.1 s decay, so the voice of the good sound must still be active.
    audio.Advance(0.05);
    EXPECT_EQ(audio.mixer().activeVoices(), 1);
}

// Reads a 16-bit stereo WAV as this program writes it.
std::vector<int16_t> ReadWav(const std::string& path, int& rate) {
    std::ifstream in(path, std::ios::binary);
    std::vector<char> bytes((std::istreambuf_iterator<char>(in)), {});
    // These are EXPECT checks because ASSERT returns without a value and cannot be used in a
    // function that returns one. A file shorter than the 44-byte header therefore fails here but
    // is still read below.
    EXPECT_GE(bytes.size(), 44u);
    EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
    EXPECT_EQ(std::string(bytes.data() + 8, 8), "WAVEfmt ");
    uint32_t dataBytes = 0;
    // The size and the rate are copied as raw bytes, which avoids unaligned reads and assumes a
    // little-endian machine.
    std::memcpy(&dataBytes, bytes.data() + 40, 4);
    std::memcpy(&rate, bytes.data() + 24, 4);
    // Shows that the size in the header agrees with the samples that follow it.
    EXPECT_EQ(dataBytes, bytes.size() - 44);
    // Two bytes a sample, left and right alternating.
    std::vector<int16_t> samples(dataBytes / 2);
    std::memcpy(samples.data(), bytes.data() + 44, dataBytes);
    return samples;
}

TEST(AudioSystem, ARecordingHoldsEachSoundAtItsGameTime) {
    ScratchFilesDir dir;
    Engine engine;
    const std::string path = dir.path() + "/out.wav";
    {
        AudioSystem audio(TestBank());
        std::string error;
        ASSERT_TRUE(audio.RecordTo(path, error)) << error;
        audio.Attach(engine);
        for (int f = 1; f <= 60; ++f) {
            // Played before step 31, when 30 steps or 0.5 s have passed.
            if (f == 31) audio.Play("tone");  // at 0.5 s
            engine.Step(1.f / 60);
        }
        // Finished before the file is read, so that its contents are complete.
        ASSERT_TRUE(audio.FinishRecording(error)) << error;
    }
    int rate = 0;
    const std::vector<int16_t> s = ReadWav(path, rate);
    EXPECT_EQ(rate, AudioFormat::SampleRate);
    // 60 frames of 1/60 s are one second, with two samples for each tick of the sample rate.
    ASSERT_EQ(s.size(), size_t(2 * AudioFormat::SampleRate));
    auto loudest = [&](double from, double to) {
        int peak = 0;
        // Rounds down to a whole sample pair before doubling, so the range begins on a left sample
        // and covers both channels.
        for (size_t i = size_t(from * rate) * 2; i < size_t(to * rate) * 2; ++i)
            peak = std::max(peak, std::abs(int(s[i])));
        return peak;
    };
    // Exactly zero: no scene was loaded, so there is no music, and the tone must not leak in
    // early.
    EXPECT_EQ(loudest(0, 0.5), 0);
    EXPECT_GT(loudest(0.5, 0.52), 1000);
}

TEST(AudioSystem, SteadyFramesThatPlaySoundsAllocateNothing) {
    ScratchFilesDir dir;
    Engine engine;
    SceneManager::Register("Game", [] {});
    AudioSystem audio(TestBank());
    std::string error;
    ASSERT_TRUE(audio.RecordTo(dir.path() + "/out.wav", error)) << error;
    audio.Attach(engine);
    engine.scenes().LoadNow(engine, "Game");
    // One-time allocations have to happen in these frames, before the count is taken.
    for (int f = 0; f < 30; ++f) engine.Step(1.f / 60);  // the music starts, the file's buffer is made
    const long before = test::HeapAllocations();
    for (int f = 0; f < 120; ++f) {
        audio.Play("coin");
        // A tone in every third frame makes 40 tones beside the 120 coins, so chained and plain
        // plays are both measured.
        if (f % 3 == 0) audio.Play("tone", {.pan = 0.5f});
        engine.Step(1.f / 60);
    }
    // Compares two readings of the counter, so allocations made during the setup do not matter.
    EXPECT_EQ(test::HeapAllocations() - before, 0);
}

TEST(AudioSystem, WithoutASoundCardTheGameGoesOnSilentAfterOneLine) {
    ScratchFilesDir dir;
    const struct {
        const char* driver;
        bool opens;
    } cases[] = {{"no-such-driver", false}, {"dummy", true}};
    for (auto& c : cases) {
        // SDL reads the variable when audio starts, so it must be set before OpenDevice; the 1
        // replaces a value already present.
        setenv("SDL_AUDIODRIVER", c.driver, 1);
        LogCapture log;
        AudioSystem audio(TestBank());
        EXPECT_EQ(audio.OpenDevice(), c.opens) << c.driver;
        EXPECT_EQ(audio.deviceOpen(), c.opens) << c.driver;
        // A failed open costs one log line, a successful one none.
        EXPECT_EQ(int(log.entries().size()), c.opens ? 0 : 1) << c.driver;
        if (!c.opens) {
            EXPECT_TRUE(log.Contains("no sound device")) << c.driver;
        }
        EXPECT_TRUE(audio.Play("tone"));  // the game does not see the difference
        EXPECT_EQ(audio.StartedThisFrame().size(), 1u);
        if (c.opens) {
            // The card's thread pulls the mix: the tone takes a voice there.
            for (int i = 0; i < 200 && audio.mixer().activeVoices() == 0; ++i) SDL_Delay(5);
            // The loop above polls for about 200 * 5 ms = 1 s, because the voice is taken on
            // another thread at a moment the test cannot fix.
            EXPECT_EQ(audio.mixer().activeVoices(), 1);
        }
    }
    // The environment belongs to the whole process, so later tests would otherwise inherit the
    // last driver.
    unsetenv("SDL_AUDIODRIVER");
}

TEST(AudioSystem, EveryContentSoundRendersUnderFullScale) {
    // Must exist before the AudioSystem, whose constructor loads the sounds and logs their
    // problems.
    LogCapture log;
    AudioSystem audio;  // the game's own content/
    // The message is only evaluated when the check fails, so entries()[0] is not read from an
    // empty list.
    EXPECT_TRUE(log.entries().empty()) << log.entries()[0].message;
    int effects = 0, music = 0;
    for (const Sound& s : audio.bank().sounds()) {
        EXPECT_FALSE(s.broken) << s.name;
        // An ASSERT, since the peak and length checks below mean nothing without samples.
        ASSERT_FALSE(s.pcm.empty()) << s.name;
        float peak = 0;
        for (float x : s.pcm) peak = std::max(peak, std::abs(x));
        EXPECT_GT(peak, 0.05f) << s.name;
        // Samples beyond 1 would be clipped on output; the lower bound above catches sounds that
        // render as near silence.
        EXPECT_LE(peak, 1.f) << s.name;
        // Samples divided by the rate give seconds: music must stay under 30 s, an effect under 3
        // s.
        EXPECT_LT(double(s.pcm.size()) / AudioFormat::SampleRate, s.music ? 30.0 : 3.0) << s.name;
        (s.music ? music : effects)++;
    }
    EXPECT_GE(effects, 30);
    // An exact count, unlike the lower bound for effects, so adding a piece of music means
    // changing this number.
    EXPECT_EQ(music, 2);
    EXPECT_GE(audio.bank().Find("music/Game"), 0);
    EXPECT_GE(audio.bank().Find("music/Room"), 0);
}

}  // namespace
}  // namespace qs
