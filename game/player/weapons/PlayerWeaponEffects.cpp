/*
 * Stateless helpers for the weapon controllers, working on what they are given and tolerating an
 * absent flash, shell effect or bullet component. FireAt builds on MakeBullet, so a template that
 * makes no bullet means no shot rather than a null call.
 */
#include "game/player/weapons/PlayerWeaponEffects.h"

#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/weapons/IKParticleEmitter.h"
#include "game/player/weapons/ParticleEffect.h"
#include "game/player/weapons/PlayerBulletController.h"

namespace qs::PlayerWeaponEffects {

GameObject* PlayFlashAt(const Template& flash, const Vec3& pos, const Vec3& lookAt) {
    if (!flash) return nullptr;
    GameObject* o = Instantiate(flash, nullptr);
    if (!o) return nullptr;
    const Vec3 dir = lookAt - pos;
    // A target on top of the muzzle gives no direction to look along, so the flash then keeps the
    // identity rotation.
    o->transform().SetPositionAndRotation(pos, glm::length(dir) > 1e-6f ? Math::LookRotation(dir) : Math::Identity);
    if (auto* effect = o->GetComponent<ParticleEffect>()) effect->Play();
    return o;
}

PlayerBulletController* MakeBullet(const Template& bulletTemplate) {
    GameObject* o = Instantiate(bulletTemplate, nullptr);
    if (!o) return nullptr;
    auto* bullet = o->GetComponent<PlayerBulletController>();
    if (!bullet) {
        Debug::LogError("PlayerWeapon: the bullet template [" + bulletTemplate.name() +
                        "] has no PlayerBulletController");
        // The object is no use as a bullet without its controller and would be left behind in the
        // scene; bullet is still null for the return below.
        Destroy(o);
    }
    return bullet;
}

// The path is two points fixed at the moment of firing: the head's position is read here, once.
void FireAt(const Template& bulletTemplate, const Vec3& from, BulletTarget* target, const Transform& targetHead) {
    if (PlayerBulletController* bullet = MakeBullet(bulletTemplate))
        bullet->Shoot(std::vector<Vec3>{from, targetHead.position()}, target);
}

void LandShellsOnRoot(IKParticleEmitter* cartridgeEffect, Transform& weapon) {
    if (!cartridgeEffect || !cartridgeEffect->particle) return;
    auto& collision = cartridgeEffect->particle->collision;
    collision.enabled = true;
    collision.SetPlane(0, &weapon.root());
}

PlayerPoseController* HoldingPose(Transform& weapon) {
    return weapon.gameObject().GetComponentInParent<PlayerPoseController>();
}

}  // namespace qs::PlayerWeaponEffects
