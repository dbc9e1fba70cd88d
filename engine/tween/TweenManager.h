#pragma once
// The per-engine tween runner. Tweens live in pooled slots addressed by index and generation, so handles stay safe
// after a tween ends and a steady frame of running tweens allocates nothing. Game code uses Tween.h.
#include <deque>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/tween/Tween.h"

namespace qs {

// Listeners in the order added. Adding or removing while the list runs is safe: removed listeners are skipped,
// added ones run from the next call.
class CallbackList {
public:
    int Add(std::function<void()> fn);
    void Remove(int id);
    void Invoke();
    void Clear();
    bool empty() const { return entries_.empty() && added_.empty(); }

private:
    struct Entry {
        int id;
        std::function<void()> fn;
    };
    void Settle();
    std::vector<Entry> entries_;
    std::vector<Entry> added_;
    int nextId_ = 1;
    int depth_ = 0;
    bool removed_ = false;
};

enum class TweenKind : uint8_t { Value, Sequence, Interval };
// Where a value tween reads its start and writes its value.
enum class TweenAccessor : uint8_t { Custom, Position, LocalPosition, Rotation, LocalRotation, Scale, Path };

struct TweenSlot {
    struct Child {
        uint32_t index;
        double start;
    };

    uint32_t generation = 1;
    int32_t parent = -1;  // the sequence that drives it, -1 at top level
    TweenKind kind = TweenKind::Value;
    detail::ValueKind value = detail::ValueKind::Float;
    TweenAccessor accessor = TweenAccessor::Custom;
    bool used = false;
    bool killed = false;
    bool dead = false;  // its target or link is gone
    bool started = false;
    bool completed = false;
    bool completing = false;  // inside Kill(complete): a nested complete request is already being served
    bool paused = false;
    bool realTime = false;
    bool relative = false;
    bool endIsEuler = false;  // endArg holds Euler degrees for a shortest-way rotation
    bool hasFrom = false;
    bool hasTarget = false;
    bool hasLink = false;
    Ease ease = Ease::OutQuad;
    LoopType loopType = LoopType::Restart;
    int loops = 1;  // -1: for ever
    float overshoot = Easing::DefaultOvershoot;
    float delay = 0;
    double duration = 0;  // one loop
    double elapsed = 0;   // delay included
    float lookAhead = 0;

    Ref<GameObject> targetObject;
    Transform* transform = nullptr;
    const void* targetId = nullptr;
    Ref<GameObject> link;

    Vec4 from{0}, to{0}, endArg{0};
    std::function<Vec4()> get;
    std::function<void(const Vec4&)> set;
    std::vector<Vec3> path;         // start point first once started
    std::vector<float> pathLength;  // cumulative length at each point

    std::vector<Child> children;  // by start time
    double lastStart = 0;

    CallbackList onStart, onUpdate, onComplete, onKill;

    // Back to a fresh slot; keeps the generation and the capacity of its buffers.
    void Reset();
    // Delay plus every loop; infinity for endless loops.
    double FullDuration() const;
};

class TweenManager : public EngineService {
public:
    explicit TweenManager(Engine& engine);
    ~TweenManager() override;

    static TweenManager& Current() { return Engine::Current().Service<TweenManager>(); }
    // The live manager with that serial, or nullptr (its engine is gone).
    static TweenManager* Find(uint32_t serial);

    // A new slot of that kind, ready for its options; it plays from the next tween pass.
    TweenId Create(TweenKind kind);
    TweenSlot& slot(uint32_t index) { return slots_[index]; }
    // The slot of a live tween, or nullptr.
    TweenSlot* Get(const TweenId& id);

    enum class Placement { Append, Join, Insert };
    void AddToSequence(const TweenId& sequence, const TweenId& child, Placement placement, double time);

    void Kill(uint32_t index, bool complete);
    int KillTweensOf(const void* target, bool complete);
    int KillAll(bool complete);
    int ActiveCount() const;

    // One pass over the running tweens with the frame's delta times (the Update hook calls it).
    void Update();

    Ease defaultEase = Ease::OutQuad;

    // Loop index, time inside the loop and whether the tween has finished.
    struct LoopPosition {
        int loop;
        double local;
        bool done;
    };

private:
    // Moves a tween to time t since its start (delay included), running its callbacks; false when it was killed or
    // stopped on the way. finish overrides the position reached (the end of an endless tween's current loop).
    bool GoTo(uint32_t index, double t, const LoopPosition* finish = nullptr);
    void Startup(TweenSlot& s);
    void Apply(TweenSlot& s, int loop, double local);
    void DriveSequence(uint32_t index, const LoopPosition& from, const LoopPosition& to);
    void DriveChildren(uint32_t index, double from, double to);
    void Rewind(uint32_t index);
    void MarkKilled(uint32_t index);
    bool Alive(const TweenSlot& s) const;
    bool TargetAlive(const TweenSlot& s) const;
    bool LinkAlive(const TweenSlot& s) const;
    Vec3 PathPoint(const TweenSlot& s, float fraction) const;

    Engine& engine_;
    uint32_t serial_;
    int hookId_ = 0;
    bool updating_ = false;
    std::deque<TweenSlot> slots_;  // deque: slots keep their address while callbacks create tweens
    std::vector<uint32_t> free_;
    std::vector<uint32_t> active_;    // top-level tweens in creation order
    std::vector<uint32_t> pending_;   // created during the pass, join active_ after it
    std::vector<uint32_t> released_;  // killed, returned to free_ after the pass
};

}  // namespace qs
