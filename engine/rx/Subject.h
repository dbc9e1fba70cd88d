#pragma once
// Hot sources: Subject<T> (pushes what it is given) and ReactiveProperty<T> (a value that pushes its changes).
//   Delivery is synchronous, in subscription order. Observers added during a delivery get the next value, not
//   the current one; observers disposed during a delivery get nothing more, not even later in the same one.
//   Removal during a delivery only marks the entry; the list is compacted once no delivery runs, so a delivery
//   allocates nothing. A completed subject delivers nothing more; a late subscriber is completed at once.
#include <cstdint>
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/rx/Observable.h"

namespace qs {

namespace detail {
template <class T>
class SubjectState : public std::enable_shared_from_this<SubjectState<T>> {
public:
    struct Entry {
        uint64_t id;
        Observer<T> observer;
        bool dead = false;
    };

    Subscription Add(const Observer<T>& o) {
        if (completed_) {
            o.Completed();
            return {};
        }
        Entry& e = Push(o);
        return Remover(e.id);
    }

    // Adds and delivers `current` to the new observer alone (ReactiveProperty).
    Subscription AddAndPush(const Observer<T>& o, const T& current) {
        Entry& e = Push(o);
        const uint64_t id = e.id;
        auto keep = this->shared_from_this();
        ++depth_;
        e.observer.Next(current);  // entries are heap nodes: `e` stays put if the callback subscribes more
        EndDelivery();
        return Remover(id);
    }

    void Emit(const T& v) {
        if (completed_) return;
        auto keep = this->shared_from_this();  // an observer may drop the last owner of this subject
        ++depth_;
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry* e = entries_[i].get();
            if (!e->dead) e->observer.Next(v);
        }
        EndDelivery();
    }

    void Complete() {
        if (completed_) return;
        completed_ = true;
        auto keep = this->shared_from_this();
        ++depth_;
        const size_t n = entries_.size();
        for (size_t i = 0; i < n; ++i) {
            Entry* e = entries_[i].get();
            if (e->dead) continue;
            e->dead = true;
            tombstones_ = true;
            e->observer.Completed();
        }
        EndDelivery();
    }

    void Remove(uint64_t id) {
        for (size_t i = 0; i < entries_.size(); ++i) {
            if (entries_[i]->id != id) continue;
            if (depth_ > 0) {
                entries_[i]->dead = true;
                tombstones_ = true;
            } else {
                entries_.erase(entries_.begin() + std::ptrdiff_t(i));
            }
            return;
        }
    }

    bool completed() const { return completed_; }
    // Observers that would receive the next value.
    size_t ObserverCount() const {
        size_t n = 0;
        for (auto& e : entries_)
            if (!e->dead && e->observer.Active()) ++n;
        return n;
    }

private:
    Entry& Push(const Observer<T>& o) {
        entries_.push_back(std::make_unique<Entry>(Entry{nextId_++, o}));
        return *entries_.back();
    }
    Subscription Remover(uint64_t id) {
        std::weak_ptr<SubjectState> weak = this->shared_from_this();
        return Subscription::Create([weak, id] {
            if (auto s = weak.lock()) s->Remove(id);
        });
    }
    void EndDelivery() {
        if (--depth_ > 0 || !tombstones_) return;
        tombstones_ = false;
        std::erase_if(entries_, [](const std::unique_ptr<Entry>& e) { return e->dead; });
    }

    std::vector<std::unique_ptr<Entry>> entries_;
    uint64_t nextId_ = 1;
    int depth_ = 0;
    bool tombstones_ = false;
    bool completed_ = false;
};
}  // namespace detail

template <class T>
class Subject {
public:
    Subject() : state_(std::make_shared<detail::SubjectState<T>>()) {}
    Subject(const Subject&) = delete;
    Subject& operator=(const Subject&) = delete;
    Subject(Subject&&) = default;
    Subject& operator=(Subject&&) = default;

    void OnNext(const T& v) const { state_->Emit(v); }
    template <class U = T, class = std::enable_if_t<std::is_same_v<U, Unit>>>
    void OnNext() const {
        state_->Emit(Unit{});
    }
    void OnCompleted() const { state_->Complete(); }
    bool IsCompleted() const { return state_->completed(); }
    bool HasObservers() const { return state_->ObserverCount() > 0; }
    size_t ObserverCount() const { return state_->ObserverCount(); }

    // The stream of this subject; it keeps the subject's state alive, not the other way round.
    Observable<T> AsObservable() const {
        auto s = state_;
        return Observable<T>([s](const Observer<T>& o) { return s->Add(o); });
    }
    operator Observable<T>() const { return AsObservable(); }

    template <class... A>
    Subscription Subscribe(A&&... a) const {
        return AsObservable().Subscribe(std::forward<A>(a)...);
    }

private:
    std::shared_ptr<detail::SubjectState<T>> state_;
};

// A current value; subscribers get the current value at once, then every change (compared with operator==).
template <class T>
class ReactiveProperty {
public:
    ReactiveProperty() : state_(std::make_shared<State>()) {}
    explicit ReactiveProperty(T initial) : state_(std::make_shared<State>()) { state_->value = std::move(initial); }
    ReactiveProperty(const ReactiveProperty&) = delete;
    ReactiveProperty& operator=(const ReactiveProperty&) = delete;
    ReactiveProperty(ReactiveProperty&&) = default;
    ReactiveProperty& operator=(ReactiveProperty&&) = default;

    const T& Value() const { return state_->value; }
    void SetValue(T v) {
        if (state_->value == v) return;
        SetValueAndForceNotify(std::move(v));
    }
    void SetValueAndForceNotify(T v) {
        state_->value = std::move(v);
        const T delivered = state_->value;  // observers may change the value while this one is delivered
        state_->Emit(delivered);
    }
    bool HasObservers() const { return state_->ObserverCount() > 0; }

    Observable<T> AsObservable() const {
        auto s = state_;
        return Observable<T>([s](const Observer<T>& o) {
            const T current = s->value;
            return s->AddAndPush(o, current);
        });
    }
    operator Observable<T>() const { return AsObservable(); }

    template <class... A>
    Subscription Subscribe(A&&... a) const {
        return AsObservable().Subscribe(std::forward<A>(a)...);
    }

private:
    struct State : detail::SubjectState<T> {
        T value{};
    };
    std::shared_ptr<State> state_;
};

}  // namespace qs
