// The mix of the shipped sounds: every effect, alone at the centre, reaches the output loud enough for a phone's
// speaker and under the limiter's ceiling, and sits in a band around the music's level, so that none drowns the
// music and none is lost under it. The table of levels is printed.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "engine/audio/AudioSystem.h"
#include "engine/audio/Mixer.h"

namespace qs {
namespace {

double Db(double x) { return 20.0 * std::log10(std::max(x, 1e-9)); }

// What one side of the output carries of a sound played at the centre, before the limiter.
constexpr double CentreGain = 0.5 * Mixer::MasterGain;

struct Level {
    double peak = 0, rms = 0;  // dBFS
};

// The loudest tenth of a second of the sound (about how long the ear takes to judge a short sound loud).
Level EffectLevel(const Sound& s) {
    const size_t window = size_t(0.1 * AudioFormat::SampleRate);
    double peak = 0, best = 0;
    for (size_t start = 0; start < std::max<size_t>(1, s.pcm.size()); start += window / 4) {
        double sum = 0;
        const size_t end = std::min(s.pcm.size(), start + window);
        for (size_t i = start; i < end; ++i) sum += double(s.pcm[i]) * s.pcm[i];
        best = std::max(best, sum / double(window));
    }
    for (float x : s.pcm) peak = std::max(peak, double(std::abs(x)));
    const double gain = double(s.params.volume) * CentreGain;
    return {Db(peak * gain), Db(std::sqrt(best) * gain)};
}

// Music is mixed at 1/sqrt(2) a side, by the master gain.
Level MusicLevel(const Sound& s) {
    double peak = 0, sum = 0;
    for (float x : s.pcm) {
        peak = std::max(peak, double(std::abs(x)));
        sum += double(x) * x;
    }
    const double gain = 0.70710678 * Mixer::MasterGain;
    return {Db(peak * gain), Db(std::sqrt(sum / double(std::max<size_t>(1, s.pcm.size()))) * gain)};
}

TEST(SoundLevels, EveryEffectIsHeardOverTheMusicAndNoneDrownsIt) {
    AudioSystem audio;
    const SoundBank& bank = audio.bank();
    const int music = bank.Find("music/Game");
    ASSERT_GE(music, 0);
    const Level m = MusicLevel(bank.at(music));
    std::printf("%-18s peak %6.1f dBFS  rms %6.1f dBFS\n", "music/Game", m.peak, m.rms);
    EXPECT_LT(m.peak, Db(Mixer::LimitLevel)) << "the music alone is never limited";
    EXPECT_GT(m.rms, -24.0) << "the music carries the level";
    int effects = 0;
    for (const Sound& s : bank.sounds()) {
        if (s.music || s.broken) continue;
        ++effects;
        const Level e = EffectLevel(s);
        std::printf("%-18s peak %6.1f dBFS  rms %6.1f dBFS  (%+5.1f dB over the music)\n", s.name.c_str(), e.peak,
                    e.rms, e.rms - m.rms);
        EXPECT_LE(e.peak, Db(Mixer::LimitLevel) + 0.5) << s.name << ": alone it already meets the limiter";
        EXPECT_GE(e.peak, -10.0) << s.name << ": too quiet for a phone's speaker";
        EXPECT_GE(e.rms - m.rms, -3.0) << s.name << ": lost under the music";
        EXPECT_LE(e.rms - m.rms, 12.0) << s.name << ": drowns the music";
    }
    EXPECT_GT(effects, 30);
}

}  // namespace
}  // namespace qs
