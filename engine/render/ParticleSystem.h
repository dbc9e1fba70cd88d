#pragma once
// Particle systems: bursts, continuous emission and single emits, simulated in the frame's Update from game time;
// gravity, drag, size and colour over lifetime, and collision with planes (bounce and damping). Drawn as
// camera-facing squares or as small meshes. The simulation runs headless too.
#include <vector>

#include "engine/core/Random.h"
#include "engine/core/Ref.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

namespace qs {

// A constant or a uniformly random value between two bounds.
struct MinMax {
    float min = 0, max = 0;
    MinMax() = default;
    MinMax(float v) : min(v), max(v) {}
    MinMax(float lo, float hi) : min(lo), max(hi) {}
    float Sample(Random& r) const { return min == max ? min : r.Range(std::min(min, max), std::max(min, max)); }
};

class ParticleSystem : public Renderer {
public:
    ParticleSystem();
    Kind kind() const override { return Kind::Particles; }

    struct Particle {
        Vec3 position{0};  // in the simulation space
        Vec3 velocity{0};
        Quat rotation{1, 0, 0, 0};
        Vec3 angularVelocity{0};  // degrees per second, mesh particles
        float age = 0;
        float lifetime = 1;
        float startSize = 1;
        Color startColor;
    };
    struct Burst {
        float time = 0;
        int count = 10;
    };
    enum class Shape { Point, Sphere, Hemisphere, Cone, Box };
    enum class Space { Local, World };
    enum class RenderMode { Billboard, Mesh };
    enum class StopAction { None, Disable, Destroy };
    struct CollisionPlane {
        Ref<GameObject> object;  // when set, the plane passes through its position with its up axis as normal
        Vec3 point{0};
        Vec3 normal{0, 1, 0};
    };
    struct Collision {
        bool enabled = false;
        std::vector<CollisionPlane> planes;
        float bounce = 0.5f;       // kept fraction of the speed into the plane
        float dampen = 0.2f;       // lost fraction of the speed along the plane, per hit
        float lifetimeLoss = 0.f;  // lost fraction of the remaining life, per hit
        // Plane index from a transform (the index grows the list as needed).
        void SetPlane(int index, Transform* t);
        void SetPlane(int index, const Vec3& point, const Vec3& normal);
    };

    // Main module.
    float duration = 1.f;
    bool looping = false;
    bool playOnAwake = true;
    MinMax startLifetime{1.f};
    MinMax startSpeed{5.f};
    MinMax startSize{0.2f};
    Color startColor;
    Color startColorMax;  // used with randomColor: each particle gets a random blend of the two
    bool randomColor = false;
    MinMax startRotationSpeed{0.f};  // degrees per second about a random axis (mesh particles)
    float gravityModifier = 0.f;     // times 9.81 m/s^2 downward
    float drag = 0.f;                // fraction of velocity lost per second
    Space simulationSpace = Space::World;
    int maxParticles = 500;
    StopAction stopAction = StopAction::None;
    // Emission.
    float rateOverTime = 0.f;
    std::vector<Burst> bursts;
    // Shape (emission directions and positions in the object's local space; cone opens along +z).
    Shape shape = Shape::Cone;
    float shapeAngle = 25.f;
    float shapeRadius = 0.1f;
    Vec3 shapeBox{1.f};
    // Over lifetime.
    float endSizeMultiplier = 1.f;  // size at death relative to birth, linear
    bool useColorOverLifetime = false;
    Gradient colorOverLifetime;
    Collision collision;
    // Rendering.
    RenderMode renderMode = RenderMode::Billboard;
    MeshPtr mesh;

    // Starts (or restarts) playback; bursts at time 0 fire on the next simulation step.
    void Play(bool withChildren = true);
    // Stops emitting; live particles finish their lives unless clear is set.
    void Stop(bool withChildren = true, bool clear = false);
    void Clear(bool withChildren = true);
    // Emits count particles now, whether playing or not.
    void Emit(int count);
    // Advances the system by dt seconds (called every frame with the game's delta time).
    void Simulate(float dt);

    bool IsPlaying() const { return playing_; }
    bool IsEmitting() const { return playing_ && emitting_; }
    bool IsAlive() const { return playing_ || !particles_.empty(); }
    int particleCount() const { return int(particles_.size()); }
    float time() const { return time_; }
    const std::vector<Particle>& particles() const { return particles_; }
    // A particle's current size and colour.
    float SizeOf(const Particle& p) const;
    Color ColorOf(const Particle& p) const;
    // World position of a particle.
    Vec3 WorldPosition(const Particle& p) const;
    void SetSeed(uint64_t seed) { rng_.Seed(seed); }

    Bounds bounds() const override;

protected:
    void OnEnable() override;
    void Update() override;

private:
    void EmitOne();
    void EmitBetween(float from, float to, bool includeStart);
    void Collide(Particle& p, float radius);

    std::vector<Particle> particles_;
    Random rng_;
    float time_ = 0;
    float emitAccumulator_ = 0;
    bool playing_ = false;
    bool emitting_ = false;
    bool firstStep_ = false;
    bool stopActionPending_ = false;
};

}  // namespace qs
