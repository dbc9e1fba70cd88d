/*
 * Collects what callers ask of a body between steps and hands it to the physics world through a
 * shared BodyState. Velocities go straight into the Bullet body, while forces, torques and move
 * targets are only stored until the next step uses them. Registration with the world follows
 * enabling and disabling.
 */
#include "engine/physics/Rigidbody.h"

#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace qs {

namespace detail {

// The body starts with a placeholder sphere because the compound has no children yet. Bullet keeps
// the raw pointer, so the placeholder must outlive the body's use of it.
BodyState::BodyState()
    : compound(std::make_unique<btCompoundShape>()), placeholder(std::make_unique<btSphereShape>(0.05f)) {
    btRigidBody::btRigidBodyConstructionInfo info(1.f, nullptr, placeholder.get(), btVector3(0.1f, 0.1f, 0.1f));
    body = std::make_unique<btRigidBody>(info);
}

// Clears only the six accumulators; the move targets and the wake flag stay as they are.
void BodyState::ClearPending() { deltaV = accel = torqueImpulse = torqueForce = deltaW = angularAccel = Vec3(0); }

}  // namespace detail

namespace {
// One NaN added to an accumulator would spoil every later sum, so the callers drop the whole
// request when this returns false.
bool CheckFinite(const Rigidbody& rb, const Vec3& v, const char* what) {
    if (detail::Finite(v)) return true;
    Debug::LogWarning(std::string("Rigidbody on '") + rb.gameObject().name + "': " + what +
                      " with a non-finite value is ignored");
    return false;
}
}  // namespace

Rigidbody::Rigidbody() : state_(std::make_unique<detail::BodyState>()) {}

// world_ stays set after OnDisable, so Unregister must accept a body that has already been
// removed.
Rigidbody::~Rigidbody() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnEnable() {
    world_ = &Engine::Current().Service<PhysicsWorld>();
    world_->Register(*this);
}

void Rigidbody::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Rigidbody::OnDestroy() {
    if (world_) world_->Unregister(*this);
}

Vec3 Rigidbody::velocity() const { return detail::FromBt(state_->body->getLinearVelocity()); }

void Rigidbody::SetVelocity(const Vec3& v) {
    if (!CheckFinite(*this, v, "SetVelocity")) return;
    state_->body->setLinearVelocity(detail::ToBt(v));
    // Setting zero does not request a wake, so stopping a resting body leaves it asleep.
    if (v != Vec3(0)) state_->wake = true;
}

Vec3 Rigidbody::angularVelocity() const { return detail::FromBt(state_->body->getAngularVelocity()); }

void Rigidbody::SetAngularVelocity(const Vec3& w) {
    if (!CheckFinite(*this, w, "SetAngularVelocity")) return;
    Vec3 clamped = w;
    const float len = glm::length(w);
    // Scales the spin down but keeps its axis: (0, 14, 0) with a limit of 7 becomes (0, 7, 0). A
    // negative limit counts as 0, and a non-finite one disables the clamp here.
    if (std::isfinite(maxAngularVelocity) && len > std::max(0.f, maxAngularVelocity))
        clamped = len > 0 ? w * (std::max(0.f, maxAngularVelocity) / len) : Vec3(0);
    state_->body->setAngularVelocity(detail::ToBt(clamped));
    if (clamped != Vec3(0)) state_->wake = true;
}

void Rigidbody::AddForce(const Vec3& f, ForceMode mode) {
    if (!CheckFinite(*this, f, "AddForce")) return;
    // The floor keeps the divisions below finite for a zero, negative or NaN mass. With mass 2, a
    // force of 10 adds 5 to accel.
    const float m = (std::isfinite(mass) && mass > 1e-4f) ? mass : 1e-4f;
    switch (mode) {
        case ForceMode::Force: state_->accel += f / m; break;
        case ForceMode::Acceleration: state_->accel += f; break;
        case ForceMode::Impulse: state_->deltaV += f / m; break;
        case ForceMode::VelocityChange: state_->deltaV += f; break;
    }
    if (f != Vec3(0) && (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)) state_->wake = true;
}

void Rigidbody::AddTorque(const Vec3& t, ForceMode mode) {
    if (!CheckFinite(*this, t, "AddTorque")) return;
    switch (mode) {
        // Unlike AddForce, nothing is divided here: mass-dependent torques are summed apart from
        // the others, so the inertia can still be applied to them.
        case ForceMode::Force: state_->torqueForce += t; break;
        case ForceMode::Acceleration: state_->angularAccel += t; break;
        case ForceMode::Impulse: state_->torqueImpulse += t; break;
        case ForceMode::VelocityChange: state_->deltaW += t; break;
    }
    if (t != Vec3(0) && (mode == ForceMode::Impulse || mode == ForceMode::VelocityChange)) state_->wake = true;
}

Vec3 Rigidbody::position() const {
    if (!state_->inWorld) return transform().position();
    return detail::FromBt(state_->body->getWorldTransform().getOrigin());
}

Quat Rigidbody::rotation() const {
    if (!state_->inWorld) return transform().rotation();
    return detail::FromBt(state_->body->getWorldTransform().getRotation());
}

void Rigidbody::MovePosition(const Vec3& p) {
    if (!CheckFinite(*this, p, "MovePosition")) return;
    state_->hasMovePosition = true;
    // A later call before the step replaces the target instead of adding to it.
    state_->movePosition = p;
    state_->wake = true;
}

void Rigidbody::MoveRotation(const Quat& q) {
    // A quaternion of almost no length has no direction to normalize.
    if (!detail::Finite(q) || glm::length(q) < 1e-6f) {
        Debug::LogWarning("Rigidbody on '" + gameObject().name + "': MoveRotation with an invalid rotation is ignored");
        return;
    }
    state_->hasMoveRotation = true;
    state_->moveRotation = glm::normalize(q);
    state_->wake = true;
}

bool Rigidbody::IsSleeping() const { return state_->asleep; }

// Only raises a request; IsSleeping may still return true right after this call.
void Rigidbody::WakeUp() { state_->wake = true; }

}  // namespace qs
