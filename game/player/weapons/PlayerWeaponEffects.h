#pragma once
// What several weapons do alike: flashes made at the muzzle, bullets made at the top of the scene, shells that land
// on the ground the player stands on, and the pose controller of the model that holds the weapon.
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Template.h"

namespace qs {

class BulletTarget;
class IKParticleEmitter;
class PlayerBulletController;
class PlayerPoseController;

namespace PlayerWeaponEffects {
// Makes an instance of flash at pos facing toward lookAt and plays it with its children; null for an empty template.
GameObject* PlayFlashAt(const Template& flash, const Vec3& pos, const Vec3& lookAt);
// One bullet at the top of the scene; null (logged, nothing left over) when the template makes none.
PlayerBulletController* MakeBullet(const Template& bulletTemplate);
// One bullet flown from `from` to the head's position at the target.
void FireAt(const Template& bulletTemplate, const Vec3& from, BulletTarget* target, const Transform& targetHead);
// Shells bounce on the ground the weapon's whole hierarchy stands on: plane 0 of the shell effect becomes the
// hierarchy's root.
void LandShellsOnRoot(IKParticleEmitter* cartridgeEffect, Transform& weapon);
// The pose controller of the model holding the weapon, or null.
PlayerPoseController* HoldingPose(Transform& weapon);
}  // namespace PlayerWeaponEffects

}  // namespace qs
