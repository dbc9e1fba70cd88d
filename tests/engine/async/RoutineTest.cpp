/*
 * Checks how long a routine, a task bound to a GameObject or Component, keeps running and when its
 * coroutine frame is destroyed. The tests start small coroutines, step the engine by 1/60 s and
 * then destroy the owner, stop the routine or let it finish. The coroutines report through
 * pointers into the test: tick counters show what ran, and a Guard living in the frame shows its
 * destruction. Each test makes its Engine before any object or task, since the functions that
 * create them take no engine argument.
 */
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/rx/Rx.h"

using namespace qs;

namespace {
constexpr float kDt = 1 / 60.f;

void Frames(Engine& e, int n) {
    for (int i = 0; i < n; ++i) e.Step(kDt);
}

// Counts the destruction of the frame that holds it (normal end or destroyed where it waits).
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};

// Never returns, so a rise of *destroyed can only mean that the frame was destroyed while it
// waited. It ticks once when called and once per frame after that.
Task<> Loop(int* ticks, int* destroyed) {
    Guard g{destroyed};
    while (true) {
        ++*ticks;
        co_await NextFrame();
    }
}
}  // namespace

TEST(Routine, BoundToAnObjectStopsWhenTheObjectIsDestroyed) {
    Engine e;
    auto* go = GameObject::Create("owner");
    int ticks = 0, destroyed = 0;
    Routine r = StartRoutine(go, Loop(&ticks, &destroyed));
    EXPECT_TRUE(r.IsRunning());
    EXPECT_EQ(ticks, 1);  // tasks start at once
    Frames(e, 3);
    // One tick at the start and one for each of the three frames.
    EXPECT_EQ(ticks, 4);
    Destroy(go);
    e.Step(kDt);  // still ticks in this frame; the object goes at its end and the frame with it
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(r.IsRunning());
    Frames(e, 5);
    EXPECT_EQ(ticks, 5);
    EXPECT_EQ(e.Service<TaskScheduler>().routineCount(), 0u);
    EXPECT_EQ(e.Service<TaskScheduler>().liveFrameCount(), 0u);
    EXPECT_EQ(e.Service<TaskScheduler>().waitingCount(), 0u);
}

namespace {
// What a routine may be waiting on when its owner goes.
struct WaitContext {
    CompletionSource<> source;
    Subject<int> stream;
    bool flag = false;
    int destroyed = 0;
    int helperTicks = 0;
    // Set only after the wait is over, so it must stay false when the owner goes first.
    bool resumed = false;
};

// Has a Guard of its own on the same counter, so awaiting it from WaitOn makes two destructions to
// expect instead of one.
Task<> Helper(WaitContext* c) {
    Guard g{&c->destroyed};
    while (true) {
        ++c->helperTicks;
        co_await Delay(100);
    }
}

Task<> WaitOn(const std::string& what, WaitContext* c) {
    Guard g{&c->destroyed};
    if (what == "Delay") co_await Delay(5000);
    if (what == "RealDelay") co_await Delay(5000, TimeKind::Real);
    if (what == "NextFrame")
        while (true) co_await NextFrame();
    if (what == "WaitUntil") co_await WaitUntil([c] { return c->flag; });
    if (what == "CompletionSource") co_await c->source.task();
    if (what == "FirstAsync") co_await FirstAsync(c->stream);
    if (what == "AwaitedHelper") co_await Helper(c);
    c->resumed = true;
}

class RoutineWaits : public testing::TestWithParam<std::string> {};
}  // namespace

TEST_P(RoutineWaits, EndWithTheOwnerAndNeverResume) {
    Engine e;
    WaitContext c;
    auto* go = GameObject::Create("owner");
    Routine r = StartRoutine(go, WaitOn(GetParam(), &c));
    // Two frames put the routine well into its wait before the owner is destroyed.
    Frames(e, 2);
    ASSERT_TRUE(r.IsRunning());
    Destroy(go);
    e.Step(kDt);
    EXPECT_FALSE(r.IsRunning());
    // Taken after the owner is gone; the helper must not add to it in the frames that follow.
    const int helperTicks = c.helperTicks;
    const int expectedFrames = GetParam() == "AwaitedHelper" ? 2 : 1;  // the awaited helper goes too
    EXPECT_EQ(c.destroyed, expectedFrames);
    // Whatever it waited for happens now: nothing runs.
    c.flag = true;
    c.source.SetResult();
    c.stream.OnNext(1);
    // 400 frames are about 6.7 s of game time, longer than the 5000 ms delay, so a delay left
    // behind would have expired.
    Frames(e, 400);
    EXPECT_FALSE(c.resumed);
    EXPECT_EQ(c.helperTicks, helperTicks);
    EXPECT_FALSE(c.stream.HasObservers());
    EXPECT_EQ(e.Service<TaskScheduler>().liveFrameCount(), 0u);
}

INSTANTIATE_TEST_SUITE_P(Async, RoutineWaits,
                         testing::Values("Delay", "RealDelay", "NextFrame", "WaitUntil", "CompletionSource",
                                         "FirstAsync", "AwaitedHelper"));

TEST(Routine, AResumptionBetweenTheDestroyAndTheSweepDestroysInsteadOfResuming) {
    Engine e;
    WaitContext c;
    auto* go = GameObject::Create("owner");
    Routine r = StartRoutine(go, WaitOn("CompletionSource", &c));
    // Runs after the deferred destroys, before the scheduler's end-of-frame sweep.
    int destroyedBefore = -1;
    // Completing the source here hits the gap in which the object is already gone but the
    // routine's frame still exists.
    e.AddHook(Phase::EndOfFrame, -1, [&] {
        if (c.source.IsCompleted()) return;
        destroyedBefore = c.destroyed;
        c.source.SetResult();
    });
    Destroy(go);
    e.Step(kDt);
    // The variable starts at -1, so 0 proves both that the hook ran and that the frame was still
    // alive at that point.
    EXPECT_EQ(destroyedBefore, 0);
    EXPECT_TRUE(c.source.IsCompleted());
    EXPECT_FALSE(c.resumed);
    EXPECT_EQ(c.destroyed, 1);
    EXPECT_FALSE(r.IsRunning());
}

TEST(Routine, StopFromOutsideDestroysAtOnce) {
    Engine e;
    auto* go = GameObject::Create();
    int ticks = 0, destroyed = 0;
    Routine r = StartRoutine(go, Loop(&ticks, &destroyed));
    Frames(e, 2);
    StopRoutine(r);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(r.IsRunning());
    r.Stop();  // again: nothing
    Frames(e, 2);
    // One tick at the start plus two frames; the two frames after the stop add none.
    EXPECT_EQ(ticks, 3);
    // Stopping a routine leaves its object alive.
    EXPECT_TRUE(RefOf(go));
}

namespace {
Task<> StopsItself(const Routine* self, std::vector<std::string>* log, int* destroyed) {
    Guard g{destroyed};
    // The body starts running inside the call, before the test has assigned the Routine that self
    // points to. Waiting a frame first means Stop acts on the real handle.
    co_await NextFrame();
    self->Stop();
    log->push_back("after stop");  // the running step finishes
    co_await NextFrame();
    log->push_back("never");
}
}  // namespace

TEST(Routine, StopFromInsideEndsAtTheNextSuspension) {
    Engine e;
    auto* go = GameObject::Create();
    std::vector<std::string> log;
    int destroyed = 0;
    // Declared before the assignment because the coroutine needs its address as an argument.
    Routine r;
    r = StartRoutine(go, StopsItself(&r, &log, &destroyed));
    Frames(e, 3);
    EXPECT_EQ(log, std::vector<std::string>{"after stop"});
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(r.IsRunning());
}

namespace {
Task<> StopsInItsPredicate(const Routine* self, int* destroyed, int* tests) {
    Guard g{destroyed};
    // The predicate always returns false, so only the stop can end this wait. The call that stops
    // the routine is itself made on behalf of that routine's wait, which must therefore survive
    // until the call returns.
    co_await WaitUntil([self, tests] {
        if (++*tests == 3) self->Stop();
        return false;
    });
}
}  // namespace

TEST(Routine, StoppingFromItsOwnPredicateIsSafe) {
    Engine e;
    auto* go = GameObject::Create();
    int destroyed = 0, tests = 0;
    Routine r;
    r = StartRoutine(go, StopsInItsPredicate(&r, &destroyed, &tests));
    Frames(e, 5);
    // Five frames pass, yet the predicate is not tested again after the third call.
    EXPECT_EQ(tests, 3);
    EXPECT_EQ(destroyed, 1);
    EXPECT_FALSE(r.IsRunning());
}

namespace {
struct Host : Component {
    int ticks = 0;
    int destroyed = 0;
    Routine routine;
    void Start() override {
        // The factory form calls Run only once the owner has been accepted. Binding to the
        // component, not its object, makes the routine end when the component alone is destroyed.
        routine = StartRoutine(this, [this] { return Run(); });
    }
    Task<> Run() {
        while (true) {
            ++ticks;  // touches the component: must never run once it is gone
            co_await Delay(50);
        }
    }
};
}  // namespace

TEST(Routine, BoundToAComponentDestroyedAlone) {
    Engine e;
    auto* go = GameObject::Create();
    auto* host = go->AddComponent<Host>();
    Frames(e, 10);
    EXPECT_GT(host->ticks, 1);
    // The handle is copied out because host must not be read once the component is destroyed.
    Routine r = host->routine;
    Destroy(host);
    e.Step(kDt);
    EXPECT_FALSE(r.IsRunning());
    // Half a second covers about ten of the 50 ms delays, so a surviving loop would have touched
    // the destroyed component.
    Frames(e, 30);
    EXPECT_TRUE(RefOf(go));
    EXPECT_EQ(e.Service<TaskScheduler>().liveFrameCount(), 0u);
}

namespace {
Task<> Finite(int* steps) {
    co_await NextFrame();
    ++*steps;
}
// The loop it starts has no owner: only this coroutine's own frame goes when the routine ends.
Task<> Spawner(int* freeTicks, int* destroyed) {
    Loop(freeTicks, destroyed);  // started, not awaited: a free task
    co_await NextFrame();
    while (true) co_await NextFrame();
}
}  // namespace

TEST(Routine, EndsNormallyAndLeavesTasksItDidNotAwait) {
    Engine e;
    auto* go = GameObject::Create();
    int steps = 0, freeTicks = 0, destroyed = 0;
    Routine r = StartRoutine(go, Finite(&steps));
    Routine s = StartRoutine(go, Spawner(&freeTicks, &destroyed));
    Frames(e, 2);
    EXPECT_EQ(steps, 1);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_TRUE(s.IsRunning());
    Destroy(go);
    Frames(e, 3);
    EXPECT_FALSE(s.IsRunning());
    EXPECT_EQ(destroyed, 0);  // the free loop runs on
    // One tick at the start, two before the destroy and three after it.
    EXPECT_EQ(freeTicks, 6);
}

TEST(Routine, StopRoutinesOfOneOwnerLeavesOthers) {
    Engine e;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    int ta = 0, tb = 0, da = 0, db = 0;
    Routine a1 = StartRoutine(a, Loop(&ta, &da));
    Routine a2 = StartRoutine(a, Loop(&ta, &da));
    Routine b1 = StartRoutine(b, Loop(&tb, &db));
    StopRoutines(a);
    // Both frames are destroyed inside the call, without waiting for a frame to end.
    EXPECT_EQ(da, 2);
    EXPECT_FALSE(a1.IsRunning() || a2.IsRunning());
    EXPECT_TRUE(b1.IsRunning());
    Frames(e, 2);
    EXPECT_EQ(tb, 3);
}

TEST(Routine, BadBindingsAreLoggedAndLeaveTheTaskAsItIs) {
    Engine e;
    LogCapture logs;
    auto* go = GameObject::Create();
    int steps = 0, ticks = 0, destroyed = 0;

    // Finite is already running when StartRoutine gets it, so a refused binding leaves it as a
    // free task. It adds its step in the first frame, which the last check of this test counts.
    Routine none = StartRoutine(static_cast<GameObject*>(nullptr), Finite(&steps));
    EXPECT_FALSE(none.IsRunning());
    EXPECT_TRUE(logs.Contains("StartRoutine: the object is null"));

    bool made = false;
    // With a factory the owner is checked first, so with a null owner no coroutine is made at all.
    Routine notStarted = StartRoutine(static_cast<Component*>(nullptr), [&] {
        made = true;
        return Finite(&steps);
    });
    EXPECT_FALSE(made);
    EXPECT_FALSE(notStarted.IsRunning());

    CompletionSource<> cs;
    // The task of a CompletionSource has no coroutine frame that a routine could own and destroy.
    EXPECT_FALSE(StartRoutine(go, cs.task()).IsRunning());
    EXPECT_TRUE(logs.Contains("no coroutine of its own"));

    Task<> loop = Loop(&ticks, &destroyed);
    Routine first = StartRoutine(go, loop);
    // A task can belong to one routine only; the second attempt is refused and the first keeps
    // running.
    Routine second = StartRoutine(go, loop);
    EXPECT_TRUE(first.IsRunning());
    EXPECT_FALSE(second.IsRunning());
    EXPECT_TRUE(logs.Contains("already runs as a routine"));

    Task<> done = Task<>::CompletedTask();
    // A task that is already complete leaves nothing to run.
    EXPECT_FALSE(StartRoutine(go, done).IsRunning());

    Frames(e, 2);
    EXPECT_EQ(steps, 1);  // the unbound task ran on
}

namespace {
Task<> AwaitRoutineTask(Task<> t, bool* resumed) {
    co_await t;
    *resumed = true;
}
}  // namespace

TEST(Routine, AnOutsideAwaiterOfAStoppedRoutineWaitsForever) {
    // Declared outside the engine's scope so that they can be checked after shutdown.
    int destroyed = 0, ticks = 0;
    bool resumed = false;
    {
        Engine e;
        auto* go = GameObject::Create();
        Task<> loop = Loop(&ticks, &destroyed);
        Routine r = StartRoutine(go, loop);
        AwaitRoutineTask(loop, &resumed);
        Frames(e, 2);
        r.Stop();
        Frames(e, 2);
        EXPECT_FALSE(loop.IsCompleted());
        // The one left is AwaitRoutineTask's frame; the loop's went at the stop without completing
        // the task, so its awaiter is not resumed.
        EXPECT_EQ(e.Service<TaskScheduler>().liveFrameCount(), 1u);
    }  // shutdown destroys the waiting frame
    EXPECT_FALSE(resumed);
    // Still 1: shutdown does not destroy the stopped loop's frame a second time.
    EXPECT_EQ(destroyed, 1);
}

TEST(Routine, LambdaCoroutinesKeepTheirCapturesAlive) {
    Engine e;
    auto* go = GameObject::Create();
    std::vector<std::string> got;
    int destroyed = 0;
    // A lambda coroutine reads its captures from the lambda object, not from its own frame, and
    // this lambda is a temporary that ends with the statement. StartRoutine and RunTask therefore
    // have to keep the callable alive as long as the coroutine runs.
    Routine r = StartRoutine(
        go, [name = std::string("a rather long capture, past any small buffer"), &got, &destroyed]() -> Task<> {
            Guard g{&destroyed};
            for (int i = 0; i < 3; ++i) {
                co_await NextFrame();
                got.push_back(name.substr(0, 8) + std::to_string(i));
            }
            while (true) co_await NextFrame();
        });
    Task<> free = RunTask([tag = std::string("free task capture, also longer than a small buffer"), &got]() -> Task<> {
        // 50 ms is three frames of 1/60 s, which puts this resumption in frame 3.
        co_await Delay(50);
        got.push_back(tag.substr(0, 4));
    });
    Frames(e, 4);
    // Both resume in frame 3; the delay has waited since frame 0, the routine's wait only since frame 2.
    EXPECT_EQ(got, (std::vector<std::string>{"a rather0", "a rather1", "free", "a rather2"}));
    EXPECT_TRUE(free.IsCompleted());
    Destroy(go);
    e.Step(kDt);
    EXPECT_FALSE(r.IsRunning());
    EXPECT_EQ(destroyed, 1);
    EXPECT_EQ(e.Service<TaskScheduler>().liveFrameCount(), 0u);
}
