#pragma once
// The per-engine physics world on Bullet, created on first use by engine.Service<PhysicsWorld>().
//   One fixed step (Phase::FixedStep, every 0.02 s of game time, none while timeScale is 0):
//   fixed-step callbacks -> the scene's colliders, bodies and transforms are brought into Bullet -> forces
//   -> Bullet steps -> dynamic bodies write their poses back -> trigger exits, then enters, are delivered.
#include <cstdint>
#include <functional>
#include <memory>

#include "engine/core/Engine.h"
#include "engine/core/Math.h"

namespace qs {

class Collider;
class GameObject;
class Rigidbody;

inline constexpr int PhysicsLayerCount = 32;
inline constexpr uint32_t AllLayers = 0xffffffffu;

struct RaycastHit {
    Collider* collider = nullptr;
    Rigidbody* rigidbody = nullptr;  // the body the collider belongs to, if any
    Vec3 point{0};
    Vec3 normal{0};
    float distance = 0;
};

class PhysicsWorld : public EngineService {
public:
    explicit PhysicsWorld(Engine& engine);
    ~PhysicsWorld() override;
    PhysicsWorld(const PhysicsWorld&) = delete;
    PhysicsWorld& operator=(const PhysicsWorld&) = delete;

    Vec3 gravity() const { return gravity_; }
    void SetGravity(const Vec3& g);

    // Layers are GameObject::layer (0..31); every pair of layers collides until told otherwise. Applies to
    // solid contacts and trigger events alike.
    void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    bool GetIgnoreLayerCollision(int layerA, int layerB) const;

    // Runs fn at the start of every fixed step, before the simulation (the place for per-step forces). With an
    // owner, fn is skipped while the owner is inactive and dropped once the owner's destroy is requested.
    // Callbacks added during a step start with the next one.
    int OnFixedStep(std::function<void()> fn, GameObject* owner = nullptr);
    void RemoveFixedStep(int id);

    // The closest collider along the ray within maxDistance (colliders of the masked layers; triggers unless
    // hitTriggers is false). The scene's current poses are used. A ray starting inside a collider ignores it.
    bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                 uint32_t layerMask = AllLayers, bool hitTriggers = true);

    // Fixed steps run so far.
    int64_t stepCount() const { return stepCount_; }

    // One fixed step of dt seconds; the engine calls it from Phase::FixedStep. Not from inside a step.
    void Step(float dt);

    struct Impl;

private:
    friend class Collider;
    friend class Rigidbody;
    void Register(Collider& c);
    void Unregister(Collider& c);
    void Register(Rigidbody& b);
    void Unregister(Rigidbody& b);

    Engine& engine_;
    int hookId_ = 0;
    Vec3 gravity_{0, -9.81f, 0};
    int64_t stepCount_ = 0;
    bool stepping_ = false;
    std::unique_ptr<Impl> impl_;
};

// Static access to the current engine's physics world.
struct Physics {
    static PhysicsWorld& world();
    static Vec3 gravity();
    static void SetGravity(const Vec3& g);
    static void IgnoreLayerCollision(int layerA, int layerB, bool ignore = true);
    static bool Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                        uint32_t layerMask = AllLayers, bool hitTriggers = true);
};

}  // namespace qs
