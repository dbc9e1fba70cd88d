/*
 * Drives tweens and sequences through a real engine, frame by frame, and checks values, callbacks
 * and handles at chosen moments. A typical test builds an Engine first, starts tweens through the
 * static Tweens calls, moves time on with Advance or Step, and compares what the tween's callback
 * or the object's transform then holds. Nothing moves between steps, except where a test calls
 * Complete or Kill, which act at once. Expected numbers depend on elapsed time, so the order and
 * length of the Advance calls in a test are part of its arithmetic.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/tween/Tween.h"

using namespace qs;

namespace {
// Rounds to a whole number of frames, so seconds should be a multiple of dt. The default 1/64 is
// exact in binary and adds up without drift: 0.25 s is exactly 16 frames. A length such as 0.1 s
// would become 6 frames, or 0.09375 s, and needs its own dt.
void Advance(Engine& e, float seconds, float dt = 1.f / 64) {
    int n = int(std::lround(seconds / dt));
    for (int i = 0; i < n; ++i) e.Step(dt);
}

// Compares each component on its own, and a mismatch does not end the test, so one failure can
// show up to three wrong components.
void ExpectVec(const Vec3& got, const Vec3& want, float eps = 1e-4f) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}
}  // namespace

// ---- eases -----------------------------------------------------------------------------------------------

struct EaseCase {
    Ease ease;
    float t;
    float want;
};

// One run per EaseCase: t is the fraction of the duration and want the eased fraction, which may
// leave 0..1 for the Back curves.
class EaseTable : public ::testing::TestWithParam<EaseCase> {};

TEST_P(EaseTable, CurveAndTweenAgree) {
    const EaseCase c = GetParam();
    EXPECT_NEAR(Easing::Evaluate(c.ease, c.t), c.want, 1e-4f) << Easing::Name(c.ease);

    // The same curve through a running tween (1 s, sampled at c.t).
    Engine e;
    // No case expects -1 after scaling by 10, not even InBack with -0.877, so a callback that
    // never ran is caught.
    float v = -1;
    Tweens::Value(0, 10, 1, [&](float x) { v = x; }).SetEase(c.ease);
    // The tween lasts 1 s, so c.t is also the time in seconds; it has to be a multiple of 1/64 to
    // be hit exactly.
    Advance(e, c.t);
    EXPECT_NEAR(v, 10 * c.want, 1e-3f) << Easing::Name(c.ease);
}

INSTANTIATE_TEST_SUITE_P(
    Values, EaseTable,
    ::testing::Values(EaseCase{Ease::Linear, 0.25f, 0.25f}, EaseCase{Ease::InQuad, 0.5f, 0.25f},
                      EaseCase{Ease::OutQuad, 0.5f, 0.75f}, EaseCase{Ease::InOutQuad, 0.25f, 0.125f},
                      EaseCase{Ease::InOutQuad, 0.75f, 0.875f}, EaseCase{Ease::InCubic, 0.5f, 0.125f},
                      EaseCase{Ease::OutCubic, 0.5f, 0.875f}, EaseCase{Ease::InOutCubic, 0.25f, 0.0625f},
                      EaseCase{Ease::OutSine, 0.5f, 0.70710678f}, EaseCase{Ease::InOutSine, 0.25f, 0.14644661f},
                      EaseCase{Ease::InBack, 0.5f, -0.0876975f}, EaseCase{Ease::OutBack, 0.5f, 1.0876975f},
                      EaseCase{Ease::OutBounce, 0.5f, 0.765625f}, EaseCase{Ease::InBounce, 0.5f, 0.234375f},
                      EaseCase{Ease::OutExpo, 0.5f, 0.96875f}, EaseCase{Ease::OutCirc, 0.5f, 0.8660254f}));

TEST(Ease, EveryCurveRunsFromZeroToOneAndHasAName) {
    // Relies on the enum values running from 0 without gaps up to Count, so a new ease placed
    // before Count is covered without touching this test.
    for (int i = 0; i < int(Ease::Count); ++i) {
        Ease ease = Ease(i);
        EXPECT_NEAR(Easing::Evaluate(ease, 0), 0, 1e-5f) << Easing::Name(ease);
        EXPECT_NEAR(Easing::Evaluate(ease, 1), 1, 1e-5f) << Easing::Name(ease);
        // Count is not a curve, so a FromName that returned true without writing its result would
        // fail the comparison below.
        Ease back = Ease::Count;
        ASSERT_TRUE(Easing::FromName(Easing::Name(ease), back));
        EXPECT_EQ(back, ease);
    }
    // An unknown name must return false and leave the caller's value alone, which lets callers
    // preset a fallback.
    Ease untouched = Ease::InQuad;
    EXPECT_FALSE(Easing::FromName("Wobbly", untouched));
    EXPECT_EQ(untouched, Ease::InQuad);
}

TEST(Tween, DefaultEaseIsOutQuad) {
    Engine e;
    float v = 0;
    Tweens::Value(0, 1, 1, [&](float x) { v = x; });
    Advance(e, 0.5f);
    // OutQuad at half time is 1 - 0.5^2 = 0.75, where a linear default would give 0.5.
    EXPECT_NEAR(v, 0.75f, 1e-4f);
}

// ---- durations, start values, completion -----------------------------------------------------------------

TEST(Tween, MoveReachesTheTargetAtItsDurationAndCompletesOnce) {
    Engine e;
    auto* go = GameObject::Create("mover");
    go->transform().SetPosition({1, 0, 0});
    int completed = 0;
    Tween t = Tweens::Move(go->transform(), {3, 0, 0}, 0.5f).SetEase(Ease::Linear).OnComplete([&] { ++completed; });
    // 16 of the 32 frames: halfway from x = 1 to x = 3 is 2.
    Advance(e, 0.25f);
    ExpectVec(go->transform().position(), {2, 0, 0});  // starts from where the object stood
    EXPECT_TRUE(t.IsActive());
    EXPECT_TRUE(t.IsPlaying());
    Advance(e, 0.25f);
    ExpectVec(go->transform().position(), {3, 0, 0});
    EXPECT_EQ(completed, 1);
    // Completion ends the tween and its handle goes inactive, so the further half second below
    // must not fire OnComplete again.
    EXPECT_FALSE(t.IsActive());
    Advance(e, 0.5f);
    EXPECT_EQ(completed, 1);
}

TEST(Tween, DelayAndRelativeStartValues) {
    Engine e;
    auto* go = GameObject::Create("mover");
    Tween t = Tweens::LocalMove(go->transform(), {0, 2, 0}, 0.5f).SetRelative().SetDelay(0.25f).SetEase(Ease::Linear);
    Advance(e, 0.125f);
    go->transform().SetLocalPosition({5, 0, 0});  // moved during the delay: the tween starts from here
    // The first 0.125 s uses up the rest of the delay and the next 0.25 s is half of the move. The
    // relative target is start + (0, 2, 0), so y is halfway to 2 while x keeps the 5 set during
    // the delay.
    Advance(e, 0.125f + 0.25f);
    ExpectVec(go->transform().localPosition(), {5, 1, 0});
    Advance(e, 0.25f);
    ExpectVec(go->transform().localPosition(), {5, 2, 0});
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, ScaleAndGenericTo) {
    Engine e;
    auto* go = GameObject::Create("s");
    // The single number sets all three axes: from 1 to 3, each is 2 at half time.
    Tweens::Scale(go->transform(), 3.f, 1).SetEase(Ease::Linear);
    Color c{0, 0, 0, 1};
    // To reads its start through the getter and writes through the setter, so a plain local
    // variable can be animated. Alpha runs downwards here, from 1 to 0, and is 0.5 halfway.
    Tweens::To<Color>([&] { return c; }, [&](Color v) { c = v; }, Color(1, 0.5f, 0, 0), 1).SetEase(Ease::Linear);
    Advance(e, 0.5f);
    ExpectVec(go->transform().localScale(), {2, 2, 2});
    EXPECT_NEAR(c.r, 0.5f, 1e-4f);
    EXPECT_NEAR(c.g, 0.25f, 1e-4f);
    EXPECT_NEAR(c.a, 0.5f, 1e-4f);
}

// complete is the argument given to Kill. With true the object jumps to the target, x = 4; with
// false it stays where a quarter of the way left it, 4 * 0.25 = 1.
struct KillCase {
    bool complete;
    int wantCompleted;
    float wantX;
};
class KillTable : public ::testing::TestWithParam<KillCase> {};

TEST_P(KillTable, KillCompletesOnlyWhenAsked) {
    const KillCase c = GetParam();
    Engine e;
    auto* go = GameObject::Create("k");
    int completed = 0, killed = 0;
    Tween t =
        Tweens::Move(go->transform(), {4, 0, 0}, 1).SetEase(Ease::Linear).OnComplete([&] { ++completed; }).OnKill([&] {
            ++killed;
        });
    Advance(e, 0.25f);
    t.Kill(c.complete);
    EXPECT_FALSE(t.IsActive());
    EXPECT_EQ(completed, c.wantCompleted);
    // OnKill fires once in both cases, whether or not OnComplete ran before it.
    EXPECT_EQ(killed, 1);
    EXPECT_NEAR(go->transform().position().x, c.wantX, 1e-4f);
    // A full second would have carried a surviving tween to x = 4, so an unchanged x shows that
    // the kill was final.
    Advance(e, 1);
    EXPECT_EQ(completed, c.wantCompleted);
    EXPECT_NEAR(go->transform().position().x, c.wantX, 1e-4f);
    t.Kill(true);  // a dead handle does nothing
    EXPECT_EQ(completed, c.wantCompleted);
}

INSTANTIATE_TEST_SUITE_P(Kill, KillTable, ::testing::Values(KillCase{true, 1, 4.f}, KillCase{false, 0, 1.f}));

TEST(Tween, CompleteListenersAppendAndRemoveThemselves) {
    Engine e;
    std::vector<std::string> log;
    Tween t = Tweens::Value(0, 1, 0.25f, nullptr).OnComplete([&] { log.push_back("own"); });
    // The listener needs its own id, which is known only once AddCompleteListener has returned. It
    // therefore captures the variable by reference and reads it when it fires.
    int id = 0;
    id = t.AddCompleteListener([&] {
        log.push_back("waiter");
        // Removes an entry while the listeners are being called, so the calling loop has to
        // tolerate its list changing underneath it.
        t.RemoveCompleteListener(id);  // as an awaiting helper does
    });
    int removed = t.AddCompleteListener([&] { log.push_back("removed"); });
    t.RemoveCompleteListener(removed);
    Advance(e, 0.5f);
    // OnComplete runs before the added listeners, and the one removed in time leaves no entry.
    EXPECT_EQ(log, (std::vector<std::string>{"own", "waiter"}));
}

TEST(Tween, CompleteOnAnEndlessLoopEndsTheCurrentLoop) {
    Engine e;
    float v = 0;
    int completed = 0;
    Tween t = Tweens::Value(0, 1, 1, [&](float x) { v = x; }).SetLoops(-1).SetEase(Ease::Linear).OnComplete([&] {
        ++completed;
    });
    // Ten whole loops plus half of the eleventh, hence v = 0.5 below.
    Advance(e, 10.5f);
    EXPECT_TRUE(t.IsActive());
    // An endless tween has no total length and reports a negative duration, which callers must not
    // use as a time.
    EXPECT_LT(t.Duration(), 0);
    EXPECT_NEAR(v, 0.5f, 1e-3f);
    // With no last loop to jump to, Complete goes to the end of the loop in progress, sets v to 1
    // and ends the tween.
    t.Complete();
    EXPECT_EQ(completed, 1);
    EXPECT_NEAR(v, 1.f, 1e-4f);
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, CompletingItselfFromItsOwnUpdateFinishesOnce) {
    Engine e;
    float v = 0;
    int completed = 0, killed = 0;
    // Declared before the chain so that the OnUpdate lambda can capture the handle, which is
    // assigned before the first frame runs.
    Tween t;
    t = Tweens::Value(0, 1, 1, [&](float x) { v = x; })
            .SetEase(Ease::Linear)
            .OnUpdate([&] {
                // First true on frame 33, at 33/64. Complete sets v to 1 and calls OnUpdate again,
                // which calls Complete once more; that nested call must do nothing, or the two
                // counters below would exceed 1.
                if (v > 0.5f) t.Complete();  // runs again inside the jump to the end
            })
            .OnComplete([&] { ++completed; })
            .OnKill([&] { ++killed; });
    Advance(e, 1);
    // Compared exactly, because the final value must be the target itself and not a rounded sum.
    EXPECT_EQ(v, 1.f);
    EXPECT_EQ(completed, 1);
    EXPECT_EQ(killed, 1);
    EXPECT_FALSE(t.IsActive());
}

TEST(Tween, PauseHoldsAndPlayResumes) {
    Engine e;
    float v = 0;
    Tween t = Tweens::Value(0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear);
    Advance(e, 0.25f);
    t.Pause();
    EXPECT_FALSE(t.IsPlaying());
    // A whole second passes without counting towards the tween. After Play it goes on from 0.25,
    // so another 0.5 s gives 0.75.
    Advance(e, 1);
    EXPECT_NEAR(v, 0.25f, 1e-4f);
    EXPECT_TRUE(t.IsActive());
    t.Play();
    Advance(e, 0.5f);
    EXPECT_NEAR(v, 0.75f, 1e-4f);
}

// ---- handles and lifetimes -------------------------------------------------------------------------------

TEST(Tween, AStaleHandleDoesNotReachTheTweenThatReusedItsSlot) {
    Engine e;
    Tween old = Tweens::Value(0, 1, 0.125f, nullptr);
    Advance(e, 0.25f);
    ASSERT_FALSE(old.IsActive());
    float v = 0;
    Tween fresh = Tweens::Value(0, 1, 1, [&](float x) { v = x; });
    EXPECT_EQ(fresh.id().index, old.id().index);  // the pool reuses the slot
    // Both handles carry the same index, so calls through the old one must be recognised as stale
    // by more than the index. Otherwise these two lines would kill or pause the new tween.
    old.Kill();
    old.Pause();
    EXPECT_TRUE(fresh.IsPlaying());
    Advance(e, 0.25f);
    EXPECT_GT(v, 0);
    EXPECT_FALSE(Tween().IsActive());
}

TEST(Tween, HandlesOutliveTheirEngine) {
    Tween t;
    {
        // The inner scope destroys the engine while the 5 s tween is still running.
        Engine e;
        t = Tweens::Value(0, 1, 5, nullptr);
        EXPECT_TRUE(t.IsActive());
    }
    EXPECT_FALSE(t.IsActive());
    t.Kill(true);
    // Setters on a dead handle do nothing but still return something to chain on, so calling code
    // needs no check between them.
    t.SetEase(Ease::Linear).SetLoops(3);
}

TEST(Tween, LinkedTweenStopsWithoutCompletingWhenTheObjectIsDestroyed) {
    Engine e;
    auto* owner = GameObject::Create("owner");
    int updates = 0, completed = 0;
    // The callback never touches owner, so the link alone can stop this tween when the object
    // goes.
    Tween t = Tweens::Value(0, 1, 1, [&](float) { ++updates; }).SetLink(owner).OnComplete([&] { ++completed; });
    Advance(e, 0.25f);
    int before = updates;
    EXPECT_GT(before, 0);
    Destroy(owner);
    e.Step(1.f / 64);  // destroyed at the end of this frame; pending destruction already stops it
    EXPECT_EQ(updates, before);
    EXPECT_FALSE(t.IsActive());
    Advance(e, 1);
    EXPECT_EQ(updates, before);
    EXPECT_EQ(completed, 0);
}

TEST(Tween, TweenOfADestroyedTargetStopsWithoutTouchingIt) {
    Engine e;
    auto* go = GameObject::Create("bullet");
    int completed = 0;
    // Neither this tween nor the sequence below has a link: losing the target transform must be
    // enough to stop them, without firing OnComplete.
    Tween move = Tweens::Move(go->transform(), {0, 0, 10}, 1).OnComplete([&] { ++completed; });
    Sequence seq = Tweens::NewSequence().Append(Tweens::Path(go->transform(), {{1, 0, 0}, {2, 0, 0}}, 1));
    seq.OnComplete([&] { ++completed; });
    Advance(e, 0.25f);
    Destroy(go);
    Advance(e, 0.25f);  // the object's memory is gone now: stepping must not touch it
    EXPECT_FALSE(move.IsActive());
    EXPECT_FALSE(seq.IsActive());  // a sequence whose part lost its target stops as a whole
    Advance(e, 1);
    EXPECT_EQ(completed, 0);
}

TEST(Tween, KillTweensOfATransformLeavesOthersRunning) {
    Engine e;
    auto* pelvis = GameObject::Create("pelvis");
    auto* other = GameObject::Create("other");
    Tween a = Tweens::RotateQuaternion(pelvis->transform(), Math::Identity, 0.2f);
    Tween b = Tweens::Move(pelvis->transform(), {1, 0, 0}, 0.2f);
    Tween c = Tweens::Move(other->transform(), {1, 0, 0}, 0.2f);
    // Matches by the address of the target transform and returns how many tweens it killed. The
    // kill takes effect at once, so the handles and ActiveCount are right without a step in
    // between.
    EXPECT_EQ(Tweens::KillTweensOf(&pelvis->transform()), 2);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(b.IsActive());
    EXPECT_TRUE(c.IsActive());
    EXPECT_EQ(Tweens::ActiveCount(), 1);
}

TEST(Tween, TweensMadeInsideATweenCallbackStartNextFrame) {
    Engine e;
    float v = -1;
    // The outer call fires during the first step. The new tween must not also be advanced by that
    // step, so v is still -1 after it and reaches 0.25 only after the second.
    Tweens::DelayedCall(0, [&] { Tweens::Value(0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear); });
    e.Step(0.25f);
    EXPECT_EQ(v, -1);
    e.Step(0.25f);
    EXPECT_NEAR(v, 0.25f, 1e-4f);
}

// ---- loops -----------------------------------------------------------------------------------------------

struct LoopCase {
    LoopType type;
    int loops;
    // Times count from the start of the tween and must ascend, because the test advances by the
    // difference between neighbours.
    std::vector<std::pair<float, float>> samples;  // time, value
    // Value left once the loops are over. A yoyo with an even count ends back at 0, and three
    // incremental loops end at 3.
    float end;
};
class LoopTable : public ::testing::TestWithParam<LoopCase> {};

TEST_P(LoopTable, ValuesAlongTheLoopsAndOneCompletion) {
    // A reference avoids copying the sample vector; the parameter outlives the test body.
    const LoopCase& c = GetParam();
    Engine e;
    float v = 0;
    int completed = 0;
    Tween t =
        Tweens::Value(0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear).SetLoops(c.loops, c.type).OnComplete([&] {
            ++completed;
        });
    float now = 0;
    for (auto [time, want] : c.samples) {
        Advance(e, time - now);
        now = time;
        EXPECT_NEAR(v, want, 1e-3f) << "at " << time;
        EXPECT_EQ(completed, 0);
    }
    // Duration covers the loops as well: 1 s * loops. It is read here while the tween is still
    // alive.
    EXPECT_FLOAT_EQ(t.Duration(), float(c.loops));
    // Runs half a second past the end, which would expose an extra loop or a second completion.
    Advance(e, float(c.loops) + 0.5f - now);
    EXPECT_NEAR(v, c.end, 1e-4f);
    EXPECT_EQ(completed, 1);
}

// At 1.25 s a loop is a quarter done: Restart gives 0.25, Yoyo is on its way back at 1 - 0.25 =
// 0.75, and Incremental adds the finished loop for 1.25.
INSTANTIATE_TEST_SUITE_P(
    Loops, LoopTable,
    ::testing::Values(LoopCase{LoopType::Restart, 3, {{0.5f, 0.5f}, {1.25f, 0.25f}, {2.75f, 0.75f}}, 1.f},
                      LoopCase{LoopType::Yoyo, 3, {{0.5f, 0.5f}, {1.25f, 0.75f}, {2.25f, 0.25f}}, 1.f},
                      LoopCase{LoopType::Yoyo, 2, {{1.75f, 0.25f}}, 0.f},
                      LoopCase{LoopType::Incremental, 3, {{1.25f, 1.25f}, {2.5f, 2.5f}}, 3.f}));

// ---- clocks ----------------------------------------------------------------------------------------------

TEST(Tween, RealTimeTweensRunWhileGameTimeIsStopped) {
    Engine e;
    Time::SetTimeScale(0);
    float game = 0, real = 0;
    Tweens::Value(0, 1, 1, [&](float x) { game = x; }).SetEase(Ease::Linear);
    Tweens::Value(0, 1, 1, [&](float x) { real = x; }).SetEase(Ease::Linear).SetRealTime();
    bool called = false;
    Tweens::DelayedCall(0.5f, [&] { called = true; }).SetRealTime();
    // The real-time clock advances by the unscaled step, so the call delayed by 0.5 s falls due on
    // the last of these 32 frames.
    Advance(e, 0.5f);
    EXPECT_EQ(game, 0);
    EXPECT_NEAR(real, 0.5f, 1e-4f);
    EXPECT_TRUE(called);
}

TEST(Tween, TimeScaleSlowsGameTimeTweens) {
    Engine e;
    Time::SetTimeScale(0.5f);
    float v = 0;
    Tweens::Value(0, 1, 1, [&](float x) { v = x; }).SetEase(Ease::Linear);
    // 64 frames of 1/64 s at scale 0.5 are half a second of game time.
    Advance(e, 1);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
}

// ---- rotations -------------------------------------------------------------------------------------------

TEST(Tween, Beyond360RotationSpinsFullTurnsWhileFastTakesTheShortWay) {
    Engine e;
    auto* spin = GameObject::Create("spin");
    auto* fast = GameObject::Create("fast");
    auto* shortWay = GameObject::Create("short");
    // FastBeyond360 keeps the two full turns. In the default mode 720 degrees is the same pose as
    // 0, so the second object stays still, and 270 degrees becomes -90.
    Tweens::Rotate(spin->transform(), {0, 720, 0}, 1, RotateMode::FastBeyond360).SetEase(Ease::Linear);
    Tweens::Rotate(fast->transform(), {0, 720, 0}, 1).SetEase(Ease::Linear);
    Tweens::Rotate(shortWay->transform(), {0, 270, 0}, 1).SetEase(Ease::Linear);

    // Sum the per-frame turn of the spinning object about y.
    float turned = 0, prevY = 0;
    for (int i = 0; i < 64; ++i) {
        e.Step(1.f / 64);
        float y = spin->transform().eulerAngles().y;
        // eulerAngles wraps, so the frame differences are summed instead. One frame turns 720 / 64
        // = 11.25 degrees, far below the 180 at which DeltaAngle could mistake the direction.
        turned += Math::DeltaAngle(prevY, y);
        prevY = y;
        EXPECT_LT(Math::Angle(fast->transform().rotation(), Math::Identity), 0.01f);
        // Index 31 is the 32nd frame, exactly half a second.
        if (i == 31) {
            EXPECT_NEAR(shortWay->transform().eulerAngles().y, 315, 0.01f);  // -45 at half time
        }
    }
    EXPECT_NEAR(turned, 720, 0.1f);
    EXPECT_LT(Math::Angle(spin->transform().rotation(), Math::Identity), 0.01f);
}

TEST(Tween, RelativeSpinAboutTheWorldVerticalKeepsTheTilt) {
    Engine e;
    auto* model = GameObject::Create("model");
    model->transform().SetLocalRotation(Math::Euler(-30, 0, 0));
    Quat start = model->transform().rotation();
    Tween t = Tweens::Rotate(model->transform(), {0, 360, 0}, 3, RotateMode::FastBeyond360)
                  .SetRelative()
                  .SetEase(Ease::Linear)
                  .SetLoops(-1);
    for (float at : {0.75f, 1.5f, 2.25f}) {
        Advance(e, 0.75f);
        // Multiplying by the inverse of the start on the right leaves the turn as seen in world
        // space. If the object spun about its own tilted axis instead, this would not be a
        // rotation about Math::Up.
        Quat turn = model->transform().rotation() * glm::inverse(start);
        // One turn takes 3 s, so 0.75 s is 90 degrees.
        float want = 360 * at / 3;
        EXPECT_LT(Math::Angle(turn, Math::AngleAxis(want, Math::Up)), 0.05f) << at;
    }
    // Total time is now 5.25 s, which is 2.25 s into the second loop and so three quarters of a
    // turn.
    Advance(e, 3);  // second loop: still spinning, same pose at the same phase
    Quat turn = model->transform().rotation() * glm::inverse(start);
    EXPECT_LT(Math::Angle(turn, Math::AngleAxis(360 * 0.75f, Math::Up)), 0.05f);
    EXPECT_TRUE(t.IsActive());
}

TEST(Tween, QuaternionRotateToUpright) {
    Engine e;
    auto* pelvis = GameObject::Create("pelvis");
    // 300 degrees about z is 60 degrees from upright by the short way.
    pelvis->transform().SetRotation(Math::Euler(0, 0, 300));
    Tweens::RotateQuaternion(pelvis->transform(), Math::Identity, 0.2f);
    // Steps of 0.025 s split 0.1 s into exactly four frames, which the default 1/64 cannot do.
    Advance(e, 0.1f, 0.025f);
    float half = Math::Angle(pelvis->transform().rotation(), Math::Identity);
    EXPECT_NEAR(half, 60 * 0.25f, 0.05f);  // OutQuad at half time: three quarters of the 60-degree way
    Advance(e, 0.1f, 0.025f);
    EXPECT_LT(Math::Angle(pelvis->transform().rotation(), Math::Identity), 0.01f);
}

// ---- paths -----------------------------------------------------------------------------------------------

TEST(Tween, PathGoesFromTheCurrentPositionThroughThePointsAtConstantSpeed) {
    Engine e;
    auto* bullet = GameObject::Create("bullet");
    bullet->transform().SetPosition({-1, 0, 0});
    // The current position is the implied first point, so the length is 1 + 1 + 2 = 4 units.
    // Progress is measured by distance and not by point, so half time lands on the corner at (1,
    // 0, 0).
    Tweens::Path(bullet->transform(), {{0, 0, 0}, {1, 0, 0}, {1, 0, 2}}, 1).SetEase(Ease::Linear).SetLookAhead(0.001f);
    Advance(e, 0.25f);  // a quarter of 4 units
    ExpectVec(bullet->transform().position(), {0, 0, 0});
    Advance(e, 0.25f);
    ExpectVec(bullet->transform().position(), {1, 0, 0}, 1e-3f);
    Advance(e, 0.25f);
    ExpectVec(bullet->transform().position(), {1, 0, 1});
    ExpectVec(bullet->transform().forward(), {0, 0, 1});  // faces along the last segment
    Advance(e, 0.125f);
    // At the very end no path is left to look ahead to, and the object must keep its last facing.
    Advance(e, 0.125f);
    ExpectVec(bullet->transform().position(), {1, 0, 2});
    ExpectVec(bullet->transform().forward(), {0, 0, 1});
}

TEST(Tween, PathLookAheadFacesTheDirectionOfTravel) {
    Engine e;
    auto* bullet = GameObject::Create("bullet");
    // The first point equals the start, so the first segment has no length and must not upset the
    // facing. The rest is 3 + 4 = 7 units: 0.25 s is 1.75 along x, and 0.75 s is 2.25 up the
    // second segment.
    Tweens::Path(bullet->transform(), {{0, 0, 0}, {3, 0, 0}, {3, 4, 0}}, 1).SetEase(Ease::Linear).SetLookAhead(0.001f);
    Advance(e, 0.25f);
    ExpectVec(bullet->transform().forward(), {1, 0, 0});
    Advance(e, 0.5f);
    ExpectVec(bullet->transform().forward(), {0, 1, 0});
}

// ---- sequences -------------------------------------------------------------------------------------------

TEST(Sequence, JoinRunsWithThePreviousAppendAndAppendWaitsForAll) {
    Engine e;
    auto* coin = GameObject::Create("coin");
    float v = 0;
    int completed = 0;
    Sequence s = Tweens::NewSequence()
                     .Append(Tweens::Move(coin->transform(), {2, 0, 0}, 1).SetEase(Ease::Linear))
                     .Join(Tweens::Scale(coin->transform(), 3.f, 0.5f).SetEase(Ease::Linear))
                     .Append(Tweens::Value(0, 1, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear))
                     .OnComplete([&] { ++completed; });
    // The scale starts together with the move and ends earlier, so the append waits for the longer
    // one: 1 + 0.5 = 1.5.
    EXPECT_FLOAT_EQ(s.Duration(), 1.5f);
    Advance(e, 0.25f);
    ExpectVec(coin->transform().position(), {0.5f, 0, 0});
    ExpectVec(coin->transform().localScale(), {2, 2, 2});
    Advance(e, 0.5f);
    ExpectVec(coin->transform().localScale(), {3, 3, 3});
    EXPECT_EQ(v, 0);  // appended after the move, not after the scale
    // Time is 1.25 s, halfway through the part that began at 1 s.
    Advance(e, 0.5f);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    EXPECT_EQ(completed, 0);
    Advance(e, 0.25f);
    EXPECT_NEAR(v, 1.f, 1e-4f);
    EXPECT_EQ(completed, 1);
    EXPECT_FALSE(s.IsActive());
}

TEST(Sequence, CallbacksAndIntervalsFireAtTheirTimes) {
    Engine e;
    std::vector<std::pair<std::string, float>> log;
    // Builds a callback that logs its label with the game time at which it fires. The label
    // pointer is copied; the log is shared by reference.
    auto mark = [&](const char* what) { return [&log, what] { log.push_back({what, Time::time()}); }; };
    Tweens::NewSequence()
        .AppendCallback(mark("first"))
        .AppendInterval(0.5f)
        .AppendCallback(mark("after interval"))
        .AppendInterval(0.25f)
        .AppendCallback(mark("end"))
        .InsertCallback(0.625f, mark("inserted"))
        .OnComplete(mark("complete"));
    Advance(e, 1.f, 0.125f);
    // A callback at position 0 fires in the first step, when the clock already reads 0.125. The
    // inserted one was added last but fires by its time. Steps of 0.125 are exact in binary, so
    // the times can be compared for equality.
    std::vector<std::pair<std::string, float>> want{
        {"first", 0.125f}, {"after interval", 0.5f}, {"inserted", 0.625f}, {"end", 0.75f}, {"complete", 0.75f}};
    EXPECT_EQ(log, want);
}

TEST(Sequence, LaterSegmentsReadTheirStartWhenTheyStart) {
    Engine e;
    auto* coin = GameObject::Create("coin");
    Tweens::NewSequence()
        .Append(Tweens::LocalMove(coin->transform(), {0, 1, 0}, 0.5f).SetEase(Ease::Linear))
        .AppendInterval(0.25f)
        .Append(Tweens::Move(coin->transform(), {4, 1, 0}, 0.5f).SetEase(Ease::Linear));
    Advance(e, 0.5f);
    ExpectVec(coin->transform().position(), {0, 1, 0});
    // The first quarter second finishes the interval and the second is half of the last move. A
    // start read while the sequence was being built would give y = 0.5 here, not 1.
    Advance(e, 0.25f + 0.25f);
    ExpectVec(coin->transform().position(), {2, 1, 0});  // from (0, 1, 0), not from the origin
}

TEST(Sequence, ABigStepRunsEveryPartInOrder) {
    Engine e;
    std::vector<int> order;
    Tweens::NewSequence()
        .Append(Tweens::Value(0, 1, 0.05f, nullptr).OnComplete([&] { order.push_back(1); }))
        .AppendCallback([&] { order.push_back(2); })
        .Append(Tweens::Value(0, 1, 0.05f, nullptr).OnStart([&] { order.push_back(3); }).OnComplete([&] {
            order.push_back(4);
        }))
        .OnComplete([&] { order.push_back(5); });
    // One step covers both 0.05 s parts, so the time left over from a finished part must flow into
    // the next within the same step.
    e.Step(0.25f);
    EXPECT_EQ(order, (std::vector<int>{1, 2, 3, 4, 5}));
}

TEST(Sequence, KillWithCompleteRunsTheRestAndKillWithoutStops) {
    for (bool complete : {true, false}) {
        Engine e;
        auto* go = GameObject::Create("coin");
        int calls = 0;
        Sequence s = Tweens::NewSequence()
                         .Append(Tweens::Move(go->transform(), {1, 0, 0}, 1))
                         .AppendCallback([&] { ++calls; })
                         .OnComplete([&] { ++calls; });
        Advance(e, 0.25f);
        s.Kill(complete);
        // Completing runs the appended callback and OnComplete, hence 2; a plain kill runs
        // neither.
        EXPECT_EQ(calls, complete ? 2 : 0);
        EXPECT_EQ(go->transform().position().x == 1.f, complete);
        Advance(e, 2);
        EXPECT_EQ(calls, complete ? 2 : 0);
    }
}

TEST(Sequence, NestedSequenceOfADestroyedCoinEndsSilentlyWhileTheMasterGoesOn) {
    Engine e;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    std::vector<std::string> arrived;
    // OnComplete reads coin->name, so it must not fire for a coin that has been destroyed.
    auto flight = [&](GameObject* coin) {
        return Tweens::NewSequence()
            .Append(Tweens::Move(coin->transform(), {0, 5, 0}, 0.5f))
            .SetLink(coin)
            .OnComplete([&arrived, coin] { arrived.push_back(coin->name); });
    };
    bool finished = false;
    Tweens::NewSequence().Join(flight(a)).Join(flight(b)).OnComplete([&] { finished = true; });
    Advance(e, 0.25f);
    // Only the nested sequence of a stops. The master treats it as finished and still completes
    // with b, whereas a sequence that directly holds a tween of a lost target stops as a whole.
    Destroy(a);
    Advance(e, 0.5f);
    EXPECT_EQ(arrived, std::vector<std::string>{"b"});
    EXPECT_TRUE(finished);
}

TEST(Sequence, LoopsReplayTheChildren) {
    Engine e;
    int calls = 0;
    float v = 0;
    Tweens::NewSequence()
        .Append(Tweens::Value(0, 1, 0.5f, [&](float x) { v = x; }).SetEase(Ease::Linear))
        .AppendCallback([&] { ++calls; })
        .SetLoops(3);
    // One loop lasts 0.5 s, so this is two whole loops and half of the third.
    Advance(e, 1.25f);
    EXPECT_EQ(calls, 2);
    EXPECT_NEAR(v, 0.5f, 1e-4f);
    Advance(e, 1);
    EXPECT_EQ(calls, 3);
    EXPECT_NEAR(v, 1.f, 1e-4f);
}

TEST(Sequence, AddingATweenTwiceOrAfterTheEndIsRefusedWithALog) {
    Engine e;
    // Created before the refused calls so that their messages are captured.
    LogCapture log;
    Tween t = Tweens::Value(0, 1, 1, nullptr);
    Sequence a = Tweens::NewSequence().Append(t);
    Sequence b = Tweens::NewSequence().Append(t);
    EXPECT_TRUE(log.Contains("already belongs to a sequence"));
    // The refused tween adds nothing, so b stays empty with length 0.
    EXPECT_FLOAT_EQ(b.Duration(), 0.f);
    t.Kill();  // control belongs to the sequence
    EXPECT_TRUE(log.Contains("inside a sequence is ignored"));
    EXPECT_TRUE(t.IsActive());
    Advance(e, 1.5f);
    EXPECT_FALSE(a.IsActive());
    EXPECT_FALSE(t.IsActive());
    // The handle a outlived its sequence; appending to it is refused with a message.
    a.Append(Tweens::Value(0, 1, 1, nullptr));
    EXPECT_TRUE(log.Contains("no longer alive"));
}
