#include "engine/async/Scheduler.h"

#include <string>

#include "engine/async/Routine.h"
#include "engine/core/Log.h"

namespace qs {

namespace detail {
WaitNode::~WaitNode() {
    if (scheduler && index >= 0) scheduler->RemoveWait(*this);
}
}  // namespace detail

TaskScheduler::TaskScheduler(Engine& engine) : engine_(engine) {
    waits_.reserve(256);
    routines_.reserve(64);
    hooks_[0] = engine.AddHook(Phase::Update, UpdateOrder::Tasks, [this] { Tick(); });
    // Routines of objects destroyed this frame end right after the deferred destroys.
    hooks_[1] = engine.AddHook(Phase::EndOfFrame, 0, [this] { SweepRoutines(); });
}

TaskScheduler::~TaskScheduler() {
    for (int id : hooks_) engine_.RemoveHook(id);
    // Shutdown: the world is gone. Destroy every pending frame without resuming it, routines first (innermost
    // frames first); a frame's locals unlink their own waits from the lists below while they go. Destroying a
    // frame may start routines or tasks: they are in the lists by the time the walks get there.
    for (size_t i = 0; i < routines_.size(); ++i) {
        std::shared_ptr<detail::RoutineScope> r = routines_[i];
        r->stopRequested = true;
        r->Kill();
    }
    routines_.clear();
    while (detail::PromiseBase* p = live_) {
        if (p->running) {
            // Only when the engine is destroyed from inside a task: its frame is on the stack and cannot go.
            Debug::LogError("TaskScheduler: the engine shuts down while a task runs; its frame is left behind");
            Unregister(*p);
            continue;
        }
        p->handle.destroy();  // unregisters itself; tasks its locals start are pushed at the front
    }
    for (auto* w : waits_)
        if (w) {
            w->index = -1;
            w->scheduler = nullptr;
        }
    waits_.clear();
}

TaskScheduler* TaskScheduler::Current(const char* user) {
    if (!Engine::TryCurrent()) {
        Debug::LogError(std::string(user) + ": no engine runs; the wait is skipped");
        return nullptr;
    }
    return &Engine::Current().Service<TaskScheduler>();
}

void TaskScheduler::AddWait(detail::WaitNode& node) {
    node.scheduler = this;
    node.index = int(waits_.size());
    waits_.push_back(&node);
}

void TaskScheduler::RemoveWait(detail::WaitNode& node) {
    if (node.index < 0) return;
    waits_[size_t(node.index)] = nullptr;
    node.index = -1;
    ++holes_;
}

void TaskScheduler::Register(detail::PromiseBase& frame) {
    frame.scheduler = this;
    frame.prevLive = nullptr;
    frame.nextLive = live_;
    if (live_) live_->prevLive = &frame;
    live_ = &frame;
    ++liveCount_;
}

void TaskScheduler::Unregister(detail::PromiseBase& frame) {
    if (frame.prevLive)
        frame.prevLive->nextLive = frame.nextLive;
    else
        live_ = frame.nextLive;
    if (frame.nextLive) frame.nextLive->prevLive = frame.prevLive;
    frame.prevLive = frame.nextLive = nullptr;
    frame.scheduler = nullptr;
    --liveCount_;
}

void TaskScheduler::AddRoutine(std::shared_ptr<detail::RoutineScope> routine) {
    routines_.push_back(std::move(routine));
}

void TaskScheduler::StopRoutines(const Object* owner) {
    for (size_t i = 0; i < routines_.size(); ++i) {
        std::shared_ptr<detail::RoutineScope> r = routines_[i];
        if (r->ownerId == owner) r->Kill();
    }
}

size_t TaskScheduler::routineCount() const {
    size_t n = 0;
    for (auto& r : routines_)
        if (!r->ended) ++n;
    return n;
}

void TaskScheduler::SweepRoutines() {
    const size_t n = routines_.size();
    bool ended = false;
    for (size_t i = 0; i < n; ++i) {
        std::shared_ptr<detail::RoutineScope> r = routines_[i];  // killing may start routines and grow the list
        if (!r->ended && r->ShouldEnd()) r->Kill();
        ended = ended || r->ended;
    }
    if (ended) std::erase_if(routines_, [](const std::shared_ptr<detail::RoutineScope>& r) { return r->ended; });
}

bool TaskScheduler::Due(detail::WaitNode& w) {
    using Kind = detail::WaitNode::Kind;
    switch (w.kind) {
        case Kind::Time: return Now(w.clock) + kTimeEpsilon >= w.due;
        case Kind::Frame: return frameCount() > w.frame;
        case Kind::Predicate: {
            if (frameCount() <= w.frame) return false;
            detail::PromiseBase* p = w.promise;
            if (!p) return w.test(w.context) == w.expect;
            if (p->scope && p->scope->ShouldEnd()) {
                p->scope->Kill();
                return false;  // `w` went with its frame
            }
            // The predicate is code of its frame: the frame counts as running while it is tested, so a routine
            // stopped (or an owner destroyed) by the test ends only after it.
            p->running = true;
            const bool done = w.test(w.context) == w.expect;
            p->running = false;
            if (p->scope && p->scope->ShouldEnd()) {
                p->scope->Kill();
                return false;
            }
            return done;
        }
    }
    return false;
}

void TaskScheduler::Tick() {
    SweepRoutines();
    // Waits added while this runs (by resumed frames) are past `n`: they are first looked at next frame.
    const size_t n = waits_.size();
    for (size_t i = 0; i < n; ++i) {
        detail::WaitNode* w = waits_[i];
        if (!w || !Due(*w)) continue;
        if (waits_[i] != w) continue;  // the predicate ended its own routine
        waits_[i] = nullptr;
        w->index = -1;
        ++holes_;
        detail::Resume(w->promise, w->handle);
    }
    Compact();
}

void TaskScheduler::Compact() {
    if (holes_ == 0) return;
    size_t j = 0;
    for (size_t i = 0; i < waits_.size(); ++i) {
        if (!waits_[i]) continue;
        waits_[j] = waits_[i];
        waits_[j]->index = int(j);
        ++j;
    }
    waits_.resize(j);
    holes_ = 0;
}

}  // namespace qs
