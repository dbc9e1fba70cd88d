// The audio thread's work: one 10 ms buffer (480 frames at 48 kHz) with all 32 voices busy over the music, and
// the heap allocations made while mixing (the goal is none); and the start-up cost of rendering every sound.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "engine/audio/Mixer.h"
#include "engine/resources/Resources.h"

namespace qs {
namespace {

constexpr int kBufferFrames = 480;

const SoundBank& ContentBank() {
    static const SoundBank bank = [] {
        SoundBank b;
        b.LoadDirectory(Resources::ContentDir());
        return b;
    }();
    return bank;
}

void BM_Mix32Voices(benchmark::State& state) {
    const SoundBank& bank = ContentBank();
    Mixer mixer(bank);
    std::vector<int> effects;
    for (size_t i = 0; i < bank.sounds().size(); ++i)
        if (!bank.sounds()[i].music) effects.push_back(int(i));
    mixer.PlayMusic(bank.Find("music/Game"));
    std::vector<float> out(2 * kBufferFrames);
    size_t next = 0;
    auto refill = [&] {
        // Keeps every voice busy: starts sounds until the pool is full (each sound capped at its own voices).
        for (int tries = 0; mixer.activeVoices() < Mixer::MaxVoices && tries < 4; ++tries) {
            for (int k = 0; k < Mixer::MaxVoices; ++k)
                mixer.Play(effects[next++ % effects.size()], {.pitch = 0.9f + 0.02f * float(next % 10), .pan = 0.5f});
            mixer.Render(out.data(), 1);
        }
    };
    refill();
    size_t allocations = 0, buffers = 0;
    long voiceFrames = 0;
    for (auto _ : state) {
        state.PauseTiming();
        refill();
        state.ResumeTiming();
        const size_t before = bench::AllocationCount();
        mixer.Render(out.data(), kBufferFrames);
        allocations += bench::AllocationCount() - before;
        voiceFrames += mixer.activeVoices();
        ++buffers;
        benchmark::DoNotOptimize(out.data());
    }
    state.counters["voices"] = double(voiceFrames) / double(buffers);
    state.counters["allocs_per_buffer"] = double(allocations) / double(buffers);
}
BENCHMARK(BM_Mix32Voices)->Unit(benchmark::kMicrosecond);

void BM_RenderEverySound(benchmark::State& state) {
    size_t sounds = 0;
    for (auto _ : state) {
        SoundBank bank;
        bank.LoadDirectory(Resources::ContentDir());
        sounds = bank.sounds().size();
        benchmark::DoNotOptimize(bank);
    }
    state.counters["sounds"] = double(sounds);
}
BENCHMARK(BM_RenderEverySound)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace qs

BENCHMARK_MAIN();
