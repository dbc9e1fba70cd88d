// Poses besides the dodge: IK switching, shooting poses, aiming, shots and their completion, death, dance, the room
// idle loop.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "game/common/AnimationEventTrigger.h"
#include "game/meta/character/CharacterRig.h"
#include "tests/game/player/PlayerPoseTestRig.h"

namespace qs::test {
namespace {

// SetIkEnable(true) is a request, not a switch: it stays pending until Idle is the body's current
// state. Half a second of running therefore has to leave IK off.
TEST_F(PoseRigFixture, IkEnableWaitsUntilIdleIsCurrent) {
    pose->StartRun();
    EXPECT_FALSE(pose->isEnableIK());
    StepSeconds(0.5f);
    ASSERT_EQ(CurrentState(), "Run");
    pose->SetIkEnable(true);
    StepSeconds(0.5f);
    EXPECT_FALSE(pose->isEnableIK()) << "enabled while running";
    // The fade takes 0.2 s. Six frames of 1/60 s reach 0.1 s, so Idle is the next state but not
    // yet the current one. The further 0.2 s passes the end of the fade, and only then may the
    // pending request take effect.
    body->CrossFadeInFixedTime("Idle", 0.2f);
    Step(6);  // Idle is still only being faded in
    EXPECT_FALSE(pose->isEnableIK());
    StepSeconds(0.2f);
    EXPECT_EQ(CurrentState(), "Idle");
    EXPECT_TRUE(pose->isEnableIK());
}

TEST_F(PoseRigFixture, APendingIkEnableSurvivesALaterDisable) {
    pose->StartRun();
    StepSeconds(0.3f);
    pose->SetIkEnable(true);
    Step();
    // The disable comes while the enable is still waiting, and it does not withdraw it: IK comes
    // on as soon as Idle is current. A caller cannot use a later disable to cancel an earlier
    // enable.
    pose->SetIkEnable(false);
    StepSeconds(0.3f);
    EXPECT_FALSE(pose->isEnableIK());
    body->Play("Idle", 0, 0);
    Step(2);
    EXPECT_TRUE(pose->isEnableIK());
}

TEST_F(PoseRigFixture, StopRunAndPlayIdleEnableIkOnceIdle) {
    pose->StartRun();
    StepSeconds(0.4f);
    pose->StopRun();
    Step();
    EXPECT_EQ(CurrentState(), "Idle");
    EXPECT_TRUE(pose->isEnableIK());
    // Dance turns IK off inside the call, while the body state changes only with the next frame.
    // That is why the flag is checked before the Step and the state after it.
    pose->Dance();
    EXPECT_FALSE(pose->isEnableIK());
    Step();
    EXPECT_EQ(CurrentState(), "Dance");
    pose->PlayIdle();
    Step();
    EXPECT_TRUE(pose->isEnableIK());
}

TEST_F(PoseRigFixture, IkShootPoseActivatesTheWeaponsHandAndRaisesTheEffectorWeight) {
    struct Case {
        PlayerWeaponType weapon;
        // Index into hands. The other hand is found as 1 - hand, so only 0 and 1 are valid.
        int hand;
    };
    for (Case c : {Case{PlayerWeaponType::EnergyBlast, 1}, Case{PlayerWeaponType::Gun, 0}}) {
        SCOPED_TRACE(std::string(PlayerWeaponTypeExtensions::Name(c.weapon)));
        // Both weapons run on one rig. Without this reset the second one would start with the
        // effector weights already at 1, and the check for a partly raised weight would fail.
        pose->ResetShootPose(true);
        Step();
        ASSERT_TRUE(pose->isEnableIK());
        pose->SetShootPose(c.weapon);
        EXPECT_TRUE(hands[c.hand]->gameObject().activeSelf());
        EXPECT_FALSE(hands[1 - c.hand]->gameObject().activeSelf());
        EXPECT_EQ(ik->leftHand.target.get(), hands[c.hand]);
        EXPECT_TRUE(pose->isEnableIK()) << "the IK weapons keep the solver on";
        // The weight is ramped, not set: after 0.1 s it lies strictly between 0.3 and 1, and by
        // 0.25 s it is exactly 1. Rotation and position weights rise together.
        StepSeconds(0.1f);
        EXPECT_GT(ik->leftHand.positionWeight, 0.3f);
        EXPECT_LT(ik->leftHand.positionWeight, 1.f);
        EXPECT_FLOAT_EQ(ik->leftHand.rotationWeight, ik->leftHand.positionWeight);
        StepSeconds(0.15f);
        EXPECT_FLOAT_EQ(ik->leftHand.positionWeight, 1.f);
        EXPECT_FLOAT_EQ(ik->leftHand.rotationWeight, 1.f);
        EXPECT_EQ(CurrentState(), "Idle");
    }
}

TEST_F(PoseRigFixture, OtherShootPosesTurnIkOffAndFadeToTheWeaponsIdle) {
    for (PlayerWeaponType w :
         {PlayerWeaponType::RPG, PlayerWeaponType::Machinegun, PlayerWeaponType::Katana, PlayerWeaponType::Kunai}) {
        const std::string name(PlayerWeaponTypeExtensions::Name(w));
        SCOPED_TRACE(name);
        pose->ResetShootPose(true);
        Step();
        ASSERT_TRUE(pose->isEnableIK());
        pose->SetShootPose(w);
        // IK goes off within SetShootPose itself, but the crossfade shows only after a Step: the
        // weapon's idle is first the next state and becomes current within the following 0.2 s.
        EXPECT_FALSE(pose->isEnableIK());
        Step();
        EXPECT_EQ(NextState(), name + "Idle");
        StepSeconds(0.2f);
        EXPECT_EQ(CurrentState(), name + "Idle");
    }
}

TEST_F(PoseRigFixture, ResetShootPoseUndoesEveryShootingPose) {
    pose->SetShootPose(PlayerWeaponType::Gun);
    StepSeconds(0.3f);
    pose->AimTarget({3, 2, 8});
    StepSeconds(0.1f);
    model->transform().SetRotation(Math::Euler(0, 30, 0));  // the machine gun turns the whole model
    pelvis->SetRotation(Math::Euler(0, 0, 20));
    // Proves that the aim really moved the shoulder off its rest rotation of Euler(10, 0, 0).
    // Otherwise the check after the reset would pass without anything having been undone.
    ASSERT_GT(Math::Angle(shoulder->localRotation(), Math::Euler(10, 0, 0)), 5.f);

    // With false the reset also takes IK off, which the Gun pose had kept on. The rotations and
    // weights are checked before any Step, so they must be restored within the call and not by a
    // tween.
    pose->ResetShootPose(false);
    EXPECT_LT(Math::Angle(model->transform().rotation(), Math::Identity), 1e-3f);
    EXPECT_LT(Math::Angle(pelvis->rotation(), Math::Identity), 1e-3f);
    EXPECT_LT(Math::Angle(shoulder->localRotation(), Math::Euler(10, 0, 0)), 1e-3f);
    EXPECT_EQ(ik->leftHand.positionWeight, 0.f);
    EXPECT_EQ(ik->leftHand.rotationWeight, 0.f);
    Step(3);
    EXPECT_EQ(CurrentState(), "Idle");
    EXPECT_FALSE(pose->isEnableIK());
    pose->ResetShootPose(true);
    Step();
    EXPECT_TRUE(pose->isEnableIK());
}

TEST_F(PoseRigFixture, AimTargetTurnsTheLeftArmOntoTheTargetIn50ms) {
    const Vec3 target{2, 3, 9};
    Task<Tween> aim = pose->AimTarget(target);
    EXPECT_FALSE(aim.IsCompleted());
    // At 1/60 s a frame, 50 ms is three frames: the task is still open after the first and
    // complete after the third.
    Step();
    EXPECT_FALSE(aim.IsCompleted());
    Step(2);
    EXPECT_TRUE(aim.IsCompleted());
    // The forward axis, turned onto the target direction, then the shoulder's own rest rotation.
    const Vec3 direction = glm::normalize(target - shoulder->position());
    // Quaternion products do not commute. The right-hand factor acts first, so the rest rotation
    // is applied before the turn onto the target, and swapping them gives a different arm pose.
    const Quat expected = Math::FromToRotation(Math::Forward, direction) * Math::Euler(10, 0, 0);
    EXPECT_LT(Math::Angle(shoulder->localRotation(), expected), 0.01f);
}

TEST_F(PoseRigFixture, ShootCompletesAtOnceForIkWeaponsAndAtTheFireEventForTheOthers) {
    struct Case {
        PlayerWeaponType weapon;
        const char* state;  // body state of the shot; empty for the IK weapons
    };
    const Case cases[] = {{PlayerWeaponType::Gun, ""},
                          {PlayerWeaponType::EnergyBlast, ""},
                          {PlayerWeaponType::RPG, "RPGShoot"},
                          {PlayerWeaponType::Machinegun, "MachinegunShoot"},
                          {PlayerWeaponType::Kunai, "KunaiShoot"},
                          {PlayerWeaponType::Katana, "KatanaShoot_01"}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(PlayerWeaponTypeExtensions::Name(c.weapon)));
        pose->ResetShootPose(true);
        Step();
        pose->SetShootPose(c.weapon);
        StepSeconds(0.3f);
        Task<> shot = pose->Shoot(c.weapon);
        if (*c.state == 0) {
            // The task is already complete when Shoot returns, so code awaiting it goes on without
            // losing a frame. Only the recoil animator plays a shot.
            EXPECT_TRUE(shot.IsCompleted());
            EXPECT_FALSE(pose->IsWaitingFireBullet());
            Step();
            EXPECT_TRUE(recoilAnimator->GetCurrentAnimatorStateInfo(0).IsName("Shoot"));
            EXPECT_EQ(CurrentState(), "Idle") << "the body does not move for the IK weapons' shots";
            continue;
        }
        EXPECT_TRUE(pose->IsWaitingFireBullet());
        // The new state plays from its start while it fades in; its event comes at 0.2 s of the clip.
        int frames = 0;
        // The cap of 60 frames, one second, keeps a fire event that never comes from hanging the
        // test; the completion check below then fails instead.
        while (!shot.IsCompleted() && frames < 60) {
            Step();
            ++frames;
        }
        EXPECT_TRUE(shot.IsCompleted());
        const float seconds = frames * Dt;
        EXPECT_GE(seconds, ShotEventTime - 1e-3f);
        // Two frames of slack: with the event at 0.2 s, the shot may complete after 12, 13 or 14
        // frames, but not after 11.
        EXPECT_LE(seconds, ShotEventTime + 2 * Dt);
        EXPECT_FALSE(pose->IsWaitingFireBullet());
        EXPECT_EQ(CurrentState(), c.state);
    }
}

TEST_F(PoseRigFixture, KatanaSwingsAlternateAndTheShootPoseRestartsAtTheFirst) {
    pose->SetShootPose(PlayerWeaponType::Katana);
    StepSeconds(0.3f);
    std::vector<std::string> swings;
    auto swing = [&] {
        pose->Shoot(PlayerWeaponType::Katana);
        // The swing is read as the state being faded in, which is visible only once a frame has
        // run. The half second afterwards lets that fade end, so the next reading belongs to the
        // next swing.
        Step();
        swings.push_back(NextState());
        StepSeconds(0.5f);
    };
    swing();
    swing();
    swing();
    // Taking the pose again restarts the alternation. After 01, 02, 01 the next swing would be 02,
    // but the expected list has 01 in fourth place.
    pose->SetShootPose(PlayerWeaponType::Katana);
    StepSeconds(0.3f);
    swing();
    swing();
    EXPECT_EQ(swings, (std::vector<std::string>{"KatanaShoot_01", "KatanaShoot_02", "KatanaShoot_01", "KatanaShoot_01",
                                                "KatanaShoot_02"}));
}

TEST(PlayerPoseNames, ShotAndRoomStateNames) {
    EXPECT_EQ(PlayerPoseController::ShootStateName(PlayerWeaponType::Katana, 1), "KatanaShoot_01");
    EXPECT_EQ(PlayerPoseController::ShootStateName(PlayerWeaponType::Katana, 2), "KatanaShoot_02");
    // The swing number matters only for the Katana. For Kunai, 2 is ignored and the name carries
    // no suffix.
    EXPECT_EQ(PlayerPoseController::ShootStateName(PlayerWeaponType::Kunai, 2), "KunaiShoot");
    EXPECT_EQ(PlayerPoseController::ShootStateName(PlayerWeaponType::Machinegun, 1), "MachinegunShoot");
    EXPECT_EQ(PlayerPoseController::GetRoomIdleName(0), "RoomAnim0");
    EXPECT_EQ(PlayerPoseController::GetRoomIdleName(6), "RoomAnim6");
}

TEST_F(PoseRigFixture, RoomIdleAlternatesTheBaseIdleWithARandomOneUntilStopped) {
    // A fixed seed makes the random picks repeatable, so the number of different idles seen does
    // not change from run to run.
    e.random().Seed(7);
    pose->Die();  // the room loop needs no particular start
    pose->PlayRoomIdle();
    EXPECT_FALSE(pose->isEnableIK());
    Step();
    EXPECT_EQ(CurrentState(), "RoomAnim0");
    std::vector<std::string> seen{"RoomAnim0"};
    for (int f = 0; f < 60 * 12; ++f) {
        Step();
        const std::string s = CurrentState();
        // Only changes are recorded, so neighbours in the list always differ and the position
        // tells the role: even places must hold the base idle, odd places a random one.
        if (s != seen.back()) seen.push_back(s);
    }
    ASSERT_GE(seen.size(), 8u);
    std::set<std::string> others;
    for (size_t i = 0; i < seen.size(); ++i) {
        if (i % 2 == 0) {
            EXPECT_EQ(seen[i], "RoomAnim0") << i;
        } else {
            EXPECT_NE(seen[i], "RoomAnim0") << i;
            // rfind with position 0 can match only at the very start, so a result of 0 means the
            // name begins with RoomAnim.
            EXPECT_EQ(seen[i].rfind("RoomAnim", 0), 0u) << seen[i];
            others.insert(seen[i]);
        }
    }
    EXPECT_GE(others.size(), 2u) << "the random idle varies";
    EXPECT_TRUE(pose->IsRoomIdlePlaying());

    pose->StopRoomIdle();
    EXPECT_FALSE(pose->IsRoomIdlePlaying());
    // The body is put into Idle by hand. A loop that was still alive would fade it back to a room
    // state well within the next 3 s.
    body->Play("Idle", 0, 0);
    StepSeconds(3);
    EXPECT_EQ(CurrentState(), "Idle");
}

TEST_F(PoseRigFixture, RoomIdleWaitsForTheWholeClipPlusTheFade) {
    pose->PlayRoomIdle();
    // RoomAnim0 lasts 0.5 s; the loop fades 0.3 s to the next one, which becomes current when the fade ends.
    StepSeconds(ClipLength - 0.05f);
    EXPECT_EQ(CurrentState(), "RoomAnim0");
    EXPECT_EQ(NextState(), "");
    // The three checks fall at 0.45, 0.55 and 0.85 s: before the fade, inside it (0.5 to 0.8 s)
    // and after its end.
    StepSeconds(0.1f);
    EXPECT_NE(NextState(), "");
    StepSeconds(0.3f);
    EXPECT_NE(CurrentState(), "RoomAnim0");
}

TEST_F(PoseRigFixture, PlayRoomIdleTwiceRunsOneLoop) {
    pose->PlayRoomIdle();
    StepSeconds(0.2f);
    // A second loop would start its own fades on the same body and cut across those of the first,
    // so the routine count must not grow.
    pose->PlayRoomIdle();
    EXPECT_EQ(e.Service<TaskScheduler>().routineCount(), 2u) << "the dodge trigger and one room loop";
}

TEST_F(PoseRigFixture, TheFireEventReachesTheControllerThroughTheAnimationEventTrigger) {
    auto* trigger = model->GetComponent<AnimationEventTrigger>();
    ASSERT_NE(trigger, nullptr);
    pose->SetShootPose(PlayerWeaponType::RPG);
    StepSeconds(0.3f);
    Task<> shot = pose->Shoot(PlayerWeaponType::RPG);
    ASSERT_TRUE(pose->IsWaitingFireBullet());
    // The event is raised by hand before any frame has run, so the clip's own event cannot have
    // caused the result. The waiting flag clears within the call; the task is checked one Step
    // later.
    trigger->OnVoidEvent();
    EXPECT_FALSE(pose->IsWaitingFireBullet());
    Step();
    EXPECT_TRUE(shot.IsCompleted());
}

class BrokenContentFixture : public PoseRigFixture {
protected:
    void SetUp() override {
        PoseRigFixture::SetUp();
        Destroy(model);
        // Gives the destruction of the first model a frame to finish before its replacement is
        // built.
        Step();
        BuildModel("TP_BrokenBody");
    }
};

TEST_F(BrokenContentFixture, AShotWithoutItsStateOrItsFireEventStillLeaves) {
    LogCapture log;
    // With no state to play, no event could ever arrive. The shot completes at once and logs the
    // reason, so whoever awaits it is not left hanging.
    Task<> missing = pose->Shoot(PlayerWeaponType::Kunai);
    EXPECT_TRUE(missing.IsCompleted());
    EXPECT_TRUE(log.Contains("no body state KunaiShoot"));

    Task<> silent = pose->Shoot(PlayerWeaponType::RPG);  // its clip has no fire event
    // Without an event the end of the shot's state releases the task instead, here between 0.4 and
    // 0.7 s after the call.
    StepSeconds(0.4f);
    EXPECT_FALSE(silent.IsCompleted());
    StepSeconds(0.3f);
    EXPECT_TRUE(silent.IsCompleted());
    EXPECT_TRUE(log.Contains("ended without its fire event"));
}

TEST_F(PoseRigFixture, TheReadOnlyPartsAreTheModelsOwn) {
    EXPECT_EQ(pose->Head(), head);
    EXPECT_EQ(pose->Pelvis(), pelvis);
    EXPECT_EQ(pose->ModelHead(), modelHead);
    EXPECT_EQ(pose->Muzzle(), muzzle);
    // Null is a valid answer for HelmetRoot, so callers have to check it before use.
    EXPECT_EQ(pose->HelmetRoot(), nullptr);
}

TEST(PlayerPoseAttach, AModelWithoutThePlayerRigIsLoggedAndGetsNoController) {
    // This test uses no fixture, so it needs an engine of its own before it creates objects.
    Engine e;
    LogCapture log;
    GameObject* plain = GameObject::Create("plain");
    EXPECT_EQ(PlayerPoseController::AttachTo(*plain), nullptr);
    EXPECT_TRUE(log.Contains("not a player model"));
    GameObject* enemy = GameObject::Create("enemy");
    // Having a CharacterRig is not enough: its kind is checked too, and an enemy is refused with
    // null just like an object without a rig.
    enemy->AddComponent<CharacterRig>()->kind = CharacterKind::Enemy;
    EXPECT_EQ(PlayerPoseController::AttachTo(*enemy), nullptr);
}

}  // namespace
}  // namespace qs::test
