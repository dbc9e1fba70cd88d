#pragma once
// Cancellation requests for long operations that choose to honour them (tasks themselves are never cancelled).
//   Registered actions run once, in registration order, inside Cancel(); an action registered after cancellation
//   runs at once.
#include <cstdint>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

namespace qs {

namespace detail {
struct CancellationState {
    bool cancelled = false;
    uint64_t nextId = 1;
    std::vector<std::pair<uint64_t, std::function<void()>>> actions;
};
}  // namespace detail

// Removes a registered action that has not run yet; copies share the registration.
class CancellationRegistration {
public:
    CancellationRegistration() = default;
    CancellationRegistration(std::weak_ptr<detail::CancellationState> state, uint64_t id)
        : state_(std::move(state)), id_(id) {}
    void Dispose() const;

private:
    std::weak_ptr<detail::CancellationState> state_;
    uint64_t id_ = 0;
};

class CancellationToken {
public:
    // The token that is never cancelled.
    CancellationToken() = default;
    static CancellationToken None() { return {}; }

    bool IsCancellationRequested() const { return state_ && state_->cancelled; }
    bool CanBeCanceled() const { return state_ != nullptr; }
    CancellationRegistration Register(std::function<void()> action) const;

private:
    friend class CancellationTokenSource;
    explicit CancellationToken(std::shared_ptr<detail::CancellationState> s) : state_(std::move(s)) {}
    std::shared_ptr<detail::CancellationState> state_;
};

class CancellationTokenSource {
public:
    CancellationTokenSource() : state_(std::make_shared<detail::CancellationState>()) {}
    CancellationToken Token() const { return CancellationToken(state_); }
    bool IsCancellationRequested() const { return state_->cancelled; }
    // Requests cancellation and runs the registered actions; later calls do nothing.
    void Cancel() const;

private:
    std::shared_ptr<detail::CancellationState> state_;
};

}  // namespace qs
