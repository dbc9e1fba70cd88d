/*
 * Mirrors the enabled colliders and rigidbodies of the scene into a Bullet world, advances it by
 * fixed steps and brings poses and trigger events back. A step runs the fixed-step callbacks,
 * syncs the scene into Bullet, applies pending forces, simulates, writes poses to the transforms
 * and then delivers trigger events. Sync compares each component with what was last built and
 * rebuilds just what differs, so fields are plain data and registering alone puts nothing into
 * Bullet. Raycast runs the same sync first and therefore sees the scene as it is now. Bullet holds
 * raw pointers to shapes and components, so removal from Bullet must come before they are freed.
 */
#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <limits>
#include <string>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Object.h"
#include "engine/physics/PhysicsInternal.h"

namespace qs {

using namespace detail;

namespace {

// Smallest radius or half extent in world units. MakeShape applies it again after scaling, so an
// object with scale 0 still gets a valid shape.
constexpr float MinExtent = 1e-4f;
// Caps an infinite ray length, so that the end point and the hit distance computed from it stay
// finite.
constexpr float MaxRayDistance = 1e6f;

// The result indexes masks and is used as a shift count, so it must be within range: -1 and 32
// both become layer 0.
int ValidLayer(int layer) { return (layer >= 0 && layer < PhysicsLayerCount) ? layer : 0; }

// Bullet takes mass 0 for an immovable body, so zero, negative and non-finite masses become a tiny
// positive one.
float SafeMass(float m) { return (std::isfinite(m) && m > 1e-4f) ? m : 1e-4f; }

// The absolute value of the dot product is used because q and -q are the same rotation. Poses
// closer than 1e-5 units and about 0.16 degrees count as equal, which absorbs rounding on the way
// through a transform.
bool SamePose(const Vec3& pa, const Quat& qa, const Vec3& pb, const Quat& qb) {
    return glm::length(pa - pb) < 1e-5f && std::abs(glm::dot(qa, qb)) > 1.f - 1e-6f;
}

// Decides whether a body may use its single collider's shape without a compound around it, so the
// tolerance is tight: about 1e-6 units and 0.05 degrees.
bool NearIdentity(const btTransform& t) {
    return t.getOrigin().length2() < 1e-12f && std::abs(t.getRotation().getW()) > 1.f - 1e-7f;
}

// A positive, finite extent; anything else is logged and replaced by the smallest extent.
float Extent(float v, const GameObject& o, const char* what) {
    // Zero, negative values, infinity and NaN all fail this test and reach the warning.
    if (std::isfinite(v) && v > 0) return std::max(v, MinExtent);
    Debug::LogWarning("Collider on '" + o.name + "': " + what + " " + std::to_string(v) +
                      " is not a positive number; using " + std::to_string(MinExtent));
    return MinExtent;
}

// Bakes the object's scale into the dimensions. The absolute value makes a mirrored object, with a
// negative scale, get the same size as an unmirrored one.
std::unique_ptr<btCollisionShape> MakeShape(const ShapeDesc& s, const GameObject& o) {
    const Vec3 k = glm::abs(s.scale);
    switch (s.kind) {
        case ShapeKind::Sphere: {
            // A sphere cannot be stretched, so the largest axis scale wins: radius 0.5 under scale
            // (1, 2, 3) gives 1.5.
            const float r = Extent(s.dims.x, o, "sphere radius") * std::max({k.x, k.y, k.z});
            return std::make_unique<btSphereShape>(std::max(r, MinExtent));
        }
        case ShapeKind::Box: {
            Vec3 half(Extent(s.dims.x, o, "box size x"), Extent(s.dims.y, o, "box size y"),
                      Extent(s.dims.z, o, "box size z"));
            // Bullet takes half extents, hence the 0.5: size 1 under scale 2 gives 1.
            half = glm::max(half * k * 0.5f, Vec3(MinExtent));
            auto box = std::make_unique<btBoxShape>(ToBt(half));
            // Bullet keeps the margin inside the box; a small box needs a smaller one.
            box->setMargin(std::min(0.04f, 0.2f * std::min({half.x, half.y, half.z})));
            return box;
        }
        case ShapeKind::Capsule: {
            // The direction travels as a float inside dims, so the check below also rejects values
            // that are not whole.
            int axis = int(s.dims.z);
            if (axis < 0 || axis > 2 || float(axis) != s.dims.z) {
                Debug::LogWarning("Collider on '" + o.name + "': capsule direction " + std::to_string(s.dims.z) +
                                  " is not 0, 1 or 2; using 1 (y)");
                axis = 1;
            }
            // The radius scales with the larger of the two axes across the capsule; for axis 1
            // these are z and x. The height scales with the capsule's own axis.
            const float across = std::max(k[(axis + 1) % 3], k[(axis + 2) % 3]);
            const float r = std::max(Extent(s.dims.x, o, "capsule radius") * across, MinExtent);
            const float h = Extent(s.dims.y, o, "capsule height") * k[axis];
            // Bullet wants the length between the cap centres, without the caps: height 2 and
            // radius 0.5 leave 1. A height below two radii leaves 0, which is a sphere.
            const float cylinder = std::max(0.f, h - 2 * r);
            if (axis == 0) return std::make_unique<btCapsuleShapeX>(r, cylinder);
            if (axis == 2) return std::make_unique<btCapsuleShapeZ>(r, cylinder);
            return std::make_unique<btCapsuleShape>(r, cylinder);
        }
    }
    return nullptr;
}

// Used as a weight when CompoundInertia shares the mass among children, so an unlisted shape type
// simply counts as volume 1.
float Volume(const btCollisionShape& shape) {
    switch (shape.getShapeType()) {
        case SPHERE_SHAPE_PROXYTYPE: {
            const float r = static_cast<const btSphereShape&>(shape).getRadius();
            return 4.f / 3.f * SIMD_PI * r * r * r;
        }
        case BOX_SHAPE_PROXYTYPE: {
            const btVector3 h = static_cast<const btBoxShape&>(shape).getHalfExtentsWithMargin();
            return 8.f * h.x() * h.y() * h.z();
        }
        case CAPSULE_SHAPE_PROXYTYPE: {
            const auto& c = static_cast<const btCapsuleShape&>(shape);
            const float r = c.getRadius();
            // The cylinder part, twice the half height long, plus the two caps, which together
            // make one full sphere.
            return SIMD_PI * r * r * (2.f * c.getHalfHeight() + 4.f / 3.f * r);
        }
        default: return 1.f;
    }
}

// Inertia of the children about the body's origin, mass shared by volume; the principal axes are taken to be the
// body's axes (off-diagonal terms are dropped).
btVector3 CompoundInertia(const btCompoundShape& compound, float mass) {
    const int n = compound.getNumChildShapes();
    float total = 0;
    for (int i = 0; i < n; ++i) total += Volume(*compound.getChildShape(i));
    btMatrix3x3 sum(0, 0, 0, 0, 0, 0, 0, 0, 0);
    for (int i = 0; i < n; ++i) {
        const btCollisionShape& child = *compound.getChildShape(i);
        // Equal shares are the fallback when the volumes add up to 0, which would otherwise divide
        // by zero. The caller must not pass an empty compound.
        const float m = total > 0 ? mass * Volume(child) / total : mass / float(n);
        btVector3 local;
        child.calculateLocalInertia(m, local);
        const btTransform& t = compound.getChildTransform(i);
        const btMatrix3x3& r = t.getBasis();
        // Turns the child's diagonal inertia from its own axes into the body's axes: R *
        // diag(local) * transpose(R).
        btMatrix3x3 rotated = r.scaled(local) * r.transpose();
        const btVector3 d = t.getOrigin();
        const float d2 = d.length2();
        // Parallel axis theorem, moving the inertia from the child's centre to the body's origin.
        // A mass of 2 at (1, 0, 0) adds 2 * (1 - 1) = 0 about x and 2 * (1 - 0) = 2 about y and z.
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 3; ++b) rotated[a][b] += m * ((a == b ? d2 : 0.f) - d[a] * d[b]);
        sum = sum + rotated;
    }
    return {sum[0][0], sum[1][1], sum[2][2]};
}

}  // namespace

// ---- Impl ------------------------------------------------------------------------------------------------

struct PhysicsWorld::Impl {
    // Which pairs Bullet may consider: layers, and no pairs inside one body or one object, and no pairs of two
    // unmoving solids.
    struct Filter : btOverlapFilterCallback {
        // Replaces Bullet's default group and mask test, which is why that test is repeated first.
        // Bullet asks when a pair of boxes starts to overlap and then keeps the pair, so a change
        // of layer, trigger flag or body takes effect by removing the object and adding it again.
        bool needBroadphaseCollision(btBroadphaseProxy* p0, btBroadphaseProxy* p1) const override {
            if (!(p0->m_collisionFilterGroup & p1->m_collisionFilterMask) ||
                !(p1->m_collisionFilterGroup & p0->m_collisionFilterMask))
                return false;
            auto* o0 = static_cast<const btCollisionObject*>(p0->m_clientObject);
            auto* o1 = static_cast<const btCollisionObject*>(p1->m_clientObject);
            const bool trigger = IsTrigger(o0) || IsTrigger(o1);
            // Triggers are exempt because they are kinematic themselves; without the exemption a
            // trigger would not notice standalone colliders or kinematic bodies.
            if (!trigger && o0->isStaticOrKinematicObject() && o1->isStaticOrKinematicObject()) return false;
            // The route of a trigger is the body above it, so a trigger does not report the solid
            // colliders of its own body.
            Rigidbody* r0 = RouteOf(o0);
            if (r0 && r0 == RouteOf(o1)) return false;
            return ObjectOf(o0) != ObjectOf(o1);
        }
    };

    struct Pair {
        int idA, idB;  // instance ids, idA < idB: a deterministic order for events
        // Raw pointers are enough here because Unregister drops every stored pair that names the
        // collider.
        Collider* a;
        Collider* b;
        bool operator<(const Pair& o) const { return idA != o.idA ? idA < o.idA : idB < o.idB; }
        bool operator==(const Pair& o) const { return idA == o.idA && idB == o.idB; }
    };

    struct Callback {
        int id;
        std::function<void()> fn;
        Ref<GameObject> owner;
        // Tells a callback registered without an owner, which runs in every step, from one whose
        // owner is gone, which is dropped.
        bool hasOwner;
        bool removed = false;
    };

    explicit Impl(PhysicsWorld& owner) : self(owner) {
        std::fill(std::begin(masks), std::end(masks), AllLayers);
        world.getPairCache()->setOverlapFilterCallback(&filter);
        world.setGravity(btVector3(0, 0, 0));  // each body gets its own gravity
    }

    PhysicsWorld& self;
    btDefaultCollisionConfiguration config;
    // The world keeps pointers to the dispatcher, broadphase, solver and configuration, so these
    // must be declared before it: they are then built earlier and destroyed later.
    btCollisionDispatcher dispatcher{&config};
    btDbvtBroadphase broadphase;
    btSequentialImpulseConstraintSolver solver;
    btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
    Filter filter;

    std::vector<Collider*> colliders;  // registered (enabled), in registration order
    std::vector<Rigidbody*> bodies;
    // Holds one enabled body per object, the first registered. A second one on the same object
    // stays in bodies but is not found by FindBody, so it gets no colliders.
    std::unordered_map<const GameObject*, Rigidbody*> bodyByObject;
    std::vector<Pair> pairs;  // overlapping trigger pairs, sorted
    uint32_t masks[PhysicsLayerCount];
    bool masksChanged = false;

    // Callbacks registered during RunCallbacks wait in addedCallbacks, since growing callbacks
    // then could move the function that is being executed.
    std::vector<Callback> callbacks, addedCallbacks;
    bool runningCallbacks = false;
    int nextCallbackId = 1;

    // Weak references, because the receiver of one event may destroy the colliders of a later one.
    struct Event {
        bool enter;
        Ref<Collider> a, b;
    };

    // Scratch, kept to avoid allocating every step.
    std::vector<Collider*> colliderScratch;
    std::vector<Rigidbody*> bodyScratch;
    std::vector<ChildDesc> childScratch;
    std::vector<Pair> pairScratch;
    std::vector<Event> events;
    // The interface pointer may be used just while the reference beside it still resolves; the
    // reference is what notices a destroyed component.
    std::vector<std::pair<Ref<Component>, ITriggerReceiver*>> receivers;

    // ---- object identities ----

    static ColliderState& St(const Collider& c) { return *c.state_; }
    static BodyState& St(const Rigidbody& b) { return *b.state_; }

    // Reads the state Bullet was built with, not the isTrigger field, which may have changed since
    // the last sync. The user index is checked too, because a body without colliders also has no
    // contact response.
    static bool IsTrigger(const btCollisionObject* o) {
        return o->getUserIndex() == ActorCollider && !o->hasContactResponse();
    }
    static Rigidbody* RouteOf(const btCollisionObject* o) {
        if (o->getUserIndex() == ActorBody) return static_cast<Rigidbody*>(o->getUserPointer());
        if (o->getUserIndex() == ActorCollider) return St(*static_cast<Collider*>(o->getUserPointer())).route;
        return nullptr;
    }
    static const GameObject* ObjectOf(const btCollisionObject* o) {
        if (o->getUserIndex() == ActorBody) return &static_cast<Rigidbody*>(o->getUserPointer())->gameObject();
        if (o->getUserIndex() == ActorCollider) return &static_cast<Collider*>(o->getUserPointer())->gameObject();
        return nullptr;
    }
    // The collider behind a Bullet object; child is the compound child index for bodies.
    static Collider* ColliderOf(const btCollisionObject* o, int child) {
        if (o->getUserIndex() == ActorCollider) return static_cast<Collider*>(o->getUserPointer());
        if (o->getUserIndex() == ActorBody) {
            auto& kids = St(*static_cast<Rigidbody*>(o->getUserPointer())).children;
            if (kids.size() == 1) return kids[0];  // also a body using its one collider's shape directly
            if (child >= 0 && child < int(kids.size())) return kids[size_t(child)];
        }
        return nullptr;
    }
    // A disabled collider is unregistered, so this is false for disabled as well as destroyed
    // ones.
    static bool Alive(const Collider& c) {
        return St(c).registered && !c.IsDestroyed() && !c.gameObject().IsDestroyed();
    }

    // ---- registration ----

    void Register(Collider& c) {
        auto& st = St(c);
        if (st.registered) return;
        st.registered = true;
        colliders.push_back(&c);
    }

    // Dropping the stored pairs here is what makes a collider leave without an Exit event. The
    // body holding it is emptied as a whole, because its compound, or the body directly, points at
    // the shape this collider owns; the next sync rebuilds it from the remaining colliders.
    void Unregister(Collider& c) {
        auto& st = St(c);
        if (!st.registered) return;
        st.registered = false;
        std::erase(colliders, &c);
        std::erase_if(pairs, [&c](const Pair& p) { return p.a == &c || p.b == &c; });
        RemoveStandalone(c);
        if (st.compound) ClearCompound(*st.compound);
        st.route = nullptr;
    }

    void Register(Rigidbody& b) {
        auto& s = St(b);
        if (s.registered) return;
        s.registered = true;
        bodies.push_back(&b);
        // The map does not overwrite an existing entry, so the first body registered for an object
        // keeps its colliders.
        auto [it, inserted] = bodyByObject.emplace(&b.gameObject(), &b);
        if (!inserted)
            Debug::LogWarning("GameObject '" + b.gameObject().name +
                              "' has more than one enabled Rigidbody; only the first moves its colliders");
    }

    void Unregister(Rigidbody& b) {
        auto& s = St(b);
        if (!s.registered) return;
        s.registered = false;
        ClearCompound(b);
        RemoveBody(b);
        // Forgetting the pose makes the first sync after a later enable place the body from its
        // transform.
        s.hasPose = false;
        s.ClearPending();
        std::erase(bodies, &b);
        auto it = bodyByObject.find(&b.gameObject());
        // Hands the object over to its next enabled body, if there is one. The bodies are walked
        // in registration order and emplace keeps the first entry, so the oldest one takes over.
        if (it != bodyByObject.end() && it->second == &b) {
            bodyByObject.erase(it);
            for (Rigidbody* other : bodies)
                if (&other->gameObject() == &b.gameObject()) bodyByObject.emplace(&other->gameObject(), other);
        }
        for (Collider* c : colliders) {
            auto& st = St(*c);
            if (st.route == &b) st.route = nullptr;
            if (st.builtRoute == &b) st.builtLayer = -1;  // its pair filter saw this body: add it again
        }
    }

    // ---- Bullet objects ----

    void RemoveStandalone(Collider& c) {
        // The Bullet object is kept after removal, so SyncStandalone can configure it anew and add
        // it back.
        auto& st = St(c);
        if (!st.inWorld) return;
        world.removeRigidBody(st.object.get());
        st.inWorld = false;
    }

    void RemoveBody(Rigidbody& b) {
        auto& s = St(b);
        if (!s.inWorld) return;
        world.removeRigidBody(s.body.get());
        s.inWorld = false;
    }

    // Takes the body out of Bullet and empties its compound; the next sync builds it again.
    void ClearCompound(Rigidbody& b) {
        auto& s = St(b);
        RemoveBody(b);
        // The body may be using a collider's shape directly, and that shape can be freed soon
        // after, so the body is switched to a shape it owns itself.
        s.body->setCollisionShape(s.placeholder.get());
        // Bullet fills the gap of a removed child with the last one; going from the end keeps the
        // remaining indices valid.
        for (int i = s.compound->getNumChildShapes() - 1; i >= 0; --i) s.compound->removeChildShapeByIndex(i);
        for (Collider* c : s.children)
            if (St(*c).compound == &b) St(*c).compound = nullptr;
        s.children.clear();
        s.builtChildren.clear();
        s.built = false;
    }

    // Replacing the shape frees the old one, so the caller must first take it out of Bullet with
    // RemoveStandalone or ClearCompound. An unchanged description returns early, which also keeps
    // MakeShape from logging the same bad size again.
    void BuildShape(Collider& c, const ShapeDesc& desc) {
        auto& st = St(c);
        if (st.hasShape && st.shapeDesc == desc) return;
        st.shape = MakeShape(desc, c.gameObject());
        st.shapeDesc = desc;
        st.hasShape = true;
        // The scaled centre is not rotated yet; users turn it with the object's rotation. Centre
        // (0, 1, 0) under scale 2 gives (0, 2, 0).
        st.offset = desc.center * desc.scale;
    }

    void AddToWorld(btRigidBody& body, int layer, bool touchesNothing) {
        // Layer 3 becomes group bit 8. Group and mask 0 fail the pair filter against everything
        // and also hide the object from rays.
        const int group = touchesNothing ? 0 : int(1u << layer);
        const int mask = touchesNothing ? 0 : int(masks[layer]);
        world.addRigidBody(&body, group, mask);
        // Switches off Bullet's own sleeping, because UpdateSleep decides that here. The forced
        // form is needed, as the ordinary setter refuses to leave the state of a sleeping body.
        body.forceActivationState(DISABLE_DEACTIVATION);
    }

    void WarnLayer(const GameObject& o) const {
        if (o.layer != ValidLayer(o.layer))
            Debug::LogWarning("GameObject '" + o.name + "': layer " + std::to_string(o.layer) +
                              " is outside 0..31; its colliders use layer 0");
    }

    // ---- scene -> Bullet ----

    Rigidbody* FindBody(GameObject& o) const {
        // The walk starts at the object itself and stops at the nearest match. Disabled bodies are
        // not in the map, so they are passed over in favour of one further up.
        for (Transform* t = &o.transform(); t; t = t->parent()) {
            auto it = bodyByObject.find(&t->gameObject());
            if (it != bodyByObject.end()) return it->second;
        }
        return nullptr;
    }

    // Brings Bullet in line with the scene, for both Step and Raycast. The order matters:
    // destroyed components go first, then each collider is assigned to a body, and bodies are
    // synced after all their children have been gathered.
    void Sync() {
        // A destroy request ends the physics life at once; OnDisable follows at the end of the frame.
        colliderScratch = colliders;
        // The walk is over a copy because Unregister erases from the registered list.
        for (Collider* c : colliderScratch)
            if (c->IsDestroyed() || c->gameObject().IsDestroyed()) Unregister(*c);
        bodyScratch = bodies;
        for (Rigidbody* b : bodyScratch)
            if (b->IsDestroyed() || b->gameObject().IsDestroyed()) Unregister(*b);

        // Bullet has already stored its verdict on overlapping pairs, so new masks count just for
        // objects added afresh. Emptying the bodies and spoiling the built layer forces that for
        // everything.
        if (masksChanged) {
            masksChanged = false;
            for (Rigidbody* b : bodies) ClearCompound(*b);
            for (Collider* c : colliders) St(*c).builtLayer = -1;
        }

        // Which body each collider belongs to now.
        for (Rigidbody* b : bodies) St(*b).nextChildren.clear();
        for (Collider* c : colliders) {
            auto& st = St(*c);
            st.route = FindBody(c->gameObject());
            // A trigger keeps its route, for events and filtering, but does not join the compound;
            // it stays an object of its own.
            Rigidbody* owner = c->isTrigger ? nullptr : st.route;
            // The collider has moved to another body, lost its body or become a trigger. Its old
            // body is emptied now, before the shape can be used elsewhere, and is rebuilt below if
            // still registered.
            if (st.compound && st.compound != owner) ClearCompound(*st.compound);
            if (owner) {
                RemoveStandalone(*c);
                St(*owner).nextChildren.push_back(c);
            }
        }
        for (Rigidbody* b : bodies) SyncBody(*b);
        for (Collider* c : colliders)
            if (c->isTrigger || !St(*c).route) SyncStandalone(*c);
    }

    void SyncStandalone(Collider& c) {
        auto& st = St(c);
        const Transform& t = c.transform();
        const Vec3 p = t.position();
        const Quat q = t.rotation();
        // A NaN handed to Bullet would spread through its bounds and contacts, so the last good
        // pose is kept. The warning comes once and is armed again when the pose is finite.
        if (!Finite(p) || !Finite(q)) {
            if (!st.warnedPose)
                Debug::LogWarning("Collider on '" + c.gameObject().name + "': its pose is not finite; it stays put");
            st.warnedPose = true;
            return;
        }
        st.warnedPose = false;
        const ShapeDesc desc = c.Describe();
        const int layer = ValidLayer(c.gameObject().layer);
        const bool same = st.inWorld && st.hasShape && st.shapeDesc == desc && st.builtLayer == layer &&
                          st.builtTrigger == c.isTrigger && st.builtRoute == st.route &&
                          st.builtFriction == c.friction && st.builtBounciness == c.bounciness;
        // Moving just the world transform leaves Bullet's previous transform behind. Bullet
        // derives a kinematic object's velocity from the difference, so a moving platform can push
        // and carry what touches it.
        if (same) {
            st.object->setWorldTransform(btTransform(ToBt(q), ToBt(p + q * st.offset)));
            return;
        }
        RemoveStandalone(c);
        BuildShape(c, desc);
        WarnLayer(c.gameObject());
        if (!st.object) {
            // Mass 0 and no motion state: the object is moved by the sync and not by forces.
            btRigidBody::btRigidBodyConstructionInfo info(0.f, nullptr, st.shape.get());
            st.object = std::make_unique<btRigidBody>(info);
            st.object->setUserIndex(ActorCollider);
            st.object->setUserPointer(&c);
        } else {
            st.object->setCollisionShape(st.shape.get());
        }
        // Without contact response Bullet still finds the contacts that trigger events are made
        // from, but they push nothing.
        st.object->setCollisionFlags(btCollisionObject::CF_KINEMATIC_OBJECT |
                                     (c.isTrigger ? btCollisionObject::CF_NO_CONTACT_RESPONSE : 0));
        st.object->setFriction(c.friction);
        st.object->setRestitution(c.bounciness);
        const btTransform placed(ToBt(q), ToBt(p + q * st.offset));
        st.object->setWorldTransform(placed);
        // Both transforms are set, so an object just placed or rebuilt does not appear to have
        // raced there from its former pose.
        st.object->setInterpolationWorldTransform(placed);
        st.object->setLinearVelocity(btVector3(0, 0, 0));
        st.object->setAngularVelocity(btVector3(0, 0, 0));
        AddToWorld(*st.object, layer, false);
        st.inWorld = true;
        st.builtLayer = layer;
        st.builtTrigger = c.isTrigger;
        st.builtRoute = st.route;
        st.builtFriction = c.friction;
        st.builtBounciness = c.bounciness;
    }

    void SyncBody(Rigidbody& b) {
        auto& s = St(b);
        const Transform& t = b.transform();
        const Vec3 bp = t.position();
        const Quat bq = t.rotation();
        if (!Finite(bp) || !Finite(bq)) {
            if (!s.warnedPose)
                Debug::LogWarning("Rigidbody on '" + b.gameObject().name + "': its pose is not finite; it stays put");
            s.warnedPose = true;
            return;
        }
        s.warnedPose = false;

        // The conjugate is the inverse of a unit rotation. With the body turned 90 degrees about
        // z, a child 2 units above it in world y gets the local position (2, 0, 0). Scale does not
        // enter here, since it is baked into the child's shape.
        const Quat inv = glm::conjugate(bq);
        childScratch.clear();
        for (Collider* c : s.nextChildren) {
            const Transform& ct = c->transform();
            childScratch.push_back({c, c->Describe(), inv * (ct.position() - bp), inv * ct.rotation()});
        }
        bool same = s.built && s.children == s.nextChildren && s.builtMass == b.mass &&
                    s.builtKinematic == b.isKinematic && s.builtLayer == ValidLayer(b.gameObject().layer);
        // Reading builtChildren by the same index is valid because same is true just when the
        // built and gathered lists are equal, and builtChildren was filled alongside the former.
        for (size_t i = 0; same && i < childScratch.size(); ++i) {
            const ChildDesc& now = childScratch[i];
            const ChildDesc& was = s.builtChildren[i];
            const auto& cs = St(*now.collider);
            same = now.shape == was.shape && SamePose(now.position, now.rotation, was.position, was.rotation) &&
                   cs.builtFriction == now.collider->friction && cs.builtBounciness == now.collider->bounciness;
        }
        if (!same) RebuildBody(b);

        // Pose.
        btRigidBody& body = *s.body;
        if (b.isKinematic) {
            const Vec3 p = s.hasMovePosition ? s.movePosition : bp;
            const Quat q = s.hasMoveRotation ? s.moveRotation : bq;
            body.setWorldTransform(btTransform(ToBt(q), ToBt(p)));
            // After a rebuild the jump must not turn into a velocity. Otherwise the previous
            // transform stays, so that Bullet derives the velocity of the move as for a standalone
            // collider.
            if (!same) body.setInterpolationWorldTransform(body.getWorldTransform());
        } else {
            Vec3 p = bp;
            Quat q = bq;
            // If the transform still holds what WriteBack left there, Bullet's own pose stays
            // untouched. Overwriting it each step would feed rounding back into the simulation and
            // keep the body from sleeping.
            bool teleport = !s.hasPose || !SamePose(bp, bq, s.posePosition, s.poseRotation) || !same;
            if (s.hasMovePosition || s.hasMoveRotation) {
                // A move of position alone keeps the simulated rotation, and a move of rotation
                // alone the simulated position.
                p = s.hasMovePosition ? s.movePosition : FromBt(body.getWorldTransform().getOrigin());
                q = s.hasMoveRotation ? s.moveRotation : FromBt(body.getWorldTransform().getRotation());
                teleport = true;
            }
            if (teleport) {
                s.wake = true;
                const btTransform placed(ToBt(q), ToBt(p));
                body.setWorldTransform(placed);
                body.setInterpolationWorldTransform(placed);
                // The world-space inertia depends on the rotation just set, and ApplyPending uses
                // it to turn torques into spin before Bullet steps.
                body.updateInertiaTensor();
            }
            s.hasPose = true;
            s.posePosition = bp;
            s.poseRotation = bq;
        }
    }

    // Expects childScratch to hold this body's children, as SyncBody has just filled it. The
    // velocity of a dynamic body survives the rebuild, since nothing here resets it.
    void RebuildBody(Rigidbody& b) {
        auto& s = St(b);
        ClearCompound(b);
        for (const ChildDesc& cs : childScratch) {
            Collider& c = *cs.collider;
            auto& st = St(c);
            BuildShape(c, cs.shape);
            // Places the shape at the collider's centre: the object's pose relative to the body,
            // plus the scaled offset turned into the body's frame.
            const btTransform local(ToBt(cs.rotation), ToBt(cs.position + cs.rotation * st.offset));
            s.compound->addChildShape(local, st.shape.get());
            st.compound = &b;
            st.builtFriction = c.friction;
            st.builtBounciness = c.bounciness;
        }
        s.children = s.nextChildren;
        s.builtChildren = childScratch;

        btRigidBody& body = *s.body;
        const bool empty = s.children.empty();
        const float mass = SafeMass(b.mass);
        // Comparing with the mass last built avoids repeats: mass 0 warns when first built, but
        // not again when just a child changes.
        if (mass != b.mass && s.builtMass != b.mass)
            Debug::LogWarning("Rigidbody on '" + b.gameObject().name + "': mass " + std::to_string(b.mass) +
                              " is not a positive number; using " + std::to_string(mass));
        // One collider at the body's origin is used as it is: Bullet sweeps only convex shapes for continuous
        // collision, and a compound is not one.
        const bool direct = s.children.size() == 1 && NearIdentity(s.compound->getChildTransform(0));
        btCollisionShape* shape = empty    ? static_cast<btCollisionShape*>(s.placeholder.get())
                                  : direct ? St(*s.children[0]).shape.get()
                                           : static_cast<btCollisionShape*>(s.compound.get());
        body.setCollisionShape(shape);
        // For the ball, 2/5 * mass * radius squared with radius 0.5 gives 0.1 * mass. Some inertia
        // is needed so that a body without colliders can still be turned by torques.
        const btVector3 inertia = empty ? btVector3(0.1f, 0.1f, 0.1f) * mass  // a solid ball of radius 0.5
                                        : CompoundInertia(*s.compound, mass);
        int flags = body.getCollisionFlags() &
                    ~(btCollisionObject::CF_KINEMATIC_OBJECT | btCollisionObject::CF_NO_CONTACT_RESPONSE);
        if (b.isKinematic) flags |= btCollisionObject::CF_KINEMATIC_OBJECT;
        if (empty) flags |= btCollisionObject::CF_NO_CONTACT_RESPONSE;
        body.setCollisionFlags(flags);
        // Without this flag Bullet would replace the body's gravity with the world's zero gravity
        // when the body is added.
        body.setFlags(BT_DISABLE_WORLD_GRAVITY);
        // setMassProps also sets Bullet's static flag for mass 0 and clears it for any other, so
        // it comes after the collision flags; a body switched from kinematic to dynamic becomes
        // movable here.
        if (b.isKinematic)
            body.setMassProps(0.f, btVector3(0, 0, 0));
        else
            body.setMassProps(mass, inertia);
        // Bullet's damping stays off because ApplyPending applies drag itself.
        body.setDamping(0.f, 0.f);
        body.setUserIndex(ActorBody);
        body.setUserPointer(&b);
        if (!empty) {
            // A Bullet body has a single friction and bounciness, so the first child's values
            // count for the whole body.
            Collider& first = *s.children.front();
            body.setFriction(first.friction);
            body.setRestitution(first.bounciness);
            // Continuous collision for fast small bodies (a coin hitting the floor).
            btVector3 lo, hi;
            shape->getAabb(btTransform::getIdentity(), lo, hi);
            const btVector3 ext = hi - lo;
            // Half the thinnest side: a coin 0.1 thick gives about 0.05, so moving further than
            // that within one step makes Bullet sweep a sphere of radius 0.045 along the path.
            const float r = 0.5f * std::min({ext.x(), ext.y(), ext.z()});
            body.setCcdMotionThreshold(r);
            body.setCcdSweptSphereRadius(0.9f * r);
        }
        body.updateInertiaTensor();
        WarnLayer(b.gameObject());
        const int layer = ValidLayer(b.gameObject().layer);
        AddToWorld(body, layer, empty);
        s.inWorld = true;
        s.asleep = false;  // added to the world awake
        s.restTime = 0;
        s.built = true;
        s.builtMass = b.mass;
        s.builtKinematic = b.isKinematic;
        s.builtLayer = layer;
        // A body that was dynamic until now may still carry speed, which would act on whatever
        // touches it.
        if (b.isKinematic) {
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
        }
    }

    // ---- step ----

    void RunCallbacks() {
        runningCallbacks = true;
        // While runningCallbacks is set the list neither grows nor shrinks: additions wait
        // elsewhere and removals just set a flag. That keeps the index and the reference valid
        // across the call.
        for (size_t i = 0; i < callbacks.size(); ++i) {
            Callback& cb = callbacks[i];
            if (cb.removed) continue;
            if (cb.hasOwner) {
                GameObject* o = cb.owner.get();
                if (!o || o->IsDestroyed()) {
                    cb.removed = true;
                    continue;
                }
                // An inactive owner pauses its callback; it resumes when the object is active
                // again.
                if (!o->activeInHierarchy()) continue;
            }
            cb.fn();
        }
        runningCallbacks = false;
        std::erase_if(callbacks, [](const Callback& c) { return c.removed; });
        // Callbacks added during this run first execute in the next step. One that was added and
        // removed within the same run is dropped here.
        for (auto& cb : addedCallbacks)
            if (!cb.removed) callbacks.push_back(std::move(cb));
        addedCallbacks.clear();
    }

    static void ClampAngular(Rigidbody& b) {
        // An infinite or NaN limit means no limit.
        if (!std::isfinite(b.maxAngularVelocity)) return;
        btRigidBody& body = *St(b).body;
        const float cap = std::max(0.f, b.maxAngularVelocity);
        const btVector3 w = body.getAngularVelocity();
        const float len = w.length();
        // Keeps the axis and shortens the vector: a spin of 14 with a limit of 7 is scaled by 0.5.
        if (len > cap) body.setAngularVelocity(len > 0 ? w * (cap / len) : btVector3(0, 0, 0));
    }

    void ApplyPending(Rigidbody& b, float dt) {
        auto& s = St(b);
        btRigidBody& body = *s.body;
        // Velocity changes count in full, accelerations for the length of the step: 10 over 0.02 s
        // adds 0.2. Likewise for spin, where torques first pass through the inverse inertia while
        // deltaW and angularAccel ignore it.
        btVector3 v = body.getLinearVelocity() + ToBt(s.deltaV + s.accel * dt);
        btVector3 w = body.getAngularVelocity() + ToBt(s.deltaW + s.angularAccel * dt) +
                      body.getInvInertiaTensorWorld() * ToBt(s.torqueImpulse + s.torqueForce * dt);
        // Dividing instead of subtracting means that even a huge drag cannot reverse the motion:
        // drag 1 at 0.02 s multiplies by about 0.98. Negative or non-finite drag counts as 0.
        v *= 1.f / (1.f + dt * std::max(0.f, std::isfinite(b.drag) ? b.drag : 0.f));
        w *= 1.f / (1.f + dt * std::max(0.f, std::isfinite(b.angularDrag) ? b.angularDrag : 0.f));
        body.setLinearVelocity(v);
        body.setAngularVelocity(w);
        ClampAngular(b);
        // Set anew in each step, so changes of gravity, mass or useGravity take effect. Bullet
        // adds it during the simulation, after the drag above.
        body.setGravity(b.useGravity ? ToBt(self.gravity_) : btVector3(0, 0, 0));
        s.ClearPending();
    }

    void WriteBack(Rigidbody& b) {
        auto& s = St(b);
        btRigidBody& body = *s.body;
        Vec3 p = FromBt(body.getWorldTransform().getOrigin());
        Quat q = FromBt(body.getWorldTransform().getRotation());
        // Falls back to the last recorded pose, so NaN does not reach the transform or the next
        // step.
        if (!Finite(p) || !Finite(q)) {
            Debug::LogError("Rigidbody on '" + b.gameObject().name + "': the simulation diverged; the body is stopped");
            body.setLinearVelocity(btVector3(0, 0, 0));
            body.setAngularVelocity(btVector3(0, 0, 0));
            p = s.posePosition;
            q = s.poseRotation;
            const btTransform placed(ToBt(q), ToBt(p));
            body.setWorldTransform(placed);
            body.setInterpolationWorldTransform(placed);
        }
        Transform& t = b.transform();
        t.SetPositionAndRotation(p, q);
        s.hasPose = true;
        // The pose is read back instead of storing p and q, because the trip through a parent's
        // transform can change the last digits, and the next sync compares against what the
        // transform reports.
        s.posePosition = t.position();
        s.poseRotation = t.rotation();
    }

    // ---- sleep ----

    static void Wake(Rigidbody& b) {
        auto& s = St(b);
        s.wake = false;
        s.restTime = 0;
        if (!s.asleep) return;
        s.asleep = false;
        s.body->forceActivationState(DISABLE_DEACTIVATION);
    }

    // After a step: a body slow for long enough falls asleep (Bullet stops moving it but still solves its
    // contacts); a sleeping body that its contacts gave speed wakes.
    static void UpdateSleep(Rigidbody& b, float dt) {
        auto& s = St(b);
        btRigidBody& body = *s.body;
        // With both thresholds at 0 or below the body does not sleep. If just one is, the test
        // below cannot pass either, since a speed is not below 0.
        if (b.sleepVelocity <= 0 && b.sleepAngularVelocity <= 0) {
            Wake(b);
            return;
        }
        const float v = body.getLinearVelocity().length(), w = body.getAngularVelocity().length();
        const bool slow = v < b.sleepVelocity && w < b.sleepAngularVelocity;
        if (s.asleep) {
            if (slow) {
                // Clearing the small speeds left by contacts in each step keeps them from adding
                // up and waking the body.
                body.setLinearVelocity(btVector3(0, 0, 0));
                body.setAngularVelocity(btVector3(0, 0, 0));
            } else {
                Wake(b);
            }
            return;
        }
        // A single step above a threshold starts the count over, so the body must be slow for the
        // whole delay without a break.
        s.restTime = slow ? s.restTime + dt : 0.f;
        if (s.restTime < Rigidbody::SleepDelay) return;
        s.asleep = true;
        body.setLinearVelocity(btVector3(0, 0, 0));
        body.setAngularVelocity(btVector3(0, 0, 0));
        body.forceActivationState(DISABLE_SIMULATION);
    }

    void Step(float dt) {
        // Comes before the sync, so forces, moves and new objects from the callbacks already count
        // in this step.
        RunCallbacks();
        Sync();
        for (Rigidbody* b : bodies) {
            auto& s = St(*b);
            // Waking comes before the pending forces, which a sleeping body would lose. The sync
            // may itself have asked for it after a teleport.
            if (s.wake) Wake(*b);
            if (s.inWorld && !b->isKinematic && !s.asleep)
                ApplyPending(*b, dt);
            else
                s.ClearPending();  // a sleeping body is not pushed by continuous forces, nor do they pile up
        }
        // With 0 as the maximum of substeps Bullet takes exactly one step of length dt, without
        // interpolation or time carried over.
        world.stepSimulation(dt, 0, dt);
        for (Rigidbody* b : bodies) {
            auto& s = St(*b);
            if (s.inWorld) {
                if (!b->isKinematic) {
                    ClampAngular(*b);
                    WriteBack(*b);
                    UpdateSleep(*b, dt);
                } else if (s.hasMovePosition || s.hasMoveRotation) {
                    WriteBack(*b);
                }
            }
            // Cleared for every body, so a requested move lasts for one step even when the body
            // could not use it.
            s.hasMovePosition = s.hasMoveRotation = false;
        }
        // Runs after all poses are written, so receivers see where everything ended up.
        DeliverTriggers();
    }

    // ---- triggers ----

    void CollectPairs(std::vector<Pair>& out) {
        out.clear();
        const int n = dispatcher.getNumManifolds();
        for (int i = 0; i < n; ++i) {
            const btPersistentManifold* m = dispatcher.getManifoldByIndexInternal(i);
            const btCollisionObject* o0 = m->getBody0();
            const btCollisionObject* o1 = m->getBody1();
            if (!IsTrigger(o0) && !IsTrigger(o1)) continue;
            for (int k = 0; k < m->getNumContacts(); ++k) {
                const btManifoldPoint& pt = m->getContactPoint(k);
                // Bullet also keeps points that are close but not yet touching, with a positive
                // distance; those are no overlap.
                if (pt.getDistance() >= 0) continue;
                Collider* a = ColliderOf(o0, pt.m_index0);
                Collider* b = ColliderOf(o1, pt.m_index1);
                if (!a || !b || a == b) break;
                // The smaller id goes first, so a pair compares equal whichever side Bullet lists
                // first.
                if (a->instanceId() > b->instanceId()) std::swap(a, b);
                out.push_back({a->instanceId(), b->instanceId(), a, b});
                break;  // one manifold is one pair of colliders
            }
        }
        std::sort(out.begin(), out.end());
        // The sort brings duplicates together for removal and is what the binary searches in
        // DeliverTriggers rely on.
        out.erase(std::unique(out.begin(), out.end()), out.end());
    }

    // Compares this step's overlaps with the stored ones: a pair found just in the old list is an
    // Exit, just in the new list an Enter. Exits are queued first.
    void DeliverTriggers() {
        CollectPairs(pairScratch);
        events.clear();
        for (const Pair& p : pairs)
            if (!std::binary_search(pairScratch.begin(), pairScratch.end(), p))
                events.push_back({false, RefOf(p.a), RefOf(p.b)});
        for (const Pair& p : pairScratch)
            if (!std::binary_search(pairs.begin(), pairs.end(), p)) events.push_back({true, RefOf(p.a), RefOf(p.b)});
        // The new list is stored before any receiver runs, so a collider disabled by a receiver is
        // removed from the list the next step will compare with.
        pairs.swap(pairScratch);
        for (const Event& e : events) {
            Collider* a = e.a.get();
            Collider* b = e.b.get();
            if (!a || !b) continue;
            // The trigger's side hears first.
            if (!a->isTrigger && b->isTrigger) std::swap(a, b);
            Deliver(e.enter, *a, *b);
            Deliver(e.enter, *b, *a);
        }
    }

    // Calls the receivers on self's object (and on its body's object) about other.
    void Deliver(bool enter, Collider& self, Collider& other) {
        GameObject* targets[2] = {&self.gameObject(), nullptr};
        // The body's object is added just when it differs from the collider's own, so a receiver
        // is not called twice for one event.
        if (Rigidbody* r = St(self).route; r && &r->gameObject() != targets[0]) targets[1] = &r->gameObject();
        for (GameObject* target : targets) {
            if (!target) continue;
            receivers.clear();  // delivery does not nest: receivers cannot run a step
            // Receivers are gathered before the first call, since a call may add or remove
            // components on the object being walked.
            for (auto& comp : target->components())
                if (auto* r = dynamic_cast<ITriggerReceiver*>(comp.get())) receivers.emplace_back(comp, r);
            for (auto& [comp, receiver] : receivers) {
                // Checked before each call, because the previous receiver may have disabled or
                // destroyed either collider; the rest of the delivery is then dropped.
                if (!Alive(self) || !Alive(other)) return;
                Component* c = comp.get();
                if (!c || !c->IsActiveAndEnabled() || c->gameObject().IsDestroyed()) continue;
                if (enter)
                    receiver->OnTriggerEnter(other);
                else
                    receiver->OnTriggerExit(other);
            }
        }
    }

    // ---- queries ----

    struct RayCallback : btCollisionWorld::ClosestRayResultCallback {
        RayCallback(const btVector3& from, const btVector3& to, uint32_t mask, bool triggers)
            : ClosestRayResultCallback(from, to), layerMask(mask), hitTriggers(triggers) {}
        bool needsCollision(btBroadphaseProxy* proxy) const override {
            // Just the target's layer counts, not its collision mask, so ignored layer pairs do
            // not affect rays.
            if (!(uint32_t(proxy->m_collisionFilterGroup) & layerMask)) return false;
            return hitTriggers || !IsTrigger(static_cast<const btCollisionObject*>(proxy->m_clientObject));
        }
        btScalar addSingleResult(btCollisionWorld::LocalRayResult& r, bool normalInWorldSpace) override {
            // For a compound Bullet passes the child's index here; other shapes give -1. Bullet
            // reports a hit just when it is nearer than the last, so the final value belongs to
            // the closest one.
            child = r.m_localShapeInfo ? r.m_localShapeInfo->m_triangleIndex : -1;
            return ClosestRayResultCallback::addSingleResult(r, normalInWorldSpace);
        }
        uint32_t layerMask;
        bool hitTriggers;
        int child = -1;
    };

    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, uint32_t mask,
                 bool triggers) {
        // On false, here or further down, hit is left as it was.
        if (!Finite(origin) || !Finite(direction) || glm::length(direction) < 1e-8f || std::isnan(maxDistance) ||
            maxDistance <= 0)
            return false;
        Sync();
        // The sync moves objects without refreshing their bounds, and the ray test finds
        // candidates by those bounds.
        world.updateAabbs();
        const float dist = std::min(maxDistance, MaxRayDistance);
        const Vec3 d = glm::normalize(direction);
        const btVector3 from = ToBt(origin), to = ToBt(origin + d * dist);
        RayCallback cb(from, to, mask, triggers);
        world.rayTest(from, to, cb);
        if (!cb.hasHit()) return false;
        Collider* c = ColliderOf(cb.m_collisionObject, cb.child);
        if (!c) return false;
        hit.collider = c;
        // The route is used, so a trigger under a body reports that body although it is not part
        // of its compound.
        hit.rigidbody = St(*c).route;
        hit.point = FromBt(cb.m_hitPointWorld);
        const btVector3 n = cb.m_hitNormalWorld;
        hit.normal = n.length2() > 0 ? FromBt(n.normalized()) : -d;
        // The fraction is relative to the capped length: 0.25 of a ray of 20 is 5.
        hit.distance = cb.m_closestHitFraction * dist;
        return true;
    }
};

// ---- PhysicsWorld ----------------------------------------------------------------------------------------

PhysicsWorld::PhysicsWorld(Engine& engine) : engine_(engine), impl_(std::make_unique<Impl>(*this)) {
    hookId_ = engine_.AddHook(Phase::FixedStep, 0, [this] { Step(engine_.time().fixedDeltaTime); });
}

PhysicsWorld::~PhysicsWorld() {
    // The hook's function captures this world, so it goes first.
    engine_.RemoveHook(hookId_);
    // Normally the scene is gone by now; anything still registered lets go of this world.
    for (Collider* c : std::vector<Collider*>(impl_->colliders)) {
        impl_->Unregister(*c);
        c->world_ = nullptr;
    }
    for (Rigidbody* b : std::vector<Rigidbody*>(impl_->bodies)) {
        impl_->Unregister(*b);
        b->world_ = nullptr;
    }
}

void PhysicsWorld::Register(Collider& c) { impl_->Register(c); }
void PhysicsWorld::Unregister(Collider& c) { impl_->Unregister(c); }
void PhysicsWorld::Register(Rigidbody& b) { impl_->Register(b); }
void PhysicsWorld::Unregister(Rigidbody& b) { impl_->Unregister(b); }

void PhysicsWorld::SetGravity(const Vec3& g) {
    // A single NaN would reach every body that uses gravity, so the old value is kept.
    if (!Finite(g)) {
        Debug::LogWarning("Physics: a non-finite gravity is ignored");
        return;
    }
    gravity_ = g;
}

void PhysicsWorld::IgnoreLayerCollision(int a, int b, bool ignore) {
    if (a < 0 || a >= PhysicsLayerCount || b < 0 || b >= PhysicsLayerCount) {
        Debug::LogWarning("Physics.IgnoreLayerCollision: layers " + std::to_string(a) + " and " + std::to_string(b) +
                          " must be within 0..31");
        return;
    }
    // Setting the current value again returns here and spares the rebuild of every body.
    if (GetIgnoreLayerCollision(a, b) == ignore) return;
    // The pair filter needs agreement from both sides, so the table is kept symmetric: ignoring 3
    // and 5 clears bit 5 of masks[3] and bit 3 of masks[5].
    auto set = [&](int x, int y) {
        if (ignore)
            impl_->masks[x] &= ~(1u << y);
        else
            impl_->masks[x] |= 1u << y;
    };
    set(a, b);
    set(b, a);
    impl_->masksChanged = true;
}

bool PhysicsWorld::GetIgnoreLayerCollision(int a, int b) const {
    if (a < 0 || a >= PhysicsLayerCount || b < 0 || b >= PhysicsLayerCount) return false;
    return !(impl_->masks[a] & (1u << b));
}

// An empty function still gets an id of its own but is not stored; removing that id later does
// nothing.
int PhysicsWorld::OnFixedStep(std::function<void()> fn, GameObject* owner) {
    const int id = impl_->nextCallbackId++;
    if (!fn) return id;
    Impl::Callback cb{id, std::move(fn), owner ? RefOf(owner) : Ref<GameObject>{}, owner != nullptr};
    (impl_->runningCallbacks ? impl_->addedCallbacks : impl_->callbacks).push_back(std::move(cb));
    return id;
}

void PhysicsWorld::RemoveFixedStep(int id) {
    for (auto& cb : impl_->addedCallbacks)
        if (cb.id == id) cb.removed = true;
    for (auto& cb : impl_->callbacks)
        if (cb.id == id) cb.removed = true;
    // During a run the entries are just marked, and RunCallbacks erases them afterwards; erasing
    // here could destroy the function that is calling.
    if (!impl_->runningCallbacks) std::erase_if(impl_->callbacks, [](const Impl::Callback& c) { return c.removed; });
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           uint32_t layerMask, bool hitTriggers) {
    return impl_->Raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

void PhysicsWorld::Step(float dt) {
    // Written as a negation so that NaN is refused along with zero and negative values.
    if (!(dt > 0) || !std::isfinite(dt)) return;
    // Callbacks and trigger receivers run inside a step. A nested one would overwrite the scratch
    // lists that the outer step is still walking.
    if (stepping_) {
        Debug::LogError("Physics: a step was asked for from inside a step; ignored");
        return;
    }
    stepping_ = true;
    ++stepCount_;
    impl_->Step(dt);
    stepping_ = false;
}

// ---- Physics ---------------------------------------------------------------------------------------------

PhysicsWorld& Physics::world() { return Engine::Current().Service<PhysicsWorld>(); }
Vec3 Physics::gravity() { return world().gravity(); }
void Physics::SetGravity(const Vec3& g) { world().SetGravity(g); }
void Physics::IgnoreLayerCollision(int a, int b, bool ignore) { world().IgnoreLayerCollision(a, b, ignore); }
bool Physics::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit, uint32_t layerMask,
                      bool hitTriggers) {
    return world().Raycast(origin, direction, maxDistance, hit, layerMask, hitTriggers);
}

}  // namespace qs
