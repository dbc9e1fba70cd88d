#pragma once
// Bullet-side state of colliders and bodies; included by this module's sources only.
#include <btBulletDynamicsCommon.h>

#include <cmath>
#include <memory>
#include <vector>

#include "engine/core/Math.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Rigidbody.h"

namespace qs::detail {

inline btVector3 ToBt(const Vec3& v) { return {v.x, v.y, v.z}; }
inline Vec3 FromBt(const btVector3& v) { return {v.x(), v.y(), v.z()}; }
inline btQuaternion ToBt(const Quat& q) { return {q.x, q.y, q.z, q.w}; }
inline Quat FromBt(const btQuaternion& q) { return Quat(q.w(), q.x(), q.y(), q.z()); }
inline bool Finite(const Vec3& v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
inline bool Finite(const Quat& q) {
    return std::isfinite(q.w) && std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z);
}

enum class ShapeKind : uint8_t { Sphere, Box, Capsule };

// What a collider's Bullet shape is built from; any change rebuilds it.
struct ShapeDesc {
    ShapeKind kind = ShapeKind::Sphere;
    Vec3 dims{0};  // sphere: radius in x; box: size; capsule: radius, height, direction
    Vec3 center{0};
    Vec3 scale{1};  // the object's lossy scale, baked into the shape
    bool operator==(const ShapeDesc&) const = default;
};

// btCollisionObject user index: what the user pointer is.
enum ActorKind : int { ActorNone = 0, ActorCollider = 1, ActorBody = 2 };

struct ColliderState {
    std::unique_ptr<btCollisionShape> shape;
    ShapeDesc shapeDesc;
    bool hasShape = false;
    Vec3 offset{0};  // centre in world units, in the object's rotated frame

    // A standalone collider (trigger, or no body above it) is its own kinematic object.
    std::unique_ptr<btRigidBody> object;
    bool inWorld = false;
    int builtLayer = -1;
    bool builtTrigger = false;
    Rigidbody* builtRoute = nullptr;
    float builtFriction = -1, builtBounciness = -1;

    bool registered = false;
    bool warnedPose = false;
    Rigidbody* route = nullptr;     // nearest enabled body above (events are routed to its object too)
    Rigidbody* compound = nullptr;  // the body whose compound holds this collider
};

// One compound child as built: which collider, its shape and its pose relative to the body.
struct ChildDesc {
    Collider* collider = nullptr;
    ShapeDesc shape;
    Vec3 position{0};
    Quat rotation{1, 0, 0, 0};
};

struct BodyState {
    std::unique_ptr<btCompoundShape> compound;
    std::unique_ptr<btSphereShape> placeholder;  // the shape of a body without colliders, which touches nothing
    std::unique_ptr<btRigidBody> body;
    std::vector<Collider*> children;  // compound children, in child-index order (empty: the placeholder)
    std::vector<ChildDesc> builtChildren;
    bool built = false;
    float builtMass = -1;
    bool builtKinematic = false;
    int builtLayer = -1;
    bool inWorld = false;
    bool registered = false;
    bool warnedPose = false;

    std::vector<Collider*> nextChildren;  // gathered while the scene is synced

    // Added between steps, applied at the next one.
    Vec3 deltaV{0}, accel{0};
    Vec3 torqueImpulse{0}, torqueForce{0}, deltaW{0}, angularAccel{0};
    bool hasMovePosition = false, hasMoveRotation = false;
    bool wake = false;  // asked to wake before the next step

    bool asleep = false;
    float restTime = 0;  // seconds spent below the sleep thresholds
    Vec3 movePosition{0};
    Quat moveRotation{1, 0, 0, 0};

    // The transform pose written after the last step (or taken at the last sync); a different pose at the
    // next sync means game code moved the object.
    bool hasPose = false;
    Vec3 posePosition{0};
    Quat poseRotation{1, 0, 0, 0};

    BodyState();
    void ClearPending();
};

}  // namespace qs::detail
