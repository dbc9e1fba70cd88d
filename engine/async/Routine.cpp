#include "engine/async/Routine.h"

#include <algorithm>

#include "engine/async/Scheduler.h"

namespace qs {

namespace detail {

void JoinRoutine(PromiseBase* waiter, TaskCoreBase* core) {
    if (waiter && waiter->scope) waiter->scope->Join(core);
}

void RoutineScope::Join(TaskCoreBase* core) {
    PromiseBase* p = core ? core->frame : nullptr;
    while (p && !p->scope && !ended) {
        p->scope = this;
        frames.push_back(p);
        p = p->awaiting ? p->awaiting->frame : nullptr;
    }
}

void RoutineScope::Finished(PromiseBase* frame) {
    frame->scope = nullptr;
    std::erase(frames, frame);
    if (frame != root) return;
    ended = true;
    // Left over only if the root finished without awaiting them: they run on as free tasks.
    for (PromiseBase* p : frames) p->scope = nullptr;
    frames.clear();
}

bool RoutineScope::Running() const {
    return std::any_of(frames.begin(), frames.end(), [](const PromiseBase* p) { return p->running; });
}

void RoutineScope::Kill() {
    if (ended) return;
    stopRequested = true;
    // A running frame is on the stack, and the frames it awaits may hold what it uses: all wait for it.
    if (Running()) return;
    ended = true;
    std::shared_ptr<RoutineScope> keep = shared_from_this();
    // Innermost first. A destroyed frame's locals may stop or start other routines, never touch this list.
    while (!frames.empty()) {
        PromiseBase* p = frames.back();
        frames.pop_back();
        p->scope = nullptr;
        p->handle.destroy();
    }
}

Routine StartRoutine(Object* owner, TaskCoreBase* core, const char* what) {
    if (!owner) {
        Debug::LogError(std::string("StartRoutine: the ") + what + " is null; the task runs unbound");
        return {};
    }
    if (!core) {
        Debug::LogError("StartRoutine: the task is empty");
        return {};
    }
    if (core->completed()) return {};
    PromiseBase* frame = core->frame;
    if (!frame) {
        Debug::LogError("StartRoutine: the task has no coroutine of its own to bind");
        return {};
    }
    if (frame->scope) {
        Debug::LogError("StartRoutine: the task already runs as a routine");
        return {};
    }
    TaskScheduler* scheduler = TaskScheduler::Current("StartRoutine");
    if (!scheduler) return {};
    auto scope = std::make_shared<RoutineScope>();
    scope->owner = owner->weak_from_this();
    scope->ownerId = owner;
    scope->root = frame;
    scope->Join(core);
    scheduler->AddRoutine(scope);
    return Routine(scope);
}

}  // namespace detail

bool Routine::IsRunning() const {
    auto s = scope_.lock();
    return s && !s->ended;
}

void Routine::Stop() const {
    if (auto s = scope_.lock()) s->Kill();
}

void StopRoutines(const Object* owner) {
    if (!owner || !Engine::TryCurrent()) return;
    if (auto* scheduler = Engine::Current().TryService<TaskScheduler>()) scheduler->StopRoutines(owner);
}

}  // namespace qs
