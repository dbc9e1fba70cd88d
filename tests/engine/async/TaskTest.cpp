/*
 * Checks when suspended tasks resume, in what order, and what becomes of them when the engine
 * stops. Most tests build a local Engine, start a coroutine that runs at once up to its first real
 * wait, and step a fixed 1/60 s so that expected times are exact frame numbers. The coroutines
 * report through pointers to locals of the test, which must stay alive as long as the frame can
 * resume. Completion sources and first events resume their waiters inside the call that delivers
 * the value, while delays, next-frame waits and conditions need further steps.
 */
#include <gtest/gtest.h>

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

// Leaves resumedAt untouched until the delay ends, so the 0 set by the caller doubles as "never
// resumed".
Task<> DelayThenRecord(int ms, TimeKind kind, int* resumedAt) {
    co_await Delay(ms, kind);
    *resumedAt = Time::frameCount();
}

struct DelayCase {
    const char* name;
    int milliseconds;
    TimeKind kind;
    float timeScale;
    // Shifts the expected frame: 1000 ms begun after frame 10 ends in frame 70, not 60.
    int startFrame;     // the delay starts between frames, after this many frames
    int expectedFrame;  // 0: not within 300 frames
};
class Delays : public testing::TestWithParam<DelayCase> {};
}  // namespace

TEST_P(Delays, ResumeOnTheirClock) {
    const DelayCase& c = GetParam();
    Engine e;
    // Set before any step, so the scale already holds for the frames that run ahead of the delay.
    Time::SetTimeScale(c.timeScale);
    Frames(e, c.startFrame);
    int resumedAt = 0;
    Task<> t = DelayThenRecord(c.milliseconds, c.kind, &resumedAt);
    // Stops at completion or after frame 300, which bounds the case whose clock stands still.
    for (int f = c.startFrame + 1; f <= 300 && !t.IsCompleted(); ++f) e.Step(kDt);
    EXPECT_EQ(resumedAt, c.expectedFrame);
    EXPECT_EQ(t.IsCompleted(), c.expectedFrame != 0);
}

// Expected frames follow from the clock's speed: 500 ms of game time at half speed takes 1 s, or
// 60 frames, and 1000 ms at four times the speed takes 250 ms, or 15 frames. Real time ignores the
// scale, so 250 ms is 15 frames even at 4. The lambda turns the name into part of the test's name,
// so names must be unique and use only letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Async, Delays,
                         testing::Values(DelayCase{"GameSecondIs60Frames", 1000, TimeKind::Game, 1.f, 0, 60},
                                         DelayCase{"StartedLater", 1000, TimeKind::Game, 1.f, 10, 70},
                                         DelayCase{"GameNeverWhileStopped", 1000, TimeKind::Game, 0.f, 0, 0},
                                         DelayCase{"RealWhileStopped", 1000, TimeKind::Real, 0.f, 0, 60},
                                         DelayCase{"GameHalfSpeed", 500, TimeKind::Game, 0.5f, 0, 60},
                                         DelayCase{"RealIgnoresFastForward", 250, TimeKind::Real, 4.f, 0, 15},
                                         DelayCase{"GameFastForward", 1000, TimeKind::Game, 4.f, 0, 15},
                                         DelayCase{"ZeroIsTheNextTaskPhase", 0, TimeKind::Game, 1.f, 3, 4}),
                         [](const testing::TestParamInfo<DelayCase>& i) { return std::string(i.param.name); });

namespace {
// Writes the phase and frame number of its callbacks into a shared log, and can start a coroutine
// from inside Update. The log pointer must be set before the first step, because Update uses it
// unchecked.
struct Logger : Component {
    std::vector<std::string>* log = nullptr;
    Task<> waiting;
    bool startWait = false;
    void Update() override {
        log->push_back("Update" + std::to_string(Time::frameCount()));
        if (startWait) {
            // Cleared first so that one request starts one wait; otherwise the next Update would
            // replace the task held in waiting.
            startWait = false;
            waiting = Wait(log);
        }
    }
    void LateUpdate() override { log->push_back("LateUpdate" + std::to_string(Time::frameCount())); }
    // Static, so the coroutine depends on the log pointer alone and not on the component.
    static Task<> Wait(std::vector<std::string>* log) {
        co_await NextFrame();
        log->push_back("Task" + std::to_string(Time::frameCount()));
        co_await Delay(1000);
        log->push_back("Delay" + std::to_string(Time::frameCount()));
    }
};
}  // namespace

TEST(Async, NextFrameAndDelaysStartedInUpdateResumeInLaterTaskPhases) {
    Engine e;
    std::vector<std::string> log;
    auto* l = GameObject::Create()->AddComponent<Logger>();
    l->log = &log;
    EveryUpdate().Subscribe([&] { log.push_back("Observers" + std::to_string(Time::frameCount())); });
    Frames(e, 2);
    // Seen by the Update of frame 3; NextFrame then resumes in frame 4, where the 1000 ms delay
    // begins.
    l->startWait = true;
    Frames(e, 2);
    // Drops frames 1 to 4, including the "Task4" entry; the 60 steps that follow are frames 5 to
    // 64.
    log.clear();
    Frames(e, 60);
    // The delay started in frame 4's task phase: 60 frames later.
    std::vector<std::string> tail(log.end() - 4, log.end());
    EXPECT_EQ(tail, (std::vector<std::string>{"Update64", "Observers64", "Delay64", "LateUpdate64"}));
    EXPECT_TRUE(l->waiting.IsCompleted());
}

TEST(Async, NextFrameRunsAfterComponentsAndObserversBeforeLateUpdate) {
    Engine e;
    std::vector<std::string> log;
    auto* l = GameObject::Create()->AddComponent<Logger>();
    l->log = &log;
    EveryUpdate().Subscribe([&] { log.push_back("Observers" + std::to_string(Time::frameCount())); });
    Frames(e, 2);
    l->startWait = true;  // awaits NextFrame inside frame 3's Update: resumes in frame 4, not in frame 3
    Frames(e, 2);
    // Four frames of three entries, plus "Task4" between the observers and LateUpdate of frame 4.
    std::vector<std::string> want{"Update1",     "Observers1", "LateUpdate1", "Update2",     "Observers2",
                                  "LateUpdate2", "Update3",    "Observers3",  "LateUpdate3", "Update4",
                                  "Observers4",  "Task4",      "LateUpdate4"};
    EXPECT_EQ(log, want);
}

namespace {
// Waits until the flag equals the until argument, through either awaitable, and counts how often
// the condition is tested.
Task<> WaitFor(bool until, bool* flag, int* tests, int* resumedAt) {
    // Captures the pointers by value, so the predicate stays usable while the coroutine is
    // suspended.
    auto pred = [flag, tests] {
        ++*tests;
        return *flag;
    };
    if (until)
        co_await WaitUntil(pred);
    else
        co_await WaitWhile(pred);
    *resumedAt = Time::frameCount();
}
}  // namespace

TEST(Async, WaitUntilAndWaitWhileTestOncePerFrame) {
    for (bool until : {true, false}) {
        SCOPED_TRACE(until ? "WaitUntil" : "WaitWhile");
        Engine e;
        bool flag = !until;  // not yet done
        int tests = 0, resumedAt = -1;
        Task<> t = WaitFor(until, &flag, &tests, &resumedAt);
        EXPECT_EQ(tests, 1);  // tested when awaited
        Frames(e, 4);
        // One test on awaiting plus one in each of the four frames.
        EXPECT_EQ(tests, 5);
        flag = until;
        Frames(e, 3);
        EXPECT_EQ(resumedAt, 5);
        // The sixth test, in frame 5, succeeds; frames 6 and 7 add none, so a finished wait is no
        // longer polled.
        EXPECT_EQ(tests, 6);

        // Already satisfied: goes on without suspending.
        int tests2 = 0, resumedAt2 = -1;
        Task<> now = WaitFor(until, &flag, &tests2, &resumedAt2);
        EXPECT_TRUE(now.IsCompleted());
        EXPECT_EQ(resumedAt2, 7);
    }
}

namespace {
Task<int> Answer(int ms) {
    co_await Delay(ms);
    co_return 42;
}
// Takes the task and the name by value: the frame outlives the call, and a reference to a
// temporary string would dangle after the first suspension.
Task<> AwaitAnswer(Task<int> inner, std::vector<std::string>* log, std::string name) {
    int v = co_await inner;
    log->push_back(name + "=" + std::to_string(v) + "@" + std::to_string(Time::frameCount()));
}
// Awaits a task of its own inside another task, then turns 42 into "43" to show that a result can
// change type on the way out.
Task<std::string> Chain(std::vector<std::string>* log) {
    int a = co_await Answer(100);
    log->push_back("chain");
    co_return std::to_string(a + 1);
}
}  // namespace

TEST(Async, TasksAreAwaitedByManyAndKeepTheirResult) {
    Engine e;
    std::vector<std::string> log;
    Task<int> inner = Answer(100);
    AwaitAnswer(inner, &log, "first");  // fire and forget: the frames keep themselves
    AwaitAnswer(inner, &log, "second");
    Task<std::string> chained = Chain(&log);
    EXPECT_FALSE(inner.IsCompleted());
    // 100 ms at 1/60 s a frame is exactly 6 frames.
    Frames(e, 6);
    EXPECT_TRUE(inner.IsCompleted());
    EXPECT_EQ(inner.Result(), 42);
    EXPECT_EQ(chained.Result(), "43");
    // Awaiters resume in the order they started waiting, inline when the inner task returns.
    EXPECT_EQ(log, (std::vector<std::string>{"first=42@6", "second=42@6", "chain"}));
    // The handles inner and chained still exist here, so a result must not depend on its coroutine
    // frame staying alive.
    EXPECT_EQ(e.Service<TaskScheduler>().liveFrameCount(), 0u);  // finished frames are freed

    // Awaiting a finished task goes on at once.
    AwaitAnswer(inner, &log, "late");
    EXPECT_EQ(log.back(), "late=42@6");
}

TEST(Async, ResultOfAnUnfinishedTaskIsLoggedAndDefault) {
    Engine e;
    LogCapture logs;
    Task<int> t = Answer(1000);
    // Reading too early neither blocks nor throws; it gives the default value and logs the
    // mistake.
    EXPECT_EQ(t.Result(), 0);
    EXPECT_TRUE(logs.Contains("has not completed"));
    EXPECT_EQ(Task<int>::FromResult(5).Result(), 5);
    EXPECT_TRUE(Task<>::CompletedTask().IsCompleted());
}

namespace {
template <class T>
Task<> AwaitSource(Task<T> task, std::vector<std::string>* log) {
    // Awaiting a void task yields nothing to store, so the two cases need separate code at compile
    // time.
    if constexpr (std::is_void_v<T>) {
        co_await task;
        log->push_back("done");
    } else {
        T v = co_await task;
        log->push_back("got " + std::to_string(v));
    }
}
}  // namespace

TEST(Async, CompletionSourceResumesInlineOnce) {
    Engine e;
    LogCapture logs;
    std::vector<std::string> log;
    CompletionSource<int> cs;
    AwaitSource(cs.task(), &log);
    EXPECT_TRUE(log.empty());
    cs.SetResult(3);
    EXPECT_EQ(log, std::vector<std::string>{"got 3"});  // before SetResult returned
    EXPECT_TRUE(cs.IsCompleted());
    // A second result is refused by the return value here, while SetResult reports it in the log;
    // the first value, 3, stays in both cases.
    EXPECT_FALSE(cs.TrySetResult(4));
    cs.SetResult(5);
    EXPECT_TRUE(logs.Contains("already completed"));
    EXPECT_EQ(cs.task().Result(), 3);
    AwaitSource(cs.task(), &log);  // completed: no suspension
    EXPECT_EQ(log.back(), "got 3");

    CompletionSource<> done;
    // Copies share one state: completing the copy resumes the waiter of the original.
    CompletionSource<> copy = done;
    AwaitSource(done.task(), &log);
    EXPECT_TRUE(copy.TrySetResult());
    EXPECT_EQ(log.back(), "done");
    EXPECT_TRUE(done.IsCompleted());
}

namespace {
Task<int> FirstOf(Observable<int> s) {
    int v = co_await FirstAsync(s);
    co_return v;
}
}  // namespace

TEST(Async, FirstAsyncTakesTheFirstEventAndLetsGo) {
    Engine e;
    Subject<int> s;
    Task<int> t = FirstOf(s.AsObservable());
    // The subscription is made during the call, so an event sent right afterwards is not missed.
    EXPECT_TRUE(s.HasObservers());
    s.OnNext(5);
    ASSERT_TRUE(t.IsCompleted());
    EXPECT_EQ(t.Result(), 5);
    EXPECT_FALSE(s.HasObservers());
    s.OnNext(6);

    // A ReactiveProperty hands its current value to a new subscriber, so the wait ends within the
    // call and leaves no observer behind.
    ReactiveProperty<int> p(9);
    Task<int> now = FirstOf(p.AsObservable());
    EXPECT_EQ(now.Result(), 9);
    EXPECT_FALSE(p.HasObservers());

    LogCapture logs;
    Subject<int> empty;
    Task<int> never = FirstOf(empty.AsObservable());
    empty.OnCompleted();
    // A stream that ends empty has no value to give, so the task stays pending and the log tells
    // why.
    EXPECT_FALSE(never.IsCompleted());
    EXPECT_TRUE(logs.Contains("completed without a value"));
}

namespace {
Task<> WaitEach(int* steps) {
    co_await Delay(1000);
    ++*steps;
    co_await NextFrame();
    ++*steps;
    // With an engine this condition would never let go; reaching the third step shows that the
    // wait was skipped.
    co_await WaitUntil([] { return false; });
    ++*steps;
}
}  // namespace

TEST(Async, AwaitablesWithoutAnEngineAreLoggedAndDoNotWait) {
    LogCapture logs;
    int steps = 0;
    Task<> t = WaitEach(&steps);
    EXPECT_TRUE(t.IsCompleted());
    EXPECT_EQ(steps, 3);
    EXPECT_TRUE(logs.Contains("Delay: no engine runs"));
    EXPECT_TRUE(logs.Contains("NextFrame: no engine runs"));
    EXPECT_TRUE(logs.Contains("WaitUntil: no engine runs"));
}

namespace {
// Lives as a local in a coroutine, so its destructor counts frames that are torn down, whether or
// not they were resumed.
struct Guard {
    int* destroyed;
    ~Guard() { ++*destroyed; }
};
Task<> WaitDelay(int* destroyed, bool* resumed) {
    Guard g{destroyed};
    co_await Delay(10000);
    *resumed = true;
}
Task<> WaitSource(Task<> source, int* destroyed, bool* resumed) {
    Guard g{destroyed};
    co_await source;
    *resumed = true;
}
Task<> WaitUntilFlag(int* destroyed, bool* resumed, const bool* flag) {
    Guard g{destroyed};
    co_await WaitUntil([flag] { return *flag; });
    *resumed = true;
}
}  // namespace

TEST(Async, EngineShutdownDestroysPendingFramesWithoutResuming) {
    int destroyed = 0;
    bool resumed = false, flag = false;
    // Declared outside the block so that it can be completed after its waiter's frame is gone.
    CompletionSource<> cs;  // outlives the engine
    Task<> held;
    {
        Engine e;
        auto* owner = GameObject::Create();
        held = WaitDelay(&destroyed, &resumed);
        WaitSource(cs.task(), &destroyed, &resumed);
        WaitUntilFlag(&destroyed, &resumed, &flag);
        StartRoutine(owner, WaitDelay(&destroyed, &resumed));
        Frames(e, 2);
        flag = true;  // would resume next frame; the engine goes first
        // The held delay, the source wait, the flag wait and the routine make four; dropping the
        // returned task does not end a wait.
        EXPECT_EQ(e.Service<TaskScheduler>().liveFrameCount(), 4u);
    }
    EXPECT_EQ(destroyed, 4);
    // The waiter was destroyed with the engine, so completing the source now must not touch its
    // frame.
    cs.SetResult();
    EXPECT_FALSE(resumed);
    // A handle may outlive the engine; it goes on reporting an unfinished task.
    EXPECT_FALSE(held.IsCompleted());
}

TEST(Async, CancellationRunsRegisteredActionsOnce) {
    CancellationTokenSource cts;
    CancellationToken token = cts.Token();
    std::vector<int> ran;
    token.Register([&] { ran.push_back(1); });
    CancellationRegistration dropped = token.Register([&] { ran.push_back(2); });
    token.Register([&] {
        ran.push_back(3);
        cts.Token().Register([&] { ran.push_back(4); });  // registered during cancellation: runs at once
    });
    dropped.Dispose();
    EXPECT_FALSE(token.IsCancellationRequested());
    cts.Cancel();
    cts.Cancel();
    // Action 2 was disposed before the cancel, 4 was added by 3 while it ran, and the second
    // Cancel repeats nothing.
    EXPECT_EQ(ran, (std::vector<int>{1, 3, 4}));
    EXPECT_TRUE(token.IsCancellationRequested());
    token.Register([&] { ran.push_back(5); });
    EXPECT_EQ(ran.back(), 5);

    CancellationToken none = CancellationToken::None();
    none.Register([&] { ran.push_back(6); });
    EXPECT_FALSE(none.CanBeCanceled());
    EXPECT_FALSE(none.IsCancellationRequested());
    // Still 1, 3, 4 and 5: the empty token accepts an action but does not run it.
    EXPECT_EQ(ran.size(), 4u);
}
