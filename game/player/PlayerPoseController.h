#pragma once
// The player character's body, on the root of every player skin model: the finger-driven lean (the dodge), the
// idle, running and shooting poses, the left-arm aim of the pistol-like weapons, death, dancing and the room's idle
// loop. The same model and controller serve the game, the best-move ghost, the shop preview and the room.
//
// Lean: the dodge turns the pelvis's world rotation about its own forward (z) axis. A finger moving toward +x turns
// it by a negative angle; Lean() reports that as a positive lean.
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/async/Async.h"
#include "engine/core/Object.h"
#include "engine/ik/FullBodyIK.h"
#include "engine/tween/Tween.h"
#include "game/common/PlayerWeaponType.h"

namespace qs {

class CharacterRig;

// The parts of a skin model that the controller drives; all of them belong to the model.
struct PlayerPoseParts {
    Animator* animator = nullptr;  // the body's animator
    FullBodyIK* ik = nullptr;
    Transform* pelvis = nullptr;        // turned by the dodge; also the player's body target
    Transform* head = nullptr;          // the enemies' aim point
    Transform* leftShoulder = nullptr;  // carries the recoil animator; the aim pivot of the left arm
    std::vector<Transform*> leftHands;  // left-hand IK targets: [0] Gun, [1] EnergyBlast
    Transform* muzzle = nullptr;
    Transform* helmetRoot = nullptr;
    Transform* leftWeaponRoot = nullptr;
    Transform* rightWeaponRoot = nullptr;
    Transform* effectRoot = nullptr;

    // The parts of a model built on the shared character rig.
    static PlayerPoseParts FromRig(const CharacterRig& rig);
};

class PlayerPoseController : public Component {
public:
    static constexpr float DodgeGain = -45.f;  // degrees of lean per world unit of finger motion along x
    static constexpr float ResetAngleDuration = 0.2f;
    static constexpr float ShootPoseFade = 0.2f;
    static constexpr float ShootFade = 0.1f;
    static constexpr float RunFade = 0.2f;
    static constexpr float LeftHandWeightDuration = 0.2f;
    static constexpr float AimDuration = 0.05f;
    static constexpr float RoomIdleFade = 0.3f;
    static constexpr int RoomIdleCount = 6;  // RoomAnim1 ... RoomAnim6 besides the base RoomAnim0

    explicit PlayerPoseController(PlayerPoseParts parts);

    // The controller of a player model built on the character rig: the one it has, or a new one made from the
    // rig's parts. Null (logged) when the model has no rig.
    static PlayerPoseController* AttachTo(GameObject& model);

    Transform* Head() const { return head_.get(); }
    Transform* Pelvis() const { return pelvis_.get(); }
    Transform* ModelHead() const;  // the IK solver's head reference bone
    Transform* Muzzle() const { return muzzle_.get(); }
    Transform* HelmetRoot() const { return helmetRoot_.get(); }
    Transform* LeftWeaponRoot() const { return leftWeaponRoot_.get(); }
    Transform* RightWeaponRoot() const { return rightWeaponRoot_.get(); }
    Transform* EffectRoot() const { return effectRoot_.get(); }
    bool isEnableIK() const;

    // The sideways lean in degrees, -180..180: 0 upright, positive when the finger moved toward +x.
    float Lean() const;
    bool isDodging() const { return isDodging_; }
    bool IsWaitingFireBullet() const { return waitFireBullet_; }
    bool IsRoomIdlePlaying() const { return roomIdleRoutine_.IsRunning(); }

    void BeginDodge() { isDodging_ = true; }
    void EndDodge() { isDodging_ = false; }

    void PlayIdle();
    void ResetShootPose(bool enableIK);
    void StartRun();
    void StopRun();
    void SetShootPose(PlayerWeaponType weapon);
    // Turns the left arm toward a world position; completes when the turn is done.
    Task<Tween> AimTarget(const Vec3& targetPos);
    // Starts the shot motion; completes when the shot leaves the weapon.
    Task<> Shoot(PlayerWeaponType weapon);
    // The fire event of the shot animations.
    void OnFireBullet() { waitFireBullet_ = false; }
    // Disabling is immediate; enabling waits until "Idle" is the body's current state.
    void SetIkEnable(bool enable);
    void Die();
    void Dance();
    void PlayRoomIdle();
    void StopRoomIdle();

    static std::string GetRoomIdleName(int number) { return "RoomAnim" + std::to_string(number); }
    // "RPGShoot", "KatanaShoot_01", ...: the body state of a weapon's shot with the given katana swing number.
    static std::string ShootStateName(PlayerWeaponType weapon, int shootMotionID);

protected:
    void Awake() override;

private:
    Task<> DodgeTrigger();
    Task<> Move(float cameraDistance);
    Task<> PlayRandomRoomIdle();
    Task<> WaitFireBullet(int32_t shotState);
    void ResetAngle();
    void SetPelvisUpright();
    bool TryGetTouchWorldPos(float z, Vec3& out) const;
    bool CaptureCameraDistance();
    void SetLeftHandWeight(float weight);

    Ref<Animator> animator_;
    Ref<FullBodyIK> ik_;
    BoneRef pelvis_;
    BoneRef head_;
    BoneRef leftShoulder_;
    std::vector<BoneRef> leftHands_;
    BoneRef muzzle_;
    BoneRef helmetRoot_;
    BoneRef leftWeaponRoot_;
    BoneRef rightWeaponRoot_;
    BoneRef effectRoot_;
    Ref<Animator> leftShoulderAnimator_;
    Quat leftShoulderDefaultRot_ = Math::Identity;
    Quat pelvisUpright_ = Math::Identity;
    bool isDodging_ = false;
    bool waitFireBullet_ = false;
    int32_t shootMotionID_ = 1;
    Routine roomIdleRoutine_;

    float cameraDistance_ = 0;
    bool hasCameraDistance_ = false;
};

}  // namespace qs
