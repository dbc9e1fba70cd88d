/*
 * Checks ray casts against small scenes, then how physics objects come and go with game objects,
 * scenes and engines. The ray cast tests run no frames at all, so a query has to pick up newly
 * created, moved, resized and destroyed colliders by itself. The lifetime tests do run frames, and
 * judge from where a ball ends up whether a removed shape or floor is really gone. A single
 * RaycastHit is often reused for several casts, so each successful one must overwrite the result
 * before it.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "tests/engine/physics/PhysicsScene.h"

using namespace qs;
using namespace qs::test;

// ---- ray casts -------------------------------------------------------------------------------------------

TEST(Raycast, HitsTheClosestColliderWithPointNormalAndDistance) {
    Engine e;
    GameObject* floor = Floor();
    GameObject* block = StaticBox({3, 1, 0}, {1, 2, 1}, "Block");
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({0.3f, 5, 0.2f}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, floor->GetComponent<BoxCollider>());
    // The floor has no Rigidbody, so a hit on it carries a collider but a null body.
    EXPECT_EQ(hit.rigidbody, nullptr);
    ExpectVec(hit.point, {0.3f, 0, 0.2f}, 1e-3f);
    ExpectVec(hit.normal, {0, 1, 0}, 1e-3f);
    EXPECT_NEAR(hit.distance, 5.f, 1e-3f);

    // Sideways into the block's face; the direction need not be unit length.
    ASSERT_TRUE(Physics::Raycast({0, 1, 0}, {10, 0, 0}, 100, hit));
    EXPECT_EQ(hit.collider, block->GetComponent<BoxCollider>());
    ExpectVec(hit.point, {2.5f, 1, 0}, 1e-3f);
    ExpectVec(hit.normal, {-1, 0, 0}, 1e-3f);
    // Distance is in world units, not in multiples of the direction passed in, which would give
    // 0.25 here.
    EXPECT_NEAR(hit.distance, 2.5f, 1e-3f);
}

TEST(Raycast, MissesAndRefusals) {
    Engine e;
    Floor();
    RaycastHit hit;
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 4.9f, hit));  // too short
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 1, 0}, 100, hit));    // away from it
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, 0, 0}, 100, hit));    // no direction
    EXPECT_FALSE(Physics::Raycast({0, NAN, 0}, {0, -1, 0}, 100, hit));
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, -1, hit));
    // None of the refused or missed casts above may leave a collider in the result.
    EXPECT_EQ(hit.collider, nullptr);
    // Infinity is a valid length, unlike the negative one above.
    EXPECT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, std::numeric_limits<float>::infinity(), hit));
}

TEST(Raycast, LayerMaskAndTriggers) {
    Engine e;
    GameObject* floor = Floor();
    GameObject* high = StaticBox({0, 2, 0}, {1, 1, 1}, "High");
    high->layer = 4;
    GameObject* volume = TriggerBox({0, 4, 0}, {1, 1, 1});
    RaycastHit hit;
    // From y = 10 downward the ray meets the trigger's top at 4.5, the box on layer 4 at 2.5 and
    // the floor at 0. The casts below take these away one at a time: the final false leaves out
    // triggers, the inverted mask leaves out layer 4, and no object is on layer 7.
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, volume->GetComponent<BoxCollider>());
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, AllLayers, false));
    EXPECT_EQ(hit.collider, high->GetComponent<BoxCollider>());
    ASSERT_TRUE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, ~(1u << 4), false));
    EXPECT_EQ(hit.collider, floor->GetComponent<BoxCollider>());
    EXPECT_FALSE(Physics::Raycast({0, 10, 0}, {0, -1, 0}, 100, hit, 1u << 7));
}

TEST(Raycast, ReportsTheChildColliderOfABody) {
    Engine e;
    GameObject* body = GameObject::Create("Body");
    auto* rb = body->AddComponent<Rigidbody>();
    rb->useGravity = false;
    body->AddComponent<SphereCollider>()->radius = 0.25f;
    GameObject* arm = GameObject::Create("Arm", &body->transform());
    arm->transform().SetLocalPosition({2, 0, 0});
    auto* armBox = arm->AddComponent<BoxCollider>();
    RaycastHit hit;
    ASSERT_TRUE(Physics::Raycast({2, 5, 0}, {0, -1, 0}, 100, hit));
    // The hit names the exact shape that was struck, while the body is the one on the parent. The
    // arm box's top is at 0.5 and the sphere's at 0.25, so the heights also tell the two apart.
    EXPECT_EQ(hit.collider, armBox);
    EXPECT_EQ(hit.rigidbody, rb);
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, body->GetComponent<SphereCollider>());
    EXPECT_NEAR(hit.point.y, 0.25f, 1e-3f);
}

TEST(Raycast, SeesTheSceneAsItIsNow) {
    Engine e;
    RaycastHit hit;
    // Created this frame, before any step.
    GameObject* box = StaticBox({0, 0, 0}, {1, 1, 1});
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 100, hit));
    EXPECT_NEAR(hit.point.y, 0.5f, 1e-3f);
    // Moved by game code, no step since.
    box->transform().SetPosition({0, 2, 0});
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 100, hit));
    EXPECT_NEAR(hit.point.y, 2.5f, 1e-3f);
    box->GetComponent<BoxCollider>()->size = {1, 3, 1};
    ASSERT_TRUE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 100, hit));
    // Half the new height above the centre: 2 + 1.5 = 3.5.
    EXPECT_NEAR(hit.point.y, 3.5f, 1e-3f);
    // Destroy requested: gone for queries at once.
    Destroy(box);
    EXPECT_FALSE(Physics::Raycast({0, 5, 0}, {0, -1, 0}, 100, hit));
}

TEST(Raycast, FromInsideAColliderSeesWhatIsBeyond) {
    Engine e;
    GameObject* floor = Floor();
    GameObject* ball = Ball({0, 3, 0}, 1.f);
    ball->GetComponent<Rigidbody>()->isKinematic = true;
    RaycastHit hit;
    // The ray starts at the ball's centre. A collider that contains the origin is not reported, so
    // the first hit is the floor, 3 below.
    ASSERT_TRUE(Physics::Raycast({0, 3, 0}, {0, -1, 0}, 100, hit));
    EXPECT_EQ(hit.collider, floor->GetComponent<BoxCollider>());
    EXPECT_NEAR(hit.distance, 3.f, 1e-3f);
}

// ---- lifetime --------------------------------------------------------------------------------------------

TEST(PhysicsLifetime, ChildColliderRemovedFromALiveBody) {
    Engine e;
    Floor();
    GameObject* body = Ball({0, 3, 0});
    GameObject* foot = GameObject::Create("Foot", &body->transform());
    foot->transform().SetLocalPosition({0, -1, 0});
    foot->AddComponent<SphereCollider>()->radius = 0.25f;
    Frames(e, 150);
    EXPECT_NEAR(body->transform().position().y, 1.25f, 0.03f);  // standing on the foot
    // The foot reaches 1 + 0.25 = 1.25 below the body and carries it. Taking this shape away must
    // also end its contact with the floor, so that the body drops the remaining 0.75 onto its own
    // sphere.
    Destroy(foot);
    Frames(e, 150);
    EXPECT_NEAR(body->transform().position().y, 0.5f, 0.03f);  // down on its own sphere
}

TEST(PhysicsLifetime, ShutdownWithEverythingAliveAndOverlapping) {
    {
        // The inner scope destroys the engine while coins, trigger volume, bullet and step
        // callbacks all still exist, so shutdown has to cope with them in whatever state the last
        // step left them.
        Engine e;
        Floor();
        TriggerBox({0, 1, 0}, {4, 2, 4})->AddComponent<TriggerLog>();
        for (int i = 0; i < 10; ++i) {
            GameObject* coin = Ball({0.1f * float(i), 1.f + float(i), 0}, 0.2f);
            GameObject* rim = GameObject::Create("Rim", &coin->transform());
            rim->AddComponent<CapsuleCollider>()->radius = 0.1f;
            // The callback holds a bare pointer to the coin. Passing the coin as owner ends the
            // callback with it, before the pointer could dangle.
            e.Service<PhysicsWorld>().OnFixedStep(
                [coin] {
                    coin->GetComponent<Rigidbody>()->AddTorque({0, 1, 0});
                },
                coin);
        }
        Bullet({0, 1, 0});
        Frames(e, 30);
    }
    // A second engine afterwards gets its own world.
    Engine e2;
    GameObject* ball = Ball({0, 1, 0});
    Frames(e2, 10);
    EXPECT_LT(ball->transform().position().y, 1.f);
    // The count starts afresh: steps carried over from the first engine would make it 40.
    EXPECT_EQ(e2.Service<PhysicsWorld>().stepCount(), 10);
}

TEST(PhysicsLifetime, SceneLoadClearsThePhysicsScene) {
    Engine e;
    SceneManager::Register("PhysicsA", [] {
        Floor();
        Ball({0, 2, 0});
        TriggerBox({0, 0, 0}, {2, 2, 2});
    });
    SceneManager::Register("PhysicsB", [] { Ball({0, 2, 0}); });
    SceneManager::Load("PhysicsA");
    Frames(e, 20);
    SceneManager::Load("PhysicsB");
    Frames(e, 50);
    // The second scene has a single body, so finding it relies on the first scene's ball being
    // gone too.
    auto* rb = e.world().FindObjectOfType<Rigidbody>();
    ASSERT_NE(rb, nullptr);
    // One second of free fall from 2 ends near -3, while a leftover floor would hold the ball at
    // 0.5.
    EXPECT_LT(rb->transform().position().y, -2.f);  // the floor of the old scene is gone
}
