// Cost of one physics step in stage-like scenes, and its steady-state heap allocations.
//   bench_physics                     Google Benchmark figures (one iteration = one frame of one fixed step)
//   allocs/step: heap allocations per step once the scene has settled
#include <benchmark/benchmark.h>

#include <algorithm>

#include "AllocationCounter.h"
#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

using namespace qs;

namespace {
constexpr float kDt = 0.02f;  // one fixed step per frame

// Flies along x through the player's volumes and starts over, as a stream of bullets would.
class Shuttle : public Component {
public:
    float speed = 8;

protected:
    void Update() override {
        Vec3 p = transform().position();
        p.x += speed * Time::deltaTime();
        if (p.x > 4) p.x = -4;
        transform().SetPosition(p);
    }
};

void Floor() {
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, -0.5f, 0});
    floor->AddComponent<BoxCollider>()->size = {40, 1, 40};
}

// A spill of coins, spread out on the floor: small flat boxes with a launch impulse, a spin and their own gravity every
// step.
void Coins(Engine& engine, int n) {
    auto& physics = engine.Service<PhysicsWorld>();
    for (int i = 0; i < n; ++i) {
        GameObject* coin = GameObject::Create("Coin");
        coin->layer = 8;
        coin->transform().SetPosition({float(i % 10) * 0.4f - 2, 1.f, float(i / 10) * 0.4f - 2});
        coin->AddComponent<BoxCollider>()->size = {0.3f, 0.05f, 0.3f};
        auto* rb = coin->AddComponent<Rigidbody>();
        rb->useGravity = false;
        rb->maxAngularVelocity = 20;
        rb->AddForce({0, 3, 0}, ForceMode::Impulse);
        rb->AddTorque({0.02f, 0, 0}, ForceMode::Impulse);
        physics.OnFixedStep([rb] { rb->AddForce({0, -20, 0}, ForceMode::Acceleration); }, coin);
    }
}

// The player's hit and near-miss volumes, and n bullets shuttling through them.
void BulletsThroughVolumes(int n) {
    GameObject* player = GameObject::Create("Player");
    player->transform().SetPosition({0, 1, 5});
    for (float size : {0.6f, 1.6f}) {
        GameObject* v = GameObject::Create("Volume", &player->transform());
        auto* box = v->AddComponent<BoxCollider>();
        box->size = Vec3(size);
        box->isTrigger = true;
    }
    for (int i = 0; i < n; ++i) {
        GameObject* b = GameObject::Create("Bullet");
        b->tag = "EnemyBullet";
        b->layer = 9;
        b->transform().SetPosition({-4 + 8.f * float(i) / float(n), 1.f + 0.05f * float(i % 5), 5});
        b->AddComponent<SphereCollider>()->radius = 0.1f;
        b->AddComponent<Shuttle>();
    }
}

template <class Setup>
void RunSteps(benchmark::State& state, Setup setup) {
    Engine engine;
    Physics::IgnoreLayerCollision(8, 9);
    setup(engine);
    for (int i = 0; i < 200; ++i) engine.Step(kDt);  // coins land, capacities settle
    size_t steps = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) {
        engine.Step(kDt);
        ++steps;
    }
    state.counters["allocs/step"] = double(bench::AllocationCount() - before) / double(std::max<size_t>(steps, 1));
}

void BM_CoinsOnTheFloor(benchmark::State& state) {
    RunSteps(state, [&](Engine& e) {
        Floor();
        Coins(e, int(state.range(0)));
    });
}
BENCHMARK(BM_CoinsOnTheFloor)->Arg(20)->Arg(100);

void BM_BulletsThroughVolumes(benchmark::State& state) {
    RunSteps(state, [&](Engine&) {
        Floor();
        BulletsThroughVolumes(int(state.range(0)));
    });
}
BENCHMARK(BM_BulletsThroughVolumes)->Arg(10)->Arg(50);

void BM_StageWithCoinsAndBullets(benchmark::State& state) {
    RunSteps(state, [&](Engine& e) {
        Floor();
        Coins(e, 40);
        BulletsThroughVolumes(20);
    });
}
BENCHMARK(BM_StageWithCoinsAndBullets);

}  // namespace

BENCHMARK_MAIN();
