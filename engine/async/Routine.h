#pragma once
// Routines: tasks bound to an object. When the owner is destroyed, or the routine is stopped, its coroutine frame
// is destroyed where it waits and is never resumed again.
//   A routine owns what it awaits: a task it co_awaits (and what that one awaits in turn) joins the routine and is
//   destroyed with it, so helpers that touch the owner stop with it too. Tasks it starts without awaiting them
//   stay free. Destroying a joined task leaves any other awaiter of it waiting forever.
//   Stopping a routine from inside itself takes effect when it next suspends.
#include <memory>
#include <type_traits>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Object.h"

namespace qs {

class Routine;

namespace detail {
class RoutineScope : public std::enable_shared_from_this<RoutineScope> {
public:
    std::weak_ptr<Object> owner;
    const Object* ownerId = nullptr;  // identity only; never dereferenced
    PromiseBase* root = nullptr;
    std::vector<PromiseBase*> frames;  // the root first, then joined frames
    bool stopRequested = false;
    bool ended = false;

    bool ShouldEnd() const { return !ended && (stopRequested || owner.expired()); }
    // Whether one of its frames is on the stack; the routine's frames are not destroyed meanwhile.
    bool Running() const;
    void Join(TaskCoreBase* core);
    // A frame of this routine finished normally; the routine ends with its root.
    void Finished(PromiseBase* frame);
    // Ends the routine: destroys its frames now, or once none of them runs (when the last running one suspends,
    // or at the scheduler's next sweep).
    void Kill();
};

Routine StartRoutine(Object* owner, TaskCoreBase* core, const char* what);
}  // namespace detail

// A handle to a routine; it does not keep it alive. An empty handle is not running.
class Routine {
public:
    Routine() = default;
    explicit Routine(std::weak_ptr<detail::RoutineScope> scope) : scope_(std::move(scope)) {}

    bool IsRunning() const;
    explicit operator bool() const { return IsRunning(); }
    void Stop() const;

private:
    std::weak_ptr<detail::RoutineScope> scope_;
};

// Binds a started task to `owner`. A null owner, an empty or frameless task (a CompletionSource's) or one that
// already runs as a routine is logged and left as it is; a task that already finished gives a handle that is
// not running.
template <class T>
Routine StartRoutine(Component* owner, Task<T> task) {
    return detail::StartRoutine(owner, task.core(), "component");
}
template <class T>
Routine StartRoutine(GameObject* owner, Task<T> task) {
    return detail::StartRoutine(owner, task.core(), "object");
}
// Starts the coroutine made by `factory` only if the owner is there, and binds it. The factory (a coroutine
// lambda with its captures, typically) is kept alive as long as the routine runs.
template <class O, class F, class = std::enable_if_t<std::is_invocable_v<std::decay_t<F>&>>>
Routine StartRoutine(O* owner, F&& factory) {
    if (!owner) {
        Debug::LogError("StartRoutine: the owner is null; the routine is not started");
        return {};
    }
    return StartRoutine(owner, RunTask(std::decay_t<F>(std::forward<F>(factory))));
}

inline void StopRoutine(const Routine& routine) { routine.Stop(); }
// Stops every routine bound to `owner` (a component or an object).
void StopRoutines(const Object* owner);

}  // namespace qs
