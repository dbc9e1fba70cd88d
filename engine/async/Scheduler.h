#pragma once
// Frame-loop waits for tasks: Delay, NextFrame, WaitUntil, WaitWhile, clocked by the TaskScheduler of the current
// engine in Phase::Update at UpdateOrder::Tasks.
//   Every wait node lives in the awaiting coroutine frame; the scheduler keeps plain pointers to them in a reserved
//   list, so waiting costs no allocation per frame. A frame destroyed while it waits unlinks its node.
#include "engine/compat/Coroutine.h"
#include <memory>
#include <type_traits>
#include <utility>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Engine.h"
#include "engine/rx/FrameClock.h"

namespace qs {

namespace detail {
struct WaitNode {
    enum class Kind { Time, Frame, Predicate };

    WaitNode() = default;
    WaitNode(const WaitNode&) = delete;
    WaitNode& operator=(const WaitNode&) = delete;
    ~WaitNode();

    Kind kind = Kind::Frame;
    TimeKind clock = TimeKind::Game;
    double due = 0;                 // Time: the clock reading at which the wait ends
    int frame = 0;                  // Frame, Predicate: the frame of the wait's start; it ends in a later frame
    bool (*test)(void*) = nullptr;  // Predicate: the wait ends when test(context) == expect
    void* context = nullptr;
    bool expect = true;

    std::coroutine_handle<> handle;
    PromiseBase* promise = nullptr;
    TaskScheduler* scheduler = nullptr;
    int index = -1;  // slot in the scheduler's list while waiting
};
}  // namespace detail

class TaskScheduler : public EngineService {
public:
    explicit TaskScheduler(Engine& engine);
    // Destroys every pending frame without resuming it (engine shutdown).
    ~TaskScheduler() override;

    // The scheduler of the current engine, or nullptr (logged with `user`) when no engine runs.
    static TaskScheduler* Current(const char* user);

    void AddWait(detail::WaitNode& node);
    void RemoveWait(detail::WaitNode& node);
    void Register(detail::PromiseBase& frame);
    void Unregister(detail::PromiseBase& frame);
    void AddRoutine(std::shared_ptr<detail::RoutineScope> routine);
    // Ends every running routine bound to `owner`.
    void StopRoutines(const Object* owner);

    double Now(TimeKind kind) const {
        const TimeState& t = engine_.time();
        return kind == TimeKind::Game ? t.time : t.unscaledTime;
    }
    int frameCount() const { return engine_.time().frameCount; }

    size_t waitingCount() const { return waits_.size() - holes_; }
    size_t liveFrameCount() const { return liveCount_; }
    size_t routineCount() const;

private:
    void Tick();
    bool Due(detail::WaitNode& node);
    void SweepRoutines();
    void Compact();

    Engine& engine_;
    std::vector<detail::WaitNode*> waits_;
    size_t holes_ = 0;
    detail::PromiseBase* live_ = nullptr;
    size_t liveCount_ = 0;
    std::vector<std::shared_ptr<detail::RoutineScope>> routines_;
    int hooks_[2] = {};
};

namespace detail {
// Base of the frame-loop awaitables; `Arm` fills the node's wait condition.
class SchedulerAwaiter : public WaitNode {
public:
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        handle = h;
        promise = PromiseOf(h);
        Suspending(promise);
        scheduler_->AddWait(*this);
    }
    void await_resume() const noexcept {}

protected:
    // False when no engine runs (logged): the wait is skipped.
    bool Acquire(const char* user) {
        scheduler_ = TaskScheduler::Current(user);
        return scheduler_ != nullptr;
    }
    TaskScheduler* scheduler_ = nullptr;
};

class DelayAwaiter : public SchedulerAwaiter {
public:
    DelayAwaiter(int milliseconds, TimeKind kind) : milliseconds_(milliseconds), kind_(kind) {}
    bool await_ready() {
        if (!Acquire("Delay")) return true;
        kind = Kind::Time;
        clock = kind_;
        due = scheduler_->Now(kind_) + milliseconds_ / 1000.0;
        return false;
    }

private:
    int milliseconds_;
    TimeKind kind_;
};

class NextFrameAwaiter : public SchedulerAwaiter {
public:
    bool await_ready() {
        if (!Acquire("NextFrame")) return true;
        kind = Kind::Frame;
        frame = scheduler_->frameCount();
        return false;
    }
};

template <class F>
class PredicateAwaiter : public SchedulerAwaiter {
public:
    PredicateAwaiter(F pred, bool until) : pred_(std::move(pred)) { expect = until; }
    bool await_ready() {
        if (bool(pred_()) == expect) return true;
        if (!Acquire(expect ? "WaitUntil" : "WaitWhile")) return true;
        kind = Kind::Predicate;
        frame = scheduler_->frameCount();
        context = this;
        test = [](void* self) { return bool(static_cast<PredicateAwaiter*>(self)->pred_()); };
        return false;
    }

private:
    F pred_;
};
}  // namespace detail

// Resumes once `milliseconds` of game time (scaled; it never ends while timeScale is 0) or of real time have
// passed since the await, in the task phase of the frame that reaches it: 1000 ms at 1/60 s frames resume in the
// 60th frame after the await. Without an engine it is logged and does not wait.
inline detail::DelayAwaiter Delay(int milliseconds, TimeKind kind = TimeKind::Game) {
    return detail::DelayAwaiter(milliseconds, kind);
}
// Resumes in the task phase of the next frame.
inline detail::NextFrameAwaiter NextFrame() { return {}; }
// Goes on at once if `pred` holds; otherwise tests it once per frame, in the task phase of each later frame.
template <class F>
detail::PredicateAwaiter<std::decay_t<F>> WaitUntil(F&& pred) {
    return detail::PredicateAwaiter<std::decay_t<F>>(std::forward<F>(pred), true);
}
// The same, waiting for `pred` to become false.
template <class F>
detail::PredicateAwaiter<std::decay_t<F>> WaitWhile(F&& pred) {
    return detail::PredicateAwaiter<std::decay_t<F>>(std::forward<F>(pred), false);
}

}  // namespace qs
