// Engine frame cost and steady-state heap allocations: 1000 objects each running a component and a tween,
// and a broadcast of 100 dodge messages.
//   bench_engine                      Google Benchmark figures
//   each benchmark also reports allocs/frame: heap allocations per steady-state frame (the goal is zero)
#include <benchmark/benchmark.h>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/tween/Tween.h"
#include "game/player/AutoDodgeMessageBus.h"

using namespace qs;

namespace {

struct Spinner : Component {
    float speed = 90.f;
    void Update() override {
        transform().SetLocalRotation(transform().localRotation() *
                                     Math::AngleAxis(speed * Time::deltaTime(), Math::Up));
    }
};

void BuildObjects(int count) {
    for (int i = 0; i < count; ++i) {
        auto* o = GameObject::Create("obj");
        o->transform().SetPosition({float(i % 40), 0, float(i / 40)});
        o->AddComponent<Spinner>();
        // A looping move tween per object, bound to it: the steady state keeps 1000 tweens running.
        Tweens::LocalMove(o->transform(), o->transform().localPosition() + Vec3(0, 1, 0), 0.5f + 0.001f * float(i))
            .SetLoops(-1, LoopType::Yoyo)
            .SetLink(o);
    }
}

void ReportAllocations(benchmark::State& state, size_t before, size_t frames) {
    state.counters["allocs/frame"] = double(bench::AllocationCount() - before) / double(std::max<size_t>(frames, 1));
}

void BM_FrameWith1000Objects(benchmark::State& state) {
    Engine engine;
    BuildObjects(1000);
    for (int i = 0; i < 10; ++i) engine.Step(1 / 60.f);  // warm up: Start, capacities
    size_t before = bench::AllocationCount();
    size_t frames = 0;
    for (auto _ : state) {
        engine.Step(1 / 60.f);
        ++frames;
    }
    ReportAllocations(state, before, frames);
}
BENCHMARK(BM_FrameWith1000Objects)->Unit(benchmark::kMicrosecond);

struct DodgeListener {
    int sum = 0;
    void OnDodge(const AutoDodgeData& d) { sum += d.angle + d.range; }
};

void BM_Broadcast100AutoDodge(benchmark::State& state) {
    auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>();
    DodgeListener listener;
    bus->Connect({&listener, &DodgeListener::OnDodge});
    std::vector<AutoDodgeData> messages(100);
    for (int i = 0; i < 100; ++i) messages[size_t(i)] = {i - 50, 10, 0.5f};
    bus->Broadcast(messages[0]);  // first broadcast sizes the snapshot
    size_t before = bench::AllocationCount();
    size_t frames = 0;
    for (auto _ : state) {
        for (auto& m : messages) bus->Broadcast(m);
        ++frames;
    }
    benchmark::DoNotOptimize(listener.sum);
    ReportAllocations(state, before, frames);
    bus->Disconnect({&listener, &DodgeListener::OnDodge});
}
BENCHMARK(BM_Broadcast100AutoDodge)->Unit(benchmark::kNanosecond);

}  // namespace

BENCHMARK_MAIN();
