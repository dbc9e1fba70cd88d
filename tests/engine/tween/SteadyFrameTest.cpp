/*
 * Fills an engine with five tweens on each of 200 objects, lets ten frames pass, then requires
 * that 120 further frames make no heap allocation.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "tests/support/AllocationCounter.h"
#include "engine/tween/Tween.h"

using namespace qs;

TEST(TweenSteadyFrame, RunningTweensAllocateNothing) {
    Engine e;
    std::vector<GameObject*> objects;
    float sink = 0;
    for (int i = 0; i < 200; ++i) {
        auto* go = GameObject::Create("t");
        objects.push_back(go);
        Tweens::Move(go->transform(), {float(i), 1, 0}, 100).SetLink(go);
        Tweens::Rotate(go->transform(), {0, 720, 0}, 100, RotateMode::FastBeyond360);
        Tweens::Path(go->transform(), {{0, 0, 1}, {1, 0, 1}, {1, 1, 1}}, 100).SetLookAhead(0.01f);
        Tweens::Value(0, 1, 2, [&sink](float v) { sink += v; }).SetLoops(-1, LoopType::Yoyo);
        Tweens::NewSequence()
            .Append(Tweens::Scale(go->transform(), 2.f, 1))
            .AppendInterval(0.5f)
            .AppendCallback([&sink] { sink += 1; })
            .SetLoops(-1);
    }
    for (int i = 0; i < 10; ++i) e.Step(1.f / 60);  // warm-up: pools and lists settle
    long before = test::HeapAllocations();
    // These frames run from about 0.17 s to 2.17 s, so the yoyo's turn at 2 s and the sequence's
    // restart at 1.5 s are measured too.
    for (int i = 0; i < 120; ++i) e.Step(1.f / 60);
    EXPECT_EQ(test::HeapAllocations() - before, 0);
    long counted = test::HeapAllocations();
    GameObject::Create("proof that the counter sees allocations");
    EXPECT_GT(test::HeapAllocations(), counted);
    // The Scale inside the sequence is not counted on its own: 200 objects * 5 = 1000.
    EXPECT_EQ(Tweens::ActiveCount(), 1000);
    EXPECT_GT(sink, 0);
}
