#include "game/player/PlayerPoseController.h"

#include <cmath>
#include <cstdio>

#include "engine/core/Input.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/render/Camera.h"
#include "game/common/AnimationEventTrigger.h"
#include "game/common/AnimatorExtensions.h"
#include "game/common/TweenExtensions.h"
#include "game/meta/character/CharacterRig.h"
#include "game/services/ABTestUtil.h"

namespace qs {

namespace {

const int32_t IdleHash = Animator::StringToHash("Idle");
bool IsIkWeapon(PlayerWeaponType weapon) { return PlayerWeaponTypeExtensions::EnableIK(weapon); }
int LeftHandIndex(PlayerWeaponType weapon) { return PlayerWeaponTypeExtensions::GetLeftHandIKIndex(weapon); }
}  // namespace

PlayerPoseParts PlayerPoseParts::FromRig(const CharacterRig& rig) {
    PlayerPoseParts p;
    GameObject& model = rig.gameObject();
    p.animator = model.GetComponent<Animator>();
    p.ik = model.GetComponent<FullBodyIK>();
    p.pelvis = rig.pelvis;
    p.head = rig.head;
    p.leftShoulder = rig.leftShoulder;
    // A hand's place in this list is the index GetLeftHandIKIndex gives, so the order must match
    // it: gun hand at 0, energy blast hand at 1.
    p.leftHands = {rig.leftHands[CharacterRig::GunHand], rig.leftHands[CharacterRig::EnergyBlastHand]};
    p.muzzle = rig.muzzle;
    p.helmetRoot = rig.helmetRoot;
    p.leftWeaponRoot = rig.leftWeaponRoot;
    p.rightWeaponRoot = rig.rightWeaponRoot;
    p.effectRoot = rig.effectRoot;
    return p;
}

PlayerPoseController::PlayerPoseController(PlayerPoseParts parts)
    : animator_(RefOf(parts.animator)), ik_(RefOf(parts.ik)), pelvis_(parts.pelvis), head_(parts.head),
      leftShoulder_(parts.leftShoulder), muzzle_(parts.muzzle), helmetRoot_(parts.helmetRoot),
      leftWeaponRoot_(parts.leftWeaponRoot), rightWeaponRoot_(parts.rightWeaponRoot), effectRoot_(parts.effectRoot) {
    for (Transform* t : parts.leftHands) leftHands_.emplace_back(t);
}

PlayerPoseController* PlayerPoseController::AttachTo(GameObject& model) {
    if (auto* existing = model.GetComponent<PlayerPoseController>()) return existing;
    auto* rig = model.GetComponent<CharacterRig>();
    if (!rig || rig->kind != CharacterKind::Player) {
        Debug::LogError("PlayerPoseController: " + model.name + " is not a player model of the character rig");
        return nullptr;
    }
    return model.AddComponent<PlayerPoseController>(PlayerPoseParts::FromRig(*rig));
}

void PlayerPoseController::Awake() {
    const std::string where = "PlayerPoseController on " + gameObject().name;
    if (!animator_) Debug::LogError(where + ": no body animator");
    if (!ik_) Debug::LogError(where + ": no IK solver");
    if (!pelvis_) Debug::LogError(where + ": no pelvis; the dodge does nothing");
    if (!head_) Debug::LogError(where + ": no head");

    if (Transform* p = pelvis_.get()) pelvisUpright_ = p->localRotation();
    if (Transform* shoulder = leftShoulder_.get()) {
        leftShoulderAnimator_ = RefOf(shoulder->gameObject().GetComponent<Animator>());
        leftShoulderDefaultRot_ = shoulder->localRotation();
    }
    // A model made before the scene's camera (previews) takes the distance at its first drag instead.
    CaptureCameraDistance();

    StartRoutine(this, [this] { return DodgeTrigger(); });

    if (Animator* a = animator_.get()) {
        auto* trigger = a->gameObject().GetOrAddComponent<AnimationEventTrigger>();
        trigger->AddVoidListener([self = RefOf(this)] {
            if (auto* c = self.get()) c->OnFireBullet();
        });
    }
}

bool PlayerPoseController::CaptureCameraDistance() {
    Camera* camera = Camera::main();
    Transform* h = head_.get();
    if (!camera || !h) return false;
    cameraDistance_ = glm::distance(h->position(), camera->transform().position());
    hasCameraDistance_ = true;
    return true;
}

Transform* PlayerPoseController::ModelHead() const {
    FullBodyIK* solver = ik_.get();
    return solver ? solver->head.get() : nullptr;
}

bool PlayerPoseController::isEnableIK() const {
    FullBodyIK* solver = ik_.get();
    return solver && solver->enabled();
}

float PlayerPoseController::Lean() const {
    Transform* p = pelvis_.get();
    if (!p) return 0;
    const float lean = -Math::DeltaAngle(0, p->eulerAngles().z);
    return lean == 0.f ? 0.f : lean;  // no "-0" in traces
}

// ---- The dodge ---------------------------------------------------------------------------------------------

Task<> PlayerPoseController::DodgeTrigger() {
    for (;;) {
        // A finger already down when the switch comes on (pressed while the enemies arrive, or held through the
        // run to the next stage) takes up the lean from where it rests: the routine measures from there, so the
        // body does not jump. A press and release within one frame still counts as a touch.
        co_await WaitUntil([this] { return isDodging_ && (Input::GetMouseButtonDown(0) || Input::GetMouseButton(0)); });
        co_await Move(cameraDistance_);
        // A press and a release within one frame would otherwise start the next routine in the same frame.
        co_await NextFrame();
    }
}

bool PlayerPoseController::TryGetTouchWorldPos(float z, Vec3& out) const {
    Camera* camera = Camera::main();
    if (!camera) return false;
    const Vec2 pointer = Input::mousePosition();
    out = camera->ScreenToWorldPoint(Vec3(pointer.x, pointer.y, z));
    return true;
}

Task<> PlayerPoseController::Move(float distance) {
    if (!hasCameraDistance_ && CaptureCameraDistance()) distance = cameraDistance_;
    if (Transform* p = pelvis_.get()) Tweens::KillTweensOf(p);
    Vec3 previous{0};
    bool tracking = TryGetTouchWorldPos(distance, previous);
    if (!tracking) Debug::LogWarning("PlayerPoseController: no main camera; the drag does not lean the body");
    bool overflowLogged = false;
    for (bool first = true;; first = false) {
        Transform* p = pelvis_.get();
        Vec3 current;
        if (!first && p && tracking && TryGetTouchWorldPos(distance, current)) {
            const float angle = (current.x - previous.x) * DodgeGain * ABTestUtil::SwipeSensitivity();
            // A remote sensitivity near the float limit (or a finger far off screen) overflows the angle; a
            // non-finite turn would leave the pelvis, and the head the enemies aim at, NaN for good.
            if (std::isfinite(angle)) {
                p->SetRotation(p->rotation() * Math::AngleAxis(angle, Math::Forward));
                // Keep the lean within 90 degrees of upright on either side.
                Vec3 euler = p->eulerAngles();
                if (euler.z > 90.f && euler.z < 180.f)
                    euler.z = 90.f;
                else if (euler.z > 180.f && euler.z < 270.f)
                    euler.z = 270.f;
                p->SetEulerAngles(euler);
            } else if (!overflowLogged) {
                Debug::LogWarning("PlayerPoseController: the drag's lean overflows; that step is skipped");
                overflowLogged = true;
            }
            previous = current;
        }
        if (!isDodging_ || Input::GetMouseButtonUp(0) || !Input::GetMouseButton(0)) {
            ResetAngle();
            co_return;
        }
        co_await NextFrame();
    }
}

// Upright is the pelvis's own pose on the armature, not a world rotation: while the death clip lays the armature
// down, a world-upright pelvis is bent against it, and stays bent once the armature stands up again.
void PlayerPoseController::ResetAngle() {
    Transform* p = pelvis_.get();
    if (!p) return;
    // One return at a time: a second one would fight the first from a different start.
    Tweens::KillTweensOf(p);
    Tweens::LocalRotateQuaternion(*p, pelvisUpright_, ResetAngleDuration).SetLink(&gameObject());
}

void PlayerPoseController::SetPelvisUpright() {
    Transform* p = pelvis_.get();
    if (!p) return;
    // A running return tween would pull the pelvis back to its start.
    Tweens::KillTweensOf(p);
    p->SetLocalRotation(pelvisUpright_);
}

// ---- Poses -------------------------------------------------------------------------------------------------

void PlayerPoseController::SetIkEnable(bool enable) {
    FullBodyIK* solver = ik_.get();
    if (!solver) return;
    if (!enable) {
        solver->SetEnabled(false);
        return;
    }
    // Not cancelled by a later disable: it still enables the solver once "Idle" is current.
    StartRoutine(this, [this]() -> Task<> {
        co_await WaitUntil([this] {
            Animator* a = animator_.get();
            return !a || a->GetCurrentAnimatorStateInfo(0).shortNameHash == IdleHash;
        });
        if (!animator_) co_return;
        if (FullBodyIK* s = ik_.get()) s->SetEnabled(true);
    });
}

void PlayerPoseController::PlayIdle() {
    if (Animator* a = animator_.get()) a->Play("Idle");
    SetIkEnable(true);
}

void PlayerPoseController::StopRun() { PlayIdle(); }

void PlayerPoseController::StartRun() {
    ResetShootPose(false);
    if (Animator* a = animator_.get()) a->CrossFadeInFixedTime("Run", RunFade);
}

void PlayerPoseController::SetLeftHandWeight(float weight) {
    if (FullBodyIK* solver = ik_.get()) {
        solver->leftHand.positionWeight = weight;
        solver->leftHand.rotationWeight = weight;
    }
}

void PlayerPoseController::ResetShootPose(bool enableIK) {
    transform().SetRotation(Math::Identity);
    SetPelvisUpright();
    SetLeftHandWeight(0);
    if (Transform* s = leftShoulder_.get()) s->SetLocalRotation(leftShoulderDefaultRot_);
    if (Animator* a = animator_.get()) a->Play("Idle");
    SetIkEnable(enableIK);
}

void PlayerPoseController::SetShootPose(PlayerWeaponType weapon) {
    isDodging_ = false;
    ResetAngle();
    if (IsIkWeapon(weapon)) {
        const int index = LeftHandIndex(weapon);
        for (size_t i = 0; i < leftHands_.size(); ++i)
            if (Transform* hand = leftHands_[i].get()) hand->gameObject().SetActive(int(i) == index);
        FullBodyIK* solver = ik_.get();
        if (!solver) return;
        if (index >= int(leftHands_.size()) || !leftHands_[index]) {
            Debug::LogError("PlayerPoseController: no left-hand target for " +
                            std::string(PlayerWeaponTypeExtensions::Name(weapon)));
            return;
        }
        solver->leftHand.target = leftHands_[index];
        Tweens::Value(0, 1, LeftHandWeightDuration, [self = RefOf(this)](float w) {
            if (auto* c = self.get()) c->SetLeftHandWeight(w);
        }).SetLink(&gameObject());
        return;
    }
    SetIkEnable(false);
    shootMotionID_ = 1;
    if (Animator* a = animator_.get())
        a->CrossFadeInFixedTime(std::string(PlayerWeaponTypeExtensions::Name(weapon)) + "Idle", ShootPoseFade, 0);
}

Task<Tween> PlayerPoseController::AimTarget(const Vec3& targetPos) {
    Transform* shoulder = leftShoulder_.get();
    if (!shoulder) {
        Debug::LogError("PlayerPoseController: no left shoulder to aim");
        return Task<Tween>::FromResult(Tween());
    }
    const Quat start = shoulder->localRotation();
    const Vec3 toTarget = targetPos - shoulder->position();
    const Vec3 direction = glm::length(toTarget) > 1e-6f ? glm::normalize(toTarget) : Math::Forward;
    const Quat end = Math::FromToRotation(Math::Forward, direction) * leftShoulderDefaultRot_;
    Tween turn = Tweens::Value(0, 1, AimDuration,
                               [bone = leftShoulder_, start, end](float t) {
                                   if (Transform* s = bone.get()) s->SetLocalRotation(Math::Slerp(start, end, t));
                               })
                     .SetEase(Ease::Linear)
                     .SetLink(&gameObject());
    return TweenExtensions::ToAsync(turn);
}

// For the katana the motion number is added with two digits, so motion 2 ends in "Shoot_02"; other
// weapons have one name whatever the number.
std::string PlayerPoseController::ShootStateName(PlayerWeaponType weapon, int motionID) {
    std::string name = std::string(PlayerWeaponTypeExtensions::Name(weapon)) + "Shoot";
    if (weapon == PlayerWeaponType::Katana) {
        char number[16];
        std::snprintf(number, sizeof number, "_%02d", motionID);
        name += number;
    }
    return name;
}

Task<> PlayerPoseController::Shoot(PlayerWeaponType weapon) {
    if (IsIkWeapon(weapon)) {
        waitFireBullet_ = false;
        if (Animator* recoil = leftShoulderAnimator_.get()) recoil->Play("Shoot", 0, 0);
        return Task<>::CompletedTask();
    }
    waitFireBullet_ = true;
    const std::string state = ShootStateName(weapon, shootMotionID_);
    if (PlayerWeaponTypeExtensions::GetShootMotionNum(weapon) > 1) shootMotionID_ = shootMotionID_ == 1 ? 2 : 1;
    Animator* a = animator_.get();
    const int32_t hash = Animator::StringToHash(state);
    if (!a || !a->HasState(0, hash)) {
        // Without the motion no fire event can come; let the shot go rather than stall the shot sequence.
        Debug::LogError("PlayerPoseController: no body state " + state + "; the shot leaves at once");
        waitFireBullet_ = false;
        return Task<>::CompletedTask();
    }
    a->CrossFadeInFixedTime(state, ShootFade, 0, 0);
    Task<> wait = WaitFireBullet(hash);
    StartRoutine(this, wait);
    return wait;
}

Task<> PlayerPoseController::WaitFireBullet(int32_t shotState) {
    while (waitFireBullet_) {
        co_await NextFrame();
        // A shot clip that plays to its end without the fire event is broken content; the shot still leaves.
        Animator* a = animator_.get();
        if (!waitFireBullet_ || !a) continue;
        AnimatorStateInfo info = a->GetCurrentAnimatorStateInfo(0);
        if (info.shortNameHash == shotState && !info.loop && info.normalizedTime >= 1.f) {
            Debug::LogError("PlayerPoseController: the shot animation ended without its fire event");
            waitFireBullet_ = false;
        }
    }
}

void PlayerPoseController::Die() {
    isDodging_ = false;
    SetIkEnable(false);
    SetPelvisUpright();
    if (Animator* a = animator_.get()) a->Play("Die");
}

void PlayerPoseController::Dance() {
    SetIkEnable(false);
    if (Animator* a = animator_.get()) a->Play("Dance");
}

// ---- Room idle ---------------------------------------------------------------------------------------------

void PlayerPoseController::PlayRoomIdle() {
    SetIkEnable(false);
    StopRoomIdle();
    roomIdleRoutine_ = StartRoutine(this, [this] { return PlayRandomRoomIdle(); });
}

void PlayerPoseController::StopRoomIdle() {
    if (roomIdleRoutine_) roomIdleRoutine_.Stop();
    roomIdleRoutine_ = {};
}

Task<> PlayerPoseController::PlayRandomRoomIdle() {
    int number = 0;
    if (Animator* a = animator_.get()) a->Play(GetRoomIdleName(number), 0, 0);
    for (;;) {
        // The cross-fade's length, so that the new state is current before the wait reads it.
        co_await Delay(int(RoomIdleFade * 1000));
        co_await WaitForAnimation(animator_.get(), 0);
        Animator* a = animator_.get();
        if (!a) co_return;
        number = number != 0 ? 0 : Random::RangeInt(1, RoomIdleCount + 1);
        a->CrossFadeInFixedTime(GetRoomIdleName(number), RoomIdleFade, 0);
    }
}

}  // namespace qs
