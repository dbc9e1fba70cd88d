/*
 * Checks which enter and exit events trigger receivers get as colliders move, rest, are destroyed
 * or are switched off. Each test attaches its receivers before running frames and then mostly
 * compares whole event lists, so a missing, repeated or misordered event fails it. The receivers
 * defined here act from inside the callback, by destroying the other object, deactivating their
 * own or asking for another step, to see how the rest of the delivery reacts. Where a receiver's
 * object may be destroyed, its events are also mirrored into a list owned by the test, which can
 * still be read afterwards.
 */
#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "tests/engine/physics/PhysicsScene.h"

using namespace qs;
using namespace qs::test;
using Events = std::vector<std::string>;

namespace {

class DestroyBulletOnEnter : public Component, public ITriggerReceiver {
public:
    void OnTriggerEnter(Collider& other) override {
        // The tag check matters where two volumes overlap: without it the receiver would destroy
        // the other volume too.
        if (other.gameObject().CompareTag("EnemyBullet")) Destroy(&other.gameObject());
    }
};

class DeactivateSelfOnEnter : public Component, public ITriggerReceiver {
public:
    void OnTriggerEnter(Collider&) override { gameObject().SetActive(false); }
};

class StepOnEnter : public Component, public ITriggerReceiver {
public:
    // This runs while the physics world is already delivering events from a step, so it is a
    // nested call.
    void OnTriggerEnter(Collider&) override { Engine::Current().Service<PhysicsWorld>().Step(Dt); }
};

}  // namespace

TEST(Trigger, EnterOnceWhileInsideExitOnLeaving) {
    Engine e;
    GameObject* volume = TriggerBox({0, 0, 0}, {2, 2, 2});
    auto* volumeLog = volume->AddComponent<TriggerLog>();
    GameObject* bullet = Bullet({-3, 0, 0});
    bullet->AddComponent<Mover>()->velocity = {5, 0, 0};  // 0.1 per frame
    auto* bulletLog = bullet->AddComponent<TriggerLog>();
    // After 80 frames the bullet has travelled 8 units to x = 5, well clear of the volume, so both
    // events have had time to occur.
    Frames(e, 80);
    // Both sides hear it, each about the other one's collider.
    EXPECT_EQ(volumeLog->events, (Events{"enter:EnemyBullet", "exit:EnemyBullet"}));
    EXPECT_EQ(bulletLog->events, (Events{"enter:Volume", "exit:Volume"}));
    ASSERT_EQ(volumeLog->others.size(), 2u);
    EXPECT_EQ(volumeLog->others[0], bullet->GetComponent<SphereCollider>());
    EXPECT_EQ(bulletLog->others[0], volume->GetComponent<BoxCollider>());
    // The physics of frame k sees the bullet at x = -3 + 0.1 (k - 1): it touches from x > -1.1, leaves at x > 1.1.
    EXPECT_GE(volumeLog->frames[0], 20);
    EXPECT_LE(volumeLog->frames[0], 22);
    EXPECT_GE(volumeLog->frames[1], 42);
    EXPECT_LE(volumeLog->frames[1], 44);
}

TEST(Trigger, ABodyRestingInsideEntersOnce) {
    Engine e;
    Floor();
    GameObject* volume = TriggerBox({0, 1, 0}, {4, 2, 4});
    auto* log = volume->AddComponent<TriggerLog>();
    // The ball starts above the volume, whose top is at y = 2, and comes to rest inside it. The
    // long stay that follows must add neither a second enter nor an exit.
    GameObject* ball = Ball({0, 4, 0});
    ball->tag = "Coin";
    Frames(e, 200);
    EXPECT_NEAR(ball->transform().position().y, 0.5f, 0.02f);  // the trigger does not hold it up
    EXPECT_EQ(log->events, (Events{"enter:Coin"}));
}

TEST(Trigger, BodyColliderOnAChildIsReportedToTheBodyToo) {
    Engine e;
    GameObject* volume = TriggerBox({0, 0, 0}, {2, 1, 2});
    auto* volumeLog = volume->AddComponent<TriggerLog>();
    GameObject* body = GameObject::Create("Body");
    body->transform().SetPosition({0, 3, 0});
    // The body has no collider of its own and the part below has no Rigidbody, so the event has to
    // travel from the child's collider up to the body.
    body->AddComponent<Rigidbody>();
    auto* bodyLog = body->AddComponent<TriggerLog>();
    GameObject* part = GameObject::Create("Part", &body->transform());
    part->tag = "Part";
    auto* sphere = part->AddComponent<SphereCollider>();
    sphere->radius = 0.2f;
    auto* partLog = part->AddComponent<TriggerLog>();
    // With no floor, 1.2 seconds of falling from y = 3 carry the sphere right through the volume,
    // which spans y = -0.5 to 0.5, and out below it.
    Frames(e, 60);
    EXPECT_EQ(volumeLog->events, (Events{"enter:Part", "exit:Part"}));
    ASSERT_FALSE(volumeLog->others.empty());
    EXPECT_EQ(volumeLog->others[0], sphere);  // the child collider, not the body
    EXPECT_EQ(partLog->events, (Events{"enter:Volume", "exit:Volume"}));
    EXPECT_EQ(bodyLog->events, (Events{"enter:Volume", "exit:Volume"}));
}

TEST(Trigger, MovingBulletEntersAVolumeOnAMovingCharacter) {
    Engine e;
    GameObject* player = GameObject::Create("Player");
    // Only the player moves; the volume is two levels below it and has no body, so its collider
    // must follow the parents' transforms.
    player->AddComponent<Mover>()->velocity = {1, 0, 0};
    GameObject* model = GameObject::Create("Model", &player->transform());
    GameObject* hit = GameObject::Create("HitVolume", &model->transform());
    hit->transform().SetLocalPosition({0, 1, 0});
    auto* box = hit->AddComponent<BoxCollider>();
    box->isTrigger = true;
    auto* log = hit->AddComponent<TriggerLog>();
    // Fired at where the volume will be after one second, not where it starts (x in -0.5..0.5).
    GameObject* bullet = Bullet({1, 1, 10});
    bullet->AddComponent<Mover>()->velocity = {0, 0, -10};
    // In frame 49 the volume's centre is at x = 0.96, so it spans 0.46 to 1.46 and the bullet at x
    // = 1 meets it. A collider left at its starting place would be missed. By frame 75 the bullet
    // is far behind the volume, which gives the exit.
    Frames(e, 75);
    EXPECT_EQ(log->events, (Events{"enter:EnemyBullet", "exit:EnemyBullet"}));
    ASSERT_FALSE(log->frames.empty());
    EXPECT_NEAR(log->frames[0], 49, 1);  // z = 10 - 0.2 (k - 1) passes the face at 0.5 plus the radius in frame 49
}

TEST(Trigger, TwoTriggersMeetEachOther) {
    Engine e;
    GameObject* a = TriggerBox({0, 0, 0}, {1, 1, 1}, "A");
    auto* logA = a->AddComponent<TriggerLog>();
    GameObject* b = TriggerBox({3, 0, 0}, {1, 1, 1}, "B");
    auto* logB = b->AddComponent<TriggerLog>();
    Frames(e, 2);
    // Until now a gap of 2 separated the boxes. At x = 0.5, B spans 0 to 1 and overlaps A, which
    // ends at 0.5.
    b->transform().SetPosition({0.5f, 0, 0});
    Frames(e, 2);
    EXPECT_EQ(logA->events, (Events{"enter:B"}));
    EXPECT_EQ(logB->events, (Events{"enter:A"}));
}

TEST(Trigger, PartsOfOneBodyOrOneObjectDoNotMeet) {
    Engine e;
    // A body with a solid collider and a trigger child overlapping it.
    GameObject* body = GameObject::Create("Body");
    body->AddComponent<Rigidbody>()->useGravity = false;
    body->AddComponent<SphereCollider>();
    GameObject* sensor = TriggerBox({0, 0, 0}, {2, 2, 2}, "Sensor");
    // The sensor has to become part of the body before the first frame; as a separate object it
    // would overlap the body's sphere and log an enter.
    sensor->transform().SetParent(&body->transform());
    auto* sensorLog = sensor->AddComponent<TriggerLog>();
    // A static object carrying a solid and a trigger collider.
    GameObject* both = StaticBox({10, 0, 0}, {1, 1, 1});
    // The sphere shares its centre with the solid box on the same object, so the two overlap from
    // the start.
    auto* trig = both->AddComponent<SphereCollider>();
    trig->isTrigger = true;
    auto* bothLog = both->AddComponent<TriggerLog>();
    Frames(e, 10);
    EXPECT_TRUE(sensorLog->events.empty());
    EXPECT_TRUE(bothLog->events.empty());
    // Something else still registers.
    Bullet({0.8f, 0.8f, 0});
    Frames(e, 2);
    EXPECT_EQ(sensorLog->events, (Events{"enter:EnemyBullet"}));
}

TEST(Trigger, IgnoredLayersGiveNoEvents) {
    Engine e;
    Physics::IgnoreLayerCollision(5, 6);
    GameObject* volume = TriggerBox({0, 0, 0}, {2, 2, 2});
    volume->layer = 5;
    auto* log = volume->AddComponent<TriggerLog>();
    Bullet({0, 0, 0})->layer = 6;
    // The control: it sits in the same volume but on a layer that is not ignored, so the volume is
    // shown to be working.
    Bullet({0, 0.5f, 0}, 0.1f, "Other")->layer = 7;
    Frames(e, 5);
    EXPECT_EQ(log->events, (Events{"enter:Other"}));
}

// ---- destroy and activation ------------------------------------------------------------------------------

TEST(Trigger, DestroyRequestedBeforeTheStepGivesNoEvents) {
    Engine e;
    Events doomedHeard;
    GameObject* volume = TriggerBox({0, 0, 0}, {2, 2, 2});
    auto* log = volume->AddComponent<TriggerLog>();
    GameObject* doomed = Bullet({0, 0, 0});
    // The log component goes away with its object, so what it heard has to be read from the
    // mirror.
    doomed->AddComponent<TriggerLog>()->mirror = &doomedHeard;
    Destroy(doomed);
    // A volume destroyed with a bullet inside hears nothing either.
    Events doomedVolumeHeard;
    GameObject* doomedVolume = TriggerBox({5, 0, 0}, {2, 2, 2});
    doomedVolume->AddComponent<TriggerLog>()->mirror = &doomedVolumeHeard;
    GameObject* bullet = Bullet({5, 0, 0});
    auto* bulletLog = bullet->AddComponent<TriggerLog>();
    // The bullet here survives, so its own log can be checked: it must not hear of a volume
    // destroyed before the first step.
    Destroy(doomedVolume);
    Frames(e, 3);
    EXPECT_TRUE(log->events.empty());
    EXPECT_TRUE(doomedHeard.empty());
    EXPECT_TRUE(doomedVolumeHeard.empty());
    EXPECT_TRUE(bulletLog->events.empty());
}

TEST(Trigger, ObjectDestroyedByAReceiverCausesNothingMore) {
    Engine e;
    // Two overlapping volumes (which see each other); the first one's receiver destroys bullets entering it.
    GameObject* first = TriggerBox({0, 0, 0}, {2, 2, 2}, "First");
    // The order of these three components is the point of the test: one log hears the bullet
    // before it is destroyed, the other would hear it only afterwards.
    auto* before = first->AddComponent<TriggerLog>();
    first->AddComponent<DestroyBulletOnEnter>();
    auto* after = first->AddComponent<TriggerLog>();
    GameObject* second = TriggerBox({0, 0, 0}, {2, 2, 2}, "Second");
    auto* secondLog = second->AddComponent<TriggerLog>();
    Events bulletHeard;
    GameObject* bullet = Bullet({-3, 0, 0});
    bullet->AddComponent<Mover>()->velocity = {5, 0, 0};
    bullet->AddComponent<TriggerLog>()->mirror = &bulletHeard;
    // The bullet touches both volumes at about frame 21, while the volumes meet each other at the
    // start. That is why each volume's first entry is the other one.
    Frames(e, 40);
    EXPECT_EQ(before->events, (Events{"enter:Second", "enter:EnemyBullet"}));
    EXPECT_EQ(after->events, (Events{"enter:Second"}));  // the bullet was gone by its turn
    // Both volumes have the same extent, so the bullet reaches them in the same step, yet its
    // destruction by the first must also cancel the enter for the second.
    EXPECT_EQ(secondLog->events, (Events{"enter:First"}));
    // The bullet is one side of the pair that was being reported, but its own receiver gets no
    // turn after the destroy.
    EXPECT_TRUE(bulletHeard.empty());
}

TEST(Trigger, DestroyRequestedMidFrameStopsEventsForTheFrameRest) {
    Engine e;
    auto& physics = e.Service<PhysicsWorld>();
    GameObject* volume = TriggerBox({0, 0, 0}, {2, 2, 2});
    auto* log = volume->AddComponent<TriggerLog>();
    GameObject* other = TriggerBox({10, 0, 0}, {2, 2, 2}, "Other");
    auto* otherLog = other->AddComponent<TriggerLog>();
    GameObject* bullet = Bullet({0, 0, 0});
    Frames(e, 1);
    ASSERT_EQ(log->events, (Events{"enter:EnemyBullet"}));
    // One frame of five steps: destroyed in the first, moved into the other volume in the third.
    int step = 0;
    physics.OnFixedStep([&] {
        ++step;
        if (step == 1) Destroy(bullet);
        // Moving the bullet here needs the object to outlive the destroy request until the frame
        // is over. The move would cause an exit from one volume and an enter in the other if its
        // collider still counted.
        if (step == 3) bullet->transform().SetPosition({10, 0, 0});
    });
    // A frame of 0.1 holds five fixed steps of 0.02, so steps two to five run with the destroy
    // already requested.
    e.Step(0.1f);
    EXPECT_EQ(step, 5);
    EXPECT_EQ(log->events, (Events{"enter:EnemyBullet"}));  // no exit for a destroyed collider
    EXPECT_TRUE(otherLog->events.empty());
}

TEST(Trigger, DeactivationLeavesSilentlyAndReactivationEntersAgain) {
    Engine e;
    GameObject* volume = TriggerBox({0, 0, 0}, {2, 2, 2});
    auto* log = volume->AddComponent<TriggerLog>();
    GameObject* bullet = Bullet({0, 0, 0});
    Frames(e, 2);
    bullet->SetActive(false);
    Frames(e, 2);
    bullet->SetActive(true);
    Frames(e, 2);
    // Only the collider is switched off; the log stays enabled and could hear an exit, so its
    // absence is a real result.
    volume->GetComponent<BoxCollider>()->SetEnabled(false);
    Frames(e, 2);
    volume->GetComponent<BoxCollider>()->SetEnabled(true);
    Frames(e, 2);
    // One enter comes from the start, one from the bullet's return and one from the volume's
    // collider coming back. No exit stands between them.
    EXPECT_EQ(log->events, (Events{"enter:EnemyBullet", "enter:EnemyBullet", "enter:EnemyBullet"}));
    // A disabled receiver hears nothing; the overlap is still tracked, so enabling it brings no late event.
    log->SetEnabled(false);
    // Off and on again with no step in between still starts a new overlap, which would have been
    // the fourth enter if the log were enabled.
    bullet->SetActive(false);
    bullet->SetActive(true);
    Frames(e, 2);
    log->SetEnabled(true);
    Frames(e, 2);
    EXPECT_EQ(log->events.size(), 3u);
}

TEST(Trigger, ReceiverDeactivatingItsObjectStopsTheRest) {
    Engine e;
    GameObject* volume = TriggerBox({0, 0, 0}, {2, 2, 2});
    // Added before the log so that it runs first; in the other order the log would have recorded
    // the enter before the deactivation.
    volume->AddComponent<DeactivateSelfOnEnter>();
    auto* log = volume->AddComponent<TriggerLog>();
    Events bulletHeard;
    GameObject* bullet = Bullet({0, 0, 0});
    bullet->AddComponent<TriggerLog>()->mirror = &bulletHeard;
    Frames(e, 3);
    EXPECT_TRUE(log->events.empty());
    // The bullet stays active throughout, but the pair has ended with the volume's deactivation,
    // so its side is not told either.
    EXPECT_TRUE(bulletHeard.empty());
    EXPECT_FALSE(volume->activeSelf());
}

TEST(Trigger, AStepAskedForFromAReceiverIsRefused) {
    // Declared before the engine, so it captures from the engine's construction on and is
    // destroyed after it.
    LogCapture log;
    Engine e;
    GameObject* volume = TriggerBox({0, 0, 0}, {2, 2, 2});
    volume->AddComponent<StepOnEnter>();
    auto* trace = volume->AddComponent<TriggerLog>();
    Bullet({0, 0, 0});
    Frames(e, 3);
    EXPECT_TRUE(log.Contains("from inside a step"));
    // Three frames give three steps; the nested request must not be counted as a fourth.
    EXPECT_EQ(e.Service<PhysicsWorld>().stepCount(), 3);
    // Refusing the step must not disturb the delivery in progress: the receiver after it still
    // hears the enter, and only once.
    EXPECT_EQ(trace->events, (Events{"enter:EnemyBullet"}));
}
