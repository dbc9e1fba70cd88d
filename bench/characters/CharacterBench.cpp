// Cost of a skin model: building one (what every SkinLoader.Load pays) and drawing its picture.
#include <benchmark/benchmark.h>

#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "game/meta/character/CharacterLook.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/meta/character/CharacterThumbnail.h"

using namespace qs;

// Times two jobs with Google Benchmark: instantiating a skin template and destroying the model
// again, and drawing a portrait at two sizes. Each benchmark makes its own Engine before the timed
// loop.
static void BM_InstantiatePlayerSkin(benchmark::State& state) {
    Engine engine;
    RegisterCharacterTemplates();
    Template t = Template::Find("PlayerSkin/Cook");
    for (auto _ : state) {
        GameObject* model = Instantiate(t);
        benchmark::DoNotOptimize(model);
        Destroy(model);
        // This frame runs inside the timed loop, so the reported time is instantiate, Destroy and
        // one engine step together.
        engine.Step(1 / 60.f);
    }
}
BENCHMARK(BM_InstantiatePlayerSkin)->Unit(benchmark::kMicrosecond);

static void BM_DrawThumbnail(benchmark::State& state) {
    Engine engine;
    const CharacterLook& look = CharacterLooks::Get("Astronaut");
    for (auto _ : state) {
        // The picture size comes from the registered Arg values, 128 and then 256.
        auto t = DrawCharacterThumbnail(look, CharacterRigData::Get(), ThumbnailKind::Portrait, int(state.range(0)));
        benchmark::DoNotOptimize(t);
    }
}
BENCHMARK(BM_DrawThumbnail)->Arg(128)->Arg(256)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
