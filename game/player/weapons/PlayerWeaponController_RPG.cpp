/*
 * Swaps the rocket shown on the launcher for a flying one. Shoot hides the loaded rocket and sends
 * a bullet to the fixed point with the whole target list; the loaded rocket stays hidden until
 * Init shows it again.
 */
#include "game/player/weapons/PlayerWeaponController_RPG.h"

#include "engine/core/Log.h"
#include "game/audio/GameSound.h"
#include "game/player/weapons/ParticleEffect.h"
#include "game/player/weapons/PlayerBulletController.h"
#include "game/player/weapons/PlayerWeaponEffects.h"
#include "game/services/HapticUtil.h"

namespace qs {

void PlayerWeaponController_RPG::Init() {
    if (GameObject* r = rocket.get()) r->SetActive(true);
}

void PlayerWeaponController_RPG::Shoot(std::span<BulletTarget* const> targets) {
    if (muzzleFlash) muzzleFlash->Play();
    if (GameObject* r = rocket.get()) r->SetActive(false);
    const Vec3 from = muzzle ? muzzle->position() : transform().position();
    PlayerBulletController* made = PlayerWeaponEffects::MakeBullet(bulletTemplate);
    // The form taking many targets exists only on the rocket's class and is not virtual, so the
    // cast is needed to reach it.
    if (auto* shot = dynamic_cast<PlayerBulletController_RPG*>(made)) {
        shot->Shoot(std::vector<Vec3>{from, TargetPos}, targets);
    } else if (made) {
        Debug::LogError("PlayerWeaponController_RPG: the bullet template [" + bulletTemplate.name() + "] is no rocket");
        // A bullet of another kind is never launched and so would never finish by itself; it is
        // removed here.
        Destroy(&made->gameObject());
    }
    GameSound::PlayAt(GameSound::ShotRPG, from);
    HapticUtil::ImpactMedium();
}

}  // namespace qs
