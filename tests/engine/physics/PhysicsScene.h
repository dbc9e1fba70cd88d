#pragma once
// Small scene builders shared by the physics tests.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"

namespace qs::test {

constexpr float Dt = 0.02f;  // one frame = one fixed step

inline void Frames(Engine& e, int n, float dt = Dt) {
    for (int i = 0; i < n; ++i) e.Step(dt);
}

inline GameObject* StaticBox(const Vec3& pos, const Vec3& size, const std::string& name = "Box") {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(pos);
    o->AddComponent<BoxCollider>()->size = size;
    return o;
}

// A floor whose top face is y = 0.
inline GameObject* Floor() { return StaticBox({0, -0.5f, 0}, {40, 1, 40}, "Floor"); }

inline GameObject* Ball(const Vec3& pos, float radius = 0.5f, float mass = 1.f, const std::string& name = "Ball") {
    GameObject* o = GameObject::Create(name);
    o->transform().SetPosition(pos);
    o->AddComponent<SphereCollider>()->radius = radius;
    o->AddComponent<Rigidbody>()->mass = mass;
    return o;
}

inline void ExpectVec(const Vec3& got, const Vec3& want, float eps) {
    EXPECT_NEAR(got.x, want.x, eps);
    EXPECT_NEAR(got.y, want.y, eps);
    EXPECT_NEAR(got.z, want.z, eps);
}

// Records trigger events as "enter:<other's tag>" / "exit:<other's tag>", with the frame they came in.
class TriggerLog : public Component, public ITriggerReceiver {
public:
    std::vector<std::string> events;
    std::vector<int> frames;
    std::vector<Collider*> others;
    std::vector<std::string>* mirror = nullptr;  // outlives the receiver's object
    void OnTriggerEnter(Collider& other) override { Add("enter:", other); }
    void OnTriggerExit(Collider& other) override { Add("exit:", other); }

private:
    void Add(const char* kind, Collider& other) {
        events.push_back(kind + other.gameObject().tag);
        frames.push_back(Time::frameCount());
        others.push_back(&other);
        if (mirror) mirror->push_back(events.back());
    }
};

inline GameObject* TriggerBox(const Vec3& pos, const Vec3& size, const std::string& tag = "Volume") {
    GameObject* o = GameObject::Create(tag);
    o->tag = tag;
    o->transform().SetPosition(pos);
    auto* box = o->AddComponent<BoxCollider>();
    box->size = size;
    box->isTrigger = true;
    return o;
}

// A kinematic sphere without a body, moved by its transform, as the game's bullets are.
inline GameObject* Bullet(const Vec3& pos, float radius = 0.1f, const std::string& tag = "EnemyBullet") {
    GameObject* o = GameObject::Create("Bullet");
    o->tag = tag;
    o->transform().SetPosition(pos);
    o->AddComponent<SphereCollider>()->radius = radius;
    return o;
}

// Moves its object by a fixed velocity every frame, as game code moves bullets and characters.
class Mover : public Component {
public:
    Vec3 velocity{0};

protected:
    void Update() override { transform().Translate(velocity * Time::deltaTime()); }
};

}  // namespace qs::test
