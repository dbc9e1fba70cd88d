#pragma once
// The body IK stand-in, solved once per frame in Phase::IK (after the animators, before LateUpdate): a left-hand
// effector pulls the left arm (upper arm, forearm, hand) as an analytic two-bone chain, and a head reference bone is
// exposed for aiming. Enabled or disabled as a whole (the component's enabled flag); with both weights 0 or when
// disabled the animated pose is left untouched. Bones that nothing else writes are put back before each solve, so
// a partial weight does not creep toward the target from frame to frame.
#include "engine/core/Engine.h"
#include "engine/core/Object.h"

namespace qs {

// A weak reference to a transform: null once its object is destroyed.
class BoneRef {
public:
    BoneRef() = default;
    BoneRef(Transform* t) { Set(t); }
    void Set(Transform* t) {
        object_ = t ? RefOf(&t->gameObject()) : Ref<GameObject>();
        transform_ = t;
    }
    Transform* get() const {
        GameObject* g = object_.get();
        return g && !g->IsDestroyed() ? transform_ : nullptr;
    }
    explicit operator bool() const { return get() != nullptr; }

private:
    Ref<GameObject> object_;
    Transform* transform_ = nullptr;
};

struct IKEffector {
    BoneRef target;
    float positionWeight = 0;  // 0..1: from the animated hand position to the target's
    float rotationWeight = 0;  // 0..1: from the animated hand rotation to the target's
};

struct IKLimb {
    BoneRef upper, lower, end;  // shoulder joint, elbow joint, hand
    // The elbow bends toward bendGoal when set, else in the animated pose's plane, else toward bendDirection
    // (in the IK object's space) when the animated arm is straight.
    BoneRef bendGoal;
    Vec3 bendDirection{0, -1, 0};
};

class FullBodyIK : public Component {
public:
    IKLimb leftArm;
    IKEffector leftHand;
    BoneRef head;  // the head bone as the solver knows it

    // One solve of the current pose; the IK pass calls it for every enabled solver.
    void Solve();

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    void RestoreUntouched();

    // Local rotations of upper, lower, end before and after the last solve.
    Quat before_[3];
    Quat after_[3];
    BoneRef solved_[3];  // the bones written by the last solve
    class IKSystem* system_ = nullptr;
};

class IKSystem : public EngineService {
public:
    explicit IKSystem(Engine& engine);
    ~IKSystem() override;
    void Add(FullBodyIK* ik);
    void Remove(FullBodyIK* ik);
    void Step();

private:
    Engine& engine_;
    int hookId_ = 0;
    int depth_ = 0;
    bool removed_ = false;
    std::vector<FullBodyIK*> solvers_;
};

}  // namespace qs
