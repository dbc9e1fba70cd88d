#pragma once
// Kunai, one in each hand: one tap throws a kunai at every waiting target at once.
#include "game/player/weapons/PlayerWeaponController.h"

namespace qs {

class PlayerWeaponController_Kunai : public PlayerWeaponController {
public:
    using PlayerWeaponController::Shoot;
    void Shoot(std::span<BulletTarget* const> targets) override;
};

}  // namespace qs
