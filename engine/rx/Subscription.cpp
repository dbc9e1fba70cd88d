/*
 * Ties stream subscriptions to whatever ends them: an engine object or a group. Binding to an
 * object stores a weak reference in the shared node, where Active() tests it, and hands the node
 * to the FrameClock service if an engine runs. A group owns its handles and disposes them together
 * through Clear(), which Dispose() calls after closing the group for good.
 */
#include "engine/rx/Subscription.h"

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/rx/FrameClock.h"

namespace qs {

Subscription Subscription::Create(std::function<void()> onDispose) {
    auto node = std::make_shared<detail::SubscriptionNode>();
    node->onDispose = std::move(onDispose);
    return Subscription(std::move(node));
}

void Subscription::Bind(Object* owner, const char* what) const {
    if (!owner) {
        Debug::LogError(std::string("Subscription.AddTo: the ") + what + " is null; the subscription stays unbound");
        return;
    }
    // Owners add up: the subscription goes quiet as soon as one of them expires.
    if (!node_ || node_->disposed) return;
    node_->owners.push_back(owner->weak_from_this());
    if (Engine::TryCurrent()) {
        Engine::Current().Service<FrameClock>().Bind(node_);
    } else {
        Debug::LogWarning(
            "Subscription.AddTo: no engine runs; the subscription goes quiet with its owner but is "
            "only released when disposed");
    }
}

const Subscription& Subscription::AddTo(GameObject* owner) const {
    Bind(owner, "object");
    return *this;
}

const Subscription& Subscription::AddTo(Component* owner) const {
    Bind(owner, "component");
    return *this;
}

const Subscription& Subscription::AddTo(CompositeDisposable& group) const {
    group.Add(*this);
    return *this;
}

void CompositeDisposable::Add(Subscription s) {
    if (disposed_) {
        s.Dispose();
        return;
    }
    // Keep the list short for long-lived groups that collect many short subscriptions.
    if (subs_.size() >= 32 && subs_.size() == subs_.capacity())
        std::erase_if(subs_, [](const Subscription& x) { return x.IsDisposed(); });
    subs_.push_back(std::move(s));
}

void CompositeDisposable::Dispose() {
    if (disposed_) return;
    // Set before Clear(), so a subscription that a teardown adds here is disposed at once instead
    // of stored.
    disposed_ = true;
    Clear();
}

void CompositeDisposable::Clear() {
    // Disposing may run teardowns that add to this group; take the list first.
    auto subs = std::move(subs_);
    subs_.clear();
    // Under a plain Clear(), what teardowns add meanwhile stays in the group.
    for (auto& s : subs) s.Dispose();
}

}  // namespace qs
