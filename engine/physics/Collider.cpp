/*
 * Ties a collider component's life to the physics world and describes its shape for it. Enabling
 * registers the collider; disabling, destroying and destruction all unregister it, and repeats do
 * nothing. The world calls Describe at each sync and rebuilds the Bullet shape when the
 * description differs.
 */
#include "engine/physics/Collider.h"

#include "engine/core/Engine.h"
#include "engine/physics/PhysicsInternal.h"
#include "engine/physics/PhysicsWorld.h"

namespace qs {

Collider::Collider() : state_(std::make_unique<detail::ColliderState>()) {}

Collider::~Collider() {
    if (world_) world_->Unregister(*this);
}

Rigidbody* Collider::attachedRigidbody() const { return state_->route; }

void Collider::OnEnable() {
    world_ = &Engine::Current().Service<PhysicsWorld>();
    world_->Register(*this);
}

void Collider::OnDisable() {
    if (world_) world_->Unregister(*this);
}

void Collider::OnDestroy() {
    if (world_) world_->Unregister(*this);
}

detail::ShapeDesc SphereCollider::Describe() const {
    return {detail::ShapeKind::Sphere, Vec3(radius, 0, 0), center, transform().lossyScale()};
}

detail::ShapeDesc BoxCollider::Describe() const {
    return {detail::ShapeKind::Box, size, center, transform().lossyScale()};
}

detail::ShapeDesc CapsuleCollider::Describe() const {
    // The direction travels as a float in the third slot; MakeShape turns it back into an axis.
    return {detail::ShapeKind::Capsule, Vec3(radius, height, float(direction)), center, transform().lossyScale()};
}

}  // namespace qs
