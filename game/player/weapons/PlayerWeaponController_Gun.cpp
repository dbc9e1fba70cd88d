/*
 * Fires one bullet at the target's head with flash, shell, sound and haptic pulse. Without a head
 * the whole shot is skipped, effects included.
 */
#include "game/player/weapons/PlayerWeaponController_Gun.h"

#include "game/audio/GameSound.h"
#include "game/common/BulletTarget.h"
#include "game/player/weapons/IKParticleEmitter.h"
#include "game/player/weapons/PlayerWeaponEffects.h"
#include "game/services/HapticUtil.h"

namespace qs {

void PlayerWeaponController_Gun::Start() { PlayerWeaponEffects::LandShellsOnRoot(cartridgeEffect, transform()); }

void PlayerWeaponController_Gun::Shoot(BulletTarget* target, Transform* targetHead, const Vec3& muzzlePos) {
    if (!targetHead) return;
    PlayerWeaponEffects::PlayFlashAt(muzzleFlash, muzzlePos, targetHead->position());
    // Only a request: the shell itself appears in the emitter's late step, after the hand has been
    // posed.
    if (cartridgeEffect) cartridgeEffect->Emit();
    PlayerWeaponEffects::FireAt(bulletTemplate, muzzlePos, target, *targetHead);
    GameSound::PlayAt(GameSound::ShotGun, muzzlePos);
    HapticUtil::ImpactMedium();
}

}  // namespace qs
