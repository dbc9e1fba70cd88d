// Random mixes of routines, shared tasks, stops, destroys, scene loads and shutdown: every frame made is destroyed
// exactly once (and, under the sanitizers, never touched after).
#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Engine.h"

using namespace qs;

namespace {
constexpr const char* kEmptyScene = "random-routines-empty";

// All that one run shares. Every choice comes from the single generator, so a seed replays the
// same run; adding or reordering a draw changes what all seeds do.
struct Mix {
    std::mt19937 rng;
    int made = 0;
    int destroyed = 0;
    bool flag = false;
    std::vector<Ref<GameObject>> objects;
    std::vector<Routine> routines;
    std::vector<CompletionSource<>> sources;
    std::vector<Task<>> shared;  // free tasks, awaited by anything that picks them

    // Returns 0 to n - 1. n must not be zero, so callers check for an empty list first.
    int Pick(size_t n) { return int(rng() % unsigned(n)); }
    GameObject* Object() { return objects.empty() ? nullptr : objects[size_t(Pick(objects.size()))].get(); }
    void StopOne() {
        if (!routines.empty()) routines[size_t(Pick(routines.size()))].Stop();
    }
    // Finished sources stay in the list, so one may be picked and completed again.
    void CompleteOne() {
        if (!sources.empty()) sources[size_t(Pick(sources.size()))].TrySetResult();
    }
};

// Lives as a local in a coroutine and is therefore destroyed with its frame, whether the body ran
// to its end or the frame was destroyed while suspended. Copying is disabled so that one frame
// counts once.
struct Guard {
    explicit Guard(Mix* w) : world(w) { ++world->made; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { ++world->destroyed; }
    Mix* world;
};

Task<> Wait(Mix* w, int kind) {
    Guard g(w);
    switch (kind) {
        case 0: co_await WaitWhile([w] { return !w->flag; }); break;
        // After the flag, each poll has a one in five chance to finish, so this wait cannot hang
        // on the flag alone.
        case 1: co_await WaitUntil([w] { return w->flag || w->Pick(5) == 0; }); break;
        case 2: co_await Delay(w->Pick(80)); break;
        case 3: co_await NextFrame(); break;
        case 4:
            if (!w->sources.empty()) co_await w->sources[size_t(w->Pick(w->sources.size()))].task();
            break;
        case 5:
            if (!w->shared.empty()) {
                // Copied before suspending: the vector may grow or be cleared during the wait,
                // which would leave a reference dangling.
                Task<> t = w->shared[size_t(w->Pick(w->shared.size()))];  // may be the task awaiting it
                co_await t;
            }
            break;
    }
}

// `self`: the object of the routine this runs in, or nullptr in a free task.
Task<> Body(Mix* w, int depth, GameObject* self) {
    Guard g(w);
    const int steps = w->Pick(6);
    for (int i = 0; i < steps; ++i) {
        const int op = w->Pick(12);
        // The six lowest draws double as the kind passed to Wait, so half of the steps wait.
        // Nested bodies stop at depth 3, where draws 6, 7 and 11 do nothing.
        if (op < 6) {
            co_await Wait(w, op);
        } else if (depth < 3 && op == 6) {
            co_await Body(w, depth + 1, self);
        } else if (depth < 3 && op == 7) {
            if (GameObject* o = w->Object()) w->routines.push_back(StartRoutine(o, Body(w, depth + 1, o)));
        } else if (op == 8 && self && w->Pick(4) == 0) {
            // Destroys the object whose routine is executing this line, so its own frame may be
            // torn down from within.
            Destroy(self);
        } else if (op == 9) {
            w->StopOne();
        } else if (op == 10) {
            w->CompleteOne();
        } else if (depth < 3 && op == 11) {
            w->shared.push_back(Body(w, depth + 1, nullptr));
        }
    }
}
}  // namespace

TEST(RandomRoutines, EveryFrameIsDestroyedOnce) {
    if (!SceneManager::IsRegistered(kEmptyScene)) SceneManager::Register(kEmptyScene, [] {});
    for (unsigned seed = 1; seed <= 3000; ++seed) {
        // Declared outside the engine's scope because guards in frames destroyed during engine
        // shutdown still write to these counters.
        Mix w;
        w.rng.seed(seed);
        {
            auto engine = std::make_unique<Engine>();
            for (int k = 0; k < 60; ++k) {
                switch (w.Pick(10)) {
                    case 0: w.objects.push_back(RefOf(GameObject::Create("o"))); break;
                    case 1:
                        if (GameObject* o = w.Object()) w.routines.push_back(StartRoutine(o, Body(&w, 0, o)));
                        break;
                    case 2:
                        if (GameObject* o = w.Object(); o && w.Pick(3) == 0) Destroy(o);
                        break;
                    case 3: w.StopOne(); break;
                    case 4: w.sources.emplace_back(); break;
                    case 5: w.CompleteOne(); break;
                    case 6: w.flag = !w.flag; break;
                    case 7:
                        if (w.Pick(8) == 0) engine->scenes().LoadNow(*engine, kEmptyScene);
                        break;
                    case 8: w.shared.push_back(Body(&w, 1, nullptr)); break;
                    default: engine->Step(1 / 60.f); break;
                }
            }
            // Drops the free tasks while the engine is alive; leaving the scope then destroys the
            // engine with whatever still waits. The Routine handles outlive the check below, so
            // one that kept its frame alive would fail it.
            w.shared.clear();
        }
        ASSERT_EQ(w.made, w.destroyed) << "seed " << seed;
    }
}
