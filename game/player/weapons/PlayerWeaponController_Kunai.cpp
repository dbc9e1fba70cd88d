/*
 * Throws one bullet at each target that has a head, all from a single start point read once, then
 * plays one sound and one haptic pulse for the whole volley, even when no target qualified.
 */
#include "game/player/weapons/PlayerWeaponController_Kunai.h"

#include "game/audio/GameSound.h"
#include "game/common/BulletTarget.h"
#include "game/player/weapons/PlayerWeaponEffects.h"
#include "game/services/HapticUtil.h"

namespace qs {

void PlayerWeaponController_Kunai::Shoot(std::span<BulletTarget* const> targets) {
    const Vec3 from = muzzle ? muzzle->position() : transform().position();
    for (BulletTarget* target : targets)
        if (Transform* head = target ? target->Head() : nullptr)
            PlayerWeaponEffects::FireAt(bulletTemplate, from, target, *head);
    GameSound::PlayAt(GameSound::ShotKunai, from);
    HapticUtil::ImpactMedium();
}

}  // namespace qs
