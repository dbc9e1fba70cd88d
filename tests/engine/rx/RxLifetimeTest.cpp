#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/rx/Rx.h"

using namespace qs;

namespace {
constexpr float kDt = 1 / 60.f;

struct Listener : Component {
    int received = 0;
    std::shared_ptr<int> counter;  // outlives the component, so the test can read it afterwards
};
}  // namespace

TEST(RxLifetime, AddToEndsWithItsObject) {
    Engine e;
    Subject<int> s;
    auto* go = GameObject::Create("listener");
    auto* l = go->AddComponent<Listener>();
    l->counter = std::make_shared<int>(0);
    auto counter = l->counter;
    // The predicate and the callback both touch the component: neither may run once it is gone.
    Subscription sub =
        s.AsObservable().Where([l](int) { return l->received >= 0; }).Subscribe([l](int) { ++*l->counter; }).AddTo(go);
    s.OnNext(1);
    Destroy(go);
    s.OnNext(2);  // destruction is deferred: still delivered this frame
    EXPECT_FALSE(sub.IsDisposed());
    e.Step(kDt);
    EXPECT_TRUE(sub.IsDisposed());
    EXPECT_FALSE(s.HasObservers());
    s.OnNext(3);
    EXPECT_EQ(*counter, 2);
}

TEST(RxLifetime, AddToAComponentDestroyedAloneAndDeliveriesStopBeforeTheSweep) {
    Engine e;
    Subject<int> s;
    auto* go = GameObject::Create("host");
    auto* l = go->AddComponent<Listener>();
    l->counter = std::make_shared<int>(0);
    auto counter = l->counter;
    Subscription sub = s.Subscribe([l](int) { ++*l->counter; }).AddTo(l);
    Ref<Listener> ref = RefOf(l);
    Ref<GameObject> host = RefOf(go);
    // Runs after the deferred destroys but before the end-of-frame sweep of bound subscriptions.
    bool emitted = false;
    e.AddHook(Phase::EndOfFrame, -1, [&] {
        if (!emitted && !ref) {
            emitted = true;
            s.OnNext(9);
        }
    });
    Destroy(l);
    e.Step(kDt);
    EXPECT_TRUE(emitted);
    EXPECT_TRUE(host);  // the object lives on
    EXPECT_TRUE(sub.IsDisposed());
    EXPECT_EQ(*counter, 0);
    EXPECT_FALSE(s.HasObservers());
}

TEST(RxLifetime, AddToAnInactiveObjectAndToTwoOwners) {
    Engine e;
    Subject<int> s;
    auto* inactive = GameObject::Create("inactive");
    inactive->SetActive(false);
    auto* other = GameObject::Create("other");
    int n = 0;
    Subscription a = s.Subscribe([&](int) { ++n; }).AddTo(inactive);
    Subscription b = s.Subscribe([&](int) { ++n; }).AddTo(inactive).AddTo(other);
    s.OnNext(1);
    Destroy(other);
    e.Step(kDt);
    s.OnNext(2);  // b ended with `other`
    Destroy(inactive);
    e.Step(kDt);
    s.OnNext(3);
    EXPECT_EQ(n, 3);
    EXPECT_TRUE(a.IsDisposed());
    EXPECT_TRUE(b.IsDisposed());
}

TEST(RxLifetime, TimedStreamsBoundToAnObjectStopWithIt) {
    Engine e;
    auto* go = GameObject::Create();
    int ticks = 0, delayed = 0;
    Subject<int> s;
    EveryUpdate().Subscribe([&](int64_t) { ++ticks; }).AddTo(go);
    s.AsObservable().Delay(0.1f).Subscribe([&](int) { ++delayed; }).AddTo(go);
    s.OnNext(1);
    e.Step(kDt);
    Destroy(go);
    e.Step(kDt);  // ticks in this frame too: the object goes at the end of it
    for (int i = 0; i < 20; ++i) e.Step(kDt);
    EXPECT_EQ(ticks, 2);
    EXPECT_EQ(delayed, 0);
    EXPECT_EQ(e.Service<FrameClock>().tickerCount(), 0u);
    EXPECT_EQ(e.Service<FrameClock>().boundCount(), 0u);
}

TEST(RxLifetime, SceneLoadEndsTheSubscriptionsOfTheOldScene) {
    Engine e;
    Subject<std::string> bus;  // outlives scenes, like a static hub
    std::vector<std::string> got;
    SceneManager::Register("RxLifetimeA", [&] {
        auto* go = GameObject::Create("a");
        bus.Subscribe([&](const std::string& v) { got.push_back("a:" + v); }).AddTo(go);
    });
    SceneManager::Register("RxLifetimeB", [&] {
        bus.OnNext("built");  // runs right after the old scene was destroyed, before the frame's sweep
        auto* go = GameObject::Create("b");
        bus.Subscribe([&](const std::string& v) { got.push_back("b:" + v); }).AddTo(go);
    });
    e.scenes().LoadNow(e, "RxLifetimeA");
    bus.OnNext("1");
    SceneManager::Load("RxLifetimeB");
    e.Step(kDt);
    bus.OnNext("2");
    EXPECT_EQ(got, (std::vector<std::string>{"a:1", "b:2"}));
    EXPECT_EQ(bus.ObserverCount(), 1u);
}

TEST(RxLifetime, NullOwnerIsLoggedAndLeavesTheSubscriptionUnbound) {
    Engine e;
    LogCapture logs;
    Subject<int> s;
    int n = 0;
    Subscription sub = s.Subscribe([&](int) { ++n; }).AddTo(static_cast<GameObject*>(nullptr));
    e.Step(kDt);
    s.OnNext(1);
    EXPECT_TRUE(logs.Contains("AddTo"));
    EXPECT_EQ(n, 1);
    EXPECT_FALSE(sub.IsDisposed());
}

TEST(RxLifetime, EngineShutdownLeavesSubscriptionsSafeToDispose) {
    Subject<int> s;
    Subscription timer, delayed, bound;
    int delivered = 0;
    {
        Engine e;
        auto* go = GameObject::Create();
        timer = Timer(10).Subscribe([&] { ++delivered; });
        delayed = s.AsObservable().Delay(0.1f).Subscribe([&](int) { ++delivered; });
        bound = s.Subscribe([&](int) { ++delivered; }).AddTo(go);
        s.OnNext(1);
        ++delivered;  // the bound one got 1
        delivered = 0;
        e.Step(kDt);
    }
    LogCapture logs;
    s.OnNext(2);  // the delay has no clock any more: logged and dropped
    EXPECT_EQ(delivered, 0);
    EXPECT_TRUE(bound.IsDisposed());
    EXPECT_TRUE(logs.Contains("Delay: no engine runs"));
    timer.Dispose();
    delayed.Dispose();
    EXPECT_FALSE(s.HasObservers());
}
