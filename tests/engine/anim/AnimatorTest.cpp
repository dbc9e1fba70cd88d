/*
 * Plays small clips on a four-object skeleton by stepping a real engine, then reads back the state
 * info, the bones' local transforms and the events received. The clips and the controller come
 * from one JSON text, loaded once for the process, while each fixture test gets its own engine and
 * objects. Changes asked of the animator between steps show in the bones after the next step, so
 * tests step before they check a pose. The later tests leave the fixture and check what the loader
 * and the animator report about broken text, unknown names, and bones or clips that can't be
 * found.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace qs;

namespace {
// The values are picked so that each source can be told from the result: pelvis y is 1 in T_Idle
// and 2 in T_Run, so a half-done fade reads 1.5, and the arm's x goes from 1 to 2 only in T_Shoot.
// T_Burst lists its events out of time order on purpose, for the tests of firing order. The first
// layer has no name and the second no default state, which the state info test relies on.
constexpr const char* Library = R"({
  "clips": [
    {"name": "T_Idle", "length": 1, "loop": true, "tracks": [
      {"path": "pelvis", "position": [[0, 0, 1, 0], [1, 0, 1, 0]]},
      {"path": "pelvis/spine", "rotation": [[0, 0, 0, 0], [0.5, 0, 0, 20], [1, 0, 0, 0]]}]},
    {"name": "T_Run", "length": 0.5, "loop": true, "tracks": [
      {"path": "pelvis", "position": [[0, 0, 2, 0]]}],
      "events": [{"time": 0.25, "function": "Step"}]},
    {"name": "T_Shoot", "length": 0.5, "tracks": [
      {"path": "pelvis/spine/arm", "position": [[0, 1, 0, 0], [0.5, 2, 0, 0]]}],
      "events": [{"time": 0.2, "function": "OnVoidEvent"}, {"time": 0.5, "function": "End"}]},
    {"name": "T_Burst", "length": 1, "loop": true,
      "events": [{"time": 0.3, "function": "C"}, {"time": 0.1, "function": "A"}, {"time": 0.2, "function": "B"},
                 {"time": 0, "function": "Start"}]}
  ],
  "controllers": [
    {"name": "T_Body", "parameters": [{"name": "Running"}], "layers": [
      {"default": "Idle",
       "states": [{"name": "Idle", "clip": "T_Idle"}, {"name": "Run", "clip": "T_Run"},
                  {"name": "Shoot", "clip": "T_Shoot"}, {"name": "Burst", "clip": "T_Burst"}],
       "transitions": [{"from": "Idle", "to": "Run", "when": "Running", "duration": 0.25},
                       {"from": "Run", "to": "Idle", "when": "Running", "equals": false, "duration": 0.25}]},
      {"name": "Arms", "weight": 0.5, "states": [{"name": "Aim", "clip": "T_Shoot", "speed": 0}]}
    ]}
  ]
})";

// Sits on the same object as the animator and keeps the events in the order of arrival, with the
// frame of each, so that tests can check both order and timing.
struct Recorder : Component, IAnimationEventReceiver {
    std::vector<std::pair<std::string, int>> got;  // name, frame
    void OnAnimationEvent(const std::string& name) override { got.push_back({name, Time::frameCount()}); }
    std::vector<std::string> Names() const {
        std::vector<std::string> out;
        for (auto& g : got) out.push_back(g.first);
        return out;
    }
};

// Builds the skeleton that the library's track paths name, with model as the root:
// "pelvis/spine/arm" is found from the model down, so renaming or reparenting an object here would
// leave tracks without a bone.
class AnimatorFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // A function-local static is set once, so later tests in the same process reuse the result
        // and don't load the same names again.
        static bool loaded = [] { return AnimationLoader::LoadText(Library, "test-library.json").ok(); }();
        ASSERT_TRUE(loaded);
        model = GameObject::Create("model");
        pelvis = GameObject::Create("pelvis", &model->transform());
        spine = GameObject::Create("spine", &pelvis->transform());
        arm = GameObject::Create("arm", &spine->transform());
        // A rest position that no key of T_Shoot holds, so an arm left alone reads 0.5 and one
        // that is animated reads 1 to 2.
        arm->transform().SetLocalPosition({0.5f, 0, 0});
        animator = model->AddComponent<Animator>();
        recorder = model->AddComponent<Recorder>();
        ASSERT_TRUE(animator->SetController("T_Body"));
    }
    // Steps whole frames, rounded to the nearest: 0.3 s at the default 1/64 s is 19.2, so 19
    // frames or about 0.297 s. The default is a power of two, which keeps sums of frames exact in
    // floats, and thus events and fade ends on the expected frame.
    void Advance(float seconds, float dt = 1.f / 64) {
        int n = int(std::lround(seconds / dt));
        for (int i = 0; i < n; ++i) e.Step(dt);
    }
    AnimatorStateInfo Current() const { return animator->GetCurrentAnimatorStateInfo(0); }

    Engine e;
    GameObject *model, *pelvis, *spine, *arm;
    Animator* animator;
    Recorder* recorder;
};
}  // namespace

// The hash is a signed int, so a name whose 32-bit hash has its top bit set gives a negative
// number. Fixed values are checked because a changed hash would break numbers stored elsewhere,
// and letter case counts.
TEST(AnimatorHash, IsA32BitFnv1aOfTheName) {
    EXPECT_EQ(Animator::StringToHash("Idle"), 1168775091);
    EXPECT_EQ(Animator::StringToHash("Base Layer.Idle"), -853148385);
    EXPECT_NE(Animator::StringToHash("Idle"), Animator::StringToHash("idle"));
}

TEST_F(AnimatorFixture, DefaultStateInfoCarriesHashesLengthAndNormalizedTime) {
    AnimatorStateInfo info = Current();
    EXPECT_EQ(info.shortNameHash, Animator::StringToHash("Idle"));
    // The library gives this layer no name, so "Base Layer" is the default that full paths are
    // built from.
    EXPECT_EQ(info.fullPathHash, Animator::StringToHash("Base Layer.Idle"));
    EXPECT_TRUE(info.IsName("Idle"));
    EXPECT_TRUE(info.IsName("Base Layer.Idle"));
    EXPECT_FALSE(info.IsName("Run"));
    EXPECT_FLOAT_EQ(info.length, 1);
    EXPECT_TRUE(info.loop);
    Advance(1.5f);
    EXPECT_NEAR(Current().normalizedTime, 1.5f, 1e-4f);  // keeps growing over loops
    EXPECT_EQ(animator->GetLayerIndex("Arms"), 1);
    // Hash 0 stands for no state at all.
    EXPECT_EQ(animator->GetCurrentAnimatorStateInfo(1).shortNameHash, 0);  // no default on that layer
}

// A channel without a track belongs to whoever else sets it. T_Idle moves the pelvis but has no
// rotation for it, so the 30-degree lean must outlast the frames. The spine's z rises from 0 to 20
// degrees in 0.5 s, hence 10 at 0.25 s.
TEST_F(AnimatorFixture, PosesFollowTheKeysAndUnanimatedChannelsAreLeftAlone) {
    pelvis->transform().SetLocalRotation(Math::Euler(0, 0, 30));  // as a script would lean it
    Advance(0.25f);
    EXPECT_NEAR(pelvis->transform().localPosition().y, 1, 1e-5f);
    EXPECT_NEAR(spine->transform().localEulerAngles().z, 10, 1e-3f);  // halfway to the 20-degree key
    EXPECT_NEAR(pelvis->transform().localEulerAngles().z, 30, 1e-3f);
    EXPECT_NEAR(arm->transform().localPosition().x, 0.5f, 1e-5f);  // only "Shoot" animates the arm
}

// One second is two lengths of the 0.5 s clip, so the normalized time reads 2 although the pose
// stopped at the last key, x = 2. Code that waits for a one-shot to end can therefore test for 1
// or more.
TEST_F(AnimatorFixture, OneShotClipHoldsItsLastPoseWhileNormalizedTimeGrows) {
    animator->Play("Shoot");
    Advance(1);
    EXPECT_NEAR(Current().normalizedTime, 2.f, 1e-4f);
    EXPECT_FALSE(Current().loop);
    EXPECT_NEAR(arm->transform().localPosition().x, 2.f, 1e-5f);
}

// The third argument is a normalized time, a share of the clip: 0.25 s into a 0.5 s clip is 0.5,
// and 0.125 s more makes 0.75. The new time can be read at once, without a step between.
TEST_F(AnimatorFixture, PlayRestartsOnlyWhenGivenATime) {
    animator->Play("Shoot", 0, 0);
    Advance(0.25f);
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-4f);
    animator->Play("Shoot");  // already current: goes on
    Advance(0.125f);
    EXPECT_NEAR(Current().normalizedTime, 0.75f, 1e-4f);
    animator->Play("Shoot", 0, 0);
    EXPECT_NEAR(Current().normalizedTime, 0.f, 1e-6f);
    animator->Play("Shoot", 0, 0.5f);
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-6f);
    animator->Play("Idle");  // another state without a time starts at 0
    EXPECT_TRUE(Current().IsName("Idle"));
    EXPECT_NEAR(Current().normalizedTime, 0.f, 1e-6f);
}

// During a fade the old state stays current and the new one is the next state; they swap when the
// fade ends. Halfway, at 0.125 s of 0.25 s, y is between 1 and 2, and Run has played 0.125 s of
// its 0.5 s, a normalized 0.25. The checks end with the fade because Running is false, and further
// steps would let the controller's own Run to Idle transition start.
TEST_F(AnimatorFixture, CrossFadedStateBecomesCurrentWhenTheFadeEnds) {
    Advance(0.125f);
    animator->CrossFadeInFixedTime("Run", 0.25f, 0, 0);
    EXPECT_TRUE(animator->IsInTransition(0));
    EXPECT_TRUE(Current().IsName("Idle"));
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
    Advance(0.125f);
    EXPECT_TRUE(Current().IsName("Idle"));
    EXPECT_NEAR(pelvis->transform().localPosition().y, 1.5f, 1e-4f);  // halfway between the poses
    EXPECT_NEAR(animator->GetNextAnimatorStateInfo(0).normalizedTime, 0.25f, 1e-4f);
    Advance(0.125f);
    EXPECT_FALSE(animator->IsInTransition(0));
    EXPECT_TRUE(Current().IsName("Run"));
    EXPECT_EQ(animator->GetNextAnimatorStateInfo(0).shortNameHash, 0);
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-4f);  // the fade counted as playing time
    EXPECT_NEAR(pelvis->transform().localPosition().y, 2.f, 1e-5f);
}

TEST_F(AnimatorFixture, FadeOfSixtiethsEndsAfterItsFrameCount) {
    // 0.3 s in 18 frames of 1/60 s, whatever the float sum of the frames says.
    animator->CrossFadeInFixedTime("Run", 0.3f);
    // Neither 0.3 nor 1/60 is exact in binary, so the sum of 18 frames may fall a hair short of
    // the duration. A plain comparison could then cost a 19th frame.
    for (int i = 0; i < 17; ++i) e.Step(1.f / 60);
    EXPECT_TRUE(animator->IsInTransition(0));
    e.Step(1.f / 60);
    EXPECT_TRUE(Current().IsName("Run"));
}

// The second fade must start from the mixed pose at y = 1.5, not from pure Idle at 1 or pure Run
// at 2. Its first frame is 1/32 of the 0.5 s fade and moves y by about 0.5 / 32 = 0.016, inside
// the 0.02 allowed; a jump to either pose would be 0.5.
TEST_F(AnimatorFixture, InterruptedFadeStartsFromTheBlendWithoutAJump) {
    animator->CrossFadeInFixedTime("Run", 0.5f);
    Advance(0.25f);
    float blended = pelvis->transform().localPosition().y;
    EXPECT_NEAR(blended, 1.5f, 1e-4f);
    animator->CrossFadeInFixedTime("Idle", 0.5f);
    e.Step(1.f / 64);
    EXPECT_NEAR(pelvis->transform().localPosition().y, blended, 0.02f);
    Advance(0.5f);
    EXPECT_TRUE(Current().IsName("Idle"));
    EXPECT_NEAR(pelvis->transform().localPosition().y, 1.f, 1e-5f);
}

// Setting the parameter doesn't change the state by itself: the next step sees the condition met
// and starts the 0.25 s fade. Both waits run a little longer than the fade, 17 and 19 frames
// against 16, so the frame that starts it needs no exact count.
TEST_F(AnimatorFixture, BoolParametersDriveTheirTransitions) {
    EXPECT_FALSE(animator->GetBool("Running"));
    animator->SetBool("Running", true);
    EXPECT_TRUE(animator->GetBool("Running"));
    e.Step(1.f / 64);
    EXPECT_TRUE(animator->GetNextAnimatorStateInfo(0).IsName("Run"));
    Advance(0.25f);
    EXPECT_TRUE(Current().IsName("Run"));
    animator->SetBool("Running", false);
    Advance(0.3f);
    EXPECT_TRUE(Current().IsName("Idle"));

    LogCapture log;
    // A name the controller doesn't declare is reported and not added, so it still reads false
    // afterwards.
    animator->SetBool("Jumping", true);
    EXPECT_FALSE(animator->GetBool("Jumping"));
    EXPECT_TRUE(log.Contains("parameter 'Jumping' does not exist"));
}

// A layer index past the controller's two layers is reported with the same "not found" wording as
// an unknown state, which makes three lines. None of the calls disturbs the state that is playing.
TEST_F(AnimatorFixture, UnknownStatesAreLoggedAndIgnored) {
    LogCapture log;
    animator->Play("Fly");
    animator->CrossFadeInFixedTime("Swim", 0.2f);
    animator->Play("Idle", 5);
    EXPECT_TRUE(log.Contains("Animator on 'model': state 'Fly' not found"));
    EXPECT_TRUE(log.Contains("state 'Swim' not found"));
    EXPECT_EQ(log.Count("not found"), 3);
    EXPECT_TRUE(Current().IsName("Idle"));
    EXPECT_FALSE(animator->IsInTransition(0));
}

TEST_F(AnimatorFixture, UpperLayerBlendsItsChannelsByWeight) {
    animator->Play("Aim", 1, 1);  // arm held at x = 2 (speed 0)
    e.Step(1.f / 64);
    EXPECT_NEAR(arm->transform().localPosition().x, 0.5f + (2 - 0.5f) * 0.5f, 1e-4f);
    animator->SetLayerWeight(1, 1);
    e.Step(1.f / 64);
    EXPECT_NEAR(arm->transform().localPosition().x, 2.f, 1e-4f);
    EXPECT_NEAR(pelvis->transform().localPosition().y, 1.f, 1e-5f);  // the base layer still drives the pelvis
}

// At time scale 0 the scaled frame time is zero, so the state stands still until the animator is
// switched to unscaled time. Its own speed still counts there: 0.25 s at speed 2 is 0.5 of the 1 s
// clip.
TEST_F(AnimatorFixture, UnscaledAnimatorRunsAtTimeScaleZero) {
    Time::SetTimeScale(0);
    Advance(0.25f);
    EXPECT_NEAR(Current().normalizedTime, 0.f, 1e-6f);
    animator->updateMode = AnimatorUpdateMode::UnscaledTime;
    animator->speed = 2;
    Advance(0.25f);
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-4f);
}

// The bones have already been animated when the spine goes, so the animator must notice that a
// bone it has used is gone, and skip that track rather than the whole clip.
TEST_F(AnimatorFixture, DestroyedBonesAreSkipped) {
    Advance(0.1f);
    Destroy(spine);
    Advance(0.5f);  // spine and arm are gone; the pelvis still animates
    EXPECT_NEAR(pelvis->transform().localPosition().y, 1.f, 1e-5f);
}

// The 0.5 s spent disabled is lost, not caught up: the state goes on from 0.25 and neither
// restarts nor jumps to 0.75.
TEST_F(AnimatorFixture, DisabledAnimatorStandsStill) {
    Advance(0.25f);
    animator->SetEnabled(false);
    Advance(0.5f);
    EXPECT_NEAR(Current().normalizedTime, 0.25f, 1e-4f);
    animator->SetEnabled(true);
    Advance(0.25f);
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-4f);
}

// ---- events ----------------------------------------------------------------------------------------------

TEST_F(AnimatorFixture, EventFiresInTheFrameItsTimeIsReached) {
    // An event fires in the step whose end reaches or passes its time. Three steps of 0.0625 s end
    // at 0.1875 and the fourth at 0.25, so the event at 0.2 carries the frame number start + 4.
    animator->Play("Shoot", 0, 0);
    int start = Time::frameCount();
    for (int i = 0; i < 3; ++i) e.Step(0.0625f);  // clip time 0.1875: not yet
    EXPECT_TRUE(recorder->got.empty());
    e.Step(0.0625f);  // 0.25 passes 0.2
    ASSERT_EQ(recorder->got.size(), 1u);
    EXPECT_EQ(recorder->got[0], std::make_pair(std::string("OnVoidEvent"), start + 4));
    // "End" lies exactly on the clip's length, where playing stops, and must still fire; the later
    // frames stay past it without firing it again.
    Advance(2);  // the end event fires once; a finished one-shot fires nothing more
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"OnVoidEvent", "End"}));
}

// A step fires what lies after its start up to and including its end, in time order and not in
// file order. The first step after Play also takes in the start itself, or an event at 0 would be
// lost.
TEST_F(AnimatorFixture, LoopingEventsFireOncePerPassAndABigStepFiresEachInOrder) {
    animator->Play("Burst", 0, 0);
    e.Step(0.25f);  // 0 (start), 0.1 and 0.2 in one step
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"Start", "A", "B"}));
    recorder->got.clear();
    e.Step(0.0625f);  // 0.3125
    EXPECT_EQ(recorder->Names(), std::vector<std::string>{"C"});
    recorder->got.clear();
    // Eleven steps lead from 0.3125 to exactly 1.0. The frame that lands on the wrap fires "Start"
    // for the new pass, so the next step begins after it and doesn't fire it twice.
    Advance(0.6875f, 0.0625f);  // exactly to the wrap at 1.0
    EXPECT_EQ(recorder->Names(), std::vector<std::string>{"Start"});
    recorder->got.clear();
    Advance(2, 0.125f);  // two more passes, stepping in eighths
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"A", "B", "C", "Start", "A", "B", "C", "Start"}));
    recorder->got.clear();
    e.Step(0.3125f);  // one step from the wrap over three events
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"A", "B", "C"}));
}

// Fifty frames make five passes of ten frames each. The event lies in the middle of a pass, far
// from the end of the run, so the rounding of 0.05 can't change the count.
TEST_F(AnimatorFixture, EventsOfALoopingStateCountEveryPass) {
    animator->SetBool("Running", true);  // else the Run -> Idle transition takes over
    animator->Play("Run", 0, 0);
    Advance(2.5f, 0.05f);  // 5 passes of 0.5 s, event at 0.25 of each
    EXPECT_EQ(recorder->got.size(), 5u);
}

// The same state is both the old and the new side of the second fade, each with its own time. The
// first shot stands at 0.375 s and would reach its end event at 0.5 s after 8 more frames, but the
// 0.1 s fade is over by the 7th. The second shot passes 0.2 s within its 16 frames and ends at
// 0.25 s, half of its clip. A longer fade here would let "End" through.
TEST_F(AnimatorFixture, CrossFadeIntoTheSameStateRestartsItAndFiresAgain) {
    animator->CrossFadeInFixedTime("Shoot", 0.1f, 0, 0);
    Advance(0.375f);
    EXPECT_EQ(recorder->Names(), std::vector<std::string>{"OnVoidEvent"});
    animator->CrossFadeInFixedTime("Shoot", 0.1f, 0, 0);  // the next shot
    EXPECT_TRUE(Current().IsName("Shoot"));
    Advance(0.25f);
    // The first shot is faded out before it reaches its end event; the second fires its own shot event.
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"OnVoidEvent", "OnVoidEvent"}));
    EXPECT_NEAR(Current().normalizedTime, 0.5f, 1e-4f);
}

TEST_F(AnimatorFixture, AReceiverMayPlayAnotherStateFromAnEvent) {
    // Changes the state while the animator is still handing out events, which must not upset the
    // rest of that step.
    struct Switcher : Component, IAnimationEventReceiver {
        Animator* a = nullptr;
        void OnAnimationEvent(const std::string& name) override {
            if (name == "OnVoidEvent") a->Play("Burst", 0, 0);
        }
    };
    model->AddComponent<Switcher>()->a = animator;
    animator->Play("Shoot", 0, 0);
    // Twelve frames end at 0.1875 and the thirteenth at about 0.203, just past 0.2. The new
    // state's own event at 0 waits for the following step and isn't fired within the same one.
    for (int i = 0; i < 13; ++i) e.Step(1.f / 64);  // the shot event at 0.2 fires in the 13th frame
    EXPECT_TRUE(Current().IsName("Burst"));
    EXPECT_EQ(recorder->Names(), std::vector<std::string>{"OnVoidEvent"});
    e.Step(1.f / 64);
    EXPECT_EQ(recorder->Names(), (std::vector<std::string>{"OnVoidEvent", "Start"}));
}

// ---- loading ---------------------------------------------------------------------------------------------

struct BrokenCase {
    // Also the suffix of the record names in the JSON, "Bad_" and "Good_", and the name of the
    // test case, so it must match the text and hold only letters, digits and underscores.
    const char* name;
    const char* json;
    std::vector<const char*> mustMention;  // file, field and value
};
class BrokenClipJson : public ::testing::TestWithParam<BrokenCase> {};

// Loads a text with one broken record and reads the first logged entry, which must be an error
// that names the file, the field and the value. The broken record must not be registered, while a
// good one in the same text must be, whether it comes before or after.
TEST_P(BrokenClipJson, NamesFileFieldAndValueAndKeepsTheGoodRecords) {
    const BrokenCase& c = GetParam();
    LogCapture log;
    auto result = AnimationLoader::LoadText(c.json, "content/BrokenClips.json");
    EXPECT_FALSE(result.ok());
    ASSERT_FALSE(log.entries().empty());
    const std::string& msg = log.entries()[0].message;
    EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
    EXPECT_NE(msg.find("content/BrokenClips.json"), std::string::npos) << msg;
    for (const char* part : c.mustMention) EXPECT_NE(msg.find(part), std::string::npos) << msg << " / " << part;
    EXPECT_FALSE(AnimationClips::Find(std::string("Bad_") + c.name));
    if (std::string(c.json).find("Good_") != std::string::npos) {
        EXPECT_TRUE(AnimationClips::Find("Good_" + std::string(c.name)));  // the valid neighbour still loads
    }
}

// The expected parts are spelled as the message prints JSON: strings keep their quotes and 1e300
// becomes 1e+300. An event past the clip's end is reported at the length (1 against an event at
// 2), not at the event. The lambda at the end names each case after its record suffix.
INSTANTIATE_TEST_SUITE_P(
    Cases, BrokenClipJson,
    ::testing::Values(
        BrokenCase{"length",
                   R"({"clips": [{"name": "Bad_length", "length": -2}, {"name": "Good_length"}]})",
                   {"clips[0].length", "-2"}},
        BrokenCase{
            "keytime",
            R"({"clips": [{"name": "Bad_keytime", "tracks": [{"path": "a", "position": [[0, 0, 0, 0], ["x", 1, 2, 3]]}]}]})",
            {"clips[0].tracks[0].position[1][0]", "\"x\""}},
        BrokenCase{
            "keysize",
            R"({"clips": [{"name": "Good_keysize"}, {"name": "Bad_keysize", "tracks": [{"path": "a", "rotation": [[0, 1, 2]]}]}]})",
            {"clips[1].tracks[0].rotation[0]", "[0,1,2]"}},
        BrokenCase{
            "order",
            R"({"clips": [{"name": "Bad_order", "tracks": [{"path": "a", "scale": [[0.5, 1, 1, 1], [0.2, 1, 1, 1]]}]}]})",
            {"clips[0].tracks[0].scale[1][0]", "0.2", "decrease"}},
        BrokenCase{"typo",
                   R"({"clips": [{"name": "Bad_typo", "tracks": [{"path": "a", "postion": []}]}]})",
                   {"clips[0].tracks[0].postion", "unknown field"}},
        BrokenCase{"event",
                   R"({"clips": [{"name": "Bad_event", "length": 1, "events": [{"time": 2, "function": "X"}]}]})",
                   {"clips[0].length", "1"}},
        BrokenCase{"function",
                   R"({"clips": [{"name": "Bad_function", "events": [{"time": 0, "function": ""}]}]})",
                   {"clips[0].events[0].function", "\"\""}},
        BrokenCase{
            "default",
            R"({"controllers": [{"name": "Bad_default", "layers": [{"default": "Idel", "states": [{"name": "Idle", "clip": "x"}]}]}]})",
            {"controllers[0].layers[0].default", "\"Idel\""}},
        BrokenCase{"hugekey",
                   R"({"clips": [{"name": "Bad_hugekey", "tracks": [{"path": "a", "position": [[1e300, 0, 0, 0]]}]}]})",
                   {"clips[0].tracks[0].position[0][0]", "1e+300"}},
        BrokenCase{
            "hugelength", R"({"clips": [{"name": "Bad_hugelength", "length": 1e300}]})", {"clips[0].length", "1e+300"}},
        BrokenCase{"syntax", R"({"clips": [{"name": "Bad_syntax",]})", {"not valid JSON"}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(AnimationLoader, MissingFileIsAnErrorNotACrash) {
    LogCapture log;
    auto result = AnimationLoader::LoadFile("/nonexistent/Animations.json");
    EXPECT_FALSE(result.ok());
    EXPECT_TRUE(log.Contains("/nonexistent/Animations.json"));
}

// A key row is the time, then x, y, z, w. The first key (0, 0, 0, 2) becomes the identity and the
// second (0, 1, 0, 1) a 90-degree turn about the up axis, so halfway, at 0.375 s, the sample is 45
// degrees. With no length given, the last key at 0.75 s sets it, being later than both events.
TEST(AnimationLoader, QuaternionKeysAreNormalizedAndLengthDefaultsToTheLastKey) {
    std::vector<AnimationClip> clips;
    std::vector<AnimatorController> controllers;
    std::vector<std::string> errors;
    AnimationLoader::Parse(
        R"({"clips": [{"name": "Q", "tracks": [{"path": "", "quaternion": [[0, 0, 0, 0, 2], [0.75, 0, 1, 0, 1]]}],
                               "events": [{"time": 0.5, "function": "B"}, {"time": 0.25, "function": "A"}]}]})",
        "q.json", clips, controllers, errors);
    ASSERT_TRUE(errors.empty()) << errors[0];
    ASSERT_EQ(clips.size(), 1u);
    EXPECT_FLOAT_EQ(clips[0].length, 0.75f);
    EXPECT_FLOAT_EQ(glm::length(clips[0].tracks[0].rotation[1].value), 1.f);
    EXPECT_EQ(clips[0].events[0].functionName, "A");  // sorted by time
    Quat mid = AnimationClip::Sample(clips[0].tracks[0].rotation, 0.375f);
    EXPECT_NEAR(Math::Angle(mid, Math::AngleAxis(45, Math::Up)), 0, 0.01f);
}

TEST(AnimatorSetup, UnknownControllerAndMissingBonesAreLogged) {
    Engine e;
    // The clip's own name is left empty: the name it is registered under is the one that the
    // message about its bone gives.
    AnimationClips::Register("T_Lost",
                             AnimationClip{"", 1, false, {BoneTrack{"no/such/bone", {{0, Vec3(1)}}, {}, {}}}, {}});
    AnimatorController c;
    c.name = "T_LostController";
    // Built by hand and handed over as an object, so this controller skips both the loader and the
    // lookup by name.
    c.layers.push_back(AnimatorLayerData{"Base Layer", "S", 1, {AnimatorStateData{"S", "T_Lost", 1, {}}}, {}});
    auto* go = GameObject::Create("rig");
    auto* a = go->AddComponent<Animator>();
    LogCapture log;
    EXPECT_FALSE(a->SetController("NoSuchController"));
    EXPECT_TRUE(log.Contains("animator controller 'NoSuchController' not found"));
    EXPECT_FALSE(GameObject::Create("rig2")->AddComponent<Animator>()->SetController("NoSuchController"));
    EXPECT_EQ(log.Count("'NoSuchController' not found"), 1);  // once a name, however many models ask
    a->SetController(std::make_shared<const AnimatorController>(c));
    e.Step(1.f / 60);
    EXPECT_TRUE(log.Contains("bone 'no/such/bone' of clip 'T_Lost' not found"));
    // A bone that can't be found costs its track, not the state, which plays on as current.
    EXPECT_TRUE(a->GetCurrentAnimatorStateInfo(0).IsName("S"));
}

// A controller whose clips a broken file did not give is one warning for the animator, however many states lack
// theirs.
TEST(AnimatorSetup, TheClipsAControllerLacksAreOneLine) {
    Engine e;
    // One state gives the plain message and twenty give a single warning that counts the other 19.
    // The rest are logged at Debug level, up to MaxDetailedErrors of them, which is why the
    // expected number of entries is the smaller of the states and one more than that limit.
    for (int states : {1, 20}) {
        SCOPED_TRACE(states);
        AnimatorController c;
        c.name = "T_Clipless";
        AnimatorLayerData layer{"Base Layer", "S0", 1, {}, {}};
        for (int i = 0; i < states; ++i)
            layer.states.push_back(AnimatorStateData{"S" + std::to_string(i), "T_NoClip" + std::to_string(i), 1, {}});
        c.layers.push_back(layer);
        auto* a = GameObject::Create("rig")->AddComponent<Animator>();
        LogCapture log;
        a->SetController(std::make_shared<const AnimatorController>(c));
        // Checked before any step: the clips are looked up when the controller is set, not when a
        // state first plays.
        ASSERT_EQ(log.entries().size(), size_t(std::min(states, 1 + int(Debug::MaxDetailedErrors))));
        EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
        const std::string first = "Animator on 'rig': clip 'T_NoClip0' of state 'S0' not found";
        EXPECT_EQ(log.entries()[0].message, states == 1 ? first : first + " (and 19 more)");
        for (size_t i = 1; i < log.entries().size(); ++i) EXPECT_EQ(log.entries()[i].level, LogLevel::Debug);
    }
}
