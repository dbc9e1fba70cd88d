// Costs of the save facade over the game's real keys: the first read of every key in a launch (a fresh
// install, where each read finds no file and caches the default, and a returning player, where each read
// opens and decodes a file), reading every key once cached (what per-frame observers pay), and one
// Apply() that writes every key (each a synced file, a rename and a synced directory). The files go to a
// scratch directory under $TMPDIR, or under QS_BENCH_DATA_DIR (to measure a particular device).
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

#include "BenchScratchDir.h"
#include "engine/core/Paths.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"

using namespace qs;

namespace {

using bench::ScratchDir;

// Every property of the facade, read once.
void ReadEveryKey() {
    benchmark::DoNotOptimize(SaveData::Level());
    benchmark::DoNotOptimize(SaveData::PlayedStage());
    benchmark::DoNotOptimize(SaveData::ClearedStage());
    benchmark::DoNotOptimize(SaveData::Coin());
    benchmark::DoNotOptimize(SaveData::PlayerSkin());
    benchmark::DoNotOptimize(SaveData::PlayerNextSkin());
    benchmark::DoNotOptimize(SaveData::PlayerSkinStatusData());
    benchmark::DoNotOptimize(SaveData::PlayerSkinGauge());
    benchmark::DoNotOptimize(SaveData::EnemySkin());
    benchmark::DoNotOptimize(SaveData::EnemyNextSkin());
    benchmark::DoNotOptimize(SaveData::EnemySkinStatusData());
    benchmark::DoNotOptimize(SaveData::Shield());
    benchmark::DoNotOptimize(SaveData::BestMove());
    benchmark::DoNotOptimize(SaveData::Weapon());
    benchmark::DoNotOptimize(SaveData::WeaponStatusData());
    benchmark::DoNotOptimize(SaveData::FirstLaunch());
    benchmark::DoNotOptimize(SaveData::RetainedDays());
    benchmark::DoNotOptimize(SaveData::RoomStatus());
    benchmark::DoNotOptimize(SaveData::EnableHaptic());
    benchmark::DoNotOptimize(SaveData::ClickRewardVideoCount());
}

// Every key given a new value through the facade, sized like a long-played save: most skins owned or
// unlocked, every weapon, a furnished room. `round` varies the values so each flush has work.
void WriteEveryKey(int round) {
    SaveData::SetLevel(40 + round % 7);
    SaveData::SetPlayedStage(4005 + round % 7);
    SaveData::SetClearedStage(4004 + round % 7);
    SaveData::SetCoin(12345 + round);
    SaveData::SetPlayerSkin(round % 2 ? SkinType::Ninja : SkinType::Cop);
    SaveData::SetPlayerNextSkin(SkinType::Maid);
    SaveData::SetEnemySkin(SkinType::Mummy);
    SaveData::SetEnemyNextSkin(SkinType::Rapper);
    SkinStatusData skins;
    for (int v = 1; v <= 16; ++v) MakeAvailable(skins, SkinType(v));
    for (int v = 17; v <= 20; ++v) UnlockRV(skins, SkinType(v));
    if (round % 2) UnlockRV(skins, SkinType::Default);
    SaveData::SetPlayerSkinStatusData(skins);
    SaveData::SetEnemySkinStatusData(skins);
    SaveData::SetPlayerSkinGauge(round % 2 ? 0.5f : 0.0f);
    SaveData::SetShield(round % 2);
    SaveData::SetBestMove(!(round % 2));
    SaveData::SetWeapon(PlayerWeaponType::Katana);
    PlayerWeaponStatusData weapons;
    for (int v = 1; v <= 5; ++v) MakeAvailable(weapons, PlayerWeaponType(v));
    SaveData::SetWeaponStatusData(weapons);
    SaveData::SetFirstLaunch(638712345678901234 + round);
    SaveData::SetRetainedDays(30 + round % 7);
    RoomStatusData room;
    for (int i = 1; i <= 40; ++i) Unlock(room, "Room_" + std::to_string(i / 4 + 1) + "_" + std::to_string(i % 4 + 1));
    for (int i = 1; i <= 12; ++i) Place(room, "Room_" + std::to_string(i) + "_01");
    SaveData::SetRoomStatus(room);
    SaveData::SetEnableHaptic(round % 2);
    SaveData::SetClickRewardVideoCount(77 + round);
}

size_t FilesOnDisk() {
    size_t n = 0;
    std::error_code ec;
    for (auto it = std::filesystem::directory_iterator(DataSerializer::SaveDirectoryPath(), ec);
         !ec && it != std::filesystem::directory_iterator(); ++it)
        ++n;
    return n;
}

// First launch: no file for any key; each read looks for the file and caches the default.
void BM_FirstReadEveryKey_FreshInstall(benchmark::State& state) {
    ScratchDir dir;
    for (auto _ : state) {
        state.PauseTiming();
        DataSerializer::ResetInstance();
        state.ResumeTiming();
        ReadEveryKey();  // includes the store's creation, which makes sure its two directories exist
    }
    if (FilesOnDisk() != 0) state.SkipWithError("a read wrote a file");
    state.counters["keys"] = double(SaveData::Keys().size());
}

// A returning player's launch: every key has a file, each first read opens and decodes it.
void BM_FirstReadEveryKey_SavedGame(benchmark::State& state) {
    ScratchDir dir;
    WriteEveryKey(1);
    SaveData::Apply();
    if (FilesOnDisk() != SaveData::Keys().size()) state.SkipWithError("not every key has a file");
    for (auto _ : state) {
        state.PauseTiming();
        DataSerializer::ResetInstance();
        state.ResumeTiming();
        ReadEveryKey();
    }
    state.counters["keys"] = double(SaveData::Keys().size());
}

// Every key read again from the cache.
void BM_ReadEveryKey_Cached(benchmark::State& state) {
    ScratchDir dir;
    WriteEveryKey(1);
    for (auto _ : state) ReadEveryKey();
}

// Every key changed, then one Apply(): what a flush after a long session, or going to the background
// with everything changed, costs at most.
void BM_ApplyEveryKey(benchmark::State& state) {
    ScratchDir dir;
    int round = 0;
    for (auto _ : state) {
        state.PauseTiming();
        WriteEveryKey(++round);
        state.ResumeTiming();
        if (!SaveData::Apply()) state.SkipWithError("flush failed");
    }
    if (FilesOnDisk() != SaveData::Keys().size()) state.SkipWithError("not every key was written");
    state.counters["keys"] = double(SaveData::Keys().size());
    state.counters["per_key_us"] = benchmark::Counter(double(SaveData::Keys().size()) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A fresh install's first flush: every key read with its default, then written.
void BM_FreshInstallFirstFlush(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        auto dir = std::make_unique<ScratchDir>();
        state.ResumeTiming();
        ReadEveryKey();
        if (!SaveData::Apply()) state.SkipWithError("flush failed");
        state.PauseTiming();
        if (FilesOnDisk() != SaveData::Keys().size()) state.SkipWithError("not every key was written");
        dir.reset();
        state.ResumeTiming();
    }
}

}  // namespace

BENCHMARK(BM_FirstReadEveryKey_FreshInstall)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_FirstReadEveryKey_SavedGame)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ReadEveryKey_Cached)->Unit(benchmark::kMicrosecond);
BENCHMARK(BM_ApplyEveryKey)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK(BM_FreshInstallFirstFlush)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
