#include "engine/rx/FrameClock.h"

#include <string>

#include "engine/core/Log.h"

namespace qs {

FrameClock::FrameClock(Engine& engine) : engine_(engine) {
    update_.reserve(64);
    late_.reserve(16);
    bound_.reserve(256);
    hooks_[0] = engine.AddHook(Phase::Update, UpdateOrder::Observers, [this] { Run(update_); });
    hooks_[1] = engine.AddHook(Phase::LateUpdate, UpdateOrder::Observers, [this] { Run(late_); });
    hooks_[2] = engine.AddHook(Phase::EndOfFrame, 0, [this] { Sweep(); });
}

FrameClock::~FrameClock() {
    for (int id : hooks_) engine_.RemoveHook(id);
    // The world is gone by now: every bound subscription has lost its owner. Teardowns only touch the sources'
    // shared state, never this clock.
    auto bound = std::move(bound_);
    for (auto& n : bound) n->Dispose();
    update_.clear();
    late_.clear();
}

FrameClock* FrameClock::Current(const char* user) {
    if (!Engine::TryCurrent()) {
        Debug::LogError(std::string(user) + ": no engine runs; the stream never emits");
        return nullptr;
    }
    return &Engine::Current().Service<FrameClock>();
}

Subscription FrameClock::Add(Step step, std::function<bool()> tick) {
    auto t = std::make_shared<Ticker>();
    t->tick = std::move(tick);
    (step == Step::Update ? update_ : late_).push_back(t);
    std::weak_ptr<Ticker> weak = t;
    return Subscription::Create([weak] {
        // Only flagged: the tick may be the caller; it is released when the list is compacted.
        if (auto p = weak.lock()) p->active = false;
    });
}

void FrameClock::Bind(std::shared_ptr<detail::SubscriptionNode> node) { bound_.push_back(std::move(node)); }

void FrameClock::Run(std::vector<std::shared_ptr<Ticker>>& list) {
    const size_t n = list.size();
    bool dead = false;
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<Ticker> t = list[i];  // the list may grow (and move) while the tick runs
        if (t->active && !t->tick()) t->active = false;
        if (!t->active) dead = true;
    }
    if (dead) std::erase_if(list, [](const std::shared_ptr<Ticker>& t) { return !t->active; });
}

void FrameClock::Sweep() {
    const size_t n = bound_.size();
    size_t kept = 0;
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<detail::SubscriptionNode> node = bound_[i];
        if (node->disposed) continue;
        if (!node->Active()) {
            node->Dispose();  // may bind new subscriptions: they are appended past n
            continue;
        }
        bound_[kept++] = std::move(node);
    }
    bound_.erase(bound_.begin() + kept, bound_.begin() + n);
}

}  // namespace qs
