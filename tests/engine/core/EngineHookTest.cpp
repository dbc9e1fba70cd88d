#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace qs;

// Services are created on first use, often from inside another hook of the same phase: adding or removing hooks
// while the phase runs must neither re-run nor skip the running ones, and must not move the running hook.
TEST(EngineHooks, AddingAndRemovingDuringTheRunTakesEffectNextRun) {
    Engine e;
    std::vector<std::string> log;
    int selfRemovingId = 0;
    bool added = false;
    e.AddHook(Phase::Update, 200, [&] {
        log.push_back("b");
        if (!added) {
            added = true;
            // Lower order than the running hook: inserting now would shift it under the loop.
            e.AddHook(Phase::Update, 100, [&] { log.push_back("a"); });
            e.AddHook(Phase::Update, 300, [&] { log.push_back("c"); });
        }
    });
    selfRemovingId = e.AddHook(Phase::Update, 250, [&] {
        log.push_back("once");
        e.RemoveHook(selfRemovingId);
    });
    e.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"b", "once"}));
    log.clear();
    e.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"a", "b", "c"}));
}

TEST(EngineHooks, RemovingALaterHookDuringTheRunSkipsIt) {
    Engine e;
    std::vector<std::string> log;
    int laterId = 0;
    e.AddHook(Phase::LateUpdate, 0, [&] {
        log.push_back("first");
        e.RemoveHook(laterId);
    });
    laterId = e.AddHook(Phase::LateUpdate, 1, [&] { log.push_back("later"); });
    e.Step(1 / 60.f);
    e.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"first", "first"}));
}

namespace {
struct ProbeService : EngineService {
    explicit ProbeService(Engine&) {}
    int value = 0;
};
struct OtherService : EngineService {
    explicit OtherService(Engine&) {}
};
}  // namespace

TEST(EngineServices, TryServiceFindsWhatServiceCreated) {
    Engine e;
    EXPECT_EQ(e.TryService<ProbeService>(), nullptr);
    e.Service<OtherService>();
    ProbeService& s = e.Service<ProbeService>();
    s.value = 7;
    ASSERT_EQ(e.TryService<ProbeService>(), &s);
    EXPECT_EQ(e.TryService<ProbeService>()->value, 7);
    EXPECT_EQ(&e.Service<ProbeService>(), &s);
}

namespace {
struct StepsTheEngine : Component {
    Engine* engine = nullptr;
    int updates = 0;
    void Update() override {
        if (++updates == 1) engine->Step(1 / 60.f);
    }
};
struct DiesEarly : Component {};
}  // namespace

// A frame started from inside a frame would flush destroyed components under the outer update loop.
TEST(EngineStep, SteppingFromInsideAFrameIsRefusedAndLogged) {
    Engine e;
    LogCapture capture;
    auto* early = GameObject::Create("early");
    Destroy(early->AddComponent<DiesEarly>());
    auto* stepper = GameObject::Create("stepper")->AddComponent<StepsTheEngine>();
    stepper->engine = &e;
    for (int i = 0; i < 4; ++i) GameObject::Create("filler")->AddComponent<DiesEarly>();
    const int before = e.time().frameCount;
    e.Step(1 / 60.f);
    EXPECT_EQ(e.time().frameCount, before + 1);
    EXPECT_EQ(stepper->updates, 1);
    EXPECT_TRUE(capture.Contains("Engine.Step"));
}

// A broken clock (NaN frame time) must not poison game time for the rest of the session.
TEST(EngineStep, NaNFrameTimeCountsAsZero) {
    Engine e;
    e.Step(std::numeric_limits<float>::quiet_NaN());
    EXPECT_EQ(e.time().time, 0.0);
    EXPECT_EQ(e.time().fixedAccumulator, 0.f);
    e.Step(0.1f);
    EXPECT_NEAR(e.time().time, 0.1, 1e-6);
}

namespace {
int g_lateAlive = 0;
// First used while the engine shuts down, from another service's destructor.
struct LateService : EngineService {
    explicit LateService(Engine&) { ++g_lateAlive; }
    ~LateService() override { --g_lateAlive; }
};
struct PlainService : EngineService {
    explicit PlainService(Engine&) {}
};
struct TouchesLateOnShutdown : EngineService {
    Engine& engine;
    explicit TouchesLateOnShutdown(Engine& e) : engine(e) {}
    ~TouchesLateOnShutdown() override { engine.Service<LateService>(); }
};
}  // namespace

// A service created during shutdown must not move the list being walked, and goes with the rest.
TEST(EngineShutdown, AServiceCreatedWhileServicesAreDestroyedIsDestroyedToo) {
    {
        Engine e;
        e.Service<TouchesLateOnShutdown>();
        e.Service<PlainService>();
    }
    EXPECT_EQ(g_lateAlive, 0);
}
