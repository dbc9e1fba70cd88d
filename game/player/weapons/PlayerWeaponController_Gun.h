#pragma once
// The handgun: a flash at the muzzle, a shell out of the side, one bullet straight at the head.
#include "game/player/weapons/PlayerWeaponController.h"

namespace qs {

class IKParticleEmitter;

class PlayerWeaponController_Gun : public PlayerWeaponController {
public:
    Template muzzleFlash;                          // made at the muzzle for each shot, facing the target
    IKParticleEmitter* cartridgeEffect = nullptr;  // the ejected shell; part of this weapon's tree, may be null

    using PlayerWeaponController::Shoot;
    void Shoot(BulletTarget* target, Transform* targetHead, const Vec3& muzzlePos) override;

protected:
    void Start() override;
};

}  // namespace qs
