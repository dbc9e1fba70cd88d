#pragma once
// A rigid body: the colliders on its object and on descendants without a body of their own form its shape.
//   Dynamic bodies are moved by the simulation and write their pose back to the transform after each step;
//   moving the transform directly teleports the body at the next step (its velocity is kept). Kinematic bodies
//   follow their transform, or MovePosition / MoveRotation targets, and push dynamic bodies out of their way.
//   Forces and torques added between steps are applied together at the start of the next step.
//   The centre of mass is the object's origin; the inertia comes from the colliders' shapes about it.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qs {

class PhysicsWorld;
namespace detail {
struct BodyState;
}

enum class ForceMode {
    Force,           // continuous, mass-dependent (N, N·m)
    Acceleration,    // continuous, ignores mass
    Impulse,         // instant, mass-dependent (N·s)
    VelocityChange,  // instant, ignores mass
};

class Rigidbody : public Component {
public:
    Rigidbody();
    ~Rigidbody() override;

    float mass = 1.f;
    bool isKinematic = false;
    bool useGravity = true;
    float drag = 0.f;                // linear damping per second
    float angularDrag = 0.05f;       // angular damping per second
    float maxAngularVelocity = 7.f;  // rad/s, enforced at each step
    // A body that may rest: once its speed stays below sleepVelocity (m/s) and its spin below
    // sleepAngularVelocity (rad/s) for SleepDelay seconds it sleeps. A sleeping body keeps its pose and others
    // still collide with it, but continuous forces no longer act on it (they do not pile up either) until it is
    // woken: by an impulse or velocity change, a move of its transform, or a push that gives it speed.
    // 0 (the default) never sleeps. Resting piles of small thin bodies jitter forever without it.
    float sleepVelocity = 0.f;
    float sleepAngularVelocity = 0.f;
    static constexpr float SleepDelay = 0.2f;
    bool IsSleeping() const;
    void WakeUp();

    Vec3 velocity() const;
    void SetVelocity(const Vec3& v);
    Vec3 angularVelocity() const;  // rad/s, world axes
    void SetAngularVelocity(const Vec3& w);

    void AddForce(const Vec3& force, ForceMode mode = ForceMode::Force);
    // Torque about world axes through the centre of mass.
    void AddTorque(const Vec3& torque, ForceMode mode = ForceMode::Force);

    // The pose of the body as the simulation sees it (the transform's pose before the first step).
    Vec3 position() const;
    Quat rotation() const;
    // Moves the body to this pose at the next step; a kinematic body sweeps there, pushing what it meets.
    void MovePosition(const Vec3& p);
    void MoveRotation(const Quat& q);

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;

private:
    friend class PhysicsWorld;
    std::unique_ptr<detail::BodyState> state_;
    PhysicsWorld* world_ = nullptr;
};

}  // namespace qs
