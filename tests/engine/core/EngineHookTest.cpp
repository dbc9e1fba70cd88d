#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"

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
