/*
 * Plays short simulated scenes and checks how many particles exist, where they are and how they
 * look. In each test an Engine is created first, then a system is set up and either started with
 * Play or handed particles directly with Emit. Time moves forward only through Engine::Step, so a
 * count follows from the number of steps, the emission settings and the lifetime.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/render/ParticleSystem.h"

using namespace qs;

namespace {
// Callers create an Engine first and set the fields they need before Play or Emit.
ParticleSystem* MakeSystem(const char* name = "Particles") {
    auto* ps = GameObject::Create(name)->AddComponent<ParticleSystem>();
    ps->playOnAwake = false;
    return ps;
}
}  // namespace

TEST(ParticleSystem, BurstsFireOncePerPlaybackAndLoopingRepeatsThem) {
    Engine e;
    auto* ps = MakeSystem();
    ps->bursts = {{0.f, 10}, {0.5f, 5}};
    // The 10 s lifetime outlasts the test, so the count is the sum of the bursts fired so far.
    ps->startLifetime = MinMax(10.f);
    ps->duration = 1.f;
    ps->Play();
    e.Step(0.1f);
    EXPECT_EQ(ps->particleCount(), 10);
    // Time reaches 0.6 s, past the burst at 0.5 s: 10 + 5 = 15.
    for (int i = 0; i < 5; ++i) e.Step(0.1f);
    EXPECT_EQ(ps->particleCount(), 15);
    for (int i = 0; i < 10; ++i) e.Step(0.1f);
    EXPECT_EQ(ps->particleCount(), 15);  // not looping: over after one second
    EXPECT_FALSE(ps->IsPlaying());
    // Playback is over, but the system stays alive while its particles do.
    EXPECT_TRUE(ps->IsAlive());

    auto* loop = MakeSystem("Loop");
    loop->bursts = {{0.f, 3}};
    loop->looping = true;
    loop->duration = 0.5f;
    loop->startLifetime = MinMax(10.f);
    loop->Play();
    for (int i = 0; i < 16; ++i) e.Step(0.1f);  // 1.6 s: bursts at 0, 0.5, 1.0, 1.5
    // Four bursts of three particles, none of them expired yet.
    EXPECT_EQ(loop->particleCount(), 12);
}

TEST(ParticleSystem, RateEmitsOverTimeAndLifetimeRemovesParticles) {
    Engine e;
    auto* ps = MakeSystem();
    ps->rateOverTime = 50.f;
    ps->looping = true;
    ps->duration = 5.f;
    ps->startLifetime = MinMax(0.5f);
    ps->Play();
    // 50 per second for 0.5 s makes 25. A step adds 50 / 60 = 0.83 of a particle, so the count may
    // be one off.
    for (int i = 0; i < 30; ++i) e.Step(1 / 60.f);  // half a second
    EXPECT_NEAR(ps->particleCount(), 25, 1);
    for (int i = 0; i < 60; ++i) e.Step(1 / 60.f);
    // Steady state: what half a second of emission makes.
    EXPECT_NEAR(ps->particleCount(), 25, 2);
    ps->Stop();
    // Forty steps are 0.67 s, longer than the 0.5 s lifetime, so even a particle emitted just
    // before Stop has expired.
    for (int i = 0; i < 40; ++i) e.Step(1 / 60.f);
    EXPECT_EQ(ps->particleCount(), 0);
    EXPECT_FALSE(ps->IsAlive());
}

TEST(ParticleSystem, GravityAndACollisionPlaneKeepParticlesAboveTheFloor) {
    Engine e;
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, 0.5f, 0});
    auto* ps = MakeSystem();
    ps->transform().SetPosition({0, 2, 0});
    ps->shape = ParticleSystem::Shape::Point;
    // With no start speed, upward motion can only come from a bounce.
    ps->startSpeed = MinMax(0.f);
    ps->startSize = MinMax(0.2f);
    ps->startLifetime = MinMax(5.f);
    ps->gravityModifier = 1.f;
    ps->collision.enabled = true;
    // The plane keeps reading this transform, so the floor has to outlive its use by the system.
    ps->collision.SetPlane(0, &floor->transform());
    ps->collision.bounce = 0.5f;
    ps->Emit(20);
    // Both start at values that the first real sample replaces: the particles begin at height 2,
    // and falling ones have a negative y speed.
    float lowest = 10, maxUpSpeed = 0;
    for (int i = 0; i < 120; ++i) {
        e.Step(1 / 60.f);
        for (auto& p : ps->particles()) {
            lowest = std::min(lowest, p.position.y);
            maxUpSpeed = std::max(maxUpSpeed, p.velocity.y);
        }
    }
    EXPECT_GE(lowest, 0.5f + 0.1f - 1e-4f);  // resting on the plane by their radius
    EXPECT_GT(maxUpSpeed, 0.5f);             // and they bounced on the way
    // The plane follows its transform.
    floor->transform().SetPosition({0, 1.5f, 0});
    // Particles now below the raised floor must be lifted to 1.5 plus their radius of 0.1. Their 5
    // s lifetime exceeds the 2.5 s simulated, so the loop below has particles to check.
    for (int i = 0; i < 30; ++i) e.Step(1 / 60.f);
    for (auto& p : ps->particles()) EXPECT_GE(p.position.y, 1.6f - 1e-3f);
}

TEST(ParticleSystem, LocalSpaceParticlesMoveWithTheObject) {
    Engine e;
    auto* world = MakeSystem("World");
    auto* local = MakeSystem("Local");
    local->simulationSpace = ParticleSystem::Space::Local;
    for (auto* ps : {world, local}) {
        ps->startSpeed = MinMax(0.f);
        ps->startLifetime = MinMax(5.f);
        ps->shape = ParticleSystem::Shape::Point;
        // Emitting comes before the move. The other way round, both particles would start at x = 3
        // and the two spaces would look alike.
        ps->Emit(1);
        ps->transform().SetPosition({3, 0, 0});
    }
    EXPECT_NEAR(world->WorldPosition(world->particles()[0]).x, 0.f, 1e-5f);
    EXPECT_NEAR(local->WorldPosition(local->particles()[0]).x, 3.f, 1e-5f);
}

TEST(ParticleSystem, LimitsSizesColoursAndStopActions) {
    Engine e;
    auto* ps = MakeSystem();
    ps->maxParticles = 7;
    ps->startLifetime = MinMax(1.f);
    ps->startSize = MinMax(2.f);
    ps->endSizeMultiplier = 0.f;
    ps->startColor = Color(1, 0, 0, 1);
    ps->useColorOverLifetime = true;
    ps->colorOverLifetime = Gradient(Color(1, 1, 1, 1), Color(1, 1, 1, 0));
    // Asking for 20 fills the system to its limit of 7 and drops the rest.
    ps->Emit(20);
    EXPECT_EQ(ps->particleCount(), 7);
    // Half of the 1 s lifetime: the size goes from 2 towards 0 and is 1 here, and the alpha has
    // faded to 0.5.
    for (int i = 0; i < 30; ++i) e.Step(1 / 60.f);
    const auto& p = ps->particles()[0];
    EXPECT_NEAR(ps->SizeOf(p), 1.f, 0.02f);
    EXPECT_NEAR(ps->ColorOf(p).a, 0.5f, 0.02f);

    auto* once = MakeSystem("Once");
    once->bursts = {{0.f, 2}};
    once->duration = 0.2f;
    once->startLifetime = MinMax(0.3f);
    once->stopAction = ParticleSystem::StopAction::Destroy;
    once->Play();
    // Taken while the object still exists. The reference turns false when the object is destroyed,
    // whereas the raw pointer must not be used after that.
    Ref<GameObject> ref = RefOf(&once->gameObject());
    // Ends early once the object is gone; the limit of one second is well past the 0.3 s the
    // particles live.
    for (int i = 0; i < 60 && ref; ++i) e.Step(1 / 60.f);
    EXPECT_FALSE(ref);  // gone once its particles died
}

TEST(ParticleSystem, PlayStartsChildrenAndPlayOnAwakeStartsOnEnable) {
    Engine e;
    auto* parent = MakeSystem("Parent");
    auto* child = GameObject::Create("Child", &parent->transform())->AddComponent<ParticleSystem>();
    child->playOnAwake = false;
    parent->Play(true);
    EXPECT_TRUE(child->IsPlaying());
    // The child is stopped through its parent, without a call of its own.
    parent->Stop(true, true);
    EXPECT_FALSE(child->IsPlaying());
    // playOnAwake keeps its default here, and no Play or Step is needed before the system reports
    // that it plays.
    auto* auto_ = GameObject::Create("Auto")->AddComponent<ParticleSystem>();
    EXPECT_TRUE(auto_->IsPlaying());
}

TEST(ParticleSystem, SameCreationOrderGivesTheSameParticles) {
    std::vector<Vec3> first;
    for (int run = 0; run < 2; ++run) {
        // A new Engine for each run, so the second run creates its objects from the same starting
        // point.
        Engine e;
        auto* ps = MakeSystem();
        // The seed is set before Emit, since the start speeds between 1 and 4 are random.
        ps->SetSeed(99);
        ps->startSpeed = MinMax(1.f, 4.f);
        ps->Emit(5);
        e.Step(0.1f);
        // Positions are copied out because the Engine ends with this pass of the loop. The second
        // run is compared without a tolerance.
        std::vector<Vec3> now;
        for (auto& p : ps->particles()) now.push_back(p.position);
        if (run == 0)
            first = now;
        else
            EXPECT_EQ(now, first);
    }
}
