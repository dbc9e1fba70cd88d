#pragma once
// Reactive streams: Observable<T> and its operators.
//   An Observable is a cheap value (a shared subscribe function); nothing happens until Subscribe. Each Subscribe
//   makes one subscription whose node travels up the whole operator chain, so every source tests it before it
//   delivers: a disposed (or owner-destroyed) subscription never runs any callback of the chain again, even one
//   that was already queued for this frame. Completion disposes the subscription.
//   Timed operators (Buffer, Delay, Timer, EveryUpdate, EveryValueChanged) are clocked by the FrameClock of the
//   engine current at subscription; ThrottleFirst reads the current engine's clock when values arrive.
#include <cstdint>
#include <functional>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/rx/FrameClock.h"
#include "engine/rx/Subscription.h"

namespace qs {

// The value of no-value events.
struct Unit {
    friend bool operator==(Unit, Unit) { return true; }
};

// The receiving end of a subscription. Copies share one set of callbacks, so state kept inside a callback is
// per subscription however often operators copy the observer around.
template <class T>
class Observer {
public:
    Observer() = default;
    Observer(std::function<void(const T&)> onNext, std::function<void()> onCompleted,
             std::shared_ptr<detail::SubscriptionNode> link)
        : impl_(std::make_shared<Impl>(Impl{std::move(onNext), std::move(onCompleted), std::move(link)})) {}

    // Whether the subscription this delivery belongs to still listens.
    bool Active() const { return impl_ && impl_->link && impl_->link->Active(); }
    void Next(const T& v) const {
        if (Active() && impl_->onNext) impl_->onNext(v);
    }
    void Completed() const {
        if (Active() && impl_->onCompleted) impl_->onCompleted();
    }
    const std::shared_ptr<detail::SubscriptionNode>& link() const { return impl_->link; }

private:
    struct Impl {
        std::function<void(const T&)> onNext;
        std::function<void()> onCompleted;
        std::shared_ptr<detail::SubscriptionNode> link;
    };
    std::shared_ptr<Impl> impl_;
};

namespace detail {
template <class T, class F>
std::function<void(const T&)> AdaptNext(F&& f) {
    if constexpr (std::is_invocable_v<F&, const T&>) {
        return std::function<void(const T&)>(std::forward<F>(f));
    } else {
        static_assert(std::is_invocable_v<F&>, "onNext takes the value or nothing");
        return [g = std::forward<F>(f)](const T&) mutable { g(); };
    }
}

// The current engine's clock reading; false (logged by the caller) when no engine runs.
inline bool Now(TimeKind kind, double& out) {
    Engine* e = Engine::TryCurrent();
    if (!e) return false;
    out = kind == TimeKind::Game ? e->time().time : e->time().unscaledTime;
    return true;
}
}  // namespace detail

template <class T>
class Observable {
public:
    using value_type = T;
    using SubscribeFn = std::function<Subscription(const Observer<T>&)>;

    // A default Observable never emits and never completes.
    Observable() = default;
    explicit Observable(SubscribeFn fn) : fn_(std::make_shared<const SubscribeFn>(std::move(fn))) {}

    // onNext takes `const T&` (or nothing); onCompleted takes nothing.
    template <class F>
    Subscription Subscribe(F&& onNext) const {
        return SubscribeWith(detail::AdaptNext<T>(std::forward<F>(onNext)), nullptr);
    }
    template <class F, class G>
    Subscription Subscribe(F&& onNext, G&& onCompleted) const {
        return SubscribeWith(detail::AdaptNext<T>(std::forward<F>(onNext)),
                             std::function<void()>(std::forward<G>(onCompleted)));
    }

    // Operators' plumbing: subscribes an observer whose link is already made.
    Subscription SubscribeRaw(const Observer<T>& o) const { return fn_ ? (*fn_)(o) : Subscription(); }

    template <class P>
    Observable<T> Where(P pred) const {
        Observable src = *this;
        return Observable<T>([src, pred](const Observer<T>& out) {
            Observer<T> o(
                [out, pred](const T& v) mutable {
                    if (pred(v)) out.Next(v);
                },
                [out] { out.Completed(); }, out.link());
            return src.SubscribeRaw(o);
        });
    }

    template <class F, class U = std::decay_t<std::invoke_result_t<F&, const T&>>>
    Observable<U> Select(F f) const {
        Observable src = *this;
        return Observable<U>([src, f](const Observer<U>& out) {
            Observer<T> o([out, f](const T& v) mutable { out.Next(f(v)); }, [out] { out.Completed(); }, out.link());
            return src.SubscribeRaw(o);
        });
    }

    Observable<Unit> AsUnit() const {
        return Select([](const T&) { return Unit{}; });
    }

    // Drops the first `count` values of each subscription.
    Observable<T> Skip(int count) const {
        Observable src = *this;
        return Observable<T>([src, count](const Observer<T>& out) {
            Observer<T> o(
                [out, left = count](const T& v) mutable {
                    if (left > 0) {
                        --left;
                        return;
                    }
                    out.Next(v);
                },
                [out] { out.Completed(); }, out.link());
            return src.SubscribeRaw(o);
        });
    }

    // The first value, then completion; the source is disposed at once.
    Observable<T> First() const {
        Observable src = *this;
        return Observable<T>([src](const Observer<T>& out) {
            struct State {
                bool done = false;
                Subscription up;
            };
            auto st = std::make_shared<State>();
            Observer<T> o(
                [out, st](const T& v) {
                    if (st->done) return;
                    st->done = true;
                    out.Next(v);
                    out.Completed();
                    st->up.Dispose();
                },
                [out, st] {
                    if (st->done) return;
                    st->done = true;
                    out.Completed();
                },
                out.link());
            st->up = src.SubscribeRaw(o);
            if (st->done) st->up.Dispose();  // the value came during subscription
            return st->up;
        });
    }

    // Passes values until `other` emits its first value (or completes with a value first); then completes.
    template <class U>
    Observable<T> TakeUntil(Observable<U> other) const {
        Observable src = *this;
        return Observable<T>([src, other](const Observer<T>& out) -> Subscription {
            struct State {
                bool stopped = false;
                Subscription up, trigger;
            };
            auto st = std::make_shared<State>();
            Observer<U> stop(
                [out, st](const U&) {
                    if (st->stopped) return;
                    st->stopped = true;
                    st->up.Dispose();
                    st->trigger.Dispose();
                    out.Completed();
                },
                nullptr, out.link());
            st->trigger = other.SubscribeRaw(stop);
            if (st->stopped) {
                st->trigger.Dispose();
                return {};
            }
            Observer<T> o([out](const T& v) { out.Next(v); }, [out] { out.Completed(); }, out.link());
            st->up = src.SubscribeRaw(o);
            return Subscription::Create([st] {
                st->up.Dispose();
                st->trigger.Dispose();
            });
        });
    }

    // Gathers the values of each window of `seconds` (from the subscription on) and emits them at the window's
    // end, in the Observers step of the frame that reaches it. Empty windows emit an empty list, so a consumer
    // that only cares about events filters with Where(!empty). The list is valid during the call only. On
    // completion the values of the open window (if any) are emitted, then completion. A window of 0 s or less is
    // logged and becomes one frame.
    Observable<std::vector<T>> Buffer(float seconds, TimeKind kind = TimeKind::Game) const;

    // Each value (and the completion) `seconds` later, delivered in the Observers step, in arrival order.
    Observable<T> Delay(float seconds, TimeKind kind = TimeKind::Game) const;

    // Passes a value, then drops every value for `seconds` after it (a value exactly `seconds` later passes).
    Observable<T> ThrottleFirst(float seconds, TimeKind kind = TimeKind::Game) const;

private:
    Subscription SubscribeWith(std::function<void(const T&)> onNext, std::function<void()> onCompleted) const {
        auto root = std::make_shared<detail::SubscriptionNode>();
        std::weak_ptr<detail::SubscriptionNode> weak = root;
        Observer<T> o(
            std::move(onNext),
            [weak, done = std::move(onCompleted)] {
                if (done) done();
                if (auto r = weak.lock()) r->Dispose();
            },
            root);
        Subscription up = SubscribeRaw(o);
        root->SetTeardown([up] { up.Dispose(); });
        return Subscription(root);
    }

    std::shared_ptr<const SubscribeFn> fn_;
};

// ---- Combinators -----------------------------------------------------------------------------------------------

// Values of every source as they come; completes when all have completed.
template <class T>
Observable<T> Merge(std::vector<Observable<T>> sources) {
    return Observable<T>([sources](const Observer<T>& out) -> Subscription {
        if (sources.empty()) {
            out.Completed();
            return {};
        }
        auto left = std::make_shared<size_t>(sources.size());
        auto subs = std::make_shared<std::vector<Subscription>>();
        subs->reserve(sources.size());
        for (auto& s : sources) {
            Observer<T> o([out](const T& v) { out.Next(v); },
                          [out, left] {
                              if (--*left == 0) out.Completed();
                          },
                          out.link());
            subs->push_back(s.SubscribeRaw(o));
        }
        return Subscription::Create([subs] {
            for (auto& s : *subs) s.Dispose();
        });
    });
}
template <class T, class... Rest>
Observable<T> Merge(const Observable<T>& first, const Rest&... rest) {
    return Merge(std::vector<Observable<T>>{first, Observable<T>(rest)...});
}

// The first source to emit (a value or its completion) wins; the others are disposed at that moment.
template <class T>
Observable<T> Amb(std::vector<Observable<T>> sources) {
    return Observable<T>([sources](const Observer<T>& out) -> Subscription {
        struct State {
            int winner = -1;
            std::vector<Subscription> subs;
            void Win(int i) {
                winner = i;
                for (size_t j = 0; j < subs.size(); ++j)
                    if (int(j) != i) subs[j].Dispose();
            }
        };
        auto st = std::make_shared<State>();
        st->subs.resize(sources.size());
        for (size_t i = 0; i < sources.size() && st->winner < 0; ++i) {
            const int me = int(i);
            Observer<T> o(
                [out, st, me](const T& v) {
                    if (st->winner < 0) st->Win(me);
                    if (st->winner == me) out.Next(v);
                },
                [out, st, me] {
                    if (st->winner < 0) st->Win(me);
                    if (st->winner == me) out.Completed();
                },
                out.link());
            Subscription s = sources[i].SubscribeRaw(o);
            if (st->winner >= 0 && st->winner != me) s.Dispose();
            st->subs[i] = std::move(s);
        }
        return Subscription::Create([st] {
            for (auto& s : st->subs) s.Dispose();
        });
    });
}
template <class T, class... Rest>
Observable<T> Amb(const Observable<T>& first, const Rest&... rest) {
    return Amb(std::vector<Observable<T>>{first, Observable<T>(rest)...});
}

// ---- Frame-clocked sources -----------------------------------------------------------------------------------

// One event `seconds` after the subscription (in the Observers step of the frame that reaches it), then completion.
inline Observable<Unit> Timer(float seconds, TimeKind kind = TimeKind::Game) {
    return Observable<Unit>([seconds, kind](const Observer<Unit>& out) -> Subscription {
        FrameClock* clock = FrameClock::Current("Timer");
        if (!clock) return {};
        const double due = clock->Now(kind) + double(seconds);
        return clock->Add(FrameClock::Step::Update, [clock, kind, due, out] {
            if (!out.Active()) return false;
            if (clock->Now(kind) + kTimeEpsilon < due) return true;
            out.Next(Unit{});
            out.Completed();
            return false;
        });
    });
}

namespace detail {
// For operators clocked by the frame loop: subscribes the operator's observer upstream and returns the
// subscription that ends both the upstream and the operator's ticker (`State` has `up` and `ticker`).
template <class T, class State>
Subscription SubscribeTicked(const std::shared_ptr<State>& st, const Observable<T>& src, const Observer<T>& o) {
    st->up = src.SubscribeRaw(o);
    return Subscription::Create([st] {
        st->ticker.Dispose();
        st->up.Dispose();
    });
}

inline Observable<int64_t> EveryStep(FrameClock::Step step, const char* name) {
    return Observable<int64_t>([step, name](const Observer<int64_t>& out) -> Subscription {
        FrameClock* clock = FrameClock::Current(name);
        if (!clock) return {};
        return clock->Add(step, [out, n = int64_t(0)]() mutable {
            if (!out.Active()) return false;
            out.Next(n++);
            return true;
        });
    });
}
}  // namespace detail

// The count 0, 1, 2... once per frame in the Observers step of Update, from the first such step after the
// subscription (the same frame when subscribed in a component's Update, the next one when subscribed later).
inline Observable<int64_t> EveryUpdate() { return detail::EveryStep(FrameClock::Step::Update, "EveryUpdate"); }
// The same in LateUpdate (after the components' LateUpdate).
inline Observable<int64_t> EveryLateUpdate() {
    return detail::EveryStep(FrameClock::Step::LateUpdate, "EveryLateUpdate");
}

namespace detail {
// The value watch behind EveryValueChanged: delivers the first value at once, then each change once per frame;
// completes once `alive` turns false (the getter is not called after that).
template <class V, class F, class Alive>
Subscription WatchValue(const Observer<V>& out, F g, Alive alive) {
    FrameClock* clock = FrameClock::Current("EveryValueChanged");
    if (!clock) return {};
    V first = g();
    Subscription ticker = clock->Add(FrameClock::Step::Update, [out, g, alive, last = first]() mutable {
        if (!out.Active()) return false;
        if (!alive()) {
            out.Completed();
            return false;
        }
        V now = g();
        if (!(now == last)) {
            last = std::move(now);
            out.Next(last);
        }
        return true;
    });
    out.Next(first);
    return ticker;
}
}  // namespace detail

// Delivers the getter's value at once on subscription, then, once per frame in the Observers step, the value
// whenever it differs (operator==) from the last delivered one.
template <class F, class V = std::decay_t<std::invoke_result_t<F&>>>
Observable<V> EveryValueChanged(F getter) {
    return Observable<V>([getter](const Observer<V>& out) -> Subscription {
        return detail::WatchValue<V>(out, getter, [] { return true; });
    });
}

// As above, watching a value of `owner`: the getter is never called once the owner is destroyed, and the stream
// then completes. A null owner is logged and gives a stream that never emits.
template <class F, class V = std::decay_t<std::invoke_result_t<F&>>>
Observable<V> EveryValueChanged(Object* owner, F getter) {
    if (!owner) {
        Debug::LogError("EveryValueChanged: the owner is null; the stream never emits");
        return Observable<V>();
    }
    std::weak_ptr<Object> weak = owner->weak_from_this();
    return Observable<V>([weak, getter](const Observer<V>& out) -> Subscription {
        if (weak.expired()) {
            out.Completed();
            return {};
        }
        return detail::WatchValue<V>(out, getter, [weak] { return !weak.expired(); });
    });
}

// ---- Timed operators -------------------------------------------------------------------------------------------

template <class T>
Observable<std::vector<T>> Observable<T>::Buffer(float seconds, TimeKind kind) const {
    Observable src = *this;
    return Observable<std::vector<T>>([src, seconds, kind](const Observer<std::vector<T>>& out) -> Subscription {
        FrameClock* clock = FrameClock::Current("Buffer");
        if (!clock) return {};
        double len = seconds;
        if (!(len > 0)) {
            Debug::LogError("Buffer: a window must be longer than 0 s; gathering per frame instead");
            len = 0;
        }
        struct State {
            std::vector<T> items, emitting;  // two lists swap, so a value arriving during a delivery is kept
            double windowEnd = 0;
            bool done = false;
            Subscription up, ticker;
            void Emit(const Observer<std::vector<T>>& o) {
                emitting.swap(items);
                o.Next(emitting);
                emitting.clear();
            }
        };
        auto st = std::make_shared<State>();
        st->windowEnd = clock->Now(kind) + len;
        st->ticker = clock->Add(FrameClock::Step::Update, [st, out, clock, kind, len] {
            if (st->done || !out.Active()) return false;
            if (len <= 0) {
                st->Emit(out);
                return true;
            }
            const double now = clock->Now(kind);
            for (int n = 0; now + kTimeEpsilon >= st->windowEnd; ++n) {
                if (n == 64) {  // a huge time step: skip the rest of the empty windows
                    st->windowEnd = now + len;
                    break;
                }
                st->Emit(out);
                st->windowEnd += len;
                if (st->done || !out.Active()) return false;
            }
            return true;
        });
        Observer<T> o([st](const T& v) { st->items.push_back(v); },
                      [st, out] {
                          st->done = true;
                          if (!st->items.empty()) st->Emit(out);
                          out.Completed();
                      },
                      out.link());
        return detail::SubscribeTicked(st, src, o);
    });
}

template <class T>
Observable<T> Observable<T>::Delay(float seconds, TimeKind kind) const {
    Observable src = *this;
    return Observable<T>([src, seconds, kind](const Observer<T>& out) -> Subscription {
        FrameClock* clock = FrameClock::Current("Delay");
        if (!clock) return {};
        struct State {
            std::vector<std::pair<double, T>> queue;  // due time, value; consumed from `head`
            size_t head = 0;
            bool completed = false;
            double completeDue = 0;
            Subscription up, ticker;
        };
        auto st = std::make_shared<State>();
        st->ticker = clock->Add(FrameClock::Step::Update, [st, out, clock, kind] {
            if (!out.Active()) return false;
            const double now = clock->Now(kind);
            while (st->head < st->queue.size() && now + kTimeEpsilon >= st->queue[st->head].first) {
                T v = std::move(st->queue[st->head].second);
                ++st->head;
                out.Next(v);
                if (!out.Active()) return false;
            }
            // A steady stream never drains the queue completely: drop the delivered front once it is half of it.
            if (st->head > 0 && st->head * 2 >= st->queue.size()) {
                st->queue.erase(st->queue.begin(), st->queue.begin() + std::ptrdiff_t(st->head));
                st->head = 0;
            }
            if (st->completed && st->head == st->queue.size() && now + kTimeEpsilon >= st->completeDue) {
                out.Completed();
                return false;
            }
            return true;
        });
        // Arrivals read the current engine's clock: the source may outlive the engine that ticks this.
        Observer<T> o(
            [st, kind, seconds](const T& v) {
                double now = 0;
                if (st->completed) return;
                if (!detail::Now(kind, now)) {
                    Debug::LogError("Delay: no engine runs; the value is dropped");
                    return;
                }
                st->queue.emplace_back(now + double(seconds), v);
            },
            [st, kind, seconds] {
                double now = 0;
                detail::Now(kind, now);
                st->completed = true;
                st->completeDue = now + double(seconds);
            },
            out.link());
        return detail::SubscribeTicked(st, src, o);
    });
}

template <class T>
Observable<T> Observable<T>::ThrottleFirst(float seconds, TimeKind kind) const {
    Observable src = *this;
    return Observable<T>([src, seconds, kind](const Observer<T>& out) {
        Observer<T> o(
            [out, seconds, kind, has = false, last = 0.0](const T& v) mutable {
                double now = 0;
                if (!detail::Now(kind, now)) {
                    Debug::LogError("ThrottleFirst: no engine runs; the value passes unthrottled");
                    out.Next(v);
                    return;
                }
                if (has && now + kTimeEpsilon < last + double(seconds)) return;
                has = true;
                last = now;
                out.Next(v);
            },
            [out] { out.Completed(); }, out.link());
        return src.SubscribeRaw(o);
    });
}

}  // namespace qs
