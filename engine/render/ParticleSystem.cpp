/*
 * Simulates particles on the CPU and answers size, colour, position and bounds queries about them.
 * Each Update runs one Simulate step: live particles age, move and collide, expired ones are
 * removed, and only then does the playback clock advance and emit new ones, so a newborn first
 * moves in the next step. Play resets the clock and arms the stop action, which fires at most once
 * per Play, when a step ends with playback over and no particle left. Positions and velocities are
 * held in the simulation space; emission, gravity, collision and the world queries convert where
 * that space is local.
 */
#include "engine/render/ParticleSystem.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"

namespace qs {

namespace {
constexpr float Gravity = 9.81f;

// A uniform z with a uniform angle spreads directions evenly over the sphere. The max keeps
// rounding from putting a negative number under the root.
Vec3 RandomUnit(Random& r) {
    float z = r.Range(-1.f, 1.f), a = r.Range(0.f, 2.f * glm::pi<float>());
    float s = std::sqrt(std::max(0.f, 1.f - z * z));
    return {s * std::cos(a), s * std::sin(a), z};
}
}  // namespace

// A null transform gives a fixed plane through the world origin facing +y. Slots added by growing
// the list hold that same default.
void ParticleSystem::Collision::SetPlane(int index, Transform* t) {
    if (index < 0) return;
    if (planes.size() <= size_t(index)) planes.resize(size_t(index) + 1);
    planes[size_t(index)] = {t ? RefOf(&t->gameObject()) : Ref<GameObject>(), Vec3(0), Vec3(0, 1, 0)};
}

void ParticleSystem::Collision::SetPlane(int index, const Vec3& point, const Vec3& normal) {
    if (index < 0) return;
    if (planes.size() <= size_t(index)) planes.resize(size_t(index) + 1);
    float len = glm::length(normal);
    // Collide reads the dot product with the normal as a distance, so it needs unit length; a zero
    // normal becomes +y.
    planes[size_t(index)] = {{}, point, len > 0 ? normal / len : Vec3(0, 1, 0)};
}

// Seeding from the instance id gives systems with different ids different sequences; SetSeed
// replaces it for a repeatable run.
ParticleSystem::ParticleSystem() : rng_(uint64_t(instanceId()) * 0x9E3779B97F4A7C15ull + 1) {}

// Restarts the clock but keeps live particles from an earlier run. Other systems get Play(false),
// so they don't walk their own children and restart them again.
void ParticleSystem::Play(bool withChildren) {
    playing_ = emitting_ = true;
    firstStep_ = true;
    stopActionPending_ = true;
    time_ = 0;
    emitAccumulator_ = 0;
    if (!withChildren) return;
    std::vector<ParticleSystem*> all;
    gameObject().GetComponentsInChildren(all);
    for (auto* ps : all)
        if (ps != this) ps->Play(false);
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
    playing_ = emitting_ = false;
    if (clear) particles_.clear();
    if (!withChildren) return;
    std::vector<ParticleSystem*> all;
    gameObject().GetComponentsInChildren(all, true);
    for (auto* ps : all)
        if (ps != this) ps->Stop(false, clear);
}

void ParticleSystem::Clear(bool withChildren) {
    particles_.clear();
    if (!withChildren) return;
    std::vector<ParticleSystem*> all;
    gameObject().GetComponentsInChildren(all, true);
    for (auto* ps : all)
        if (ps != this) ps->Clear(false);
}

void ParticleSystem::Emit(int count) {
    for (int i = 0; i < count; ++i) EmitOne();
}

void ParticleSystem::EmitOne() {
    // At the cap the particle is dropped, not queued: EmitBetween has already taken it off the
    // accumulator.
    if (int(particles_.size()) >= maxParticles) return;
    Vec3 pos{0}, dir{0, 0, 1};
    switch (shape) {
        case Shape::Point: dir = RandomUnit(rng_); break;
        case Shape::Sphere:
        case Shape::Hemisphere: {
            dir = RandomUnit(rng_);
            if (shape == Shape::Hemisphere) dir.z = std::abs(dir.z);
            // The cube root fills the volume evenly instead of crowding the centre: a draw of
            // 0.125 lands at half the radius.
            pos = dir * (shapeRadius * std::cbrt(rng_.value()));
            break;
        }
        case Shape::Cone: {
            float a = rng_.Range(0.f, 2.f * glm::pi<float>());
            float cosMax = std::cos(std::clamp(shapeAngle, 0.f, 90.f) * Math::Deg2Rad);
            // Drawing the cosine uniformly between cosMax and 1 spreads directions evenly over the
            // cone's cap. The same angle a places the particle on the base disc, so it flies
            // outward from its own side of the axis.
            float cosT = 1.f - rng_.value() * (1.f - cosMax);
            float sinT = std::sqrt(std::max(0.f, 1.f - cosT * cosT));
            dir = {sinT * std::cos(a), sinT * std::sin(a), cosT};
            float r = shapeRadius * std::sqrt(rng_.value());
            pos = {r * std::cos(a), r * std::sin(a), 0};
            break;
        }
        case Shape::Box:
            pos = Vec3(rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f), rng_.Range(-0.5f, 0.5f)) * shapeBox;
            break;
    }
    Particle p;
    // World particles are converted once, at birth, so they stay behind when the object moves
    // later; local ones follow it through WorldPosition.
    if (simulationSpace == Space::World) {
        pos = transform().TransformPoint(pos);
        dir = transform().TransformDirection(dir);
    }
    p.position = pos;
    p.velocity = dir * startSpeed.Sample(rng_);
    // The floor keeps age / lifetime defined in SizeOf and ColorOf.
    p.lifetime = std::max(1e-3f, startLifetime.Sample(rng_));
    p.startSize = startSize.Sample(rng_);
    p.startColor = randomColor ? Color::Lerp(startColor, startColorMax, rng_.value()) : startColor;
    float spin = startRotationSpeed.Sample(rng_);
    if (spin != 0) p.angularVelocity = RandomUnit(rng_) * spin;
    particles_.push_back(p);
}

// The interval excludes from and includes to, so a burst on the border of two steps fires once.
// includeStart lets a burst at time 0 fire on the first step and after each loop.
void ParticleSystem::EmitBetween(float from, float to, bool includeStart) {
    for (auto& b : bursts)
        if ((b.time > from || (includeStart && b.time == from)) && b.time <= to && b.time < duration + 1e-6f)
            Emit(b.count);
    // The fraction carries over between steps: at 10 per second and steps of 0.016 s, the seventh
    // step reaches 1.12, emits one particle and keeps 0.12.
    emitAccumulator_ += rateOverTime * (to - from);
    while (emitAccumulator_ >= 1.f) {
        emitAccumulator_ -= 1.f;
        EmitOne();
    }
}

void ParticleSystem::Collide(Particle& p, float radius) {
    for (auto& plane : collision.planes) {
        Vec3 point = plane.point, normal = plane.normal;
        if (plane.object) {
            point = plane.object->transform().position();
            normal = plane.object->transform().up();
        } else if (plane.object.rawUnchecked()) {
            continue;  // its object is gone
        }
        // Planes are given in world space, so local simulation brings them into the particle's
        // space before measuring.
        if (simulationSpace == Space::Local) {
            point = transform().InverseTransformPoint(point);
            normal = glm::normalize(transform().InverseTransformDirection(normal));
        }
        float d = glm::dot(p.position - point, normal);
        float vn = glm::dot(p.velocity, normal);
        // A particle already moving away is left alone, so one hit does not reverse it twice.
        if (d >= radius || vn >= 0) continue;
        p.position += normal * (radius - d);
        Vec3 vNormal = normal * vn, vTangent = p.velocity - vNormal;
        // On a floor with bounce 0.5 and dampen 0.2, velocity (2, -4, 0) becomes (1.6, 2, 0).
        p.velocity = -vNormal * collision.bounce + vTangent * (1.f - collision.dampen);
        p.lifetime -= (p.lifetime - p.age) * Math::Clamp01(collision.lifetimeLoss);
    }
}

void ParticleSystem::Simulate(float dt) {
    bool wasAlive = IsAlive();
    if (dt > 0 && !particles_.empty()) {
        Vec3 g = Vec3(0, -Gravity * gravityModifier, 0);
        // Gravity points down in the world, so a turned local system needs it in its own axes.
        if (simulationSpace == Space::Local) g = transform().InverseTransformDirection(g);
        // Clamped so that a long step stops the particle rather than reversing it: drag 2 keeps
        // 0.8 of the velocity at dt 0.1 and nothing from dt 0.5 on.
        float keep = std::max(0.f, 1.f - drag * dt);
        for (auto& p : particles_) {
            p.age += dt;
            p.velocity = (p.velocity + g * dt) * keep;
            p.position += p.velocity * dt;
            if (p.angularVelocity != Vec3(0))
                p.rotation = glm::normalize(Math::Euler(p.angularVelocity * dt) * p.rotation);
            if (collision.enabled) Collide(p, SizeOf(p) * 0.5f);
        }
        // Removal comes before emission, so the freed places count toward maxParticles in the same
        // step.
        std::erase_if(particles_, [](const Particle& p) { return p.age >= p.lifetime; });
    }
    if (playing_ && emitting_) {
        float from = time_, to = time_ + dt;
        bool first = firstStep_;
        firstStep_ = false;
        if (to < duration) {
            EmitBetween(from, to, first);
            time_ = to;
        } else if (looping && duration > 0) {
            // Finishes the current cycle, then runs the whole cycles the step spans and the
            // remainder. With duration 1, time 0.9 and dt 1.3, it emits over 0.9 to 1, 0 to 1 and
            // 0 to 0.2, and the clock ends near 0.2.
            EmitBetween(from, duration, first);
            to -= duration;
            while (to >= duration) {
                EmitBetween(0, duration, true);
                to -= duration;
            }
            EmitBetween(0, to, true);
            time_ = to;
        } else {
            EmitBetween(from, duration, first);
            time_ = duration;
            // Only emission ends here; the particles still alive keep IsAlive true and delay the
            // stop action.
            playing_ = emitting_ = false;
        }
    }
    if (wasAlive && !IsAlive() && stopActionPending_) {
        stopActionPending_ = false;
        if (stopAction == StopAction::Disable) gameObject().SetActive(false);
        if (stopAction == StopAction::Destroy) Destroy(&gameObject());
    }
}

float ParticleSystem::SizeOf(const Particle& p) const {
    // With start size 0.2 and end multiplier 0, a particle halfway through its life measures 0.1.
    return p.startSize * Math::Lerp(1.f, endSizeMultiplier, p.age / p.lifetime);
}

Color ParticleSystem::ColorOf(const Particle& p) const {
    Color c = p.startColor, tint = color();
    if (useColorOverLifetime) {
        Color g = colorOverLifetime.Evaluate(p.age / p.lifetime);
        c = {c.r * g.r, c.g * g.g, c.b * g.b, c.a * g.a};
    }
    return {c.r * tint.r, c.g * tint.g, c.b * tint.b, c.a * tint.a};
}

Vec3 ParticleSystem::WorldPosition(const Particle& p) const {
    return simulationSpace == Space::World ? p.position : transform().TransformPoint(p.position);
}

Bounds ParticleSystem::bounds() const {
    // Starts from the object's position, so an empty system still has a valid, zero-sized box
    // there.
    Bounds b{transform().position(), Vec3(0)};
    for (auto& p : particles_) {
        Vec3 w = WorldPosition(p);
        float r = SizeOf(p) * 0.5f;
        b.Encapsulate(w - Vec3(r));
        b.Encapsulate(w + Vec3(r));
    }
    return b;
}

void ParticleSystem::OnEnable() {
    Renderer::OnEnable();
    // Starts this system alone; child systems follow their own playOnAwake.
    if (playOnAwake) Play(false);
}

void ParticleSystem::Update() { Simulate(Time::deltaTime()); }

}  // namespace qs
