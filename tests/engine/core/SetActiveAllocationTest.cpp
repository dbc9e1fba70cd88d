/*
 * Checks that switching a small object tree off and on reaches the enable and disable callbacks
 * the right number of times without touching the heap. The tree is built and stepped once before
 * the first heap count is read, so building it is not measured. One counter also switches an
 * unrelated object from within its own callbacks, which nests a second walk inside the first.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/support/AllocationCounter.h"

using namespace qs;

namespace {
struct Counter : Component {
    int enables = 0;
    int disables = 0;
    GameObject* alsoToggle = nullptr;  // activated and deactivated from inside the callbacks
    void OnEnable() override {
        ++enables;
        if (alsoToggle) alsoToggle->SetActive(true);
    }
    void OnDisable() override {
        ++disables;
        if (alsoToggle) alsoToggle->SetActive(false);
    }
};
}  // namespace

// A coin-sized tree: a root with two components, three children (one with a child of its own), and a callback that
// toggles another object from inside the walk.
TEST(SetActiveAllocations, TogglingASmallTreeAllocatesNothing) {
    Engine e;
    auto* other = GameObject::Create("other");
    other->AddComponent<Counter>();
    auto* root = GameObject::Create("root");
    auto* first = root->AddComponent<Counter>();
    first->alsoToggle = other;
    root->AddComponent<Counter>();
    GameObject* leaf = nullptr;
    for (int i = 0; i < 3; ++i) {
        auto* child = GameObject::Create("child", &root->transform());
        child->AddComponent<Counter>();
        if (i == 1) leaf = GameObject::Create("leaf", &child->transform());
    }
    auto* leafCounter = leaf->AddComponent<Counter>();
    e.Step(1 / 60.f);

    const long before = test::HeapAllocations();
    for (int i = 0; i < 10; ++i) {
        root->SetActive(false);
        root->SetActive(true);
        leaf->transform().parent()->gameObject().SetActive(false);
        leaf->transform().parent()->gameObject().SetActive(true);
    }
    EXPECT_EQ(test::HeapAllocations() - before, 0);
    // One enable from setup plus one for each of the ten rounds; disables have no setup call,
    // hence 10.
    EXPECT_EQ(first->enables, 11);
    EXPECT_EQ(first->disables, 10);
    EXPECT_EQ(other->GetComponent<Counter>()->enables, 11);
    // The leaf goes off and on twice a round, once with the root and once with its own parent: 1 +
    // 2 * 10 = 21.
    EXPECT_EQ(leafCounter->enables, 21);
    EXPECT_TRUE(leaf->activeInHierarchy());

    const long counted = test::HeapAllocations();
    GameObject::Create("proof that the counter sees allocations");
    EXPECT_GT(test::HeapAllocations(), counted);
}
