/*
 * Implements the tween and sequence handles and the factories that create them. Factories create a
 * slot in the current TweenManager, fill in its kind, duration and end value, and return a handle
 * with the slot's id. Calls that read or change a tween resolve that id again each time, so a
 * handle whose id no longer resolves does nothing or returns a neutral value. Sequences pass
 * existing tweens to AddToSequence(); a slot that has a parent ignores Kill, Pause and Play on its
 * own handle.
 */
#include "engine/tween/Tween.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/tween/TweenManager.h"

namespace qs {

namespace {
// Uses the manager named in the id, not the current one. Generation 0 stands for no tween and
// skips the search.
TweenManager* ManagerOf(const TweenId& id) { return id.generation ? TweenManager::Find(id.manager) : nullptr; }

// Control calls (kill, pause, play) belong to the top level; a nested tween follows its sequence.
TweenSlot* TopLevel(const TweenId& id, const char* what) {
    TweenManager* m = ManagerOf(id);
    TweenSlot* s = m ? m->Get(id) : nullptr;
    // A negative parent means top level. An id that no longer resolves gives null without a
    // warning, and callers treat both null cases as nothing to do.
    if (s && s->parent >= 0) {
        Debug::LogWarning(std::string("Tween: ") + what + " of a tween inside a sequence is ignored");
        return nullptr;
    }
    return s;
}

// Replaces negative, infinite and NaN times by 0, so the slots filled here hold finite times. The
// isfinite test is needed for NaN, which would pass the comparison v < 0.
float Seconds(float v, const char* what) {
    if (!std::isfinite(v) || v < 0) {
        Debug::LogWarning(std::string("Tween: ") + what + " " + std::to_string(v) + " is not a valid time; using 0");
        return 0.f;
    }
    return v;
}

// Does the setup shared by the value tweens. The id comes back through the parameter, and the
// returned reference lets the caller fill in the end value and the target.
TweenSlot& NewValue(TweenId& id, detail::ValueKind kind, TweenAccessor accessor, float duration) {
    TweenManager& m = TweenManager::Current();
    id = m.Create(TweenKind::Value);
    TweenSlot& s = m.slot(id.index);
    s.value = kind;
    s.accessor = accessor;
    s.duration = Seconds(duration, "duration");
    return s;
}

Tween TransformTween(Transform& t, detail::ValueKind kind, TweenAccessor accessor, const Vec4& end, float duration) {
    TweenId id;
    TweenSlot& s = NewValue(id, kind, accessor, duration);
    // A plain pointer that does not keep the transform alive; the reference to its game object is
    // stored beside it, with hasTarget set. The transform's address also serves as targetId until
    // SetTargetImpl() replaces it.
    s.transform = &t;
    s.targetObject = RefOf(&t.gameObject());
    s.hasTarget = true;
    s.targetId = &t;
    s.endArg = end;
    return Tween(id);
}

Tween EulerRotate(Transform& t, TweenAccessor accessor, const Vec3& euler, float duration, RotateMode mode) {
    bool beyond = mode == RotateMode::FastBeyond360;
    Tween tw = TransformTween(t, beyond ? detail::ValueKind::Euler : detail::ValueKind::Quat, accessor, Vec4(euler, 0),
                              duration);
    // The kind is Quat here, yet endArg holds three angles with w = 0. RotateQuaternion() puts a
    // packed quaternion into the same field, so this flag is what tells the two apart.
    if (!beyond) TweenManager::Current().slot(tw.id().index).endIsEuler = true;
    return tw;
}
}  // namespace

// ---- handle ----------------------------------------------------------------------------------------------

TweenSlot* TweenBase::Slot() const {
    TweenManager* m = ManagerOf(id_);
    return m ? m->Get(id_) : nullptr;
}

bool TweenBase::IsActive() const { return Slot() != nullptr; }

bool TweenBase::IsPlaying() const {
    TweenSlot* s = Slot();
    // Stricter than IsActive(): a paused, completed or dead tween may still have its slot.
    return s && !s->paused && !s->completed && !s->dead;
}

float TweenBase::Duration(bool includeLoops) const {
    TweenSlot* s = Slot();
    if (!s) return 0;
    if (!includeLoops) return float(s->duration);
    double d = s->FullDuration();
    // An infinite full duration is reported as -1, which no valid duration can be.
    return std::isinf(d) ? -1.f : float(d);
}

float TweenBase::Elapsed() const {
    TweenSlot* s = Slot();
    return s ? float(s->elapsed) : 0.f;
}

void TweenBase::Kill(bool complete) const {
    // TopLevel() serves as the test and gives the warning; when it returns a slot, the manager was
    // found too, so the second lookup needs no null check.
    if (TopLevel(id_, "Kill")) ManagerOf(id_)->Kill(id_.index, complete);
}

void TweenBase::Pause() const {
    if (TweenSlot* s = TopLevel(id_, "Pause")) s->paused = true;
}

void TweenBase::Play() const {
    if (TweenSlot* s = TopLevel(id_, "Play")) s->paused = false;
}

int TweenBase::AddCompleteListener(std::function<void()> listener) const {
    TweenSlot* s = Slot();
    // Without a slot the listener is dropped and the returned id is 0.
    return s ? s->onComplete.Add(std::move(listener)) : 0;
}

void TweenBase::RemoveCompleteListener(int listenerId) const {
    if (TweenSlot* s = Slot()) s->onComplete.Remove(listenerId);
}

void TweenBase::AddCallback(int which, std::function<void()> fn) const {
    TweenSlot* s = Slot();
    if (!s) return;
    // Any number other than 0 and 1 selects onKill. Completion callbacks go through
    // AddCompleteListener(), which returns an id for removing them.
    CallbackList& list = which == 0 ? s->onStart : which == 1 ? s->onUpdate : s->onKill;
    list.Add(std::move(fn));
}

void TweenBase::SetEaseImpl(Ease ease, float overshoot) const {
    if (TweenSlot* s = Slot()) {
        s->ease = ease;
        s->overshoot = overshoot;
    }
}

void TweenBase::SetDelayImpl(float seconds) const {
    TweenSlot* s = Slot();
    if (!s) return;
    if (s->started) {
        Debug::LogWarning("Tween: SetDelay after the tween started is ignored");
        return;
    }
    s->delay = Seconds(seconds, "delay");
}

void TweenBase::SetLoopsImpl(int loops, LoopType type) const {
    if (TweenSlot* s = Slot()) {
        // Any negative count is stored as -1 and 0 is raised to 1: -5 gives -1, 0 gives 1, and 3
        // stays 3.
        s->loops = loops < 0 ? -1 : std::max(loops, 1);
        s->loopType = type;
    }
}

void TweenBase::SetRealTimeImpl(bool realTime) const {
    if (TweenSlot* s = Slot()) s->realTime = realTime;
}

void TweenBase::SetLinkImpl(GameObject* object) const {
    TweenSlot* s = Slot();
    if (!s) return;
    s->link = RefOf(object);
    // Kept apart from the reference, so that having no link differs from having one whose object
    // is gone. Passing null removes the link.
    s->hasLink = object != nullptr;
}

void TweenBase::SetRelativeImpl(bool relative) const {
    TweenSlot* s = Slot();
    if (!s) return;
    if (s->started) {
        Debug::LogWarning("Tween: SetRelative after the tween started is ignored");
        return;
    }
    s->relative = relative;
}

void TweenBase::SetTargetImpl(const void* target) const {
    if (TweenSlot* s = Slot()) s->targetId = target;
}

void TweenBase::SetLookAheadImpl(float fraction) const {
    if (TweenSlot* s = Slot()) s->lookAhead = std::max(0.f, fraction);
}

// ---- sequence --------------------------------------------------------------------------------------------

namespace {
void AddTo(const TweenId& seq, const Tween& t, TweenManager::Placement placement, double time) {
    // Works in the sequence's own manager; if that is not found, the tween is left unplaced.
    // Append and Join pass a time of 0, as only Insert is given a position.
    if (TweenManager* m = ManagerOf(seq)) m->AddToSequence(seq, t.id(), placement, time);
}

// A tween without a value that only takes up time. Callbacks in sequences and DelayedCall() are
// completion callbacks of such an interval.
Tween MakeInterval(float duration) {
    TweenManager& m = TweenManager::Current();
    TweenId id = m.Create(TweenKind::Interval);
    m.slot(id.index).duration = Seconds(duration, "interval");
    return Tween(id);
}
}  // namespace

Sequence Sequence::Append(const Tween& t) const {
    AddTo(id_, t, TweenManager::Placement::Append, 0);
    return *this;
}
Sequence Sequence::Join(const Tween& t) const {
    AddTo(id_, t, TweenManager::Placement::Join, 0);
    return *this;
}
Sequence Sequence::Insert(float time, const Tween& t) const {
    AddTo(id_, t, TweenManager::Placement::Insert, Seconds(time, "insert time"));
    return *this;
}
Sequence Sequence::AppendCallback(std::function<void()> fn) const {
    // Tested before MakeInterval(), which creates a tween at once: without a live sequence that
    // tween would be left outside any sequence, still carrying the callback.
    if (!IsActive()) return *this;
    return Append(MakeInterval(0).OnComplete(std::move(fn)));
}
Sequence Sequence::InsertCallback(float time, std::function<void()> fn) const {
    if (!IsActive()) return *this;
    return Insert(time, MakeInterval(0).OnComplete(std::move(fn)));
}
Sequence Sequence::AppendInterval(float seconds) const {
    if (!IsActive()) return *this;
    return Append(MakeInterval(seconds));
}

// ---- factories -------------------------------------------------------------------------------------------

namespace detail {
// Records no transform or target object, so whatever the two functions capture must stay valid for
// as long as the tween may call them.
Tween MakeCustom(ValueKind kind, std::function<Vec4()> get, std::function<void(const Vec4&)> set, const Vec4& end,
                 float duration) {
    TweenId id;
    TweenSlot& s = NewValue(id, kind, TweenAccessor::Custom, duration);
    s.get = std::move(get);
    s.set = std::move(set);
    s.endArg = end;
    return Tween(id);
}
}  // namespace detail

namespace Tweens {

Tween Value(float from, float to, float duration, std::function<void(float)> onValue) {
    TweenId id;
    TweenSlot& s = NewValue(id, detail::ValueKind::Float, TweenAccessor::Custom, duration);
    s.from = Vec4(from, 0, 0, 0);
    // The start value is given by the caller, so no getter is set for this tween.
    s.hasFrom = true;
    s.endArg = Vec4(to, 0, 0, 0);
    // An empty onValue is not wrapped, because calling an empty std::function throws.
    if (onValue) s.set = [fn = std::move(onValue)](const Vec4& v) { fn(v.x); };
    return Tween(id);
}

Tween Move(Transform& t, const Vec3& to, float duration) {
    return TransformTween(t, detail::ValueKind::Vec3, TweenAccessor::Position, Vec4(to, 0), duration);
}
Tween LocalMove(Transform& t, const Vec3& to, float duration) {
    return TransformTween(t, detail::ValueKind::Vec3, TweenAccessor::LocalPosition, Vec4(to, 0), duration);
}
Tween Scale(Transform& t, const Vec3& to, float duration) {
    return TransformTween(t, detail::ValueKind::Vec3, TweenAccessor::Scale, Vec4(to, 0), duration);
}
Tween Scale(Transform& t, float uniform, float duration) { return Scale(t, Vec3(uniform), duration); }

Tween Rotate(Transform& t, const Vec3& euler, float duration, RotateMode mode) {
    return EulerRotate(t, TweenAccessor::Rotation, euler, duration, mode);
}
Tween LocalRotate(Transform& t, const Vec3& euler, float duration, RotateMode mode) {
    return EulerRotate(t, TweenAccessor::LocalRotation, euler, duration, mode);
}
Tween RotateQuaternion(Transform& t, const Quat& to, float duration) {
    return TransformTween(t, detail::ValueKind::Quat, TweenAccessor::Rotation, detail::Pack(to), duration);
}
Tween LocalRotateQuaternion(Transform& t, const Quat& to, float duration) {
    return TransformTween(t, detail::ValueKind::Quat, TweenAccessor::LocalRotation, detail::Pack(to), duration);
}

Tween Rotate(std::function<Quat()> getter, std::function<void(Quat)> setter, const Vec3& euler, float duration,
             RotateMode mode) {
    bool beyond = mode == RotateMode::FastBeyond360;
    // A missing getter reads as the identity rotation and a missing setter drops the value. Both
    // tests sit inside the wrappers, so the slot receives callable functions either way.
    auto get = [g = std::move(getter)] { return g ? detail::Pack(g()) : detail::Pack(Math::Identity); };
    auto set = [s = std::move(setter)](const Vec4& v) {
        if (s) s(detail::Unpack<Quat>(v));
    };
    Tween tw = detail::MakeCustom(beyond ? detail::ValueKind::Euler : detail::ValueKind::Quat, std::move(get),
                                  std::move(set), Vec4(euler, 0), duration);
    // As in EulerRotate(), marks endArg as angles although the kind is Quat.
    if (!beyond) TweenManager::Current().slot(tw.id().index).endIsEuler = true;
    return tw;
}

Tween Path(Transform& t, const std::vector<Vec3>& points, float duration) {
    Tween tw = TransformTween(t, detail::ValueKind::Vec3, TweenAccessor::Path, Vec4(0), duration);
    TweenSlot& s = TweenManager::Current().slot(tw.id().index);
    // Room for one point more than given, so one can be added later without reallocating. The
    // route lives in path, which is why the end value above is just zero.
    s.path.reserve(points.size() + 1);
    s.pathLength.reserve(points.size() + 1);
    s.path.assign(points.begin(), points.end());
    return tw;
}

// The delay is the interval's duration, not a SetDelay() value, so Duration() reports it; a
// negative or non-finite delay becomes 0 with a warning.
Tween DelayedCall(float delay, std::function<void()> fn) { return MakeInterval(delay).OnComplete(std::move(fn)); }

Sequence NewSequence() { return Sequence(TweenManager::Current().Create(TweenKind::Sequence)); }

// This and the calls below act on the current manager, whereas a handle acts on the one named in
// its id.
int KillTweensOf(const void* target, bool complete) { return TweenManager::Current().KillTweensOf(target, complete); }
int KillAll(bool complete) { return TweenManager::Current().KillAll(complete); }
int ActiveCount() { return TweenManager::Current().ActiveCount(); }
void SetDefaultEase(Ease ease) { TweenManager::Current().defaultEase = ease; }

}  // namespace Tweens

}  // namespace qs
