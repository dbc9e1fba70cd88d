/*
 * Moves an enemy by pairing a linear tween with a delay of the same length, so that awaiting a
 * move means awaiting its arrival. Fall and RunTo derive that length from distance and a speed in
 * GameSettings, while Move and RunAway only choose RunTo's destination.
 */
#include "game/enemies/EnemyMoveController.h"

#include <vector>

#include "engine/anim/Animator.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/common/AnimatorExtensions.h"
#include "game/data/GameSettings.h"
#include "game/enemies/EnemyAnimation.h"

namespace qs {

void EnemyMoveController::Init(const Vec3& localPos) {
    transform().SetLocalPosition(localPos);
    if (localPos.y > 0) SetCastShadow(false);
}

void EnemyMoveController::SetCastShadow(bool enable) { BlobShadow::SetCastShadows(gameObject(), enable); }

// Height is dropped so the enemy stays upright: from (0, 3, 10) toward (0, 1.5, 0) the direction
// is (0, 0, -10). A target straight above or below gives no direction, and the rotation is kept.
void EnemyMoveController::LookAt(const Vec3& target) {
    const Vec3 p = transform().position();
    const Vec3 dir(target.x - p.x, 0, target.z - p.z);
    if (glm::length(dir) < 1e-5f) return;
    transform().SetRotation(Math::LookRotation(dir));
}

Task<> EnemyMoveController::Fall(Animator* animatorPtr, Vec3 from) {
    if (from.y <= 0) co_return;
    Ref<Animator> animator = RefOf(animatorPtr);
    EnemyAnimation::Play(animator.get(), "Fall");
    SetCastShadow(true);
    const Vec3 local = transform().localPosition();
    // A height of 6 at a speed of 12 takes 0.5 seconds.
    const float duration = local.y / GameSettings::EnemyFallSpeed();
    Tweens::LocalMove(transform(), Vec3(local.x, 0, local.z), duration).SetEase(Ease::Linear).SetLink(&gameObject());
    co_await Delay(EnemyAnimation::Milliseconds(duration));
    EnemyAnimation::Play(animator.get(), "Landing");
    // Gives the animator a frame to enter the landing state before its end is awaited.
    co_await NextFrame();
    if (animator) co_await WaitForAnimation(animator.get(), 0);
}

Task<> EnemyMoveController::RunTo(Ref<Animator> animator, Vec3 to) {
    EnemyAnimation::Play(animator.get(), "Run");
    const Vec3 local = transform().localPosition();
    const Vec3 dir = to - local;
    if (glm::length(dir) > 1e-6f) transform().SetLocalRotation(Math::LookRotation(dir));
    const float duration = glm::length(dir) / GameSettings::EnemyRunSpeed();
    Tweens::LocalMove(transform(), to, duration).SetEase(Ease::Linear).SetLink(&gameObject());
    co_await Delay(EnemyAnimation::Milliseconds(duration));
}

Task<> EnemyMoveController::Move(Animator* animator, Vec3 to) {
    // Without this return an enemy already in place would still be switched to its run animation.
    if (transform().localPosition() == to) co_return;
    co_await RunTo(RefOf(animator), to);
}

Task<> EnemyMoveController::RunAway(Animator* animator) { co_await RunTo(RefOf(animator), RunAwayPos); }

}  // namespace qs
