#include "engine/async/Task.h"

#include "engine/async/Routine.h"
#include "engine/async/Scheduler.h"

namespace qs::detail {

PromiseBase::PromiseBase() {
    if (Engine::TryCurrent()) Engine::Current().Service<TaskScheduler>().Register(*this);
}

PromiseBase::~PromiseBase() {
    if (resumeMark) resumeMark->destroyed = true;
    if (scope) {
        // Only reached when a frame of a live routine is destroyed from outside the routine.
        std::erase(scope->frames, this);
        scope = nullptr;
    }
    if (scheduler) scheduler->Unregister(*this);
}

void TaskCoreBase::Link(TaskWaiter& w) {
    w.prev = tail_;
    w.next = nullptr;
    if (tail_)
        tail_->next = &w;
    else
        head_ = &w;
    tail_ = &w;
    w.linked = true;
}

void TaskCoreBase::Unlink(TaskWaiter& w) {
    if (!w.linked) return;
    if (w.prev)
        w.prev->next = w.next;
    else
        head_ = w.next;
    if (w.next)
        w.next->prev = w.prev;
    else
        tail_ = w.prev;
    w.prev = w.next = nullptr;
    w.linked = false;
}

void TaskCoreBase::Complete() {
    if (completed_) return;
    completed_ = true;
    AddRef();  // a resumed waiter may drop the last handle
    while (TaskWaiter* w = head_) {
        Unlink(*w);
        // `w` lives in the frame being resumed: read it before.
        PromiseBase* p = w->promise;
        std::coroutine_handle<> h = w->handle;
        Resume(p, h);
    }
    Release();
}

void FinishFrame(PromiseBase& promise) noexcept {
    TaskCoreBase* core = promise.core;
    core->AddRef();
    if (promise.scope) promise.scope->Finished(&promise);
    promise.handle.destroy();  // nothing of the frame (this awaiter included) may be touched after this
    core->Complete();
    core->Release();
}

void Resume(PromiseBase* promise, std::coroutine_handle<> h) {
    if (!promise) {
        h.resume();
        return;
    }
    if (promise->scope && promise->scope->ShouldEnd()) {
        promise->scope->Kill();
        return;
    }
    ResumeMark mark;
    promise->resumeMark = &mark;
    promise->running = true;
    h.resume();
    if (mark.destroyed) return;  // it ended, or its routine did
    // Suspended, whatever it awaits. Its routine may have been asked to end meanwhile (by this frame, or by
    // losing its owner) or joined while it ran: now that none of its frames may run, it ends.
    promise->resumeMark = nullptr;
    promise->running = false;
    if (RoutineScope* scope = promise->scope; scope && scope->ShouldEnd()) scope->Kill();
}

}  // namespace qs::detail
