/*
 * Throws the held charge as a bullet and toggles the model to match: hidden by Init, shown by the
 * shooting pose, hidden by a shot and shown again by a delayed call.
 */
#include "game/player/weapons/PlayerWeaponController_EnergyBlast.h"

#include "game/audio/GameSound.h"
#include "game/player/weapons/PlayerWeaponEffects.h"
#include "game/services/HapticUtil.h"

namespace qs {

void PlayerWeaponController_EnergyBlast::Init() { ShowModel(false); }

void PlayerWeaponController_EnergyBlast::SetShootPose() {
    PlayerWeaponController::SetShootPose();
    ShowModel(true);
}

void PlayerWeaponController_EnergyBlast::Shoot(BulletTarget* target, Transform* targetHead, const Vec3& muzzlePos) {
    if (!targetHead) return;
    // Settles the earlier re-show first. Left pending, with shots at 0 and 0.1 s it would show the
    // model at 0.2 s instead of 0.3 s.
    if (tween) tween.Complete();
    PlayerWeaponEffects::PlayFlashAt(muzzleFlash, muzzlePos, targetHead->position());
    PlayerWeaponEffects::FireAt(bulletTemplate, muzzlePos, target, *targetHead);
    GameSound::PlayAt(GameSound::ShotEnergyBlast, muzzlePos);
    HapticUtil::ImpactMedium();
    ShowModel(false);
    tween = Tweens::DelayedCall(hideTime, [this] { ShowModel(true); }).SetRealTime().SetLink(&gameObject());
}

void PlayerWeaponController_EnergyBlast::ShowModel(bool show) {
    if (model) model->gameObject().SetActive(show);
}

}  // namespace qs
