#pragma once
// Weapon pictures for the shop cells and the unlock dialogs ("WeaponThumbnail/<Type>"), drawn on the CPU from the
// weapon's own model, seen from its right side with the barrel or blade pointing right.
#include <memory>
#include <string_view>

#include "engine/render/Texture.h"
#include "game/meta/weapon/PlayerWeaponData.h"

namespace qs {

// A size x size picture of the look's model (rows bottom-up, as textures keep them).
std::shared_ptr<Texture2D> DrawWeaponThumbnail(const PlayerWeaponLook& look, int size = 256);

namespace WeaponThumbnails {
inline constexpr std::string_view Prefix = "WeaponThumbnail/";
inline constexpr int Size = 256;
// The weapon's picture from the weapon table, drawn on first use and kept; null (logged) for a weapon the table
// does not have.
SpritePtr Get(PlayerWeaponType type);
// A picture by its table name ("WeaponThumbnail/Katana"); null (logged) for a name of another form.
SpritePtr Find(std::string_view pictureName);
void Clear();
}  // namespace WeaponThumbnails

}  // namespace qs
