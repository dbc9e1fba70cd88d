// Every coroutine frame of a routine is destroyed exactly once, whatever ends it first: the owner going, a stop,
// a scene load, the engine shutting down or the routine finishing on its own.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>

#include "engine/async/Async.h"
#include "engine/core/Engine.h"

using namespace qs;

namespace {
constexpr float kDt = 1 / 60.f;
constexpr const char* kEmptyScene = "routine-teardown-empty";

struct Probe {
    bool hold = true;          // the routine waits while this is set
    bool destroySelf = false;  // after the wait, the routine destroys its own object
    bool waitAfter = false;    // after the wait, the routine waits forever
    int frames = 0;            // frames made
    int destroyed = 0;         // frame destructions, normal end included
    bool finished = false;
};

// Counts its frame's construction and destruction.
struct Guard {
    explicit Guard(Probe* p) : probe(p) { ++probe->frames; }
    Guard(const Guard&) = delete;
    Guard& operator=(const Guard&) = delete;
    ~Guard() { ++probe->destroyed; }
    Probe* probe;
};

Task<> Hold(const std::string& wait, Probe* p) {
    if (wait == "WaitWhile") co_await WaitWhile([p] { return p->hold; });
    if (wait == "WaitUntil") co_await WaitUntil([p] { return !p->hold; });
    if (wait == "Delay")
        while (p->hold) co_await Delay(10);  // shorter than a frame: tested once per frame
    if (wait == "NextFrame")
        while (p->hold) co_await NextFrame();
}

Task<> Inner(Probe* p) {
    Guard g(p);
    co_await WaitWhile([p] { return p->hold; });
}

Task<> Awaits(Task<> t, Probe* p) {
    Guard g(p);
    co_await t;
}

// `other`: a second object, alive until the scene or the engine goes.
Task<> Body(std::string wait, Probe* p, GameObject* self, GameObject* other) {
    Guard g(p);
    if (wait == "Nested") {
        co_await Inner(p);
    } else if (wait == "StartsRoutine" || wait == "StartsRoutineOnItsObject") {
        Task<> t = Inner(p);
        StartRoutine(wait == "StartsRoutine" ? other : self, t);
        co_await t;  // does not join: it is a routine of its own
    } else if (wait == "SharedWithATask" || wait == "SharedWithARoutine") {
        Task<> t = Inner(p);
        if (wait == "SharedWithATask")
            Awaits(t, p);
        else
            StartRoutine(other, Awaits(t, p));
        co_await t;  // joins: it goes with this routine, and the other waiter then waits until shutdown
    } else {
        co_await Hold(wait, p);
    }
    if (p->destroySelf) Destroy(self);
    if (p->waitAfter)
        while (true) co_await NextFrame();
    p->finished = true;
}

Routine Start(const std::string& wait, Probe* p, GameObject* go, GameObject* other) {
    if (wait == "Factory")
        return StartRoutine(go, [p, go, tail = std::string("a capture past any small string buffer")]() -> Task<> {
            Guard g(p);
            co_await WaitWhile([p] { return p->hold; });
            if (p->destroySelf) Destroy(go);
            if (p->waitAfter)
                while (true) co_await NextFrame();
            p->finished = !tail.empty();
        });
    return StartRoutine(go, Body(wait, p, go, other));
}

enum class End {
    Shutdown,             // the engine goes with the object alive and the routine waiting
    DestroyThenShutdown,  // the object is destroyed, the engine goes before the frame ends
    SceneLoadNow,         // the scene is replaced at once, outside a frame
    SceneLoadAtFrameEnd,  // the scene is replaced at the end of a frame
    DestroyObject,        // the object goes at the end of the frame
    Stop,                 // the routine is stopped
    FinishAndDestroy,     // the routine finishes in the frame its object is destroyed
    ReleaseThenShutdown,  // the wait is released, the engine goes before it is looked at
    FinishThenShutdown,   // the routine finishes, then the engine goes
    DestroysItsObject,    // the routine destroys its own object and finishes
    DestroysItsObjectAndWaits,
};

const char* Name(End e) {
    switch (e) {
        case End::Shutdown: return "Shutdown";
        case End::DestroyThenShutdown: return "DestroyThenShutdown";
        case End::SceneLoadNow: return "SceneLoadNow";
        case End::SceneLoadAtFrameEnd: return "SceneLoadAtFrameEnd";
        case End::DestroyObject: return "DestroyObject";
        case End::Stop: return "Stop";
        case End::FinishAndDestroy: return "FinishAndDestroy";
        case End::ReleaseThenShutdown: return "ReleaseThenShutdown";
        case End::FinishThenShutdown: return "FinishThenShutdown";
        case End::DestroysItsObject: return "DestroysItsObject";
        case End::DestroysItsObjectAndWaits: return "DestroysItsObjectAndWaits";
    }
    return "?";
}

bool Finishes(End e) {
    return e == End::FinishAndDestroy || e == End::FinishThenShutdown || e == End::DestroysItsObject;
}

// Whether ending the routine before its wait is over leaves another task waiting (until shutdown): the routine it
// started on another object or on its own, or the other waiter of the task it shares.
bool LeavesAWaiter(const std::string& wait, End end) {
    const bool killedWaiting =
        end == End::Stop || end == End::DestroyObject || end == End::SceneLoadNow || end == End::SceneLoadAtFrameEnd;
    if (wait == "StartsRoutine" || wait == "SharedWithARoutine") return end == End::Stop || end == End::DestroyObject;
    if (wait == "StartsRoutineOnItsObject") return end == End::Stop;
    if (wait == "SharedWithATask") return killedWaiting;
    return false;
}

class RoutineTeardown : public testing::TestWithParam<std::tuple<std::string, End>> {};
}  // namespace

TEST_P(RoutineTeardown, DestroysEachFrameOnce) {
    const auto& [wait, end] = GetParam();
    if (!SceneManager::IsRegistered(kEmptyScene)) SceneManager::Register(kEmptyScene, [] {});
    Probe p;
    auto engine = std::make_unique<Engine>();
    Engine& e = *engine;
    auto* go = GameObject::Create("owner");
    Ref<GameObject> ref = RefOf(go);
    auto* other = GameObject::Create("other");
    Routine r = Start(wait, &p, go, other);
    e.Step(kDt);
    e.Step(kDt);
    ASSERT_TRUE(r.IsRunning());
    ASSERT_GT(p.frames, 0);
    ASSERT_EQ(p.destroyed, 0);

    switch (end) {
        case End::Shutdown: break;
        case End::DestroyThenShutdown: Destroy(go); break;
        case End::SceneLoadNow:
            e.scenes().LoadNow(e, kEmptyScene);
            e.Step(kDt);
            break;
        case End::SceneLoadAtFrameEnd:
            SceneManager::Load(kEmptyScene);
            e.Step(kDt);
            e.Step(kDt);
            break;
        case End::DestroyObject:
            Destroy(go);
            e.Step(kDt);
            break;
        case End::Stop: r.Stop(); break;
        case End::FinishAndDestroy:
            p.hold = false;
            Destroy(go);
            e.Step(kDt);
            break;
        case End::ReleaseThenShutdown: p.hold = false; break;
        case End::FinishThenShutdown:
            p.hold = false;
            e.Step(kDt);
            break;
        case End::DestroysItsObject:
        case End::DestroysItsObjectAndWaits:
            p.destroySelf = true;
            p.waitAfter = end == End::DestroysItsObjectAndWaits;
            p.hold = false;
            e.Step(kDt);
            e.Step(kDt);
            EXPECT_FALSE(ref) << "the routine's destroy took effect";
            break;
    }
    const bool engineGoes = end == End::Shutdown || end == End::DestroyThenShutdown ||
                            end == End::ReleaseThenShutdown || end == End::FinishThenShutdown;
    if (!engineGoes && !LeavesAWaiter(wait, end)) {
        // Ended before shutdown: nothing is left for the engine to destroy.
        EXPECT_FALSE(r.IsRunning());
        EXPECT_EQ(p.destroyed, p.frames);
        EXPECT_EQ(e.Service<TaskScheduler>().liveFrameCount(), 0u);
        EXPECT_EQ(e.Service<TaskScheduler>().waitingCount(), 0u);
        EXPECT_EQ(e.Service<TaskScheduler>().routineCount(), 0u);
    }
    engine.reset();
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(p.destroyed, p.frames);
    EXPECT_EQ(p.finished, Finishes(end));
}

INSTANTIATE_TEST_SUITE_P(Async, RoutineTeardown,
                         testing::Combine(testing::Values("WaitWhile", "WaitUntil", "Delay", "NextFrame", "Nested",
                                                          "Factory", "StartsRoutine", "StartsRoutineOnItsObject",
                                                          "SharedWithATask", "SharedWithARoutine"),
                                          testing::Values(End::Shutdown, End::DestroyThenShutdown, End::SceneLoadNow,
                                                          End::SceneLoadAtFrameEnd, End::DestroyObject, End::Stop,
                                                          End::FinishAndDestroy, End::ReleaseThenShutdown,
                                                          End::FinishThenShutdown, End::DestroysItsObject,
                                                          End::DestroysItsObjectAndWaits)),
                         [](const testing::TestParamInfo<RoutineTeardown::ParamType>& info) {
                             return std::get<0>(info.param) + "_" + Name(std::get<1>(info.param));
                         });

namespace {
struct Joiner {
    Probe probe;
    GameObject* owner = nullptr;
    Task<> self;
    Routine routine;
    bool afterStop = false;
    bool resumedAfterStop = false;
};

// While it runs, starts a routine that awaits this very task, then stops that routine: the routine owns this frame
// from then on, but must not destroy it under itself.
Task<> StartsARoutineThatJoinsIt(Joiner* j) {
    Guard g(&j->probe);
    co_await NextFrame();
    j->routine = StartRoutine(j->owner, Awaits(j->self, &j->probe));
    j->routine.Stop();
    j->afterStop = true;
    co_await NextFrame();
    j->resumedAfterStop = true;
}
}  // namespace

TEST(RoutineTeardown, ARoutineJoiningTheRunningTaskEndsWhenItSuspends) {
    Engine e;
    Joiner j;
    j.owner = GameObject::Create("owner");
    j.self = StartsARoutineThatJoinsIt(&j);
    e.Step(kDt);
    EXPECT_TRUE(j.afterStop);
    EXPECT_FALSE(j.routine.IsRunning());
    EXPECT_EQ(j.probe.frames, 2);
    EXPECT_EQ(j.probe.destroyed, 2);
    e.Step(kDt);
    EXPECT_FALSE(j.resumedAfterStop);
    EXPECT_EQ(e.Service<TaskScheduler>().liveFrameCount(), 0u);
}
