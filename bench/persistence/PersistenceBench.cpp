// Costs of the save store: encoding and decoding values, cached reads and writes, reading a key's file,
// and flushes (each written key is a synced file, a rename and a synced directory). The files go to a
// scratch directory under $TMPDIR, or under QS_BENCH_DATA_DIR (to measure a particular device).
//
// The values are one of each kind the game stores, sized like a well-played save; the key table is the
// place to list the game's real keys.
#include <benchmark/benchmark.h>
#include <stdlib.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BenchScratchDir.h"
#include "engine/core/Paths.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/Nrbf.h"
#include "game/persistence/SaveFileCodec.h"

using namespace qs;

namespace {

std::vector<std::string> Names(const char* prefix, int n) {
    std::vector<std::string> out;
    for (int i = 0; i < n; ++i) out.push_back(prefix + std::to_string(i));
    return out;
}

struct Sample {
    const char* name;
    SaveValue value;
};

const std::vector<Sample>& Samples() {
    static const std::vector<Sample> samples = {
        {"Int32", std::int32_t(123)},
        {"Boolean", true},
        {"Int64", std::int64_t(638400000000000000)},
        {"Single", 0.5f},
        {"String", std::string("Astronaut")},
        {"SkinStatusData", SkinStatusData{Names("Skin", 40), Names("Skin", 8)}},
        {"PlayerWeaponStatusData",
         PlayerWeaponStatusData{{"Gun", "RPG", "Machinegun", "Katana", "Kunai", "EnergyBlast"}}},
        {"RoomStatusData", RoomStatusData{Names("Room_", 60), Names("Room_", 25)}},
    };
    return samples;
}

// Keys like the game's: 20 keys of mixed kinds.
std::vector<std::pair<std::string, SaveValue>> Keys() {
    std::vector<std::pair<std::string, SaveValue>> keys;
    for (int i = 0; i < 20; ++i) {
        const Sample& s = Samples()[size_t(i) % Samples().size()];
        keys.emplace_back("bench_key_" + std::to_string(i), s.value);
    }
    return keys;
}

using bench::ScratchDir;

void Serialize(benchmark::State& state, const SaveValue& value) {
    size_t bytes = 0;
    for (auto _ : state) {
        Bytes b = Nrbf::Serialize(value);
        bytes += b.size();
        benchmark::DoNotOptimize(b.data());
    }
    state.SetBytesProcessed(std::int64_t(bytes));
}

void Deserialize(benchmark::State& state, const SaveValue& value) {
    const Bytes b = Nrbf::Serialize(value);
    for (auto _ : state) {
        auto v = Nrbf::Deserialize(b);
        if (!v) state.SkipWithError(v.error.c_str());
        benchmark::DoNotOptimize(v.value);
    }
    state.SetBytesProcessed(std::int64_t(b.size() * state.iterations()));
}

void EncodeFile(benchmark::State& state, const SaveFileSettings& settings) {
    const SaveValue& value = Samples()[5].value;
    for (auto _ : state) benchmark::DoNotOptimize(SaveFileCodec::Encode(value, settings));
}

void DecodeFile(benchmark::State& state, const SaveFileSettings& settings) {
    const Bytes file = *SaveFileCodec::Encode(Samples()[5].value, settings).value;
    for (auto _ : state) benchmark::DoNotOptimize(SaveFileCodec::Decode(file, settings));
}

void BM_SetDataCached(benchmark::State& state) {
    ScratchDir dir;
    std::int32_t i = 0;
    for (auto _ : state) DataSerializer::SetData("coin", i++);
}

void BM_GetDataCached(benchmark::State& state) {
    ScratchDir dir;
    DataSerializer::SetData("skin_status", std::get<SkinStatusData>(Samples()[5].value));
    for (auto _ : state) benchmark::DoNotOptimize(DataSerializer::GetData<SkinStatusData>("skin_status"));
}

// First read of a key in a launch: open, read, decode.
void BM_GetDataFromFile(benchmark::State& state) {
    ScratchDir dir;
    const Sample& s = Samples()[size_t(state.range(0))];
    DataSerializer::SetData("key", s.value, true);
    for (auto _ : state) {
        state.PauseTiming();
        DataSerializer::ResetInstance();
        DataSerializer::ExistsData("other");  // the store's set-up, not timed
        state.ResumeTiming();
        benchmark::DoNotOptimize(DataSerializer::ExistsData("key"));
    }
    state.SetLabel(s.name);
}

// One changed key flushed: encode, write and sync the temporary file, rename, sync the directory.
void BM_ApplyOneKey(benchmark::State& state) {
    ScratchDir dir;
    const Sample& s = Samples()[size_t(state.range(0))];
    for (auto _ : state) {
        DataSerializer::SetData("key", s.value);
        if (!DataSerializer::Apply("key")) state.SkipWithError("flush failed");
    }
    state.SetLabel(s.name);
}

// Every key changed, then one flush: what a level clear or going to the background costs.
void BM_ApplyEveryKey(benchmark::State& state) {
    ScratchDir dir;
    const auto keys = Keys();
    for (auto _ : state) {
        for (auto& [key, value] : keys) DataSerializer::SetData(key, value);
        if (!DataSerializer::Apply()) state.SkipWithError("flush failed");
    }
    state.counters["keys"] = double(keys.size());
    state.counters["per_key_us"] = benchmark::Counter(double(keys.size()) * double(state.iterations()),
                                                      benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

// A flush with nothing changed (the pause notification after a quiet minute).
void BM_ApplyNothingChanged(benchmark::State& state) {
    ScratchDir dir;
    for (auto& [key, value] : Keys()) DataSerializer::SetData(key, value);
    DataSerializer::Apply();
    for (auto _ : state) benchmark::DoNotOptimize(DataSerializer::Apply());
}

}  // namespace

int main(int argc, char** argv) {
    for (size_t i = 0; i < Samples().size(); ++i) {
        const Sample& s = Samples()[i];
        benchmark::RegisterBenchmark((std::string("BM_Serialize/") + s.name).c_str(), Serialize, s.value);
        benchmark::RegisterBenchmark((std::string("BM_Deserialize/") + s.name).c_str(), Deserialize, s.value);
    }
    benchmark::RegisterBenchmark("BM_EncodeFile/plain", EncodeFile, SaveFileSettings{});
    benchmark::RegisterBenchmark("BM_EncodeFile/gzip+aes", EncodeFile,
                                 SaveFileSettings{true, "bench key", std::nullopt});
    benchmark::RegisterBenchmark("BM_DecodeFile/plain", DecodeFile, SaveFileSettings{});
    benchmark::RegisterBenchmark("BM_DecodeFile/gzip+aes", DecodeFile,
                                 SaveFileSettings{true, "bench key", std::nullopt});
    benchmark::RegisterBenchmark("BM_SetDataCached", BM_SetDataCached);
    benchmark::RegisterBenchmark("BM_GetDataCached", BM_GetDataCached);
    benchmark::RegisterBenchmark("BM_GetDataFromFile", BM_GetDataFromFile)->DenseRange(0, int(Samples().size()) - 1);
    benchmark::RegisterBenchmark("BM_ApplyOneKey", BM_ApplyOneKey)
        ->Arg(0)
        ->Arg(5)
        ->Arg(7)
        ->Unit(benchmark::kMicrosecond)
        ->UseRealTime();
    benchmark::RegisterBenchmark("BM_ApplyEveryKey", BM_ApplyEveryKey)->Unit(benchmark::kMillisecond)->UseRealTime();
    benchmark::RegisterBenchmark("BM_ApplyNothingChanged", BM_ApplyNothingChanged);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
