/*
 * Callbacks wait in a state shared by a source and its tokens until the source cancels.
 */
#include "engine/async/Cancellation.h"

namespace qs {

void CancellationRegistration::Dispose() const {
    // Does nothing once the state is gone or the id was removed.
    if (auto s = state_.lock()) std::erase_if(s->actions, [id = id_](const auto& a) { return a.first == id; });
}

CancellationRegistration CancellationToken::Register(std::function<void()> action) const {
    if (!state_ || !action) return {};
    if (state_->cancelled) {
        action();
        return {};
    }
    const uint64_t id = state_->nextId++;
    state_->actions.emplace_back(id, std::move(action));
    return CancellationRegistration(state_, id);
}

void CancellationTokenSource::Cancel() const {
    if (state_->cancelled) return;
    // Set before the actions run, so a nested Cancel returns and a nested Register runs its action
    // at once.
    state_->cancelled = true;
    auto keep = state_;
    auto actions = std::move(state_->actions);
    state_->actions.clear();
    for (auto& a : actions) a.second();
}

}  // namespace qs
