#pragma once
// The shop's tab indices, shared with the room's buttons and the preview model.
namespace qs::ShopTab {
inline constexpr int PlayerSkin = 0;
inline constexpr int Weapon = 1;
inline constexpr int EnemySkin = 2;
inline constexpr int Count = 3;
}  // namespace qs::ShopTab
