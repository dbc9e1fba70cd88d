// The pose controller on the shipped player model: the parts it finds on the rig, every state it plays, the shot
// clips' fire events, and a lean that the body's animations leave alone.
#include <gtest/gtest.h>

#include <string>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "game/meta/character/CharacterRig.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/player/PlayerPoseController.h"
#include "game/services/ABTestUtil.h"

namespace qs {
namespace {

// Each test gets its own fixture and so its own engine and freshly built model. An ASSERT that
// fails in SetUp makes gtest skip the test body, so the tests use rig, pose and body without null
// checks.
class PlayerModelFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ABTestUtil::ResetToDefaults();
        e.input().SetScreenSize(1080, 1920);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 1.6f, -6});
        camera = cam->AddComponent<Camera>();
        // Registration has to come before the lookup by template name. Checking the count here
        // makes an empty registration fail at its cause and not as a null model.
        ASSERT_GT(RegisterCharacterTemplates(), 0);
        model = Instantiate(Template::Find(CharacterTemplates::PlayerTemplateName("Default")));
        ASSERT_NE(model, nullptr);
        rig = model->GetComponent<CharacterRig>();
        ASSERT_NE(rig, nullptr);
        pose = PlayerPoseController::AttachTo(*model);
        ASSERT_NE(pose, nullptr);
        body = model->GetComponent<Animator>();
        ASSERT_NE(body, nullptr);
        // Two frames run before any test body, so the tests start from a model that has already
        // been updated.
        Step(2);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) e.Step(1.f / 60);
    }
    // Reads layer 0's current state only, so during a blend it still gives the state being left.
    // States outside this list, such as Die, Dance and the room idles, come back as "?".
    std::string Current() const {
        for (const char* n : {"Idle", "Run", "RPGShoot", "MachinegunShoot", "KunaiShoot", "KatanaShoot_01",
                              "KatanaShoot_02", "RPGIdle", "MachinegunIdle", "KatanaIdle", "KunaiIdle"})
            if (body->GetCurrentAnimatorStateInfo(0).IsName(n)) return n;
        return "?";
    }

    Engine e;
    Camera* camera = nullptr;
    GameObject* model = nullptr;
    CharacterRig* rig = nullptr;
    PlayerPoseController* pose = nullptr;
    Animator* body = nullptr;
};

TEST_F(PlayerModelFixture, FindsTheRigsParts) {
    EXPECT_EQ(PlayerPoseController::AttachTo(*model), pose) << "attaching again keeps the one controller";
    EXPECT_EQ(pose->Pelvis(), rig->pelvis);
    EXPECT_EQ(pose->Head(), rig->head);
    EXPECT_EQ(pose->ModelHead(), rig->modelHead);
    EXPECT_EQ(pose->Muzzle(), rig->muzzle);
    EXPECT_EQ(pose->HelmetRoot(), rig->helmetRoot);
    EXPECT_EQ(pose->LeftWeaponRoot(), rig->leftWeaponRoot);
    EXPECT_EQ(pose->RightWeaponRoot(), rig->rightWeaponRoot);
    EXPECT_EQ(pose->EffectRoot(), rig->effectRoot);
    // The comparisons above also hold when both sides are null, so each part is checked for being
    // there as well.
    for (Transform* t : {pose->Pelvis(), pose->Head(), pose->ModelHead(), pose->Muzzle(), pose->HelmetRoot(),
                         pose->LeftWeaponRoot(), pose->RightWeaponRoot(), pose->EffectRoot()})
        EXPECT_NE(t, nullptr);
}

TEST_F(PlayerModelFixture, TheBodyAnimatorHasEveryStateTheControllerPlays) {
    std::vector<std::string> states = {"Idle", "Run", "Die", "Dance"};
    for (PlayerWeaponType w :
         {PlayerWeaponType::RPG, PlayerWeaponType::Machinegun, PlayerWeaponType::Katana, PlayerWeaponType::Kunai}) {
        states.push_back(std::string(PlayerWeaponTypeExtensions::Name(w)) + "Idle");
        // Both swing numbers are asked for every weapon, though only the katana has numbered shot
        // states in Current()'s list. Whatever name comes back for a second swing must exist on
        // the animator too.
        states.push_back(PlayerPoseController::ShootStateName(w, 1));
        states.push_back(PlayerPoseController::ShootStateName(w, 2));
    }
    // The bound is inclusive: the indices run from 0 to RoomIdleCount, one more than the constant.
    for (int i = 0; i <= PlayerPoseController::RoomIdleCount; ++i)
        states.push_back(PlayerPoseController::GetRoomIdleName(i));
    for (const std::string& s : states) EXPECT_TRUE(body->HasState(0, Animator::StringToHash(s))) << s;
    // The recoil plays on an animator of its own on the left shoulder, apart from the body's.
    auto* recoil = rig->leftShoulder->gameObject().GetComponent<Animator>();
    ASSERT_NE(recoil, nullptr);
    EXPECT_TRUE(recoil->HasState(0, Animator::StringToHash("Shoot")));
}

TEST_F(PlayerModelFixture, EveryShotMotionFiresItsShotBeforeItEnds) {
    for (PlayerWeaponType w :
         {PlayerWeaponType::RPG, PlayerWeaponType::Machinegun, PlayerWeaponType::Kunai, PlayerWeaponType::Katana}) {
        pose->SetShootPose(w);
        // A third of a second in the shooting pose before the first shot.
        Step(20);
        // The katana is expected to play _01 on its first shot and _02 on the next, so its two
        // swings run in order on the same pose.
        const int swings = w == PlayerWeaponType::Katana ? 2 : 1;
        for (int swing = 1; swing <= swings; ++swing) {
            const std::string state = PlayerPoseController::ShootStateName(w, swing);
            SCOPED_TRACE(state);
            Task<> shot = pose->Shoot(w);
            EXPECT_FALSE(shot.IsCompleted());
            // The wait is capped at 180 frames, 3 s, so a clip without a fire event fails the test
            // and does not hang it.
            int frames = 0;
            while (!shot.IsCompleted() && frames < 180) Step(1), ++frames;
            EXPECT_TRUE(shot.IsCompleted());
            // If the event fires while the body is still blending into the shot, the shot is the
            // next state and the current one is still the pose before it.
            const AnimatorStateInfo playing =
                body->IsInTransition(0) ? body->GetNextAnimatorStateInfo(0) : body->GetCurrentAnimatorStateInfo(0);
            EXPECT_TRUE(playing.IsName(state));
            EXPECT_LT(playing.normalizedTime, 1.f) << "the fire event comes within the shot clip";
            // 1.5 s for the shot to play out before the next swing or weapon starts.
            Step(90);
        }
    }
}

TEST_F(PlayerModelFixture, TheLeanHoldsWhileTheBodyAnimates) {
    pose->PlayIdle();
    Step(2);
    EXPECT_TRUE(pose->isEnableIK()) << "Idle is current on the shipped controller";
    pose->BeginDodge();
    // Gives the screen point of world x at the camera's own height and at depth 0, so a drag can
    // be written in world units.
    auto screen = [&](float x) {
        Vec3 s = camera->WorldToScreenPoint({x, 1.6f, 0});
        return Vec2(s.x, s.y);
    };
    // Press and drag go in separate frames, so the press is handled at x = 0 before the finger
    // moves half a unit to the right.
    e.input().Queue({PointerEvent::Type::Down, screen(0)});
    Step(1);
    e.input().Queue({PointerEvent::Type::Move, screen(0.5f)});
    Step(1);
    const float lean = pose->Lean();
    EXPECT_GT(lean, 10.f);
    Step(90);  // Idle plays on; no clip writes the pelvis
    EXPECT_NEAR(pose->Lean(), lean, 0.01f);
    pose->StartRun();
    // One second is enough for the blend to end, since Current() would still name the old state
    // during it.
    Step(60);
    EXPECT_EQ(Current(), "Run");
}

}  // namespace
}  // namespace qs
