#pragma once
// Disposable handles of stream subscriptions.
//   A Subscription is a shared handle: copies refer to the same subscription, Dispose() is idempotent, and
//   dropping the handle does NOT dispose (engine streams live until disposed or bound). Bind it with AddTo:
//   to an object (ends when the object is destroyed), to a CompositeDisposable, or hold a ScopedSubscription.
#include <functional>
#include <memory>
#include <vector>

namespace qs {

class Object;
class GameObject;
class Component;
class CompositeDisposable;

namespace detail {
// The shared state of one subscription. Sources test Active() before every delivery, so a subscription bound
// to an object goes quiet the moment the object is released, even before the clock disposes it.
struct SubscriptionNode {
    bool disposed = false;
    std::function<void()> onDispose;
    std::vector<std::weak_ptr<Object>> owners;

    bool Active() const {
        if (disposed) return false;
        for (auto& o : owners)
            if (o.expired()) return false;
        return true;
    }
    void Dispose() {
        if (disposed) return;
        disposed = true;
        auto f = std::move(onDispose);
        onDispose = nullptr;
        if (f) f();
    }
    // Runs `teardown` on disposal, or at once if already disposed.
    void SetTeardown(std::function<void()> teardown) {
        if (disposed) {
            if (teardown) teardown();
            return;
        }
        onDispose = std::move(teardown);
    }
};
}  // namespace detail

class Subscription {
public:
    Subscription() = default;
    explicit Subscription(std::shared_ptr<detail::SubscriptionNode> node) : node_(std::move(node)) {}
    // A subscription that runs `onDispose` once when disposed.
    static Subscription Create(std::function<void()> onDispose);

    void Dispose() const {
        if (node_) node_->Dispose();
    }
    // True once disposed, and as soon as an object it is bound to has been destroyed. An empty handle is disposed.
    bool IsDisposed() const { return !node_ || !node_->Active(); }

    // Bind to an object's lifetime: disposed when the object (or the component) is destroyed. Deliveries stop
    // the moment the object is released; the teardown runs at the end of that frame. Null owners are logged.
    const Subscription& AddTo(GameObject* owner) const;
    const Subscription& AddTo(Component* owner) const;
    const Subscription& AddTo(CompositeDisposable& group) const;

    const std::shared_ptr<detail::SubscriptionNode>& node() const { return node_; }

private:
    void Bind(Object* owner, const char* what) const;
    std::shared_ptr<detail::SubscriptionNode> node_;
};

// Disposes its subscription when destroyed or reassigned (move-only).
class ScopedSubscription {
public:
    ScopedSubscription() = default;
    ScopedSubscription(Subscription s) : sub_(std::move(s)) {}
    ScopedSubscription(ScopedSubscription&& o) noexcept : sub_(std::move(o.sub_)) { o.sub_ = {}; }
    ScopedSubscription& operator=(ScopedSubscription&& o) noexcept {
        if (this != &o) {
            sub_.Dispose();
            sub_ = std::move(o.sub_);
            o.sub_ = {};
        }
        return *this;
    }
    ScopedSubscription(const ScopedSubscription&) = delete;
    ScopedSubscription& operator=(const ScopedSubscription&) = delete;
    ~ScopedSubscription() { sub_.Dispose(); }

    void Dispose() { sub_.Dispose(); }
    const Subscription& get() const { return sub_; }

private:
    Subscription sub_;
};

// A group of subscriptions disposed together: by Dispose(), or when the group is destroyed. Subscriptions added
// after Dispose() are disposed at once; Clear() disposes the current ones and keeps the group usable.
class CompositeDisposable {
public:
    CompositeDisposable() = default;
    CompositeDisposable(const CompositeDisposable&) = delete;
    CompositeDisposable& operator=(const CompositeDisposable&) = delete;
    ~CompositeDisposable() { Dispose(); }

    void Add(Subscription s);
    void Dispose();
    void Clear();
    bool IsDisposed() const { return disposed_; }
    size_t size() const { return subs_.size(); }

private:
    std::vector<Subscription> subs_;
    bool disposed_ = false;
};

}  // namespace qs
