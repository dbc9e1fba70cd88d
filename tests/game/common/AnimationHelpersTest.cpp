/*
 * Runs animations and tweens frame by frame and checks when the tasks and callbacks wrapped around
 * them fire. MakeAnimator registers a small controller and returns an animator on a new object, so
 * an Engine must exist before it is called. FramesUntil steps that engine until a condition holds,
 * and its frame count times kDt is compared with the clip length. The cases also cover endings
 * other than a normal finish: a replaced state, a destroyed animator and a cancelled tween.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/async/Async.h"
#include "engine/core/Engine.h"
#include "game/common/AnimationEventTrigger.h"
#include "game/common/AnimatorExtensions.h"
#include "game/common/TweenExtensions.h"

namespace qs {
namespace {

constexpr float kDt = 1 / 60.f;

// A controller with a 0.5 s clip "Short" (an event at 0.25 s), a 1 s clip "Long" and a looping "Loop".
Animator* MakeAnimator() {
    // Registers the clip under a prefixed name but gives the state the bare one, so tests play
    // "Short" while the clip is stored as "Helpers@Short".
    auto clip = [](const char* name, float length, bool loop, std::vector<AnimationEvent> events) {
        AnimationClip c;
        c.name = std::string("Helpers@") + name;
        c.length = length;
        c.loop = loop;
        c.events = std::move(events);
        AnimationClips::Register(c.name, c);
        return AnimatorStateData{name, c.name, 1.f, loop};
    };
    AnimatorController c;
    c.name = "HelpersTest";
    AnimatorLayerData layer;
    layer.states = {clip("Short", 0.5f, false, {{0.25f, "OnVoidEvent"}, {0.3f, "Other"}}), clip("Long", 1.f, false, {}),
                    clip("Loop", 1.f, true, {})};
    c.layers.push_back(layer);
    // SetController is given only a name, so the controller has to be registered before the
    // animator asks for it.
    AnimatorControllers::Register(c);
    auto* a = GameObject::Create("Animated")->AddComponent<Animator>();
    a->SetController("HelpersTest");
    return a;
}

// Counts the steps taken before done() holds. The condition is tested before each step, so one
// that already holds gives 0. After max steps the result is -1; the default of 600 is 10 s of game
// time.
int FramesUntil(Engine& e, const std::function<bool()>& done, int max = 600) {
    for (int i = 0; i < max; ++i) {
        if (done()) return i;
        e.Step(kDt);
    }
    return -1;
}

TEST(AnimatorExtensions, PlayAsyncCompletesWhenTheStateEndsOrIsReplaced) {
    Engine e;
    Animator* a = MakeAnimator();
    Task<> task = AnimatorExtensions::PlayAsync(a, "Short");
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("Short"));
    const int frames = FramesUntil(e, [&] { return task.IsCompleted(); });
    // Half a second is 30 frames and the tolerance is just over two, so 28 to 32 frames pass. A
    // timeout of -1 fails as well.
    EXPECT_NEAR(frames * kDt, 0.5f, 2.01f * kDt) << "played once to its end";

    Task<> replaced = AnimatorExtensions::PlayAsync(a, "Long");
    for (int i = 0; i < 10; ++i) e.Step(kDt);
    EXPECT_FALSE(replaced.IsCompleted());
    a->Play("Loop", 0, 0.f);
    e.Step(kDt);
    EXPECT_TRUE(replaced.IsCompleted()) << "another state became current";

    Task<> orphan = AnimatorExtensions::PlayAsync(a, "Long");
    Destroy(&a->gameObject());
    // 90 frames are 1.5 s, longer than the 1 s clip, so a task that only waited out the time would
    // have completed by now.
    for (int i = 0; i < 90; ++i) e.Step(kDt);
    EXPECT_FALSE(orphan.IsCompleted()) << "the animator went first";
}

// The coroutine writes through pointers to the test's locals, so those must outlive it. The test
// does not keep the returned task and watches done instead, which is set only once the wait is
// over.
Task<> WaitAndRecord(Animator* a, std::vector<float>* progress, bool* done) {
    co_await WaitForAnimation(a, 0, [progress](float t) { progress->push_back(t); });
    *done = true;
}

TEST(AnimatorExtensions, WaitForAnimationReportsProgressUntilTheEnd) {
    Engine e;
    Animator* a = MakeAnimator();
    a->Play("Long", 0, 0.f);
    e.Step(kDt);
    std::vector<float> progress;
    bool done = false;
    WaitAndRecord(a, &progress, &done);
    const int frames = FramesUntil(e, [&] { return done; });
    EXPECT_NEAR(frames * kDt, 1.f, 2.01f * kDt);
    ASSERT_GT(progress.size(), 30u);
    for (size_t i = 1; i < progress.size(); ++i) EXPECT_GE(progress[i], progress[i - 1]);
    EXPECT_GT(progress.back(), 0.9f);
    // The last report stays below 1, so a caller that needs the final value has to set it after
    // the wait.
    EXPECT_LT(progress.back(), 1.f);
}

TEST(AnimationEventTrigger, RelaysOnlyTheVoidEventToEveryListener) {
    Engine e;
    Animator* a = MakeAnimator();
    auto* trigger = a->gameObject().AddComponent<AnimationEventTrigger>();
    int first = 0, second = 0;
    trigger->AddVoidListener([&] { ++first; });
    trigger->AddVoidListener([&] { ++second; });
    a->Play("Short", 0, 0.f);
    // 40 frames are about 0.67 s, past both events at 0.25 s and 0.3 s. A count of 1 therefore
    // shows that "Other" was not relayed.
    for (int i = 0; i < 40; ++i) e.Step(kDt);
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
}

TEST(TweenExtensions, ToAsyncKeepsTheTweensOwnCallbackAndHonoursCancellation) {
    Engine e;
    float value = 0;
    int ownCallback = 0;
    // The callback is attached before ToAsync adds its own completion handling. If ToAsync
    // replaced it, ownCallback would stay 0.
    Tween t = Tweens::Value(0, 1, 0.5f, [&](float v) { value = v; }).OnComplete([&] { ++ownCallback; });
    Task<Tween> task = TweenExtensions::ToAsync(t);
    FramesUntil(e, [&] { return task.IsCompleted(); });
    EXPECT_TRUE(task.IsCompleted());
    EXPECT_EQ(ownCallback, 1);
    EXPECT_FLOAT_EQ(value, 1.f);

    struct Case {
        bool completeOnCancel;
        bool completes;
    };
    // Both cases cancel after one frame of a 5 s tween, and both leave it inactive. With
    // completeOnCancel the value jumps to 1 and the task completes; without it the value stays
    // short of 1 and the task stays pending.
    for (const Case c : {Case{true, true}, Case{false, false}}) {
        CancellationTokenSource cts;
        float v = 0;
        Tween u = Tweens::Value(0, 1, 5.f, [&](float x) { v = x; });
        Task<Tween> waiting = TweenExtensions::ToAsync(u, cts.Token(), c.completeOnCancel);
        e.Step(kDt);
        cts.Cancel();
        e.Step(kDt);
        EXPECT_FALSE(u.IsActive());
        EXPECT_EQ(waiting.IsCompleted(), c.completes);
        EXPECT_EQ(v == 1.f, c.completes);
    }
}

}  // namespace
}  // namespace qs
