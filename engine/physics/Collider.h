#pragma once
// Collider components: sphere, box and capsule volumes, solid or trigger.
//   A collider under an enabled Rigidbody (on its object or an ancestor) is part of that body; a trigger, or a
//   collider with no body above it, follows its object's transform every physics step (static or kinematic).
//   Shape fields are plain data: changes (and changes of the object's scale or layer) apply at the next step.
#include <memory>

#include "engine/core/Math.h"
#include "engine/core/Object.h"

namespace qs {

class Collider;
class PhysicsWorld;
class Rigidbody;
namespace detail {
struct ColliderState;
struct ShapeDesc;
}  // namespace detail

// Trigger events, received by components on either object of an overlapping pair (and on the object of the
// Rigidbody a collider belongs to). Enter comes once when the overlap starts, Exit once when it ends; a collider
// that is disabled, deactivated or destroyed leaves without an Exit.
class ITriggerReceiver {
public:
    virtual ~ITriggerReceiver() = default;
    virtual void OnTriggerEnter(Collider& other) { (void)other; }
    virtual void OnTriggerExit(Collider& other) { (void)other; }
};

class Collider : public Component {
public:
    Collider();
    ~Collider() override;

    Vec3 center{0};  // in the object's local space
    bool isTrigger = false;
    float friction = 0.6f;
    float bounciness = 0.f;

    // The body this collider moves with (the nearest enabled Rigidbody on its object or an ancestor), as of the
    // last physics step; nullptr for static and kinematic colliders.
    Rigidbody* attachedRigidbody() const;

protected:
    void OnEnable() override;
    void OnDisable() override;
    void OnDestroy() override;
    virtual detail::ShapeDesc Describe() const = 0;

private:
    friend class PhysicsWorld;
    std::unique_ptr<detail::ColliderState> state_;
    PhysicsWorld* world_ = nullptr;
};

class SphereCollider : public Collider {
public:
    float radius = 0.5f;

protected:
    detail::ShapeDesc Describe() const override;
};

class BoxCollider : public Collider {
public:
    Vec3 size{1};

protected:
    detail::ShapeDesc Describe() const override;
};

// A capsule along one local axis; height is the full length, caps included.
class CapsuleCollider : public Collider {
public:
    enum Direction { X = 0, Y = 1, Z = 2 };
    float radius = 0.5f;
    float height = 2.f;
    int direction = Y;

protected:
    detail::ShapeDesc Describe() const override;
};

}  // namespace qs
