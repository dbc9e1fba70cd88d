#pragma once
// The energy blast: a charge of energy held in the open hand, shown only in the shooting pose. Each shot throws the
// charge (the model vanishes) and a new one gathers 0.2 s of real time later.
#include "engine/tween/Tween.h"
#include "game/player/weapons/PlayerWeaponController.h"

namespace qs {

class PlayerWeaponController_EnergyBlast : public PlayerWeaponController {
public:
    Template muzzleFlash;   // made at the muzzle for each shot, facing the target
    Tween tween;            // the pending re-show, or none
    float hideTime = 0.2f;  // seconds of real time the model stays hidden after a shot

    void Init() override;
    void SetShootPose() override;
    using PlayerWeaponController::Shoot;
    void Shoot(BulletTarget* target, Transform* targetHead, const Vec3& muzzlePos) override;

private:
    void ShowModel(bool show);
};

}  // namespace qs
