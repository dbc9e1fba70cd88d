/*
 * Builds a bare bone hierarchy in code for each test and drives it frame by frame with made-up
 * touches. SetUp loads a small JSON animation library, places the camera and calls BuildModel,
 * which wires the bones, animators and solver into PlayerPoseParts and adds the controller last.
 * Tests then queue pointer events at world positions, step the engine and read the outcome from
 * the bones and from state names. The library has to be loaded before BuildModel, which sets its
 * controllers by name, and the bone names have to match the track paths in the clips.
 */
#pragma once
// A small player model for the pose controller's tests: the bones it drives, a body animator with every state it
// plays, a recoil animator on the left shoulder, an IK solver, and a main camera looking along +z at the head.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "engine/anim/AnimationLoader.h"
#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/ik/FullBodyIK.h"
#include "engine/render/Camera.h"
#include "game/player/PlayerPoseController.h"
#include "game/services/ABTestUtil.h"

namespace qs::test {

// Shot clips fire at 0.2 s of their 0.5 s; every other one-shot clip lasts 0.5 s.
inline constexpr float ShotEventTime = 0.2f;
// Nothing ties these two constants to the JSON below: a change to the event time or the length of
// TP_Shot or TP_Once has to be made here too.
inline constexpr float ClipLength = 0.5f;

// The body clips key only the spine, at the 0.1 height it is built with, so neither the pelvis nor
// the spine's place changes while they play. TP_Recoil moves its bone back by 0.05 over 0.2 s.
// TP_BrokenBody has no Run state, and its RPGShoot plays TP_Once, which has no event, so a shot
// there never gets its OnVoidEvent.
inline constexpr const char* PoseLibrary = R"({
  "clips": [
    {"name": "TP_Loop", "length": 1, "loop": true, "tracks": [{"path": "armature/pelvis/spine", "position": [[0, 0, 0.1, 0]]}]},
    {"name": "TP_Once", "length": 0.5, "tracks": [{"path": "armature/pelvis/spine", "position": [[0, 0, 0.1, 0]]}]},
    {"name": "TP_Shot", "length": 0.5, "tracks": [{"path": "armature/pelvis/spine", "position": [[0, 0, 0.1, 0]]}],
     "events": [{"time": 0.2, "function": "OnVoidEvent"}]},
    {"name": "TP_Recoil", "length": 0.2, "tracks": [{"path": "recoil", "position": [[0, 0, 0, 0], [0.2, 0, 0, -0.05]]}]}
  ],
  "controllers": [
    {"name": "TP_Body", "layers": [{"default": "Idle", "states": [
      {"name": "Idle", "clip": "TP_Loop"}, {"name": "Run", "clip": "TP_Loop"},
      {"name": "Die", "clip": "TP_Once"}, {"name": "Dance", "clip": "TP_Loop"},
      {"name": "RPGIdle", "clip": "TP_Loop"}, {"name": "MachinegunIdle", "clip": "TP_Loop"},
      {"name": "KatanaIdle", "clip": "TP_Loop"}, {"name": "KunaiIdle", "clip": "TP_Loop"},
      {"name": "RPGShoot", "clip": "TP_Shot"}, {"name": "MachinegunShoot", "clip": "TP_Shot"},
      {"name": "KunaiShoot", "clip": "TP_Shot"},
      {"name": "KatanaShoot_01", "clip": "TP_Shot"}, {"name": "KatanaShoot_02", "clip": "TP_Shot"},
      {"name": "RoomAnim0", "clip": "TP_Once"}, {"name": "RoomAnim1", "clip": "TP_Once"},
      {"name": "RoomAnim2", "clip": "TP_Once"}, {"name": "RoomAnim3", "clip": "TP_Once"},
      {"name": "RoomAnim4", "clip": "TP_Once"}, {"name": "RoomAnim5", "clip": "TP_Once"},
      {"name": "RoomAnim6", "clip": "TP_Once"}]}]},
    {"name": "TP_BrokenBody", "layers": [{"default": "Idle", "states": [
      {"name": "Idle", "clip": "TP_Loop"}, {"name": "RPGIdle", "clip": "TP_Loop"},
      {"name": "RPGShoot", "clip": "TP_Once"}]}]},
    {"name": "TP_Shoulder", "layers": [{"states": [{"name": "Shoot", "clip": "TP_Recoil"}]}]}
  ]
})";

// The function-local static parses the library once per process, and later tests reuse the result
// although each has a new engine. A failed load is remembered too and fails each test that calls
// this.
inline void LoadPoseLibrary() {
    static const bool loaded = AnimationLoader::LoadText(PoseLibrary, "pose-test-library.json").ok();
    ASSERT_TRUE(loaded);
}

class PoseRigFixture : public ::testing::Test {
protected:
    static constexpr float Dt = 1.f / 60;
    static constexpr float HeadY = 1.6f;
    // Distance from the camera to the plane z = 0, where the head stands.
    static constexpr float CameraBack = 6.f;

    void SetUp() override {
        LoadPoseLibrary();
        ABTestUtil::ResetToDefaults();
        e.input().SetScreenSize(1080, 1920);
        cameraObject = GameObject::Create("Main Camera");
        cameraObject->tag = "MainCamera";
        cameraObject->transform().SetPosition({0, HeadY, -CameraBack});
        camera = cameraObject->AddComponent<Camera>();
        BuildModel("TP_Body");
    }
    // The settings are reset before and after each test, so a value changed in one does not carry
    // over into tests that do not use this fixture.
    void TearDown() override { ABTestUtil::ResetToDefaults(); }

    // The fields point at the model built last, so a test can call this again with another
    // controller name and go on with the new one.
    void BuildModel(const char* controller) {
        model = GameObject::Create("PlayerSkin/Test");
        auto bone = [](const char* name, Transform* parent, Vec3 at) {
            GameObject* o = GameObject::Create(name, parent);
            o->transform().SetLocalPosition(at);
            return &o->transform();
        };
        // The names down to the spine spell the clips' track path armature/pelvis/spine, looked up
        // from the model's animator; "recoil" is looked up from the shoulder's. A renamed bone
        // would no longer be animated.
        Transform* armature = bone("armature", &model->transform(), {0, 0, 0});
        pelvis = bone("pelvis", armature, {0, 0.8f, 0});
        Transform* spine = bone("spine", pelvis, {0, 0.1f, 0});
        upperArm = bone("upperArmL", spine, {-0.25f, 0.5f, 0});
        Transform* forearm = bone("forearmL", upperArm, {0, -0.27f, 0});
        Transform* hand = bone("handL", forearm, {0, -0.25f, 0});
        // Subtracting the pelvis height puts the head at 0.8 + 0.8 = 1.6 in world space, level
        // with the camera. The model head hangs from the spine at 0.8 + 0.1 + 0.6 = 1.5.
        head = bone("head", pelvis, {0, HeadY - 0.8f, 0});
        modelHead = bone("modelHead", spine, {0, 0.6f, 0});
        shoulder = bone("leftShoulder", pelvis, {-0.25f, 0.6f, 0});
        Transform* recoil = bone("recoil", shoulder, {0, 0, 0});
        hands[0] = bone("leftHandGun", recoil, {0, 0, 0.47f});
        hands[1] = bone("leftHandEnergyBlast", recoil, {0, 0, 0.49f});
        // Only the first hand model starts visible, so a switch between the two can be seen.
        hands[1]->gameObject().SetActive(false);
        muzzle = bone("muzzle", hand, {0, 0, 0.3f});
        // A shoulder that does not start at identity, so that restoring it is visible.
        shoulder->SetLocalRotation(Math::Euler(10, 0, 0));

        body = model->AddComponent<Animator>();
        ASSERT_TRUE(body->SetController(controller));
        recoilAnimator = shoulder->gameObject().AddComponent<Animator>();
        ASSERT_TRUE(recoilAnimator->SetController("TP_Shoulder"));
        ik = model->AddComponent<FullBodyIK>();
        ik->leftArm.upper.Set(upperArm);
        ik->leftArm.lower.Set(forearm);
        ik->leftArm.end.Set(hand);
        ik->head.Set(modelHead);

        // The parts are passed in by hand, not found on a rig. The model head is not among those
        // set here; it is known only to the solver.
        PlayerPoseParts parts;
        parts.animator = body;
        parts.ik = ik;
        parts.pelvis = pelvis;
        parts.head = head;
        parts.leftShoulder = shoulder;
        parts.leftHands = {hands[0], hands[1]};
        parts.muzzle = muzzle;
        pose = model->AddComponent<PlayerPoseController>(parts);
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Step(Dt);
    }
    // Rounds to whole frames: 0.2 s is 12 frames. Plain truncation could lose one when the float
    // quotient falls just below the whole number.
    void StepSeconds(float seconds) { Step(int(std::lround(seconds / Dt))); }

    // Screen point of world x at the head's height and depth (the depth the dodge measures the finger at).
    Vec2 ScreenAt(float worldX, float worldY = HeadY) const {
        Vec3 s = camera->WorldToScreenPoint({worldX, worldY, 0});
        return {s.x, s.y};
    }
    // Only queues the event; it is handled in the next Step. Press, MoveTo and Release each add
    // that one frame, while several bare Queue calls share one.
    void Queue(PointerEvent::Type type, float worldX, float worldY = HeadY) {
        e.input().Queue({type, ScreenAt(worldX, worldY)});
    }
    void Press(float worldX) { Queue(PointerEvent::Type::Down, worldX), Step(); }
    void MoveTo(float worldX, float worldY = HeadY) { Queue(PointerEvent::Type::Move, worldX, worldY), Step(); }
    void Release(float worldX) { Queue(PointerEvent::Type::Up, worldX), Step(); }

    // World angle. The model and the armature are built unrotated, so this is the pelvis's own
    // roll.
    float EulerZ() const { return pelvis->eulerAngles().z; }
    std::string CurrentState() const { return StateName(body->GetCurrentAnimatorStateInfo(0).shortNameHash); }
    std::string NextState() const { return StateName(body->GetNextAnimatorStateInfo(0).shortNameHash); }
    // Turns a hash back into a name by hashing each known state. Zero, for no state, gives an
    // empty string; a hash not listed, such as the shoulder's Shoot, gives "?". A state added to
    // the body controllers needs its name here as well.
    static std::string StateName(int32_t hash) {
        static const char* names[] = {
            "Idle",           "Run",       "Die",       "Dance",           "RPGIdle",    "MachinegunIdle",
            "KatanaIdle",     "KunaiIdle", "RPGShoot",  "MachinegunShoot", "KunaiShoot", "KatanaShoot_01",
            "KatanaShoot_02", "RoomAnim0", "RoomAnim1", "RoomAnim2",       "RoomAnim3",  "RoomAnim4",
            "RoomAnim5",      "RoomAnim6"};
        for (const char* n : names)
            if (Animator::StringToHash(n) == hash) return n;
        return hash == 0 ? "" : "?";
    }

    // The pointers below are plain views of objects in this engine's scene; the fixture deletes
    // none of them.
    Engine e;
    GameObject* cameraObject = nullptr;
    Camera* camera = nullptr;
    GameObject* model = nullptr;
    Transform *pelvis = nullptr, *head = nullptr, *modelHead = nullptr, *shoulder = nullptr, *muzzle = nullptr;
    Transform* upperArm = nullptr;
    Transform* hands[2] = {};
    Animator* body = nullptr;
    Animator* recoilAnimator = nullptr;
    FullBodyIK* ik = nullptr;
    PlayerPoseController* pose = nullptr;
};

}  // namespace qs::test
