/*
 * Exercises rigid bodies through whole engine frames and compares the outcome with motion worked
 * out by hand. A test typically builds an Engine, adds balls, boxes or a floor with the scene
 * helpers, sets fields or queues forces, runs frames and then reads transforms and bodies back. A
 * helper frame lasts 0.02 s unless told otherwise and gives one fixed step, so step counts
 * translate directly into time: 50 frames are one second. Forces queued between frames act at the
 * next step, which is why their effect is checked only after Frames.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace qs;
using namespace qs::test;

// ---- gravity, landing, shapes ----------------------------------------------------------------------------

TEST(Body, FallsUnderGravityStepByStep) {
    Engine e;
    GameObject* ball = Ball({0, 10, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    const int n = 25;
    Frames(e, n);
    EXPECT_EQ(e.Service<PhysicsWorld>().stepCount(), n);
    // Semi-implicit Euler: v_k = -g k dt, y_n = y_0 - g dt^2 n (n + 1) / 2.
    EXPECT_NEAR(rb->velocity().y, -9.81f * Dt * n, 1e-3f);
    // For 25 steps the drop is 9.81 * 0.0004 * 325 = 1.275, which puts the ball at about 8.725.
    // The continuous formula g t^2 / 2 would give a drop of 1.226, well outside the tolerance, so
    // this pins the integrator and not just the physics.
    const float y = 10.f - 9.81f * Dt * Dt * n * (n + 1) / 2;
    EXPECT_NEAR(ball->transform().position().y, y, 1e-3f);
    EXPECT_NEAR(rb->position().y, y, 1e-3f);
    EXPECT_NEAR(ball->transform().position().x, 0.f, 1e-6f);
}

TEST(Body, GravityCanBeChangedOrSwitchedOffPerBody) {
    Engine e;
    e.Service<PhysicsWorld>().SetGravity({0, 0, 2});
    auto* a = Ball({0, 10, 0}, 0.5f, 1, "A")->GetComponent<Rigidbody>();
    auto* b = Ball({5, 10, 0}, 0.5f, 1, "B")->GetComponent<Rigidbody>();
    b->useGravity = false;
    Frames(e, 50);
    // Fifty steps are one second, so an acceleration of 2 along z ends at a speed of 2, with
    // nothing left of the default pull along y.
    ExpectVec(a->velocity(), {0, 0, 2}, 1e-3f);
    ExpectVec(b->velocity(), {0, 0, 0}, 1e-6f);
}

struct RestCase {
    const char* name;
    float restY;  // where the body's object settles above a floor at y = 0
    // A plain function pointer, which works because the lambdas below capture nothing. It runs on
    // an object that already has its Rigidbody, so the body has to take in colliders added after
    // it.
    void (*build)(GameObject& body);
};

// GoogleTest finds this through argument-dependent lookup, so it must stay in the same namespace
// as RestCase. Without it a failing case would be printed as raw bytes.
void PrintTo(const RestCase& c, std::ostream* os) { *os << c.name; }

class RestsOnFloor : public ::testing::TestWithParam<RestCase> {};

// Shape fields are set after AddComponent, as templates do; the next step must see them.
TEST_P(RestsOnFloor, AtTheHeightOfItsShape) {
    Engine e;
    Floor();
    GameObject* body = GameObject::Create("Body");
    body->transform().SetPosition({0, 3, 0});
    body->AddComponent<Rigidbody>();
    GetParam().build(*body);
    // The fall takes less than a second; the rest of the three seconds lets the body settle before
    // its speed is checked.
    Frames(e, 150);
    EXPECT_NEAR(body->transform().position().y, GetParam().restY, 0.02f) << GetParam().name;
    EXPECT_LT(glm::length(body->GetComponent<Rigidbody>()->velocity()), 0.05f) << GetParam().name;
}

INSTANTIATE_TEST_SUITE_P(Shapes, RestsOnFloor,
                         ::testing::Values(RestCase{"sphere radius 1", 1.f,
                                                    [](GameObject& b) {
                                                        b.AddComponent<SphereCollider>()->radius = 1;
                                                    }},
                                           RestCase{"box 2x1x2", 0.5f,
                                                    [](GameObject& b) {
                                                        b.AddComponent<BoxCollider>()->size = {2, 1, 2};
                                                    }},
                                           RestCase{"small flat box", 0.025f,
                                                    [](GameObject& b) {
                                                        b.AddComponent<BoxCollider>()->size = {0.3f, 0.05f, 0.3f};
                                                    }},
                                           RestCase{"capsule lying along x", 0.5f,
                                                    [](GameObject& b) {
                                                        // A capsule on its side rests at its radius, 0.5
                                                        // here, whatever its height.
                                                        auto* c = b.AddComponent<CapsuleCollider>();
                                                        c->direction = CapsuleCollider::X;
                                                        c->height = 3;
                                                    }},
                                           RestCase{"sphere with a raised centre", -0.5f,
                                                    [](GameObject& b) {
                                                        // The sphere's lowest point is 1 - 0.5 = 0.5 above
                                                        // the object's origin, so the origin itself settles
                                                        // below the floor's top at -0.5.
                                                        b.AddComponent<SphereCollider>()->center = {0, 1, 0};
                                                    }},
                                           RestCase{"sphere on a scaled object", 1.f,
                                                    [](GameObject& b) {
                                                        // The scale doubles the default radius of 0.5, so
                                                        // the object rests at 1.
                                                        b.transform().SetLocalScale(Vec3(2));
                                                        b.AddComponent<SphereCollider>();
                                                    }},
                                           RestCase{"sphere on a child object", 0.75f,
                                                    [](GameObject& b) {
                                                        GameObject* child = GameObject::Create("Child", &b.transform());
                                                        // The child's sphere reaches 0.5 + 0.25 = 0.75 below
                                                        // the body's origin, and that is the resting height.
                                                        child->transform().SetLocalPosition({0, -0.5f, 0});
                                                        child->AddComponent<SphereCollider>()->radius = 0.25f;
                                                    }}),
                         [](const auto& info) {
                             std::string n = info.param.name;
                             // GoogleTest does not accept spaces in parameter names, so "sphere
                             // radius 1" becomes "sphere_radius_1". Names must still differ from
                             // each other after this. The cast matters because isalnum is
                             // undefined for negative char values.
                             for (char& c : n)
                                 if (!std::isalnum(static_cast<unsigned char>(c))) c = '_';
                             return n;
                         });

TEST(Body, FastSmallBodyDoesNotPassThroughAThinFloor) {
    Engine e;
    StaticBox({0, -0.05f, 0}, {10, 0.1f, 10}, "Thin");
    GameObject* coin = GameObject::Create("Coin");
    coin->transform().SetPosition({0, 3, 0});
    coin->AddComponent<BoxCollider>()->size = {0.2f, 0.04f, 0.2f};
    auto* rb = coin->AddComponent<Rigidbody>();
    rb->SetVelocity({0, -80, 0});  // 1.6 per step: forty times its thickness
    Frames(e, 60);
    // Lying flat on the floor's top at y = 0, the coin has its centre at 0.02; standing on an
    // edge, at 0.1. The bounds admit such resting poses but neither a coin that went through the
    // floor nor one still high in the air.
    EXPECT_GT(coin->transform().position().y, -0.01f);
    EXPECT_LT(coin->transform().position().y, 0.3f);
}

TEST(Body, ChildCollidersMoveWithTheBody) {
    Engine e;
    GameObject* body = GameObject::Create("Body");
    body->transform().SetPosition({0, 5, 0});
    body->AddComponent<Rigidbody>()->useGravity = false;
    GameObject* child = GameObject::Create("Child", &body->transform());
    child->transform().SetLocalPosition({1, 0, 0});
    auto* sphere = child->AddComponent<SphereCollider>();
    body->GetComponent<Rigidbody>()->SetVelocity({0, 0, 1});
    Frames(e, 50);
    ExpectVec(body->transform().position(), {0, 5, 1}, 1e-3f);
    ExpectVec(child->transform().position(), {1, 5, 1}, 1e-3f);
    // The collider sits on the child, yet it belongs to the Rigidbody found further up the
    // hierarchy.
    EXPECT_EQ(sphere->attachedRigidbody(), body->GetComponent<Rigidbody>());
}

TEST(Body, RemovingTheRigidbodyLeavesItsCollidersStatic) {
    Engine e;
    GameObject* ball = Ball({0, 5, 0});
    Frames(e, 10);
    const float y = ball->transform().position().y;
    Destroy(ball->GetComponent<Rigidbody>());
    Frames(e, 10);
    EXPECT_EQ(ball->GetComponent<SphereCollider>()->attachedRigidbody(), nullptr);
    EXPECT_NEAR(ball->transform().position().y, y, 1e-6f);
    // The collider is still solid: a ball dropped on it comes to rest on top.
    GameObject* other = Ball({0, y + 3, 0}, 0.5f, 1, "Other");
    // The drop is exactly centred, so nothing pushes the ball sideways and it can balance on the
    // sphere. Two radii of 0.5 put its centre 1 above the lower one.
    Frames(e, 150);
    EXPECT_NEAR(other->transform().position().y, y + 1, 0.03f);
}

// ---- forces and torques ----------------------------------------------------------------------------------

struct ForceCase {
    ForceMode mode;
    float mass;
    float dv;  // change of velocity over one 0.02 s step for an input of 10 along x
};

class ForceModes : public ::testing::TestWithParam<ForceCase> {};

TEST_P(ForceModes, ChangeVelocityByTheirRule) {
    const ForceCase c = GetParam();
    Engine e;
    auto* rb = Ball({0, 0, 0}, 0.5f, c.mass)->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->AddForce({10, 0, 0}, c.mode);
    Frames(e, 1);
    EXPECT_NEAR(rb->velocity().x, c.dv, 1e-4f);
    // A force lasts one step only.
    Frames(e, 1);
    EXPECT_NEAR(rb->velocity().x, c.dv, 1e-4f);
}

INSTANTIATE_TEST_SUITE_P(Modes, ForceModes,
                         ::testing::Values(ForceCase{ForceMode::Force, 2, 0.1f}, ForceCase{ForceMode::Force, 5, 0.04f},
                                           ForceCase{ForceMode::Acceleration, 2, 0.2f},
                                           ForceCase{ForceMode::Acceleration, 5, 0.2f},
                                           ForceCase{ForceMode::Impulse, 2, 5.f}, ForceCase{ForceMode::Impulse, 5, 2.f},
                                           ForceCase{ForceMode::VelocityChange, 2, 10.f},
                                           ForceCase{ForceMode::VelocityChange, 5, 10.f}));

TEST(Body, PerStepAccelerationIgnoresMass) {
    Engine e;
    auto& physics = e.Service<PhysicsWorld>();
    GameObject* light = Ball({0, 0, 0}, 0.5f, 0.1f, "Light");
    GameObject* heavy = Ball({5, 0, 0}, 0.5f, 50.f, "Heavy");
    for (GameObject* o : {light, heavy}) {
        auto* rb = o->GetComponent<Rigidbody>();
        rb->useGravity = false;
        // The force must count in the very step whose callback adds it. Fifty steps then give -3 *
        // 0.02 * 50 = -3; if it were held over to the following step, the speed would be only
        // -2.94.
        physics.OnFixedStep([rb] { rb->AddForce({0, -3, 0}, ForceMode::Acceleration); }, o);
    }
    Frames(e, 50);
    for (GameObject* o : {light, heavy}) {
        EXPECT_NEAR(o->GetComponent<Rigidbody>()->velocity().y, -3.f, 1e-3f) << o->name;
        EXPECT_NEAR(o->transform().position().y, -3.f * Dt * Dt * 50 * 51 / 2, 1e-3f) << o->name;
    }
}

TEST(Body, ImpulseAndTorqueImpulse) {
    Engine e;
    // Solid ball, radius 0.5, mass 2: inertia 2/5 m r^2 = 0.2 on every axis.
    auto* rb = Ball({0, 0, 0}, 0.5f, 2.f)->GetComponent<Rigidbody>();
    rb->useGravity = false;
    // Any angular drag would slow the spin and spoil the angle checked after one second.
    rb->angularDrag = 0;
    rb->AddForce({0, 4, 0}, ForceMode::Impulse);
    rb->AddTorque({0.1f, 0, 0}, ForceMode::Impulse);
    Frames(e, 1);
    // The impulse is divided by mass, 4 / 2 = 2, and the torque impulse by inertia, 0.1 / 0.2 =
    // 0.5.
    ExpectVec(rb->velocity(), {0, 2, 0}, 1e-4f);
    ExpectVec(rb->angularVelocity(), {0.5f, 0, 0}, 1e-3f);
    // The body turns about x at that rate.
    Frames(e, 49);
    // Fifty steps in all at 0.5 radians per second turn the ball by 0.5 radians, about 28.6
    // degrees.
    EXPECT_NEAR(Math::Angle(rb->rotation(), Math::Identity), 0.5f * Math::Rad2Deg, 0.2f);

    rb->AddTorque({0, 1, 0}, ForceMode::Force);  // one step of 1 N·m: 1 / 0.2 * 0.02
    Frames(e, 1);
    EXPECT_NEAR(rb->angularVelocity().y, 0.1f, 1e-3f);
    // VelocityChange bypasses the inertia, so 3 arrives as 3; as an Impulse it would be 3 / 0.2 =
    // 15.
    rb->AddTorque({0, 0, 3}, ForceMode::VelocityChange);
    Frames(e, 1);
    EXPECT_NEAR(rb->angularVelocity().z, 3.f, 1e-3f);
}

TEST(Body, AngularVelocityIsCapped) {
    Engine e;
    auto& physics = e.Service<PhysicsWorld>();
    auto* rb = Ball({0, 0, 0})->GetComponent<Rigidbody>();
    rb->useGravity = false;
    EXPECT_FLOAT_EQ(rb->maxAngularVelocity, 7.f);
    rb->maxAngularVelocity = 3;
    // The ball's inertia is 2/5 * 1 * 0.25 = 0.1, so this asks for more than 1000 radians per
    // second and the cap of 3 must cut it down.
    rb->AddTorque({100, 0, 50}, ForceMode::Impulse);
    Frames(e, 1);
    const Vec3 w = rb->angularVelocity();
    EXPECT_NEAR(glm::length(w), 3.f, 1e-3f);
    EXPECT_NEAR(w.x, 2 * w.z, 1e-3f);  // the direction is kept

    // The cap holds within the step too: the body turns by no more than cap x time.
    rb->SetAngularVelocity({0, 0, 0});
    rb->angularDrag = 0;
    rb->transform().SetRotation(Math::Identity);
    rb->AddTorque({100, 0, 0}, ForceMode::Impulse);
    Frames(e, 10);
    // Ten steps at the cap are 3 * 0.2 = 0.6 radians, about 34.4 degrees. A speed clamped only
    // after the rotation had been integrated would overshoot this in the first step.
    EXPECT_NEAR(Math::Angle(rb->rotation(), Math::Identity), 3.f * 10 * Dt * Math::Rad2Deg, 0.1f);

    // Without an owner this callback stays registered for the rest of the test. It adds 1000 / 0.1
    // * 0.02 = 200 radians per second in each step, so the cap is tested against a steady push and
    // not only a single kick.
    physics.OnFixedStep([rb] { rb->AddTorque({0, 0, 1000}); });
    for (int i = 0; i < 30; ++i) {
        Frames(e, 1);
        EXPECT_LE(glm::length(rb->angularVelocity()), 3.f + 1e-3f);
    }
    // The setter applies the cap itself: the value is read back with no step in between.
    rb->SetAngularVelocity({0, 10, 0});
    ExpectVec(rb->angularVelocity(), {0, 3, 0}, 1e-4f);
}

TEST(Body, DragSlowsLinearMotion) {
    Engine e;
    auto* rb = Ball({0, 0, 0})->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->drag = 2;
    rb->SetVelocity({4, 0, 0});
    Frames(e, 50);
    // Each step divides the speed by 1 + drag * dt = 1.04, which leaves about 0.563 of the initial
    // 4 after fifty steps. Multiplying by 1 - 0.04 instead would leave about 0.520 and fail.
    EXPECT_NEAR(rb->velocity().x, 4.f * std::pow(1.f / (1.f + 2 * Dt), 50.f), 1e-3f);
}

// ---- moving bodies from game code ------------------------------------------------------------------------

TEST(Body, MovingTheTransformTeleportsAndKeepsVelocity) {
    Engine e;
    GameObject* ball = Ball({0, 0, 0});
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->useGravity = false;
    rb->SetVelocity({1, 0, 0});
    Frames(e, 10);
    // The first ten steps have carried the ball to x = 0.2. This puts it back to x = 0, so the 0.2
    // expected below comes entirely from the ten steps after the move.
    ball->transform().SetPosition({0, 20, 0});
    Frames(e, 10);
    ExpectVec(ball->transform().position(), {0.2f, 20, 0}, 1e-3f);
    ExpectVec(rb->velocity(), {1, 0, 0}, 1e-4f);
}

TEST(Body, FollowsAMovingParent) {
    Engine e;
    GameObject* root = GameObject::Create("Arena");
    GameObject* ball = Ball({0, 0, 0});
    ball->transform().SetParent(&root->transform());
    ball->GetComponent<Rigidbody>()->useGravity = false;
    Frames(e, 2);
    // Only the parent is moved. The body has to adopt the child's new world position; if it kept
    // its old one, writing that back would pull the ball to the origin and leave a local offset of
    // -50.
    root->transform().SetPosition({0, 0, 50});
    Frames(e, 2);
    ExpectVec(ball->transform().position(), {0, 0, 50}, 1e-3f);
    ExpectVec(ball->transform().localPosition(), {0, 0, 0}, 1e-3f);
}

TEST(Body, KinematicBodyFollowsMovePositionAndPushes) {
    Engine e;
    Floor();
    GameObject* ball = Ball({2, 0.5f, 0});
    GameObject* pusher = GameObject::Create("Pusher");
    pusher->transform().SetPosition({0, 0.5f, 0});
    pusher->AddComponent<BoxCollider>();
    auto* kb = pusher->AddComponent<Rigidbody>();
    kb->isKinematic = true;
    Frames(e, 10);
    for (int i = 1; i <= 100; ++i) {
        // A new target is given before each step: 0.04 in 0.02 s is a speed of 2, and a hundred
        // steps end at x = 4.
        kb->MovePosition({i * 0.04f, 0.5f, 0});
        Frames(e, 1);
    }
    ExpectVec(pusher->transform().position(), {4, 0.5f, 0}, 1e-4f);
    ExpectVec(kb->position(), {4, 0.5f, 0}, 1e-4f);
    EXPECT_GT(ball->transform().position().x, 4.9f);  // pushed ahead of the box's face at x = 4.5
}

TEST(Body, SwitchingKinematicOffLetsItFall) {
    Engine e;
    Floor();
    GameObject* o = Ball({0, 3, 0});
    auto* rb = o->GetComponent<Rigidbody>();
    rb->isKinematic = true;
    Frames(e, 20);
    // Compared as equal floats, because a kinematic body must not drift at all, not even by a
    // first step of gravity.
    EXPECT_FLOAT_EQ(o->transform().position().y, 3.f);
    rb->isKinematic = false;
    Frames(e, 100);
    EXPECT_NEAR(o->transform().position().y, 0.5f, 0.02f);
    rb->isKinematic = true;
    // After the fall the body is kinematic again and must stay exactly where the transform puts
    // it, without any speed left over from before.
    o->transform().SetPosition({0, 5, 0});
    Frames(e, 20);
    EXPECT_FLOAT_EQ(o->transform().position().y, 5.f);
}

TEST(Body, KinematicBodyIgnoresForcesAndGravity) {
    Engine e;
    GameObject* o = Ball({0, 1, 0});
    auto* rb = o->GetComponent<Rigidbody>();
    rb->isKinematic = true;
    // If this counted, a ball of mass 1 would leave at 100 units per second and be 40 higher after
    // twenty steps.
    rb->AddForce({0, 100, 0}, ForceMode::Impulse);
    Frames(e, 20);
    ExpectVec(o->transform().position(), {0, 1, 0}, 1e-6f);
}

// ---- layers, time --------------------------------------------------------------------------------------

class LayerCollision : public ::testing::TestWithParam<bool> {};

TEST_P(LayerCollision, IgnoredLayersPassThrough) {
    const bool ignore = GetParam();
    Engine e;
    Physics::IgnoreLayerCollision(8, 9, ignore);
    // Set as (8, 9) and read as (9, 8): the rule holds for the pair, whichever layer is named
    // first.
    EXPECT_EQ(e.Service<PhysicsWorld>().GetIgnoreLayerCollision(9, 8), ignore);
    Floor()->layer = 9;
    GameObject* coin = Ball({0, 2, 0});
    coin->layer = 8;
    Frames(e, 100);
    // With no contact, two seconds of free fall take the coin from 2 to about -17.8, far below the
    // bound. The false case is the control, showing that the same layers collide when not ignored.
    if (ignore)
        EXPECT_LT(coin->transform().position().y, -5.f);
    else
        EXPECT_NEAR(coin->transform().position().y, 0.5f, 0.03f);
}

INSTANTIATE_TEST_SUITE_P(Ignore, LayerCollision, ::testing::Bool());

TEST(Body, LayerChangeAppliesAtTheNextStep) {
    Engine e;
    Physics::IgnoreLayerCollision(3, 0);
    Floor();
    GameObject* ball = Ball({0, 0.5f, 0});
    Frames(e, 20);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.03f);
    ball->layer = 3;
    // The ball is already resting on the floor, so the new layer has to end an existing contact as
    // well as prevent new ones. One second of free fall is about 5 units, well past the bound.
    Frames(e, 50);
    EXPECT_LT(ball->transform().position().y, -1.f);
}

TEST(Body, NoStepsWhileTimeIsStopped) {
    Engine e;
    auto& physics = e.Service<PhysicsWorld>();
    int calls = 0;
    physics.OnFixedStep([&] { ++calls; });
    GameObject* ball = Ball({0, 5, 0});
    Time::SetTimeScale(0);
    // Frames still run at a time scale of 0, but they add no simulated time, so neither steps nor
    // callbacks may come out of them.
    Frames(e, 30, 1 / 60.f);
    EXPECT_EQ(physics.stepCount(), 0);
    EXPECT_EQ(calls, 0);
    EXPECT_FLOAT_EQ(ball->transform().position().y, 5.f);
    Time::SetTimeScale(1);
    Frames(e, 60, 1 / 60.f);  // one second of frames: 50 steps
    EXPECT_EQ(physics.stepCount(), 50);
    EXPECT_EQ(calls, 50);
    EXPECT_LT(ball->transform().position().y, 5.f);
}

TEST(Body, FixedStepCallbacksEndWithTheirOwner) {
    Engine e;
    auto& physics = e.Service<PhysicsWorld>();
    GameObject* owner = GameObject::Create("Coin");
    int bound = 0, free = 0;
    physics.OnFixedStep([&] { ++bound; }, owner);
    const int id = physics.OnFixedStep([&] { ++free; });
    Frames(e, 3);
    owner->SetActive(false);
    Frames(e, 2);
    owner->SetActive(true);
    Frames(e, 1);
    // Three steps while active, none in the two while the owner is inactive, then one more.
    // Deactivation only pauses the callback; it resumes without being registered again.
    EXPECT_EQ(bound, 4);
    // A destroy request stops it at once, also for the remaining steps of the frame.
    physics.OnFixedStep([&] { Destroy(owner); }, owner);
    // One frame of 0.1 s holds five fixed steps. In the first, the counter runs before the
    // later-registered callback destroys the owner, which takes bound from 4 to 5; the other four
    // steps must skip it.
    e.Step(0.1f);
    EXPECT_EQ(bound, 5);
    physics.RemoveFixedStep(id);
    Frames(e, 2);
    // The ownerless callback ran in 3 + 2 + 1 steps and then in all five of the long frame, which
    // makes 11. The two frames after its removal add nothing.
    EXPECT_EQ(free, 11);
}

TEST(Body, CallbacksMayAddAndRemoveCallbacks) {
    Engine e;
    auto& physics = e.Service<PhysicsWorld>();
    int added = 0, self = 0;
    int selfId = 0;
    // The id is captured by reference because it is only assigned once OnFixedStep returns. A copy
    // would hold 0, and the callback would fail to remove itself.
    selfId = physics.OnFixedStep([&] {
        ++self;
        // The lambda goes on using its captures after this call, so removing a callback must not
        // destroy it while it is still running.
        physics.RemoveFixedStep(selfId);
        physics.OnFixedStep([&] { ++added; });
    });
    Frames(e, 3);
    EXPECT_EQ(self, 1);
    EXPECT_EQ(added, 2);  // from the step after it was added
}

// ---- bad input -------------------------------------------------------------------------------------------

TEST(Body, BadValuesAreLoggedAndSurvived) {
    // Declared before the engine, so it is destroyed after it and is there for the engine's whole
    // life.
    LogCapture log;
    Engine e;
    Floor();
    GameObject* ball = Ball({0, 2, 0});
    ball->GetComponent<SphereCollider>()->radius = -1;
    auto* rb = ball->GetComponent<Rigidbody>();
    rb->mass = 0;
    rb->AddForce({NAN, 0, 0}, ForceMode::Impulse);
    rb->SetVelocity({0, INFINITY, 0});
    GameObject* box = StaticBox({5, 0, 0}, {1, 1, 1});
    // Layers select bits in a 32-bit mask, as the ray cast masks do, so 40 is out of range.
    box->layer = 40;
    auto* capsule = box->AddComponent<CapsuleCollider>();
    capsule->direction = 7;
    // Fifty steps give a message that repeats per step the chance to show itself in the count
    // below.
    Frames(e, 50);
    EXPECT_TRUE(log.Contains("sphere radius -1"));
    EXPECT_TRUE(log.Contains("mass 0"));
    EXPECT_TRUE(log.Contains("AddForce"));
    EXPECT_TRUE(log.Contains("SetVelocity"));
    EXPECT_TRUE(log.Contains("layer 40"));
    EXPECT_TRUE(log.Contains("capsule direction 7"));
    EXPECT_EQ(log.Count("sphere radius -1"), 1);  // once per change, not once per step
    const Vec3 p = ball->transform().position();
    // NaN and infinity spread through later arithmetic, so a single bad input that reached the
    // simulation would end up in this position.
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z));
}
