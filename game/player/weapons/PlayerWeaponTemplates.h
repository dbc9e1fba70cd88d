#pragma once
// The player's weapon templates, built from the looks of the weapon table: each row's Template ("PlayerWeapon/<Type>")
// with its controller, hand placements, muzzle and effects, and the bullets, flashes, hit effects and slashes they
// make ("PlayerBullet/<Type>", "PlayerMuzzleFlash/<Type>", "PlayerHitEffect/<Type>", "PlayerSlash/<Type>").
#include <string>
#include <string_view>

namespace qs {

// Registers the templates of every row of PlayerWeaponMaster; calling again registers them anew from the table as
// it is then.
void RegisterPlayerWeaponTemplates();

namespace PlayerWeaponTemplates {
std::string BulletName(std::string_view weapon);
std::string MuzzleFlashName(std::string_view weapon);
std::string HitEffectName(std::string_view weapon);
std::string SlashName(std::string_view weapon);
}  // namespace PlayerWeaponTemplates

}  // namespace qs
