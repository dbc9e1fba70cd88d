#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/rx/Rx.h"

using namespace qs;

namespace {
// Counts its live instances, so values a stream still holds on to show up.
struct Tracked {
    static inline int live = 0;
    int value = 0;
    Tracked() { ++live; }
    explicit Tracked(int v) : value(v) { ++live; }
    Tracked(const Tracked& o) : value(o.value) { ++live; }
    Tracked(Tracked&& o) noexcept : value(o.value) { ++live; }
    Tracked& operator=(const Tracked&) = default;
    Tracked& operator=(Tracked&&) noexcept = default;
    ~Tracked() { --live; }
};
}  // namespace

// A value every frame through a Delay never lets the queue drain completely; what was delivered must still go.
TEST(RxDelay, ASteadyStreamKeepsOnlyTheValuesInFlight) {
    Engine e;
    Subject<Tracked> s;
    int delivered = 0, last = -1;
    bool inOrder = true;
    Subscription sub = s.AsObservable().Delay(0.1f).Subscribe([&](const Tracked& t) {
        inOrder = inOrder && t.value == last + 1;
        last = t.value;
        ++delivered;
    });
    const int base = Tracked::live;
    for (int f = 0; f < 600; ++f) {
        s.OnNext(Tracked(f));
        e.Step(1 / 60.f);
    }
    EXPECT_GT(delivered, 590);
    EXPECT_TRUE(inOrder);
    // About six values are in flight at 0.1 s; the slack leaves room for a compaction policy.
    EXPECT_LT(Tracked::live - base, 32);
    sub.Dispose();
}
