/*
 * Runs every tween of one engine from a single hook in the frame loop. Each pass advances the
 * top-level tweens by the frame's delta time; GoTo turns the new time into a loop position and
 * either writes a value or drives a sequence's children, which come back through GoTo with their
 * own local times. User callbacks run in the middle of this and may kill or create tweens, so the
 * code rechecks killed, dead and generation after them. Killed slots keep their contents until the
 * end of a pass, and only then are reset and reused.
 */
#include "engine/tween/TweenManager.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"

namespace qs {

// ---- CallbackList ----------------------------------------------------------------------------------------

int CallbackList::Add(std::function<void()> fn) {
    // An empty function still uses up an id, but nothing is stored, so removing that id later
    // matches no entry.
    int id = nextId_++;
    if (!fn) return id;
    // While running, entries_ must not reallocate under the listener being called.
    (depth_ > 0 ? added_ : entries_).push_back(Entry{id, std::move(fn)});
    return id;
}

// Id 0 marks an entry as removed; real ids start at 1. Outside a run the marked entries are erased
// at once, during one they wait for the outermost Invoke to finish.
void CallbackList::Remove(int id) {
    for (auto& e : added_)
        if (e.id == id) e.id = 0;
    for (auto& e : entries_)
        if (e.id == id) {
            e.id = 0;  // the function itself may be running: it goes in Settle
            removed_ = true;
        }
    if (depth_ == 0) Settle();
}

// depth_ counts nested runs, since a listener may trigger the same list again. Settling in an
// inner run would move entries_ under the outer loop.
void CallbackList::Invoke() {
    ++depth_;
    for (size_t i = 0; i < entries_.size(); ++i)
        if (entries_[i].id != 0) entries_[i].fn();
    --depth_;
    if (depth_ == 0) Settle();
}

void CallbackList::Settle() {
    if (removed_) {
        std::erase_if(entries_, [](const Entry& e) { return e.id == 0; });
        removed_ = false;
    }
    // Entries added and removed again within the same run carry id 0 and are dropped here without
    // having run.
    for (auto& e : added_)
        if (e.id != 0) entries_.push_back(std::move(e));
    added_.clear();
}

void CallbackList::Clear() {
    entries_.clear();
    added_.clear();
    removed_ = false;
}

// ---- TweenSlot -------------------------------------------------------------------------------------------

void TweenSlot::Reset() {
    // The buffers are moved out, emptied and moved back around the reset, so their capacity
    // survives. The generation has to survive too, or handles from the slot's previous use could
    // match again. The callback lists also keep their id counters, so a reused slot does not hand
    // out old listener ids from the start.
    uint32_t gen = generation;
    auto keepPath = std::move(path);
    auto keepLength = std::move(pathLength);
    auto keepChildren = std::move(children);
    keepPath.clear();
    keepLength.clear();
    keepChildren.clear();
    onStart.Clear();
    onUpdate.Clear();
    onComplete.Clear();
    onKill.Clear();
    auto keepStart = std::move(onStart), keepUpdate = std::move(onUpdate), keepComplete = std::move(onComplete),
         keepKill = std::move(onKill);
    *this = TweenSlot{};
    generation = gen;
    path = std::move(keepPath);
    pathLength = std::move(keepLength);
    children = std::move(keepChildren);
    onStart = std::move(keepStart);
    onUpdate = std::move(keepUpdate);
    onComplete = std::move(keepComplete);
    onKill = std::move(keepKill);
}

// With a delay of 0.5, a duration of 2 and 3 loops this gives 6.5.
double TweenSlot::FullDuration() const {
    if (loops < 0) return std::numeric_limits<double>::infinity();
    return delay + duration * loops;
}

// ---- manager registry ------------------------------------------------------------------------------------

namespace {
struct LiveManager {
    uint32_t serial;
    TweenManager* manager;
};
std::vector<LiveManager>& LiveManagers() {
    static std::vector<LiveManager> live;
    return live;
}
// Starts at 1, so the manager 0 of a default TweenId belongs to no manager.
uint32_t g_nextSerial = 1;

using LoopPosition = TweenManager::LoopPosition;

// Where a tween is at time t since its start.
LoopPosition PositionAt(const TweenSlot& s, double t) {
    // With delay 1, duration 2 and 3 loops, t = 4.5 gives p = 3.5, which is loop 1 at local time
    // 1.5. At t = 7 the tween is done, reported as the end of loop 2 rather than the start of a
    // loop 3.
    double p = std::max(0.0, t - s.delay);
    // Zero-length tweens are done at once, even with endless loops; this also keeps the divisions
    // below from dividing by zero.
    if (s.duration <= 0) return {std::max(s.loops, 1) - 1, 0.0, true};
    if (s.loops > 0 && p >= s.duration * s.loops) return {s.loops - 1, s.duration, true};
    double k = std::floor(p / s.duration);
    if (k > double(std::numeric_limits<int>::max() - 1)) k = 0;  // endless loops running for ages
    return {int(k), p - k * s.duration, false};
}

Quat ToQuat(const Vec4& v) { return Quat(v.w, v.x, v.y, v.z); }
}  // namespace

// Handles store a serial instead of a pointer, so one that outlives its engine finds nullptr here
// rather than a dangling manager.
TweenManager* TweenManager::Find(uint32_t serial) {
    for (auto& m : LiveManagers())
        if (m.serial == serial) return m.manager;
    return nullptr;
}

TweenManager::TweenManager(Engine& engine) : engine_(engine), serial_(g_nextSerial++) {
    LiveManagers().push_back({serial_, this});
    active_.reserve(64);
    pending_.reserve(64);
    released_.reserve(64);
    free_.reserve(64);
    // The hook captures this, so the destructor has to remove it before the manager goes away.
    hookId_ = engine_.AddHook(Phase::Update, UpdateOrder::Tweens, [this] { Update(); });
}

TweenManager::~TweenManager() {
    engine_.RemoveHook(hookId_);
    std::erase_if(LiveManagers(), [this](const LiveManager& m) { return m.manager == this; });
}

// Takes a freed slot first and keeps the generation it was left with. During a pass the index goes
// to pending_, so active_ does not grow while Update walks it. A tween later added to a sequence
// stays in its list until the next pass filters it out.
TweenId TweenManager::Create(TweenKind kind) {
    uint32_t index;
    if (!free_.empty()) {
        index = free_.back();
        free_.pop_back();
    } else {
        index = uint32_t(slots_.size());
        slots_.emplace_back();
    }
    TweenSlot& s = slots_[index];
    s.used = true;
    s.kind = kind;
    s.ease = kind == TweenKind::Value ? defaultEase : Ease::Linear;
    (updating_ ? pending_ : active_).push_back(index);
    return TweenId{serial_, index, s.generation};
}

TweenSlot* TweenManager::Get(const TweenId& id) {
    if (id.manager != serial_ || id.index >= slots_.size()) return nullptr;
    TweenSlot& s = slots_[id.index];
    if (!s.used || s.killed || s.generation != id.generation) return nullptr;
    return &s;
}

// hasTarget separates a tween that had no target object to begin with, which counts as alive, from
// one whose object is gone.
bool TweenManager::TargetAlive(const TweenSlot& s) const {
    if (!s.hasTarget) return true;
    GameObject* g = s.targetObject.get();
    return g && !g->IsDestroyed();
}

bool TweenManager::LinkAlive(const TweenSlot& s) const {
    if (!s.hasLink) return true;
    GameObject* g = s.link.get();
    return g && !g->IsDestroyed();
}

bool TweenManager::Alive(const TweenSlot& s) const { return !s.dead && TargetAlive(s) && LinkAlive(s); }

// ---- sequences -------------------------------------------------------------------------------------------

void TweenManager::AddToSequence(const TweenId& seqId, const TweenId& childId, Placement placement, double time) {
    TweenSlot* seq = Get(seqId);
    TweenSlot* child = Get(childId);
    if (!seq || seq->kind != TweenKind::Sequence) {
        Debug::LogWarning("Sequence: adding to a sequence that is no longer alive");
        return;
    }
    if (!child) {
        Debug::LogWarning("Sequence: the tween to add is no longer alive");
        return;
    }
    if (child->parent >= 0 || childId.index == seqId.index) {
        Debug::LogWarning("Sequence: the tween already belongs to a sequence");
        return;
    }
    // Walks up from the sequence through its parents; finding the child there would close a cycle,
    // and driving or killing it would recurse without end.
    for (int32_t p = seq->parent; p >= 0; p = slots_[uint32_t(p)].parent)
        if (uint32_t(p) == childId.index) {
            Debug::LogWarning("Sequence: a sequence cannot contain itself");
            return;
        }
    if (child->started) Debug::LogWarning("Sequence: the added tween had started already; it starts over");
    // An endless child has an infinite FullDuration, which would make the sequence's own duration
    // infinite as well.
    if (child->loops < 0) {
        Debug::LogWarning("Sequence: endless loops inside a sequence play once");
        child->loops = 1;
    }
    child->parent = int32_t(seqId.index);
    child->paused = false;
    child->started = false;
    child->completed = false;
    child->elapsed = 0;
    // Appending A (1 s) and B (2 s) starts them at 0 and 1 and gives a duration of 3. Joining C
    // (0.5 s) then starts it at 1 and leaves the duration at 3. Insert updates lastStart too, so a
    // Join after it runs alongside the inserted tween.
    double start = placement == Placement::Append ? seq->duration
                   : placement == Placement::Join ? seq->lastStart
                                                  : time;
    start = std::max(0.0, start);
    if (placement != Placement::Join) seq->lastStart = start;
    // upper_bound places a child after those with the same start, so children starting together
    // are driven in the order added.
    auto pos = std::upper_bound(seq->children.begin(), seq->children.end(), start,
                                [](double v, const TweenSlot::Child& c) { return v < c.start; });
    seq->children.insert(pos, TweenSlot::Child{childId.index, start});
    seq->duration = std::max(seq->duration, start + child->FullDuration());
}

// Moves the children from position a to position b. When the step crosses a loop boundary, the old
// loop is first played to its end so that its remaining children finish, then the following loops
// are played up to b.
void TweenManager::DriveSequence(uint32_t index, const LoopPosition& a, const LoopPosition& b) {
    TweenSlot& s = slots_[index];
    uint32_t gen = s.generation;
    auto alive = [&] { return !s.killed && !s.dead && s.generation == gen; };
    double D = s.duration;
    // Odd Yoyo loops run on a mirrored clock: with D = 3, local time 1 of loop 1 is timeline time
    // 2.
    auto at = [&](int loop, double local) { return (s.loopType == LoopType::Yoyo && (loop & 1)) ? D - local : local; };
    if (a.loop == b.loop) {
        DriveChildren(index, at(a.loop, a.local), at(b.loop, b.local));
        return;
    }
    DriveChildren(index, at(a.loop, a.local), at(a.loop, D));
    // A step from loop 0 to loop 10 starts again at loop 8: 8 and 9 play in full and 10 up to
    // b.local.
    int first = std::max(a.loop + 1, b.loop - 2);  // loops wholly inside one step are not replayed one by one
    for (int k = first; k <= b.loop && alive(); ++k) {
        if (s.loopType != LoopType::Yoyo) {
            // Loops other than Yoyo return the children to their start first, Incremental
            // included. Going backwards through the list means that, where several children drive
            // the same value, the earliest one writes last and its start value stands.
            for (size_t i = s.children.size(); i-- > 0;) Rewind(s.children[i].index);
        }
        DriveChildren(index, at(k, 0), at(k, k == b.loop ? b.local : D));
    }
}

// Both times are on the sequence's timeline; each child gets its own time by subtracting its
// start. Forward steps go in start order and backward steps in reverse, so the child that should
// win on a shared target writes last.
void TweenManager::DriveChildren(uint32_t index, double from, double to) {
    TweenSlot& s = slots_[index];
    uint32_t gen = s.generation;
    if (to >= from) {
        for (size_t i = 0; i < s.children.size(); ++i) {
            TweenSlot::Child c = s.children[i];
            TweenSlot& child = slots_[c.index];
            if (child.killed || child.dead || child.completed || to < c.start) continue;
            // A child starting at 1 with a full duration of 2 gets 0.5 when the timeline is at
            // 1.5, and is held at 2 when it is at 5.
            double target = std::min(to - c.start, child.FullDuration());
            // Children already at this time are skipped, except at their end. A rewound
            // zero-length child has both elapsed and target at 0 and would otherwise not run in
            // the next loop.
            if (child.started && target <= child.elapsed && !(target >= child.FullDuration())) continue;
            GoTo(c.index, target);
            if (s.killed || s.dead || s.generation != gen) return;
        }
    } else {
        for (size_t i = s.children.size(); i-- > 0;) {
            TweenSlot::Child c = s.children[i];
            TweenSlot& child = slots_[c.index];
            if (child.killed || child.dead || !child.started) continue;
            // A child whose start lies after the new time is clamped to 0, which puts it back to
            // its beginning.
            double target = std::clamp(to - c.start, 0.0, child.FullDuration());
            if (target >= child.elapsed) continue;
            GoTo(c.index, target);
            if (s.killed || s.dead || s.generation != gen) return;
        }
    }
}

// Returns a tween and its children to time 0 without running tween callbacks. started stays set,
// so the next loop reuses the start values read the first time and onStart does not fire again.
void TweenManager::Rewind(uint32_t index) {
    TweenSlot& s = slots_[index];
    if (s.killed || s.dead) return;
    if (s.kind == TweenKind::Sequence)
        for (size_t i = s.children.size(); i-- > 0;) Rewind(s.children[i].index);
    if (s.started && s.kind == TweenKind::Value && Alive(s)) Apply(s, 0, 0);
    s.elapsed = 0;
    s.completed = false;
}

// ---- stepping --------------------------------------------------------------------------------------------

void TweenManager::Startup(TweenSlot& s) {
    if (s.kind != TweenKind::Value) return;
    using VK = detail::ValueKind;
    Transform* t = s.transform;
    switch (s.accessor) {
        case TweenAccessor::Custom:
            if (!s.hasFrom && s.get) s.from = s.get();
            break;
        case TweenAccessor::Position: s.from = Vec4(t->position(), 0); break;
        case TweenAccessor::LocalPosition: s.from = Vec4(t->localPosition(), 0); break;
        case TweenAccessor::Scale: s.from = Vec4(t->localScale(), 0); break;
        case TweenAccessor::Rotation: s.from = detail::Pack(t->rotation()); break;
        case TweenAccessor::LocalRotation: s.from = detail::Pack(t->localRotation()); break;
        case TweenAccessor::Path: {
            Vec3 start = t->position();
            if (s.relative)
                for (auto& p : s.path) p += start;
            // The start point becomes path[0] and pathLength[0] is 0, which PathPoint relies on.
            // From (0,0,0) through (3,0,0) and (3,4,0) the lengths are 0, 3 and 7.
            s.path.insert(s.path.begin(), start);
            s.pathLength.clear();
            float total = 0;
            for (size_t i = 0; i < s.path.size(); ++i) {
                if (i > 0) total += glm::length(s.path[i] - s.path[i - 1]);
                s.pathLength.push_back(total);
            }
            return;
        }
    }
    if (s.value == VK::Quat) {
        Quat from = ToQuat(s.from);
        Quat to;
        if (s.endIsEuler)
            to = Math::Euler(s.relative ? Math::ToEuler(from) + Vec3(s.endArg) : Vec3(s.endArg));
        else
            to = s.relative ? from * ToQuat(s.endArg) : ToQuat(s.endArg);
        s.to = detail::Pack(to);
    } else if (s.value == VK::Euler) {
        // Start angles as the engine reads them (0...360); the end is reached by plain arithmetic on degrees.
        Vec3 fromEuler = Math::ToEuler(ToQuat(s.from));
        // From 350 degrees to 10 this turns back through 180 instead of taking the 20 degrees
        // across 0.
        s.from = Vec4(fromEuler, 0);
        s.to = Vec4(s.relative ? fromEuler + Vec3(s.endArg) : Vec3(s.endArg), 0);
    } else {
        s.to = s.relative ? s.from + s.endArg : s.endArg;
    }
}

// Maps a fraction of the total length to a point, so speed does not depend on how the points are
// spaced. With lengths 0, 3 and 7, f = 0.5 gives d = 3.5, which lies 0.125 into the second
// segment. Fractions outside 0 to 1, as overshooting eases produce, stop at the path's ends.
Vec3 TweenManager::PathPoint(const TweenSlot& s, float f) const {
    if (s.path.empty()) return Vec3(0);
    float total = s.pathLength.back();
    if (total <= 0 || s.path.size() == 1) return s.path.back();
    float d = std::clamp(f, 0.f, 1.f) * total;
    // The first length is 0 and d is not negative, so the result is at least index 1 and i - 1 is
    // valid. Looking for a strictly greater length also passes over zero-length segments.
    auto it = std::upper_bound(s.pathLength.begin(), s.pathLength.end(), d);
    if (it == s.pathLength.end()) return s.path.back();
    size_t i = size_t(it - s.pathLength.begin());  // segment (i - 1, i)
    float seg = s.pathLength[i] - s.pathLength[i - 1];
    float u = seg > 0 ? (d - s.pathLength[i - 1]) / seg : 1.f;
    return s.path[i - 1] + (s.path[i] - s.path[i - 1]) * u;
}

void TweenManager::Apply(TweenSlot& s, int loop, double local) {
    using VK = detail::ValueKind;
    double u = s.duration > 0 ? local / s.duration : 1.0;
    // Mirrored before easing, so the way back retraces the same curve: a quarter into an odd loop
    // evaluates the ease at 0.75.
    if (s.loopType == LoopType::Yoyo && (loop & 1)) u = 1.0 - u;
    float f = Easing::Evaluate(s.ease, float(u), s.overshoot);
    // Whole loops already covered: going from 0 to 10, loop 2 at f = 0.5 writes 25. The slerp
    // below does not use it, so quaternion tweens repeat the same turn.
    float base = s.loopType == LoopType::Incremental ? float(loop) : 0.f;

    if (s.accessor == TweenAccessor::Path) {
        if (s.path.empty()) return;
        Vec3 p = PathPoint(s, f);
        if (base > 0) p += (s.path.back() - s.path.front()) * base;
        s.transform->SetPosition(p);
        if (s.lookAhead > 0) {
            Vec3 ahead = PathPoint(s, f + s.lookAhead) - PathPoint(s, f);
            // At the end of the path both points are clamped to the last one and give no
            // direction, so the stretch just behind is used. If that has no length either, the
            // rotation is left alone.
            if (glm::length(ahead) < 1e-6f) ahead = PathPoint(s, f) - PathPoint(s, f - s.lookAhead);
            if (glm::length(ahead) > 1e-6f) s.transform->SetRotation(Math::LookRotation(ahead, Math::Up));
        }
        return;
    }

    Vec4 v;
    if (s.value == VK::Quat) {
        v = detail::Pack(glm::slerp(ToQuat(s.from), ToQuat(s.to), f));
    } else if (s.value == VK::Euler) {
        Vec4 e = s.from + (s.to - s.from) * (base + f);
        v = detail::Pack(Math::Euler(Vec3(e)));
    } else {
        v = s.from + (s.to - s.from) * (base + f);
    }
    switch (s.accessor) {
        case TweenAccessor::Custom:
            if (s.set) s.set(v);
            break;
        case TweenAccessor::Position: s.transform->SetPosition(Vec3(v)); break;
        case TweenAccessor::LocalPosition: s.transform->SetLocalPosition(Vec3(v)); break;
        case TweenAccessor::Scale: s.transform->SetLocalScale(Vec3(v)); break;
        case TweenAccessor::Rotation: s.transform->SetRotation(ToQuat(v)); break;
        case TweenAccessor::LocalRotation: s.transform->SetLocalRotation(ToQuat(v)); break;
        case TweenAccessor::Path: break;
    }
}

bool TweenManager::GoTo(uint32_t index, double t, const LoopPosition* finish) {
    TweenSlot& s = slots_[index];
    uint32_t gen = s.generation;
    auto alive = [&] { return !s.killed && !s.dead && s.generation == gen; };
    if (!TargetAlive(s)) {
        // The rest of the timeline is likely about that object: the whole sequence stops.
        for (int32_t p = int32_t(index); p >= 0; p = slots_[uint32_t(p)].parent) slots_[uint32_t(p)].dead = true;
        return false;
    }
    if (!LinkAlive(s)) {
        s.dead = true;  // only this part: its sequence goes on
        return false;
    }
    // Elapsed is stored before any callback runs, so callbacks read the new time.
    double prev = s.elapsed;
    s.elapsed = t;
    if (!s.started) {
        if (t < s.delay) return true;
        s.started = true;
        prev = s.delay;
        // Start values are read before onStart runs, so a listener that moves the target does not
        // change where the tween starts from.
        Startup(s);
        s.onStart.Invoke();
        if (!alive()) return false;
    }
    LoopPosition p = finish ? *finish : PositionAt(s, t);
    if (s.kind == TweenKind::Sequence) {
        DriveSequence(index, PositionAt(s, prev), p);
        if (!alive()) return false;
    } else if (s.kind == TweenKind::Value) {
        Apply(s, p.loop, p.local);
    }
    s.onUpdate.Invoke();
    if (!alive()) return false;
    if (!p.done) {
        // Moving back from the end, as Yoyo sequences do to their children, clears the flag, so
        // the child can be driven forward and complete again.
        s.completed = false;
    } else if (!s.completed) {
        // Set before the listeners run, so a Kill(true) from one of them does not jump to the end
        // a second time.
        s.completed = true;
        s.onComplete.Invoke();
        if (!alive()) return false;
    }
    return true;
}

// Raising the generation makes existing handles test false at once, while the slot stays intact
// for callers still working on it. Children go with their sequence, but only the tween passed to
// Kill has its onKill run.
void TweenManager::MarkKilled(uint32_t index) {
    TweenSlot& s = slots_[index];
    s.killed = true;
    ++s.generation;
    released_.push_back(index);
    for (size_t i = 0; i < s.children.size(); ++i)
        if (!slots_[s.children[i].index].killed) MarkKilled(s.children[i].index);
}

void TweenManager::Kill(uint32_t index, bool complete) {
    TweenSlot& s = slots_[index];
    if (!s.used || s.killed) return;
    uint32_t gen = s.generation;
    if (complete && s.completing) return;  // asked again from its own callbacks while jumping to the end
    if (complete && !s.completed && Alive(s)) {
        s.completing = true;
        double end = s.FullDuration();
        if (std::isinf(end)) {
            // Endless loops complete at the end of the loop they are in.
            LoopPosition p = PositionAt(s, s.elapsed);
            // With delay 1, duration 2 and elapsed 4 the tween is in loop 1, so it goes to time 5
            // and is placed at the end of loop 1. Without finish, PositionAt would report the
            // start of loop 2, not done.
            LoopPosition finish{p.loop, s.duration, true};
            GoTo(index, s.delay + s.duration * (p.loop + 1), &finish);
        } else {
            GoTo(index, end);
        }
        if (s.killed || s.generation != gen) return;
        s.completing = false;
        // Rounding in delay plus duration times loops can leave the position a hair short of done;
        // completion is still reported then.
        if (!s.completed && !s.dead) {
            s.completed = true;
            s.onComplete.Invoke();
            if (s.killed || s.generation != gen) return;
        }
    }
    MarkKilled(index);
    // Runs after MarkKilled, so the tween's own handle already tests false inside onKill.
    s.onKill.Invoke();
}

int TweenManager::KillTweensOf(const void* target, bool complete) {
    // Tweens without an identity have a null targetId, so a null target would match them.
    if (!target) return 0;
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (size_t i = 0; i < list->size(); ++i) {
            uint32_t idx = (*list)[i];
            TweenSlot& s = slots_[idx];
            if (s.used && !s.killed && s.parent < 0 && s.targetId == target) {
                Kill(idx, complete);
                ++n;
            }
        }
    return n;
}

int TweenManager::KillAll(bool complete) {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (size_t i = 0; i < list->size(); ++i) {
            uint32_t idx = (*list)[i];
            TweenSlot& s = slots_[idx];
            if (s.used && !s.killed && s.parent < 0) {
                Kill(idx, complete);
                ++n;
            }
        }
    return n;
}

// Killed tweens and sequence children stay in the lists until the next pass, so they are filtered
// out here rather than counted by list size.
int TweenManager::ActiveCount() const {
    int n = 0;
    for (auto* list : {&active_, &pending_})
        for (uint32_t idx : *list) {
            const TweenSlot& s = slots_[idx];
            if (s.used && !s.killed && s.parent < 0) ++n;
        }
    return n;
}

void TweenManager::Update() {
    const TimeState& time = engine_.time();
    updating_ = true;
    for (size_t i = 0, n = active_.size(); i < n; ++i) {
        uint32_t idx = active_[i];
        TweenSlot& s = slots_[idx];
        if (s.killed || s.parent >= 0) continue;
        // Checked before paused, so a paused tween whose target or link is gone is still removed.
        if (!Alive(s)) {
            Kill(idx, false);
            continue;
        }
        if (s.paused) continue;
        uint32_t gen = s.generation;
        bool ok = GoTo(idx, s.elapsed + double(s.realTime ? time.unscaledDeltaTime : time.deltaTime));
        if (s.killed || s.generation != gen) continue;
        // GoTo returns false here when the tween was stopped by a lost target or link. Kill
        // without complete then only retires it; a finished tween has already run its completion
        // listeners.
        if (!ok || s.completed) Kill(idx, false);
    }
    updating_ = false;

    auto gone = [this](uint32_t idx) { return slots_[idx].killed || slots_[idx].parent >= 0; };
    // Erasing keeps the remaining order, and pending tweens join behind, so tweens go on running
    // in creation order.
    std::erase_if(active_, gone);
    for (uint32_t idx : pending_)
        if (!gone(idx)) active_.push_back(idx);
    pending_.clear();
    // Recycled last: Reset clears killed and parent, which the filter above reads, so resetting
    // earlier would leave stale indices in active_.
    for (uint32_t idx : released_) {
        slots_[idx].Reset();
        free_.push_back(idx);
    }
    released_.clear();
}

}  // namespace qs
