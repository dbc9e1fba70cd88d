#pragma once
// Asynchronous tasks: C++20 coroutines that start at once and are never cancelled.
//   Task<T> is a shared handle to the result of a coroutine (or of a CompletionSource). The coroutine frame
//   belongs to itself: it runs to its end even when every Task handle is dropped (fire and forget), and it is
//   freed as soon as it finishes. A Task can be awaited by any number of coroutines.
//   Continuations run inline: completing a task (co_return, SetResult) resumes its awaiters at once, one after
//   the other in the order they started waiting, before the completing call returns. Waits on the frame loop
//   (Delay, NextFrame, WaitUntil) resume in the task phase of Update, in the order they started waiting.
//   Frames are destroyed without resuming when their routine ends (Routine.h) or when the engine shuts down, never
//   while they run: a frame is running from its start or resumption until it suspends on one of the engine's
//   awaitables (or ends), and a routine that ends meanwhile destroys its frames once none of them runs.
#include "engine/compat/Coroutine.h"
#include <exception>
#include <optional>
#include <type_traits>
#include <utility>

#include "engine/core/Log.h"

namespace qs {

template <class T = void>
class Task;
class TaskScheduler;

namespace detail {
class RoutineScope;
class TaskCoreBase;

// State of a running coroutine frame that the scheduler and routines need, whatever the result type.
// Lives on the stack of a Resume call; tells it whether the frame it resumed is still there afterwards.
struct ResumeMark {
    bool destroyed = false;
};

struct PromiseBase {
    PromiseBase();  // registers the frame with the current engine's scheduler, which destroys it at shutdown
    ~PromiseBase();
    PromiseBase(const PromiseBase&) = delete;
    PromiseBase& operator=(const PromiseBase&) = delete;

    TaskCoreBase* core = nullptr;
    std::coroutine_handle<> handle;
    RoutineScope* scope = nullptr;       // the routine this frame belongs to, if any
    TaskCoreBase* awaiting = nullptr;    // the task this frame is waiting for, if any
    TaskScheduler* scheduler = nullptr;  // where the frame is registered
    PromiseBase* prevLive = nullptr;
    PromiseBase* nextLive = nullptr;
    bool running = true;               // on the stack: eager tasks run as soon as they are made
    ResumeMark* resumeMark = nullptr;  // set while Resume runs the frame; told when the frame is destroyed
};

// The frame stops running: it suspends on an engine awaitable.
inline void Suspending(PromiseBase* promise) {
    if (promise) promise->running = false;
}

// Resumes a suspended frame, unless its routine is ending: then the routine's frames are destroyed instead (at once,
// or when the last of them that runs suspends).
void Resume(PromiseBase* promise, std::coroutine_handle<> h);
// Adds the frame behind `core` (and what it waits for) to the routine of `waiter`, if any.
void JoinRoutine(PromiseBase* waiter, TaskCoreBase* core);
// Final step of a coroutine: frees the frame, then completes its task.
void FinishFrame(PromiseBase& promise) noexcept;

template <class P>
PromiseBase* PromiseOf(std::coroutine_handle<P> h) {
    if constexpr (std::is_base_of_v<PromiseBase, P>)
        return &h.promise();
    else
        return nullptr;
}

// An awaiting coroutine, linked into the task it waits for; the node lives in the awaiting frame.
struct TaskWaiter {
    TaskWaiter* prev = nullptr;
    TaskWaiter* next = nullptr;
    std::coroutine_handle<> handle;
    PromiseBase* promise = nullptr;
    bool linked = false;
};

// Completion state shared by Task handles, the running frame and CompletionSources (intrusively counted).
class TaskCoreBase {
public:
    virtual ~TaskCoreBase() = default;
    void AddRef() { ++refs_; }
    void Release() {
        if (--refs_ == 0) delete this;
    }
    bool completed() const { return completed_; }
    void Link(TaskWaiter& w);
    void Unlink(TaskWaiter& w);
    // Marks the task complete and resumes its waiters in the order they started waiting.
    void Complete();

    PromiseBase* frame = nullptr;  // the coroutine computing this task while it runs

private:
    int refs_ = 0;
    bool completed_ = false;
    TaskWaiter* head_ = nullptr;
    TaskWaiter* tail_ = nullptr;
};

template <class T>
class TaskCore : public TaskCoreBase {
public:
    std::optional<T> value;
};
template <>
class TaskCore<void> : public TaskCoreBase {};

struct FinalAwaiter {
    bool await_ready() const noexcept { return false; }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) noexcept {
        FinishFrame(h.promise());
    }
    void await_resume() const noexcept {}
};

template <class T>
struct TaskPromiseBase : PromiseBase {
    TaskPromiseBase() {
        auto* c = new TaskCore<T>();
        c->AddRef();  // the frame's own reference
        c->frame = this;
        core = c;
    }
    ~TaskPromiseBase() {
        core->frame = nullptr;
        core->Release();
    }
    TaskCore<T>& typedCore() { return *static_cast<TaskCore<T>*>(core); }
    std::suspend_never initial_suspend() const noexcept { return {}; }
    FinalAwaiter final_suspend() const noexcept { return {}; }
    void unhandled_exception() const noexcept {
        Debug::LogError("Task: an exception escaped a coroutine");
        std::terminate();
    }
};

template <class T>
struct TaskPromise : TaskPromiseBase<T> {
    Task<T> get_return_object();
    void return_value(T v) { this->typedCore().value.emplace(std::move(v)); }
};
template <>
struct TaskPromise<void> : TaskPromiseBase<void> {
    Task<void> get_return_object();
    void return_void() const {}
};

template <class T>
class TaskAwaiter : public TaskWaiter {
public:
    explicit TaskAwaiter(TaskCoreBase* core) : core_(core) {
        if (core_) core_->AddRef();
    }
    TaskAwaiter(const TaskAwaiter&) = delete;
    TaskAwaiter& operator=(const TaskAwaiter&) = delete;
    ~TaskAwaiter() {
        if (linked) core_->Unlink(*this);  // the awaiting frame is destroyed while it waits
        if (core_) core_->Release();
    }
    bool await_ready() const noexcept { return !core_ || core_->completed(); }
    template <class P>
    void await_suspend(std::coroutine_handle<P> h) {
        handle = h;
        promise = PromiseOf(h);
        Suspending(promise);
        core_->Link(*this);
        if (promise) {
            promise->awaiting = core_;
            JoinRoutine(promise, core_);
        }
    }
    T await_resume() {
        if (promise) promise->awaiting = nullptr;
        if (!core_) {
            Debug::LogError("Task: awaiting an empty task; it counts as completed");
            if constexpr (std::is_void_v<T>)
                return;
            else
                return T{};
        }
        if constexpr (!std::is_void_v<T>) return *static_cast<TaskCore<T>*>(core_)->value;
    }

private:
    TaskCoreBase* core_;
};
}  // namespace detail

template <class T>
class Task {
public:
    using promise_type = detail::TaskPromise<T>;

    // An empty task: not completed; awaiting it logs an error and goes on at once.
    Task() = default;
    explicit Task(detail::TaskCoreBase* core) : core_(core) {
        if (core_) core_->AddRef();
    }
    Task(const Task& o) : Task(o.core_) {}
    Task(Task&& o) noexcept : core_(std::exchange(o.core_, nullptr)) {}
    Task& operator=(Task o) noexcept {
        std::swap(core_, o.core_);
        return *this;
    }
    ~Task() {
        if (core_) core_->Release();
    }

    bool valid() const { return core_ != nullptr; }
    bool IsCompleted() const { return core_ && core_->completed(); }

    // The result of a completed task. Asking an unfinished task is a fault: logged, and a default value returned.
    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    const U& Result() const {
        if (!IsCompleted()) {
            Debug::LogError("Task.Result: the task has not completed");
            static const U fallback{};
            return fallback;
        }
        return *static_cast<detail::TaskCore<U>*>(core_)->value;
    }

    detail::TaskAwaiter<T> operator co_await() const noexcept { return detail::TaskAwaiter<T>(core_); }

    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    static Task FromResult(U value) {
        auto* c = new detail::TaskCore<U>();
        Task t(c);  // holds the core before completing it
        c->value.emplace(std::move(value));
        c->Complete();
        return t;
    }
    template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
    static Task CompletedTask() {
        auto* c = new detail::TaskCore<void>();
        Task t(c);
        c->Complete();
        return t;
    }

    // Internal: the shared completion state.
    detail::TaskCoreBase* core() const { return core_; }

private:
    detail::TaskCoreBase* core_ = nullptr;
};

template <class T>
Task<T> detail::TaskPromise<T>::get_return_object() {
    this->handle = std::coroutine_handle<TaskPromise>::from_promise(*this);
    return Task<T>(this->core);
}
inline Task<void> detail::TaskPromise<void>::get_return_object() {
    this->handle = std::coroutine_handle<TaskPromise>::from_promise(*this);
    return Task<void>(this->core);
}

// Runs a coroutine lambda and keeps the lambda alive until its coroutine ends. A lambda's captures belong to the
// lambda object, not to the coroutine frame: `[this, name]() -> Task<> {...}()` reads freed captures after its
// first suspension, `RunTask([this, name]() -> Task<> {...})` does not.
template <class F, class R = std::invoke_result_t<F&>>
R RunTask(F f) {
    if constexpr (std::is_same_v<R, Task<void>>) {
        co_await f();
    } else {
        co_return co_await f();
    }
}

// A task completed by hand. Copies share the same task. Completing resumes the awaiters inline.
template <class T = void>
class CompletionSource {
public:
    CompletionSource() : core_(new detail::TaskCore<T>()) { core_->AddRef(); }
    CompletionSource(const CompletionSource& o) : core_(o.core_) { core_->AddRef(); }
    CompletionSource& operator=(const CompletionSource& o) {
        o.core_->AddRef();
        core_->Release();
        core_ = o.core_;
        return *this;
    }
    ~CompletionSource() { core_->Release(); }

    Task<T> task() const { return Task<T>(core_); }
    bool IsCompleted() const { return core_->completed(); }

    template <class U = T, class = std::enable_if_t<!std::is_void_v<U>>>
    bool TrySetResult(U value) {
        if (core_->completed()) return false;
        core_->value.emplace(std::move(value));
        core_->Complete();
        return true;
    }
    template <class U = T, class = std::enable_if_t<std::is_void_v<U>>>
    bool TrySetResult() {
        if (core_->completed()) return false;
        core_->Complete();
        return true;
    }
    // As TrySetResult; completing twice is logged and the second result ignored.
    template <class... A>
    void SetResult(A&&... value) {
        if (!TrySetResult(std::forward<A>(value)...))
            Debug::LogWarning("CompletionSource.SetResult: already completed; the new result is ignored");
    }

private:
    detail::TaskCore<T>* core_;
};

}  // namespace qs
