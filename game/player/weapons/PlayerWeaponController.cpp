/*
 * Gives weapons their default behaviour: the pose methods all go through PlaceModel, while Init
 * and the Shoot forms are empty so that a weapon overrides only what it answers.
 */
#include "game/player/weapons/PlayerWeaponController.h"

namespace qs {

void PlayerWeaponController::Init() {}

void PlayerWeaponController::SetShootPose() { PlaceModel(shootRoot); }

void PlayerWeaponController::Shoot(BulletTarget*, Transform*, const Vec3&) {}
void PlayerWeaponController::Shoot(BulletTarget*) {}
void PlayerWeaponController::Shoot(std::span<BulletTarget* const>) {}

void PlayerWeaponController::ResetPose() { PlaceModel(&transform()); }

void PlayerWeaponController::SetIdlePose() { PlaceModel(idleRoot); }

void PlayerWeaponController::PlaceModel(Transform* parent) {
    if (!model || !parent) return;
    // The local resets that follow put the model exactly on its new mount, whatever offset it had
    // under the previous one.
    model->SetParent(parent, false);
    model->SetLocalPosition(Vec3(0));
    model->SetLocalRotation(Math::Identity);
    model->SetLocalScale(Vec3(1));
}

}  // namespace qs
