/*
 * Checks that animated rigs allocate no heap memory in a frame once warmed up. Clips and a
 * controller are loaded from JSON, a hundred rigs play them, and the heap allocation count is
 * compared around 120 frames of cross-fading and event firing. Two later checks give the zero its
 * meaning: events must really have fired, and the counter must react to a real allocation.
 */
#include <gtest/gtest.h>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "tests/support/AllocationCounter.h"

using namespace qs;

namespace {
struct Counter : Component, IAnimationEventReceiver {
    int events = 0;
    // Only bumps an int, so receiving an event adds no allocation of its own to the measurement.
    void OnAnimationEvent(const std::string&) override { ++events; }
};
}  // namespace

TEST(AnimatorSteadyFrame, AnimatorsFadingAndFiringEventsAllocateNothing) {
    ASSERT_TRUE(AnimationLoader::LoadText(R"({
      "clips": [
        {"name": "S_Walk", "length": 0.5, "loop": true, "tracks": [
          {"path": "hips", "position": [[0, 0, 1, 0], [0.25, 0, 1.1, 0], [0.5, 0, 1, 0]]},
          {"path": "hips/chest", "rotation": [[0, 0, 0, 0], [0.25, 0, 10, 0], [0.5, 0, 0, 0]]},
          {"path": "hips/chest/arm", "rotation": [[0, 20, 0, 0], [0.5, -20, 0, 0]], "scale": [[0, 1, 1, 1]]}],
         "events": [{"time": 0.1, "function": "Step"}, {"time": 0.35, "function": "Step"}]},
        {"name": "S_Wave", "length": 0.3, "loop": true, "tracks": [
          {"path": "hips/chest/arm", "rotation": [[0, 0, 0, 90], [0.3, 0, 0, 0]]}],
         "events": [{"time": 0.15, "function": "Wave"}]}],
      "controllers": [{"name": "S_Rig", "layers": [{"default": "Walk", "states": [
          {"name": "Walk", "clip": "S_Walk"}, {"name": "Wave", "clip": "S_Wave"}]}]}]
    })",
                                          "steady.json")
                    .ok());

    Engine e;
    std::vector<Animator*> animators;
    std::vector<Counter*> counters;
    for (int i = 0; i < 100; ++i) {
        auto* root = GameObject::Create("rig");
        auto* hips = GameObject::Create("hips", &root->transform());
        auto* chest = GameObject::Create("chest", &hips->transform());
        GameObject::Create("arm", &chest->transform());
        auto* a = root->AddComponent<Animator>();
        a->SetController("S_Rig");
        animators.push_back(a);
        counters.push_back(root->AddComponent<Counter>());
    }
    // Ten frames run before the baseline is read, so that what is allocated on first use is not
    // counted.
    for (int i = 0; i < 10; ++i) e.Step(1.f / 60);
    long before = test::HeapAllocations();
    for (int frame = 0; frame < 120; ++frame) {
        // Fades start at frames 0, 20, 40, 60, 80 and 100, first to Wave and then alternating.
        // Each is 30 frames long, so a following one begins 10 frames before it would end.
        if (frame % 20 == 0)
            for (size_t i = 0; i < animators.size(); ++i)
                animators[i]->CrossFadeInFixedTime((frame / 20) % 2 ? "Walk" : "Wave",
                                                   0.5f);  // fades interrupt each other
        e.Step(1.f / 60);
    }
    EXPECT_EQ(test::HeapAllocations() - before, 0);
    int events = 0;
    for (auto* c : counters) events += c->events;
    // The sum includes events from the warm-up frames.
    EXPECT_GT(events, 100 * 4);
    long counted = test::HeapAllocations();
    GameObject::Create("proof that the counter sees allocations");
    EXPECT_GT(test::HeapAllocations(), counted);
}
