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
    // Shutdown: the world is gone. Destroy every pending frame without resuming it; a frame's locals unlink
    // their own waits from the lists below while they go.
    for (auto& r : routines_) {
        r->stopRequested = true;
        r->executing = 0;
        r->Kill();
    }
    routines_.clear();
    while (live_) live_->handle.destroy();  // each frame unregisters itself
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

void TaskScheduler::AddRoutine(std::shared_ptr<detail::RoutineScope> routine) { routines_.push_back(std::move(routine)); }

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
            detail::RoutineScope* scope = w.promise ? w.promise->scope : nullptr;
            if (!scope) return w.test(w.context) == w.expect;
            // The predicate is part of its routine: the routine may not be destroyed while it runs.
            if (scope->ShouldEnd()) {
                scope->Kill();
                return false;  // `w` went with its frame
            }
            std::shared_ptr<detail::RoutineScope> keep = scope->shared_from_this();
            ++scope->executing;
            const bool done = w.test(w.context) == w.expect;
            --scope->executing;
            if (scope->executing == 0 && !scope->ended && scope->ShouldEnd()) {
                scope->Kill();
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
