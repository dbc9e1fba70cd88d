#pragma once
// Tweens: values, transforms and paths driven over time by the frame loop (Phase::Update, UpdateOrder::Tweens).
//
//   Tween t = Tweens::Move(transform, {0, 1, 0}, 0.5f).SetEase(Ease::Linear).SetLink(&gameObject);
//   Sequence s = Tweens::NewSequence();
//   s.Append(Tweens::Move(...)).Join(Tweens::Scale(...)).AppendInterval(0.2f).AppendCallback([] { ... });
//
// A tween plays by itself from its first tween pass: one made during Update takes its first step in the same frame,
// one made inside a tween callback in the next frame. Start values (position, rotation, ...) are read when the tween
// starts, after its delay.
// A completed tween is killed; handles are plain values that test false (and ignore calls) once the tween is gone.
// Tweens of a destroyed target, or linked to a destroyed object, stop without completing.
#include <cstdint>
#include <functional>
#include <type_traits>
#include <vector>

#include "engine/core/Math.h"
#include "engine/tween/Ease.h"

namespace qs {

class GameObject;
class Transform;
class TweenManager;
struct TweenSlot;

enum class LoopType {
    Restart,      // every loop plays from the start again
    Yoyo,         // loops alternate forward and backward
    Incremental,  // every loop continues from where the previous ended (vectors and Euler angles)
};

enum class RotateMode {
    Fast,           // shortest way to the target rotation
    FastBeyond360,  // Euler angles interpolated as numbers: (0, 720, 0) from upright spins twice
};

struct TweenId {
    uint32_t manager = 0;
    uint32_t index = 0;
    uint32_t generation = 0;
};

// Operations every tween handle has.
class TweenBase {
public:
    // Alive: not yet completed or killed.
    bool IsActive() const;
    // Alive, not paused and not finished.
    bool IsPlaying() const;
    // Delay plus every loop; a negative value for infinite loops.
    float Duration(bool includeLoops = true) const;
    // Time since the tween was started, delay included.
    float Elapsed() const;

    // complete = jump to the end first (the completion callbacks run), otherwise stop where it is.
    // Tweens inside a sequence are controlled by their sequence: these calls on them log and do nothing.
    void Kill(bool complete = false) const;
    void Complete() const { Kill(true); }
    void Pause() const;
    void Play() const;

    // Completion listeners in the order added; a listener may remove itself (or others) while running.
    int AddCompleteListener(std::function<void()> listener) const;
    void RemoveCompleteListener(int listenerId) const;

    explicit operator bool() const { return IsActive(); }
    TweenId id() const { return id_; }

protected:
    TweenBase() = default;
    explicit TweenBase(TweenId id) : id_(id) {}
    TweenSlot* Slot() const;
    void SetEaseImpl(Ease ease, float overshoot) const;
    void SetDelayImpl(float seconds) const;
    void SetLoopsImpl(int loops, LoopType type) const;
    void SetRealTimeImpl(bool realTime) const;
    void SetLinkImpl(GameObject* object) const;
    void SetRelativeImpl(bool relative) const;
    void SetTargetImpl(const void* target) const;
    void SetLookAheadImpl(float fraction) const;
    void AddCallback(int which, std::function<void()> fn) const;

    TweenId id_;
};

// Chainable options; every call returns a copy of the handle.
template <class Self>
class TweenOptions : public TweenBase {
public:
    Self SetEase(Ease ease, float overshoot = Easing::DefaultOvershoot) const {
        return SetEaseImpl(ease, overshoot), self();
    }
    // Wait before the first loop starts; only before the tween has started.
    Self SetDelay(float seconds) const { return SetDelayImpl(seconds), self(); }
    // loops = -1 loops for ever; 0 and 1 both play once.
    Self SetLoops(int loops, LoopType type = LoopType::Restart) const { return SetLoopsImpl(loops, type), self(); }
    // Real time ignores the time scale (runs at timeScale 0 too).
    Self SetRealTime(bool realTime = true) const { return SetRealTimeImpl(realTime), self(); }
    // The tween stops, without completing, when the object is destroyed.
    Self SetLink(GameObject* object) const { return SetLinkImpl(object), self(); }
    // The end value is an offset from the start value.
    Self SetRelative(bool relative = true) const { return SetRelativeImpl(relative), self(); }
    // An identity for Tweens::KillTweensOf; transform tweens carry their transform already.
    Self SetTarget(const void* target) const { return SetTargetImpl(target), self(); }
    // Path tweens: orient the target along the path toward the point this fraction of the path ahead.
    Self SetLookAhead(float fraction) const { return SetLookAheadImpl(fraction), self(); }
    Self OnStart(std::function<void()> fn) const { return AddCallback(0, std::move(fn)), self(); }
    Self OnUpdate(std::function<void()> fn) const { return AddCallback(1, std::move(fn)), self(); }
    Self OnComplete(std::function<void()> fn) const { return AddCompleteListener(std::move(fn)), self(); }
    Self OnKill(std::function<void()> fn) const { return AddCallback(2, std::move(fn)), self(); }

protected:
    using TweenBase::TweenBase;

private:
    Self self() const { return Self(id_); }
};

class Tween : public TweenOptions<Tween> {
public:
    Tween() = default;
    explicit Tween(TweenId id) : TweenOptions(id) {}
};

// A timeline of tweens. Adding a tween hands its control to the sequence (it must not have started yet).
class Sequence : public TweenOptions<Sequence> {
public:
    Sequence() = default;
    explicit Sequence(TweenId id) : TweenOptions(id) {}
    operator Tween() const { return Tween(id_); }

    // After everything added so far.
    Sequence Append(const Tween& t) const;
    // At the start time of the previously appended (or joined) tween, running alongside it.
    Sequence Join(const Tween& t) const;
    // At an absolute time of the sequence.
    Sequence Insert(float time, const Tween& t) const;
    Sequence AppendCallback(std::function<void()> fn) const;
    Sequence InsertCallback(float time, std::function<void()> fn) const;
    Sequence AppendInterval(float seconds) const;
};

namespace detail {
enum class ValueKind : uint8_t { Float, Vec2, Vec3, Vec4, Quat, Euler };
Tween MakeCustom(ValueKind kind, std::function<Vec4()> get, std::function<void(const Vec4&)> set, const Vec4& end,
                 float duration);

inline Vec4 Pack(float v) { return {v, 0, 0, 0}; }
inline Vec4 Pack(const Vec2& v) { return {v.x, v.y, 0, 0}; }
inline Vec4 Pack(const Vec3& v) { return {v, 0}; }
inline Vec4 Pack(const Vec4& v) { return v; }
inline Vec4 Pack(const Color& c) { return {c.r, c.g, c.b, c.a}; }
inline Vec4 Pack(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
template <class T>
T Unpack(const Vec4& v) {
    if constexpr (std::is_same_v<T, float>)
        return v.x;
    else if constexpr (std::is_same_v<T, Vec2>)
        return Vec2(v.x, v.y);
    else if constexpr (std::is_same_v<T, Vec3>)
        return Vec3(v);
    else if constexpr (std::is_same_v<T, Vec4>)
        return v;
    else if constexpr (std::is_same_v<T, Color>)
        return Color(v.x, v.y, v.z, v.w);
    else
        return Quat(v.w, v.x, v.y, v.z);
}
template <class T>
constexpr ValueKind KindOf() {
    if constexpr (std::is_same_v<T, float>)
        return ValueKind::Float;
    else if constexpr (std::is_same_v<T, Vec2>)
        return ValueKind::Vec2;
    else if constexpr (std::is_same_v<T, Vec3>)
        return ValueKind::Vec3;
    else if constexpr (std::is_same_v<T, Quat>)
        return ValueKind::Quat;
    else
        return ValueKind::Vec4;  // Vec4, Color
}
}  // namespace detail

// Tweens of the current engine (Engine::Current()).
namespace Tweens {

// A virtual value: onValue gets the eased value every step.
Tween Value(float from, float to, float duration, std::function<void(float)> onValue);

// Any value read by getter at the start and written by setter every step: float, Vec2, Vec3, Vec4, Color, Quat
// (quaternions take the short way).
template <class T>
Tween To(std::function<T()> getter, std::function<void(T)> setter, std::type_identity_t<T> end, float duration) {
    auto get = [g = std::move(getter)] { return detail::Pack(g()); };
    auto set = [s = std::move(setter)](const Vec4& v) { s(detail::Unpack<T>(v)); };
    return detail::MakeCustom(detail::KindOf<T>(), std::move(get), std::move(set), detail::Pack(end), duration);
}

Tween Move(Transform& t, const Vec3& to, float duration);
Tween LocalMove(Transform& t, const Vec3& to, float duration);
Tween Scale(Transform& t, const Vec3& to, float duration);
Tween Scale(Transform& t, float uniform, float duration);
// To Euler angles (degrees, applied z, x, y); see RotateMode.
Tween Rotate(Transform& t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween LocalRotate(Transform& t, const Vec3& euler, float duration, RotateMode mode = RotateMode::Fast);
Tween RotateQuaternion(Transform& t, const Quat& to, float duration);
Tween LocalRotateQuaternion(Transform& t, const Quat& to, float duration);
// A rotation held elsewhere (a physics body, ...), by Euler angles with full turns in FastBeyond360 mode.
Tween Rotate(std::function<Quat()> getter, std::function<void(Quat)> setter, const Vec3& euler, float duration,
             RotateMode mode = RotateMode::Fast);
// World-space path from wherever the target is when the tween starts through points, straight segments at constant
// speed. SetLookAhead turns the target's forward (+z) along the path.
Tween Path(Transform& t, const std::vector<Vec3>& points, float duration);

// Calls fn after delay seconds (of game time, or real time with SetRealTime).
Tween DelayedCall(float delay, std::function<void()> fn);
Sequence NewSequence();

// Kills every running top-level tween whose target is that transform (or SetTarget identity); returns how many.
int KillTweensOf(const void* target, bool complete = false);
int KillAll(bool complete = false);
// Top-level tweens alive.
int ActiveCount();
// The ease of tweens made from now on that do not set one (OutQuad unless changed).
void SetDefaultEase(Ease ease);

}  // namespace Tweens

}  // namespace qs
