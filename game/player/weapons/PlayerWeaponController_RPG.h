#pragma once
// The rocket launcher: one rocket for every waiting target. It always flies to the same point in the middle of the
// arena and its blast there kills them all.
#include "game/player/weapons/PlayerWeaponController.h"

namespace qs {

class ParticleEffect;

class PlayerWeaponController_RPG : public PlayerWeaponController {
public:
    static constexpr Vec3 TargetPos{0, 0, 20};  // where every rocket explodes

    ParticleEffect* muzzleFlash = nullptr;  // the back-blast and flash; part of this weapon's tree, may be null
    Ref<GameObject> rocket;                 // the loaded rocket shown on the launcher

    void Init() override;
    using PlayerWeaponController::Shoot;
    void Shoot(std::span<BulletTarget* const> targets) override;
};

}  // namespace qs
