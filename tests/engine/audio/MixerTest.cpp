// The mixer: voices and their cap, pan, pitch, delay, the music stream, the switches, ducking and the limiter.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/audio/Mixer.h"
#include "tests/support/AllocationCounter.h"

namespace qs {
namespace {

constexpr int kBlock = 480;  // 10 ms

// A bank of plain test sounds: a long tone of each cap, a loud short one, a fanfare that ducks, a music loop.
class MixerTest : public ::testing::Test {
protected:
    void SetUp() override {
        bank.AddEffect("capped3", R"({"maxVoices": 3, "layers": [{"decay": 2}]})");
        bank.AddEffect("capped16", R"({"maxVoices": 16, "layers": [{"decay": 2}]})");
        bank.AddEffect("capped32", R"({"maxVoices": 32, "layers": [{"decay": 2}]})");
        bank.AddEffect(
            "loud",
            R"({"maxVoices": 32, "volume": 2, "layers": [{"wave": "square", "gain": 2, "decay": 0.5, "sustain": 1, "hold": 1}]})");
        bank.AddEffect("short", R"({"layers": [{"attack": 0.001, "decay": 0.1}]})");
        bank.AddEffect("fanfare", R"({"ducksMusic": true, "layers": [{"freq": 880, "decay": 2}]})");
        // Quiet enough to stay under the limiter after the master gain, so the duck's ratios are the duck's alone.
        bank.AddMusic(
            "loop",
            R"({"tempo": 120, "bars": 1, "volume": 0.4, "instruments": {"pad": {"layers": [{"decay": 0.5, "sustain": 1}]}},
                                  "tracks": [{"instrument": "pad", "pattern": "A4 - - - A4 - - - A4 - - - A4 - - -"}]})");
        mixer = std::make_unique<Mixer>(bank);
    }
    int Id(const char* name) const { return bank.Find(name); }
    // Renders seconds of output; returns per-channel energy.
    std::pair<double, double> Run(double seconds, float* peak = nullptr) {
        double l = 0, r = 0;
        for (int done = 0; done < int(seconds * AudioFormat::SampleRate); done += kBlock) {
            mixer->Render(buffer.data(), kBlock);
            for (int i = 0; i < kBlock; ++i) {
                l += double(buffer[2 * i]) * buffer[2 * i];
                r += double(buffer[2 * i + 1]) * buffer[2 * i + 1];
                if (peak) *peak = std::max({*peak, std::abs(buffer[2 * i]), std::abs(buffer[2 * i + 1])});
            }
        }
        return {l, r};
    }
    int VoicesOf(int sound) {
        int n = 0;
        for (auto& v : mixer->Voices()) n += v.sound == sound;
        return n;
    }

    SoundBank bank;
    std::unique_ptr<Mixer> mixer;
    std::vector<float> buffer = std::vector<float>(2 * kBlock);
};

TEST_F(MixerTest, TheCapOfASoundTakesItsOldestVoice) {
    const struct {
        const char* sound;
        int plays;
        int expected;
    } cases[] = {{"capped3", 2, 2}, {"capped3", 5, 3}, {"capped16", 20, 16}, {"capped32", 40, 32}};
    for (auto& c : cases) {
        SetUp();
        for (int i = 0; i < c.plays; ++i) {
            mixer->Play(Id(c.sound), {});
            Run(0.01);  // one voice a block, so that their orders tell them apart
        }
        EXPECT_EQ(VoicesOf(Id(c.sound)), c.expected) << c.sound << " x" << c.plays;
        // The voices left are the newest ones.
        uint64_t oldest = ~0ull;
        for (auto& v : mixer->Voices())
            if (v.sound == Id(c.sound)) oldest = std::min(oldest, v.order);
        EXPECT_EQ(oldest, uint64_t(c.plays - c.expected + 1)) << c.sound;
    }
}

TEST_F(MixerTest, AFullPoolGivesUpTheOldestOfTheSameSoundFirst) {
    // 16 of one sound, then 16 of another: the pool is full.
    for (int i = 0; i < 16; ++i) mixer->Play(Id("capped16"), {});
    for (int i = 0; i < 16; ++i) mixer->Play(Id("capped32"), {});
    Run(0.01);
    ASSERT_EQ(mixer->activeVoices(), Mixer::MaxVoices);
    // Another of the second sound takes that sound's own oldest voice, although the first sound's are older.
    mixer->Play(Id("capped32"), {});
    Run(0.01);
    EXPECT_EQ(VoicesOf(Id("capped16")), 16);
    EXPECT_EQ(VoicesOf(Id("capped32")), 16);
    // A sound without a voice of its own takes the oldest of all.
    mixer->Play(Id("capped3"), {});
    Run(0.01);
    EXPECT_EQ(VoicesOf(Id("capped3")), 1);
    EXPECT_EQ(VoicesOf(Id("capped16")), 15);
    for (auto& v : mixer->Voices()) EXPECT_NE(v.order, 1u) << "the first voice should have gone";
}

TEST_F(MixerTest, PanPitchAndDelayShapeAVoice) {
    mixer->Play(Id("short"), {.pan = -1.f});
    auto [l, r] = Run(0.2);
    EXPECT_GT(l, 1.0);
    EXPECT_LT(r, l * 1e-6);

    // Twice the pitch: done in half the time.
    mixer->Play(Id("capped3"), {.pitch = 2.f});
    Run(0.9);
    EXPECT_EQ(mixer->activeVoices(), 1);
    Run(0.2);
    EXPECT_EQ(mixer->activeVoices(), 0);

    mixer->Play(Id("short"), {.delay = 0.1f});
    EXPECT_EQ(Run(0.09).first, 0.0);
    EXPECT_GT(Run(0.05).first, 1.0);
}

TEST_F(MixerTest, TheSwitchesSilenceEffectsOrMusicOnly) {
    const struct { bool effects, music; } cases[] = {{true, true}, {false, true}, {true, false}, {false, false}};
    for (auto& c : cases) {
        SetUp();
        mixer->SetEffectsOn(c.effects);
        mixer->SetMusicOn(c.music);
        mixer->PlayMusic(Id("music/loop"));
        Run(0.5);  // the music fades in
        const double musicAlone = Run(0.5).first;
        mixer->Play(Id("fanfare"), {.volume = 0.f});  // a silent voice still ducks; a silent effect measures nothing
        mixer->Play(Id("capped32"), {});
        const double both = Run(0.5).first;
        EXPECT_EQ(musicAlone > 1.0, c.music) << c.effects << c.music;
        EXPECT_EQ(both > 1.0, c.music || c.effects) << c.effects << c.music;
        EXPECT_EQ(mixer->activeVoices(), c.effects ? 2 : 0);
    }
    // Switching effects off cuts the ones sounding.
    SetUp();
    mixer->Play(Id("capped32"), {});
    Run(0.05);
    mixer->SetEffectsOn(false);
    Run(0.01);
    EXPECT_EQ(Run(0.1).first, 0.0);
}

TEST_F(MixerTest, MusicStepsBackUnderAFanfareAndWhileDucked) {
    mixer->PlayMusic(Id("music/loop"));
    Run(1.0);
    const double full = Run(1.0).first;
    mixer->SetDucked(true);
    Run(0.1);
    const double ducked = Run(1.0).first;
    EXPECT_NEAR(ducked / full, Mixer::DuckLevel * Mixer::DuckLevel, 0.03);
    mixer->SetDucked(false);
    Run(0.1);
    EXPECT_NEAR(Run(1.0).first / full, 1.0, 0.05);
    mixer->Play(Id("fanfare"), {.volume = 0.f});
    Run(0.1);
    EXPECT_NEAR(Run(1.0).first / full, Mixer::DuckLevel * Mixer::DuckLevel, 0.03);
}

TEST_F(MixerTest, APileOfLoudVoicesStaysUnderFullScale) {
    mixer->PlayMusic(Id("music/loop"));
    for (int i = 0; i < Mixer::MaxVoices; ++i) mixer->Play(Id("loud"), {.volume = 2.f, .pan = float(i % 3) - 1.f});
    float peak = 0;
    const double energy = Run(1.0, &peak).first;
    EXPECT_LE(peak, Mixer::LimitLevel);
    EXPECT_GT(peak, 0.9f * Mixer::LimitLevel);  // limited, not muted
    EXPECT_GT(energy, 1000.0);
}

TEST_F(MixerTest, MusicSwitchedOffBeforeItStartsLetsNoNoteThrough) {
    mixer->SetMusicOn(false);
    mixer->PlayMusic(Id("music/loop"));
    EXPECT_EQ(Run(0.2).first, 0.0);
    // Switched on, it fades in as usual.
    mixer->SetMusicOn(true);
    EXPECT_GT(Run(0.5).first, 1.0);
}

TEST_F(MixerTest, AQuietSoundComesOutRaisedByTheMasterGain) {
    const Sound& s = bank.at(Id("short"));
    float source = 0;
    for (float x : s.pcm) source = std::max(source, std::abs(x));
    ASSERT_GT(source, 0.f);
    const float volume = 0.2f;  // well under the limiter once raised
    mixer->Play(Id("short"), {.volume = volume});
    float peak = 0;
    Run(0.3, &peak);
    // Centred, each side carries half the gain.
    EXPECT_NEAR(peak, source * volume * s.params.volume * 0.5f * Mixer::MasterGain, 0.005f);
}

TEST_F(MixerTest, MixingAllocatesNothing) {
    mixer->PlayMusic(Id("music/loop"));
    Run(0.05);
    const long before = test::HeapAllocations();
    for (int i = 0; i < 200; ++i) {
        mixer->Play(Id(i % 2 ? "capped32" : "short"), {.pitch = 1.f + 0.01f * float(i % 7), .pan = 0.3f});
        mixer->Render(buffer.data(), kBlock);
    }
    EXPECT_EQ(test::HeapAllocations() - before, 0);
}

TEST_F(MixerTest, AFullQueueDropsPlaysInsteadOfBlocking) {
    for (int i = 0; i < 600; ++i) mixer->Play(Id("short"), {});
    EXPECT_EQ(mixer->droppedCommands(), 600 - 512);
    Run(0.01);
    EXPECT_TRUE(mixer->Play(Id("short"), {}));
    EXPECT_FALSE(mixer->Play(-1, {}));
}

}  // namespace
}  // namespace qs
