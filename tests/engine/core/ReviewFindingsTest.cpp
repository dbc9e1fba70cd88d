#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

using namespace qs;

namespace {
// On its way out, destroys another component (a sibling or one on another dying object).
struct DestroysOther : Component {
    Component* other = nullptr;
    int* destroyed = nullptr;
    void OnDestroy() override {
        if (destroyed) ++*destroyed;
        Destroy(other);
    }
};
struct Counted : Component {
    int* destroyed = nullptr;
    void OnDestroy() override { ++*destroyed; }
};
}  // namespace

// Destroying a component of an object that is being torn down in the same pass must not queue it a second time:
// the object (and the component) is released before the queue is read again.
TEST(WorldTeardown, DestroyingAComponentOfADyingObjectFromOnDestroyIsSafe) {
    struct Case {
        const char* name;
        bool otherOnSibling;  // else on a second dying object
    };
    for (const Case& c : {Case{"sibling", true}, Case{"other object", false}}) {
        SCOPED_TRACE(c.name);
        int destroyed = 0;
        {
            Engine e;
            auto* a = GameObject::Create("a");
            auto* b = c.otherOnSibling ? a : GameObject::Create("b");
            auto* first = a->AddComponent<DestroysOther>();
            auto* second = b->AddComponent<Counted>();
            first->other = second;
            first->destroyed = &destroyed;
            second->destroyed = &destroyed;
            e.Step(1 / 60.f);
            Destroy(a);
            if (b != a) Destroy(b);
            e.Step(1 / 60.f);
            EXPECT_EQ(destroyed, 2);
            EXPECT_TRUE(e.world().objects().empty());
        }
        EXPECT_EQ(destroyed, 2);
    }
}

namespace {
struct DestroysObject : Component {
    GameObject* other = nullptr;
    void OnDestroy() override { Destroy(other); }
};
}  // namespace

// An object destroyed from another's OnDestroy still gets its own teardown callbacks, and is not released while
// it waits in the queue.
TEST(WorldTeardown, DestroyingALiveObjectFromOnDestroyTearsItDownNextRound) {
    int destroyed = 0;
    Engine e;
    auto* a = GameObject::Create("a");
    auto* b = GameObject::Create("b");
    auto* child = GameObject::Create("b-child", &b->transform());
    a->AddComponent<DestroysObject>()->other = b;
    b->AddComponent<Counted>()->destroyed = &destroyed;
    child->AddComponent<Counted>()->destroyed = &destroyed;
    e.Step(1 / 60.f);
    Destroy(a);
    e.Step(1 / 60.f);
    EXPECT_EQ(destroyed, 2);
    EXPECT_TRUE(e.world().objects().empty());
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
