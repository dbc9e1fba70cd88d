#pragma once
// The katana: the cut kills at once, and a crescent slash sweeps in front of the character's chest.
#include "game/player/weapons/PlayerWeaponController.h"

namespace qs {

class PlayerWeaponController_Katana : public PlayerWeaponController {
public:
    Template slashEffectTemplate;
    Transform* effectRoot = nullptr;  // the holder's slash mount, taken from its pose controller on first use

    using PlayerWeaponController::Shoot;
    void Shoot(BulletTarget* target) override;
};

}  // namespace qs
