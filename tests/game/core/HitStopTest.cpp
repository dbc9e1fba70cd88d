// The hit-stop of a kill: how long game time trickles, what time scale comes back, and who keeps the time scale
// when a pause (a video) lies over the stop.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "game/core/HitStop.h"

namespace qs {
namespace {

struct StopCase {
    const char* name;
    float dt;
    float scaleBefore;
    // Called before each of the frames after the first Play (frame 0 comes right after it).
    std::function<void(HitStop&, GameObject&, int frame)> during;
    std::vector<float> scales;  // game time over real time of each frame that follows
    float scaleAfter;
};

class HitStopCases : public ::testing::TestWithParam<StopCase> {};

TEST_P(HitStopCases, SlowsGameTimeForItsFramesAndGivesTheTimeScaleBack) {
    const StopCase& c = GetParam();
    Engine e;
    GameObject* o = GameObject::Create("HitStop");
    auto* stop = o->AddComponent<HitStop>();
    e.Step(c.dt);
    e.time().timeScale = c.scaleBefore;
    stop->Play();
    std::vector<float> seen;
    for (int frame = 0; frame < int(c.scales.size()); ++frame) {
        if (c.during) c.during(*stop, *o, frame);
        e.Step(c.dt);
        seen.push_back(e.time().deltaTime / e.time().unscaledDeltaTime);
    }
    ASSERT_EQ(seen.size(), c.scales.size());
    for (size_t i = 0; i < seen.size(); ++i) EXPECT_NEAR(seen[i], c.scales[i], 1e-6f) << "frame " << i;
    EXPECT_EQ(e.time().timeScale, c.scaleAfter);
}

constexpr float S = HitStop::TimeScale;
constexpr float Frame60 = 1.f / 60, Frame30 = 1.f / 30;

INSTANTIATE_TEST_SUITE_P(Cases, HitStopCases,
                         ::testing::Values(
                             // 65 ms: four frames at 60 fps, two at 30 fps; the time scale is back exactly.
                             StopCase{"FourFramesAt60", Frame60, 1, nullptr, {S, S, S, S, 1, 1}, 1},
                             StopCase{"TwoFramesAt30", Frame30, 1, nullptr, {S, S, 1, 1}, 1},
                             StopCase{"FromHalfSpeedBackToHalfSpeed",
                                      Frame60,
                                      0.5f,
                                      nullptr,
                                      {0.5f * S, 0.5f * S, 0.5f * S, 0.5f * S, 0.5f, 0.5f},
                                      0.5f},
                             // A second kill during the stop starts it over; it does not stack.
                             StopCase{"AgainDuringTheStop",
                                      Frame60,
                                      1,
                                      [](HitStop& s, GameObject&, int f) {
                                          if (f == 2) s.Play();
                                      },
                                      {S, S, S, S, S, S, 1, 1},
                                      1},
                             // A pause laid over the stop keeps the game still past the stop's end; when the pause
                             // hands the trickle back, the stop gives back the time scale it found.
                             StopCase{"APauseOverTheStop",
                                      Frame60,
                                      1,
                                      [](HitStop&, GameObject&, int f) {
                                          if (f == 1) Time::SetTimeScale(0);
                                          if (f == 8) Time::SetTimeScale(S);
                                      },
                                      {S, 0, 0, 0, 0, 0, 0, 0, S, 1},
                                      1},
                             // A kill during the pause does not wake the game.
                             StopCase{"AKillDuringAPause",
                                      Frame60,
                                      1,
                                      [](HitStop& s, GameObject&, int f) {
                                          if (f == 1) Time::SetTimeScale(0);
                                          if (f == 2) s.Play();
                                      },
                                      {S, 0, 0, 0, 0, 0, 0},
                                      0},
                             // The scene goes during the stop: the game does not stay slowed.
                             StopCase{"GoneDuringTheStop",
                                      Frame60,
                                      1,
                                      [](HitStop&, GameObject& o, int f) {
                                          if (f == 1) Destroy(&o);
                                      },
                                      {S, S, 1, 1},
                                      1}),
                         [](const ::testing::TestParamInfo<StopCase>& info) { return std::string(info.param.name); });

TEST(HitStop, DoesNothingWhileTheGameIsPaused) {
    Engine e;
    auto* stop = GameObject::Create("HitStop")->AddComponent<HitStop>();
    e.Step(Frame60);
    Time::SetTimeScale(0);
    stop->Play();
    EXPECT_FALSE(stop->playing());
    e.Step(Frame60);
    Time::SetTimeScale(1);  // the pause ends
    for (int i = 0; i < 6; ++i) e.Step(Frame60);
    EXPECT_EQ(Time::timeScale(), 1.f);
    EXPECT_EQ(e.time().deltaTime, e.time().unscaledDeltaTime);
}

}  // namespace
}  // namespace qs
