// Frame cost of waiting tasks, routines and stream deliveries, and their steady-state heap allocations.
//   bench_async                       Google Benchmark figures
//   allocs/frame (or allocs/emit): heap allocations in the steady state; the goal is zero
#include <benchmark/benchmark.h>

#include <algorithm>
#include <climits>
#include <string>

#include "AllocationCounter.h"
#include "engine/async/Async.h"
#include "engine/core/Engine.h"
#include "engine/rx/Rx.h"

using namespace qs;

namespace {
constexpr float kDt = 1 / 60.f;

Task<> EveryFrame(int* ticks) {
    while (true) {
        ++*ticks;
        co_await NextFrame();
    }
}
// The longest delay there is (about 24 days of game time): no run of the benchmark reaches its end.
Task<> Sleeper() { co_await Delay(INT_MAX); }
Task<> Pulse(int* ticks) {
    while (true) {
        ++*ticks;
        co_await Delay(50);
        co_await WaitUntil([ticks] { return *ticks >= 0; });
    }
}

template <class Setup, class Check = void (*)(benchmark::State&, Engine&)>
void RunFrames(
    benchmark::State& state, Setup setup, Check check = [](benchmark::State&, Engine&) {}) {
    Engine engine;
    setup(engine);
    for (int i = 0; i < 30; ++i) engine.Step(kDt);  // warm up: capacities settle
    size_t frames = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        engine.Step(kDt);
        ++frames;
    }
    state.counters["allocs/frame"] = double(bench::AllocationCount() - before) / double(std::max<size_t>(frames, 1));
    state.SetItemsProcessed(int64_t(frames) * state.range(0));
    check(state, engine);
}

// N tasks, each resumed every frame.
void BM_NextFrameTasks(benchmark::State& state) {
    int ticks = 0;
    RunFrames(state, [&](Engine&) {
        for (int i = 0; i < state.range(0); ++i) EveryFrame(&ticks);
    });
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_NextFrameTasks)->Arg(100)->Arg(1000)->Arg(10000);

// N tasks waiting on a delay that does not end: the cost of looking at them. Every one must still be asleep at
// the end, or the figure would be that of finished tasks.
void BM_SleepingTasks(benchmark::State& state) {
    RunFrames(
        state,
        [&](Engine&) {
            for (int i = 0; i < state.range(0); ++i) Sleeper();
        },
        [](benchmark::State& st, Engine& engine) {
            size_t waiting = engine.Service<TaskScheduler>().waitingCount();
            if (waiting != size_t(st.range(0)))
                st.SkipWithError(("only " + std::to_string(waiting) + " tasks still sleep at the end").c_str());
        });
}
BENCHMARK(BM_SleepingTasks)->Arg(100)->Arg(1000)->Arg(10000);

// N routines bound to objects, alternating a 50 ms delay and a predicate wait.
void BM_ObjectRoutines(benchmark::State& state) {
    int ticks = 0;
    RunFrames(state, [&](Engine&) {
        for (int i = 0; i < state.range(0); ++i) StartRoutine(GameObject::Create(), Pulse(&ticks));
    });
    benchmark::DoNotOptimize(ticks);
}
BENCHMARK(BM_ObjectRoutines)->Arg(100)->Arg(1000);

// N per-frame stream subscriptions (EveryUpdate through Where and Select).
void BM_EveryUpdateObservers(benchmark::State& state) {
    int64_t sum = 0;
    RunFrames(state, [&](Engine&) {
        for (int i = 0; i < state.range(0); ++i)
            EveryUpdate()
                .Where([](int64_t n) { return n % 2 == 0; })
                .Select([](int64_t n) { return n * 2; })
                .Subscribe([&sum](int64_t v) { sum += v; });
    });
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_EveryUpdateObservers)->Arg(100)->Arg(1000);

// One subject with 16 observers; one emission per iteration.
void BM_SubjectEmit(benchmark::State& state) {
    Subject<int> s;
    int64_t sum = 0;
    for (int i = 0; i < 16; ++i)
        s.AsObservable().Where([](int v) { return v >= 0; }).Subscribe([&sum](int v) { sum += v; });
    size_t emits = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        s.OnNext(int(emits++));
    }
    state.counters["allocs/emit"] = double(bench::AllocationCount() - before) / double(std::max<size_t>(emits, 1));
    benchmark::DoNotOptimize(sum);
}
BENCHMARK(BM_SubjectEmit);

// Creating and finishing a task that awaits a completion source (allocation per task, not per frame).
void BM_TaskCreateAndComplete(benchmark::State& state) {
    Engine engine;
    size_t n = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        CompletionSource<int> cs;
        Task<int> t = [](Task<int> in) -> Task<int> { co_return co_await in + 1; }(cs.task());
        cs.SetResult(1);
        benchmark::DoNotOptimize(t.Result());
        ++n;
    }
    state.counters["allocs/task"] = double(bench::AllocationCount() - before) / double(std::max<size_t>(n, 1));
}
BENCHMARK(BM_TaskCreateAndComplete);
}  // namespace

BENCHMARK_MAIN();
