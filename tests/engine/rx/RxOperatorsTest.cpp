/*
 * Checks the stream operators, subjects, reactive properties and subscription handles by pushing
 * values by hand and comparing what arrives. Everything here is synchronous: no engine runs, so an
 * effect is visible as soon as OnNext, OnCompleted or Dispose returns. A table of cases covers the
 * operators, each case building a stream over two subjects and replaying a list of pushes through
 * it. The tests after the table cover what a list of pushes cannot express: disposing, subscribing
 * or dropping the subject while a delivery runs, and who owns a subscription.
 */
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/rx/Rx.h"

using namespace qs;

namespace {
// A step of an operator case: push `value` into source 0 or 1, or complete it (value ignored).
struct Push {
    // 0 selects the first subject; anything else selects the second.
    int source;
    int value;
    // The default lets {0, 5} read as "push 5 into source 0", while {0, 0, true} completes source
    // 0.
    bool complete = false;
};

// One row of the table: the stream to build, the steps to replay and the outcome after the last
// step.
struct OperatorCase {
    // Becomes part of the generated test name, so it has to be unique in the table and hold only
    // characters gtest accepts there.
    const char* name;
    // Receives both subjects even when the operator needs one, so that all rows share a signature.
    std::function<Observable<int>(const Subject<int>&, const Subject<int>&)> build;
    std::vector<Push> pushes;
    std::vector<int> expected;
    // Checked twice: the completion callback ran, and the subscription reports itself disposed.
    bool completes;
};

class Operators : public testing::TestWithParam<OperatorCase> {};
}  // namespace

// Subscribes first and pushes afterwards, because a plain subject does not hand earlier values to
// a later subscriber.
TEST_P(Operators, DeliverTheExpectedValues) {
    const OperatorCase& c = GetParam();
    Subject<int> a, b;
    std::vector<int> got;
    bool completed = false;
    Subscription sub = c.build(a, b).Subscribe([&](int v) { got.push_back(v); }, [&] { completed = true; });
    for (const Push& p : c.pushes) {
        const Subject<int>& s = p.source == 0 ? a : b;
        if (p.complete)
            s.OnCompleted();
        else
            s.OnNext(p.value);
    }
    // Compares the whole list, so a missing, extra or reordered value fails the case.
    EXPECT_EQ(got, c.expected);
    EXPECT_EQ(completed, c.completes);
    EXPECT_EQ(sub.IsDisposed(), c.completes);  // completion ends the subscription
}

// Rows that end in completion often push once more afterwards, which proves that the extra value
// is dropped; rows expecting no completion guard against ending too early.
INSTANTIATE_TEST_SUITE_P(
    Rx, Operators,
    testing::Values(OperatorCase{"Where",
                                 [](auto& a, auto&) {
                                     return a.AsObservable().Where([](int v) { return v % 2 == 0; });
                                 },
                                 {{0, 1}, {0, 2}, {0, 3}, {0, 4}},
                                 {2, 4},
                                 false},
                    OperatorCase{"Select",
                                 [](auto& a, auto&) { return a.AsObservable().Select([](int v) { return v * 10; }); },
                                 {{0, 1}, {0, 2}, {0, 0, true}},
                                 {10, 20},
                                 true},
                    OperatorCase{"SelectToOtherType",
                                 [](auto& a, auto&) {
                                     // The text between the two steps is "7!" and "123!", hence
                                     // the lengths 2 and 4.
                                     return a.AsObservable()
                                         .Select([](int v) { return std::to_string(v) + "!"; })
                                         .Select([](const std::string& s) { return int(s.size()); });
                                 },
                                 {{0, 7}, {0, 123}},
                                 {2, 4},
                                 false},
                    OperatorCase{"Skip",
                                 [](auto& a, auto&) { return a.AsObservable().Skip(2); },
                                 {{0, 1}, {0, 2}, {0, 3}, {0, 4}},
                                 {3, 4},
                                 false},
                    OperatorCase{"FirstCompletesAndIgnoresTheRest",
                                 [](auto& a, auto&) { return a.AsObservable().First(); },
                                 {{0, 5}, {0, 6}},
                                 {5},
                                 true},
                    OperatorCase{"FirstOfAnEmptyCompletedStream",
                                 [](auto& a, auto&) { return a.AsObservable().First(); },
                                 {{0, 0, true}},
                                 {},
                                 true},
                    OperatorCase{"MergeInArrivalOrder",
                                 [](auto& a, auto& b) { return Merge(a.AsObservable(), b); },
                                 {{0, 1}, {1, 2}, {0, 3}, {0, 0, true}, {1, 4}},
                                 {1, 2, 3, 4},
                                 false},
                    OperatorCase{"MergeCompletesWhenAllComplete",
                                 [](auto& a, auto& b) { return Merge(a.AsObservable(), b); },
                                 {{0, 1}, {0, 0, true}, {1, 2}, {1, 0, true}},
                                 {1, 2},
                                 true},
                    OperatorCase{"AmbFirstEmitterWins",
                                 [](auto& a, auto& b) { return Amb(a.AsObservable(), b); },
                                 {{1, 1}, {0, 2}, {1, 3}},
                                 {1, 3},
                                 false},
                    OperatorCase{"AmbCompletionAlsoWins",
                                 [](auto& a, auto& b) { return Amb(a.AsObservable(), b); },
                                 {{0, 0, true}, {1, 3}},
                                 {},
                                 true},
                    OperatorCase{"TakeUntilTheOtherEmits",
                                 [](auto& a, auto& b) { return a.AsObservable().TakeUntil(b.AsObservable()); },
                                 {{0, 1}, {0, 2}, {1, 0}, {0, 3}},
                                 {1, 2},
                                 true},
                    OperatorCase{"TakeUntilIgnoresTheOthersCompletion",
                                 [](auto& a, auto& b) { return a.AsObservable().TakeUntil(b.AsObservable()); },
                                 {{1, 0, true}, {0, 1}},
                                 {1},
                                 false},
                    OperatorCase{"Chain",
                                 [](auto& a, auto& b) {
                                     // Where drops -1, Skip uses up the 1, and the 2 from the
                                     // second source bypasses the filter and leaves as 102. First
                                     // then completes, so the final 3 is ignored.
                                     return Merge(a.AsObservable().Where([](int v) { return v > 0; }), b)
                                         .Skip(1)
                                         .Select([](int v) { return v + 100; })
                                         .First();
                                 },
                                 {{0, -1}, {0, 1}, {1, 2}, {0, 3}},
                                 {102},
                                 true}),
    [](const testing::TestParamInfo<OperatorCase>& i) { return std::string(i.param.name); });

// Uses three sources so that the winner has a loser on each side: both the one subscribed before
// it and the one subscribed after it must be released.
TEST(Rx, AmbDisposesTheLosersAndStopsSubscribingOnceDecided) {
    Subject<int> a, b, c;
    std::vector<int> got;
    auto sub = Amb(a.AsObservable(), b, c).Subscribe([&](int v) { got.push_back(v); });
    // Until a source emits, Amb has to listen to all of them.
    EXPECT_TRUE(a.HasObservers() && b.HasObservers() && c.HasObservers());
    b.OnNext(1);
    EXPECT_FALSE(a.HasObservers());
    // The winner stays subscribed, since its later values still have to pass through.
    EXPECT_TRUE(b.HasObservers());
    EXPECT_FALSE(c.HasObservers());

    // A property delivers during subscription: it wins before the later sources are even subscribed.
    ReactiveProperty<int> p(7);
    std::vector<int> got2;
    // The 7 arrives inside Subscribe, before sub2 is even assigned. Amb has to notice the decision
    // while it is still walking its sources, or it would leave a listener on `a`.
    auto sub2 = Amb(p.AsObservable(), a).Subscribe([&](int v) { got2.push_back(v); });
    EXPECT_EQ(got2, std::vector<int>{7});
    EXPECT_FALSE(a.HasObservers());
    sub.Dispose();
    // Disposing the outer handle must reach through Amb to the winning source.
    EXPECT_FALSE(b.HasObservers());
}

// Completion is final: the second OnCompleted does not call "a done" again, and the values 2 and 3
// reach nobody.
TEST(Rx, SubjectCompletedEmitsNothingMore) {
    Subject<int> s;
    std::vector<std::string> log;
    s.Subscribe([&](int v) { log.push_back("a" + std::to_string(v)); }, [&] { log.push_back("a done"); });
    s.OnNext(1);
    s.OnCompleted();
    s.OnNext(2);
    s.OnCompleted();
    // Subscribing to a completed subject runs the completion callback at once and returns a handle
    // that is already disposed, so a late listener does not wait forever.
    Subscription late =
        s.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); }, [&] { log.push_back("b done"); });
    s.OnNext(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "a done", "b done"}));
    EXPECT_TRUE(late.IsDisposed());
    EXPECT_TRUE(s.IsCompleted());
    EXPECT_FALSE(s.HasObservers());
}

// Two pushes into the Unit subject and one into the bool subject give 3.
TEST(Rx, UnitStreamsTakeCallbacksWithoutArguments) {
    Subject<Unit> s;
    int n = 0;
    s.Subscribe([&] { ++n; });
    s.OnNext();
    s.OnNext(Unit{});
    Subject<bool> flags;
    // AsUnit discards the value but not the event, so pushing false counts like any other push.
    flags.AsObservable().AsUnit().Subscribe([&] { ++n; });
    flags.OnNext(false);
    EXPECT_EQ(n, 3);
}

// The two handle types differ in what leaving the scope does: the plain one sees both 1 and 2, the
// scoped one only 1.
TEST(Rx, DroppingTheHandleKeepsTheSubscriptionScopedOneDisposes) {
    Subject<int> s;
    int plain = 0, scoped = 0;
    {
        // Destroying a plain handle does not unsubscribe; without Dispose or an owner the callback
        // stays with the subject. Whatever it captures by reference must therefore outlive the
        // last delivery.
        Subscription dropped = s.Subscribe([&](int) { ++plain; });
    }
    {
        ScopedSubscription guard = s.Subscribe([&](int) { ++scoped; });
        s.OnNext(1);
    }
    s.OnNext(2);
    EXPECT_EQ(plain, 2);
    EXPECT_EQ(scoped, 1);
    EXPECT_EQ(s.ObserverCount(), 1u);
}

// Value 1: `a` logs and disposes `b`, then `c` logs and disposes itself. Value 2: `a` logs,
// disposes itself and adds `late`, which misses the value being delivered. Value 3 reaches only
// `late`.
TEST(Rx, DisposingAndSubscribingDuringADelivery) {
    Subject<int> s;
    std::vector<std::string> log;
    // Declared ahead of the callbacks, which capture these handles by reference and use them once
    // values flow.
    Subscription b, c, late;
    Subscription a = s.Subscribe([&](int v) {
        log.push_back("a" + std::to_string(v));
        if (v == 1) b.Dispose();  // later in the list: gets nothing of this value
        if (v == 2) a.Dispose();  // itself: no further calls
        if (v == 2) late = s.Subscribe([&](int w) { log.push_back("late" + std::to_string(w)); });
    });
    b = s.Subscribe([&](int v) { log.push_back("b" + std::to_string(v)); });
    c = s.Subscribe([&](int v) {
        log.push_back("c" + std::to_string(v));
        c.Dispose();
        c.Dispose();  // idempotent
    });
    s.OnNext(1);
    s.OnNext(2);
    s.OnNext(3);
    EXPECT_EQ(log, (std::vector<std::string>{"a1", "c1", "a2", "late3"}));
    // Only `late` remains; the three disposed entries must not linger in the count.
    EXPECT_EQ(s.ObserverCount(), 1u);
}

// The subject sits in a unique_ptr so that a callback can destroy it while its own OnNext is still
// on the stack.
TEST(Rx, NestedDeliveryAndDroppingTheSubjectInsideACallback) {
    auto s = std::make_unique<Subject<int>>();
    std::vector<int> got;
    s->Subscribe([&](int v) {
        got.push_back(v);
        if (v == 1) s->OnNext(2);  // re-entrant delivery reaches everyone
        if (v == 3) s.reset();     // the last owner goes away mid-delivery
    });
    s->Subscribe([&](int v) { got.push_back(v * 10); });
    // The nested 2 is delivered completely before the outer 1 goes on to the second observer,
    // which gives 1, 2, 20, 10.
    s->OnNext(1);
    // The second observer still gets 30 although the first has just destroyed the subject, so a
    // running delivery must not depend on the Subject object staying alive.
    s->OnNext(3);
    EXPECT_EQ(got, (std::vector<int>{1, 2, 20, 10, 3, 30}));
    EXPECT_EQ(s, nullptr);
}

// The disposed state has to be checked between the steps of a chain, not just at the source: the
// predicate returns true, yet neither Select nor the final callback may run.
TEST(Rx, OperatorCallbacksStopWhenTheSubscriptionIsDisposedMidChain) {
    Subject<int> s;
    int selected = 0, delivered = 0;
    // Declared separately and assigned below, so that the predicate can reach the handle of the
    // chain it belongs to.
    Subscription sub;
    sub = s.AsObservable()
              .Where([&](int) {
                  sub.Dispose();  // disposed while its own chain runs
                  return true;
              })
              .Select([&](int v) {
                  ++selected;
                  return v;
              })
              .Subscribe([&](int) { ++delivered; });
    s.OnNext(1);
    // By now the chain is off the subject, so this push does not run the predicate either.
    s.OnNext(2);
    EXPECT_EQ(selected, 0);
    EXPECT_EQ(delivered, 0);
    EXPECT_FALSE(s.HasObservers());
}

// Subscribing gives "idle" at once. Setting an equal value is silent, so of the four sets only the
// first "run" and the forced one are delivered.
TEST(Rx, ReactivePropertyGivesTheCurrentValueThenChanges) {
    ReactiveProperty<std::string> p("idle");
    std::vector<std::string> got;
    p.Subscribe([&](const std::string& v) { got.push_back(v); });
    p.SetValue("idle");
    p.SetValue("run");
    p.SetValue("run");
    p.SetValueAndForceNotify("run");
    EXPECT_EQ(got, (std::vector<std::string>{"idle", "run", "run"}));
    EXPECT_EQ(p.Value(), "run");

    // A late subscriber gets the value current at its subscription, not the history.
    std::vector<std::string> late;
    p.Subscribe([&](const std::string& v) { late.push_back(v); });
    // Both subscribers get this change; the earlier one is not displaced by the later.
    p.SetValue("jump");
    EXPECT_EQ(late, (std::vector<std::string>{"run", "jump"}));
    EXPECT_EQ(got.back(), "jump");
}

// Only the push of 1 finds live listeners, two of them, so n stays 2 through all later pushes.
TEST(Rx, CompositeDisposesEverythingAndLaterAdditionsAtOnce) {
    Subject<int> s;
    int n = 0;
    {
        CompositeDisposable group;
        s.Subscribe([&](int) { ++n; }).AddTo(group);
        s.Subscribe([&](int) { ++n; }).AddTo(group);
        s.OnNext(1);
        // Clear disposes the members but leaves the group open, whereas Dispose further down
        // closes it for good.
        group.Clear();
        s.OnNext(2);
        s.Subscribe([&](int) { ++n; }).AddTo(group);  // still usable after Clear
        group.Dispose();
        // Live until it is added: joining a disposed group disposes the newcomer instead of
        // storing it, so nothing outlives the group by arriving late.
        Subscription after = s.Subscribe([&](int) { ++n; });
        after.AddTo(group);
        EXPECT_TRUE(after.IsDisposed());
        // The same rule through the chained form, where no handle is kept to check; the push of 3
        // shows that it is gone.
        s.Subscribe([&](int) { ++n; }).AddTo(group);
    }
    s.OnNext(3);
    EXPECT_EQ(n, 2);
    {
        CompositeDisposable scoped;
        s.Subscribe([&](int) { ++n; }).AddTo(scoped);
    }  // destroyed: disposes
    s.OnNext(4);
    EXPECT_EQ(n, 2);
    EXPECT_FALSE(s.HasObservers());
}
