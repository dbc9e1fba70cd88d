#include <gtest/gtest.h>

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
