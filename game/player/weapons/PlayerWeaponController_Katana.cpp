/*
 * Makes a cut that reaches its target within the call, then places a slash effect at the holder's
 * mount.
 */
#include "game/player/weapons/PlayerWeaponController_Katana.h"

#include "game/audio/GameSound.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/weapons/PlayerBulletController.h"
#include "game/player/weapons/PlayerWeaponEffects.h"
#include "game/services/HapticUtil.h"

namespace qs {

void PlayerWeaponController_Katana::Shoot(BulletTarget* target) {
    // The path is empty because the katana's bullet ignores it and acts on the target directly.
    if (PlayerBulletController* cut = PlayerWeaponEffects::MakeBullet(bulletTemplate)) cut->Shoot({}, target);
    // Looked up until found, then kept; without a holder the cut still lands, only the slash is
    // left out.
    if (!effectRoot)
        if (PlayerPoseController* pose = PlayerWeaponEffects::HoldingPose(transform())) effectRoot = pose->EffectRoot();
    if (effectRoot && slashEffectTemplate) {
        if (GameObject* slash = Instantiate(slashEffectTemplate, nullptr)) {
            slash->transform().SetPositionAndRotation(effectRoot->position(), effectRoot->rotation());
            slash->SetActive(true);
        }
    }
    GameSound::PlayAt(GameSound::ShotKatana, transform().position());
    HapticUtil::ImpactHeavy();
}

}  // namespace qs
