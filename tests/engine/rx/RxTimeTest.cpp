/*
 * Checks the streams that depend on time by stepping an engine in fixed steps and recording the
 * frame number at which each value lands. The Frames helper pushes input between steps, so input
 * given before frame f carries the time at the end of frame f - 1. The engine has to exist before
 * a timed stream is subscribed, as the stream runs on its clock; the last test shows what happens
 * without one. Expected frames follow from the step length: 0.2 s is 12 frames and 0.5 s is 30.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/rx/Rx.h"

using namespace qs;

namespace {
// The expected frame numbers below are derived from this step; changing it shifts them.
constexpr float kDt = 1 / 60.f;

// Runs frames; `before(frame)` runs between frames, just before frame `frame` (1-based) is stepped.
template <class F>
void Frames(Engine& e, int frames, F before) {
    // `f` restarts at 1 on each call, while Time::frameCount() goes on counting for the life of
    // the engine.
    for (int f = 1; f <= frames; ++f) {
        before(f);
        e.Step(kDt);
    }
}
// For stretches without input between the frames.
void Frames(Engine& e, int frames) {
    Frames(e, frames, [](int) {});
}
}  // namespace

// Windows follow each other without gaps from the moment of subscription, closing in frames 12,
// 24, 36 and 48 whether or not anything arrived.
TEST(RxTime, BufferEmitsEveryWindowIncludingEmptyOnes) {
    Engine e;
    Subject<char> s;
    std::vector<std::pair<int, std::string>> windows;  // frame of delivery, values
    s.AsObservable().Buffer(0.2f).Subscribe(
        [&](const std::vector<char>& v) { windows.emplace_back(Time::frameCount(), std::string(v.begin(), v.end())); });
    Frames(e, 48, [&](int f) {
        if (f == 1) s.OnNext('a');
        if (f == 5) s.OnNext('b');
        if (f == 13) s.OnNext('c');  // first value of the second window (the first closed in frame 12)
        if (f == 40) s.OnNext('d');
    });
    // "a" and "b" share the first window, and the third is empty but still delivered.
    std::vector<std::pair<int, std::string>> want{{12, "ab"}, {24, "c"}, {36, ""}, {48, "d"}};
    EXPECT_EQ(windows, want);

    // The game's use: escape reports gathered per window, empty windows ignored.
    std::vector<size_t> sizes;
    s.AsObservable()
        .Buffer(0.2f)
        .Where([](const std::vector<char>& v) { return !v.empty(); })
        .Subscribe([&](const std::vector<char>& v) { sizes.push_back(v.size()); });
    // These 36 frames span three windows. Both values fall into the first; the two empty ones are
    // removed by Where, leaving the single size 2.
    Frames(e, 36, [&](int f) {
        if (f == 2 || f == 3) s.OnNext('x');
    });
    EXPECT_EQ(sizes, std::vector<size_t>{2});
}

// Three frames are 0.05 s, well inside the 0.2 s window, so the clock alone would not have
// released these values yet.
TEST(RxTime, BufferFlushesTheOpenWindowOnCompletion) {
    Engine e;
    Subject<int> s;
    std::vector<std::vector<int>> got;
    bool done = false;
    s.AsObservable().Buffer(0.2f).Subscribe([&](const std::vector<int>& v) { got.push_back(v); }, [&] { done = true; });
    s.OnNext(1);
    s.OnNext(2);
    Frames(e, 3);
    // No frame is stepped after this, so the open window and the completion must both be delivered
    // within this call.
    s.OnCompleted();
    EXPECT_TRUE(done);
    EXPECT_EQ(got, (std::vector<std::vector<int>>{{1, 2}}));
}

// The window starts at the value that passed, and a value exactly at its end passes again: 1 goes
// through at time 0, 13 at 12/60 = 0.2 s and 25 at 0.4 s.
TEST(RxTime, ThrottleFirstPassesOneThenDropsForTheWindow) {
    Engine e;
    Subject<int> s;
    std::vector<int> passed;
    s.AsObservable().ThrottleFirst(0.2f).Subscribe([&](int v) { passed.push_back(v); });
    // A value before every frame; value f is pushed at game time (f - 1) / 60.
    Frames(e, 30, [&](int f) { s.OnNext(f); });
    EXPECT_EQ(passed, (std::vector<int>{1, 13, 25}));
}

namespace {
// One clock setup, applied to both Delay and Timer, which must agree on the frame.
struct TimedCase {
    const char* name;
    TimeKind kind;
    float timeScale;
    int expectedFrame;  // frame of delivery, 0 for none within the run
};
class DelayAndTimer : public testing::TestWithParam<TimedCase> {};
}  // namespace

// Delay and Timer start together at time 0, so a single expected frame serves both, and the timer
// has to complete in the frame in which it fires.
TEST_P(DelayAndTimer, DeliverOnTheirClock) {
    const TimedCase& c = GetParam();
    Engine e;
    Time::SetTimeScale(c.timeScale);
    Subject<int> s;
    // Frames are numbered from 1, so a 0 left here means "never delivered".
    int delayedAt = 0, timerAt = 0, timerDoneAt = 0;
    s.AsObservable().Delay(0.5f, c.kind).Subscribe([&](int) { delayedAt = Time::frameCount(); });
    Timer(0.5f, c.kind).Subscribe([&] { timerAt = Time::frameCount(); }, [&] { timerDoneAt = Time::frameCount(); });
    s.OnNext(1);
    // Long enough for the slowest case that delivers, frame 60, with 30 frames to spare.
    Frames(e, 90);
    EXPECT_EQ(delayedAt, c.expectedFrame);
    EXPECT_EQ(timerAt, c.expectedFrame);
    EXPECT_EQ(timerDoneAt, c.expectedFrame);
}

// At half speed a frame adds only 1/120 s of game time, so 0.5 s takes 60 frames; at scale 0 game
// time stands still and nothing arrives. Real time ignores the scale and gives 30.
INSTANTIATE_TEST_SUITE_P(RxTime, DelayAndTimer,
                         testing::Values(TimedCase{"GameTime", TimeKind::Game, 1.f, 30},
                                         TimedCase{"GameTimeHalfSpeed", TimeKind::Game, 0.5f, 60},
                                         TimedCase{"GameTimeStopped", TimeKind::Game, 0.f, 0},
                                         TimedCase{"RealTimeWhileStopped", TimeKind::Real, 0.f, 30},
                                         TimedCase{"RealTimeIgnoresScale", TimeKind::Real, 0.5f, 30}),
                         [](const testing::TestParamInfo<TimedCase>& i) { return std::string(i.param.name); });

// The 1 is pushed at time 0 and lands in frame 30. The rest is pushed before frame 10, at 9/60 s,
// and lands 30 frames later in frame 39, with the completion behind the values it followed.
TEST(RxTime, DelayKeepsOrderAndDelaysCompletion) {
    Engine e;
    Subject<int> s;
    std::vector<std::pair<int, int>> got;  // frame, value (-1 for completion)
    s.AsObservable().Delay(0.5f).Subscribe([&](int v) { got.emplace_back(Time::frameCount(), v); },
                                           [&] { got.emplace_back(Time::frameCount(), -1); });
    Frames(e, 60, [&](int f) {
        if (f == 1) s.OnNext(1);
        if (f == 10) {
            s.OnNext(2);
            s.OnNext(3);
            s.OnCompleted();
        }
    });
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{30, 1}, {39, 2}, {39, 3}, {39, -1}}));
}

namespace {
// Counts its live instances, so values a stream still holds on to show up.
struct Tracked {
    // Shared by all instances; the test compares differences, not the absolute number.
    static inline int live = 0;
    int value = 0;
    Tracked() { ++live; }
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    // A move counts as well, because the moved-from object still runs its destructor.
    Tracked(Tracked&& o) noexcept : value(o.value) { ++live; }
    // Assignment creates no instance, so the defaulted operators leave the count right.
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) noexcept = default;
    ~Tracked() { --live; }
};
}  // namespace

// A value every frame through a Delay never lets the queue drain completely; what was delivered must still go.
TEST(RxTime, DelayASteadyStreamKeepsOnlyTheValuesInFlight) {
    Engine e;
    Subject<Tracked> s;
    // Starting at -1 makes 0 the only acceptable first value in the order check.
    int delivered = 0, last = -1;
    bool inOrder = true;
    Subscription sub = s.AsObservable().Delay(0.1f).Subscribe([&](const Tracked& t) {
        inOrder = inOrder && t.value == last + 1;
        last = t.value;
        ++delivered;
    });
    // Taken after subscribing, so the difference measures only what the pushes leave behind.
    const int base = Tracked::live;
    for (int f = 0; f < 600; ++f) {
        s.OnNext(Tracked(f));
        e.Step(1 / 60.f);
    }
    // The last few of the 600 values are still waiting when the loop ends, so the count cannot be
    // the full 600.
    EXPECT_GT(delivered, 590);
    EXPECT_TRUE(inOrder);
    // About six values are in flight at 0.1 s; the slack leaves room for a compaction policy.
    EXPECT_LT(Tracked::live - base, 32);
    sub.Dispose();
}

// Each wait() builds a new race with a new timer, so the second timeout counts from frame 40, not
// from the start.
TEST(RxTime, AmbOfAnEventAndATimeout) {
    Engine e;
    Subject<Unit> ready;
    std::vector<std::string> log;
    auto wait = [&] {
        // Both sources carry Unit, so each is mapped to a text that tells which one won.
        return Amb(ready.AsObservable().Select([](Unit) { return std::string("ready"); }),
                   Timer(0.5f).Select([](Unit) { return std::string("timeout"); }))
            .Subscribe([&](const std::string& s) { log.push_back(s + "@" + std::to_string(Time::frameCount())); });
    };
    wait();
    Frames(e, 40);
    ready.OnNext();  // too late: the timer won and this source was dropped
    EXPECT_FALSE(ready.HasObservers());
    wait();
    Frames(e, 5);
    // Five frames after the second wait(), at frame 45, well before its timer would fire.
    ready.OnNext();
    Frames(e, 60);  // the losing timer never fires
    EXPECT_EQ(log, (std::vector<std::string>{"timeout@30", "ready@45"}));
}

namespace {
// Update and LateUpdate use `log` unchecked, so it has to be set before the first step.
struct Recorder : Component {
    std::vector<std::string>* log = nullptr;
    void Update() override { log->push_back("Update"); }
    void LateUpdate() override { log->push_back("LateUpdate"); }
};
}  // namespace

// Fixes the order within a frame: component Update, EveryUpdate, component LateUpdate,
// EveryLateUpdate. Each stream counts its own ticks from 0.
TEST(RxTime, EveryUpdateRunsAfterTheComponentsAndEveryLateUpdateAfterTheirLateUpdate) {
    Engine e;
    std::vector<std::string> log;
    GameObject::Create()->AddComponent<Recorder>()->log = &log;
    EveryUpdate().Subscribe([&](int64_t n) { log.push_back("Every" + std::to_string(n)); });
    Subscription late = EveryLateUpdate().Subscribe([&](int64_t n) { log.push_back("Late" + std::to_string(n)); });
    Frames(e, 2);
    // The third frame therefore has no "Late2", while the EveryUpdate stream goes on with
    // "Every2".
    late.Dispose();
    Frames(e, 1);
    EXPECT_EQ(log, (std::vector<std::string>{"Update", "Every0", "LateUpdate", "Late0", "Update", "Every1",
                                             "LateUpdate", "Late1", "Update", "Every2", "LateUpdate"}));
}

// The timer fires in frame 1 and subscribes while the clock is ticking; the new stream must wait
// for frame 2 rather than join the pass under way.
TEST(RxTime, EveryUpdateSubscribedDuringTheStepStartsNextFrame) {
    Engine e;
    std::vector<int> frames;
    Timer(0).Subscribe([&] { EveryUpdate().Subscribe([&](int64_t) { frames.push_back(Time::frameCount()); }); });
    Frames(e, 3);
    EXPECT_EQ(frames, (std::vector<int>{2, 3}));
}

TEST(RxTime, EveryFrameUntilATimerFires) {
    Engine e;
    int frames = 0, completedAt = 0;
    // The timer also ends the outer stream, so no handle is needed to stop the ticks.
    EveryUpdate().TakeUntil(Timer(0.5f)).Subscribe([&] { ++frames; }, [&] { completedAt = Time::frameCount(); });
    Frames(e, 40);
    // The timer is subscribed first, so in its frame it fires before that frame's tick of the count.
    EXPECT_EQ(frames, 29);
    EXPECT_EQ(completedAt, 30);
    // Neither the per-frame source nor the timer may stay registered on the clock after
    // completion.
    EXPECT_EQ(e.Service<FrameClock>().tickerCount(), 0u);
}

// The first value is read on subscribing, before any step, hence frame 0. After that the getter is
// compared once per frame.
TEST(RxTime, EveryValueChangedGivesTheFirstValueThenOnlyChanges) {
    Engine e;
    int x = 1;
    std::vector<std::pair<int, int>> got;  // frame, value
    EveryValueChanged([&] { return x; }).Subscribe([&](int v) { got.emplace_back(Time::frameCount(), v); });
    Frames(e, 6, [&](int f) {
        if (f == 3) x = 2;
        if (f == 5) {
            // Set and reset between two frames, so the 3 is never observed and frame 5 delivers
            // nothing.
            x = 3;
            x = 2;  // back to the last delivered value before the frame sees it
        }
        if (f == 6) x = 1;
    });
    EXPECT_EQ(got, (std::vector<std::pair<int, int>>{{0, 1}, {3, 2}, {6, 1}}));
}

namespace {
struct Flag : Component {
    bool alive = true;
};
}  // namespace

// The getter dereferences a component of the destroyed object, so the stream has to stop reading
// when the owner goes, and completing tells the subscriber so.
TEST(RxTime, EveryValueChangedOfAnOwnerCompletesWhenTheOwnerGoes) {
    Engine e;
    auto* go = GameObject::Create();
    auto* flag = go->AddComponent<Flag>();
    int reads = 0, readsAfterDestroy = -1;
    bool completed = false;
    std::vector<bool> got;
    // The death watch of the game: skip the first value, keep only false.
    EveryValueChanged(flag,
                      [&reads, flag] {
                          // Counts the polls, which exposes reads that would not change the
                          // delivered values.
                          ++reads;
                          return flag->alive;
                      })
        .Skip(1)
        .Where([](bool v) { return !v; })
        .Subscribe([&](bool v) { got.push_back(v); }, [&] { completed = true; });
    Frames(e, 2);
    flag->alive = false;
    Frames(e, 2);
    // Destruction is deferred, so the next frame is needed to carry it out.
    Destroy(go);
    Frames(e, 1);
    // Snapshot after the frame of destruction; the three frames that follow must not add a read.
    readsAfterDestroy = reads;
    Frames(e, 3);
    EXPECT_EQ(got, std::vector<bool>{false});
    EXPECT_TRUE(completed);
    EXPECT_EQ(reads, readsAfterDestroy);
}

// No engine is created here. The failure is reported in the log while subscribing, and the handle
// that comes back can still be disposed.
TEST(RxTime, TimedSourcesWithoutAnEngineAreLoggedAndSilent) {
    // Has to exist before Subscribe, which is where the message is written.
    LogCapture logs;
    bool fired = false;
    Subscription s = Timer(0).Subscribe([&] { fired = true; });
    EXPECT_TRUE(logs.Contains("Timer: no engine runs"));
    EXPECT_FALSE(fired);
    s.Dispose();
}
