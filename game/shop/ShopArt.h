#pragma once
// How the shop looks: its pictures (lock, arrow, frame ring), its sizes, and the builders of cells, pages and lists.
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace qs {

class PlayerSkinListView;
class EnemySkinListView;
class WeaponListView;

namespace ShopArt {

inline constexpr Vec2 CellSize{296, 330};
inline constexpr Vec2 CellGap{36, 30};
inline constexpr Vec2 ViewSize{1000, 730};  // the page: three columns, two rows, room for the frame
inline constexpr Vec2 ListSize{1020, 1040};
inline constexpr float TabStripHeight = 150.f;
inline constexpr float TabWidth = 333.f;
// Where each list sits in the shop sheet and where its tab is (x of the tab's centre).
inline constexpr Vec2 ListPosition{0, -330};
inline float TabX(int tab) { return (float(tab) - 1.f) * TabWidth; }
inline constexpr float TabY = ListPosition.y + ListSize.y * 0.5f - TabStripHeight * 0.5f;

SpritePtr Lock();       // a padlock, white
SpritePtr Arrow();      // a chevron pointing right, white
SpritePtr FrameRing();  // a rounded ring for 9-slicing, white

// The lists, each with its tab marker, page view, dots and arrows.
PlayerSkinListView* BuildPlayerSkinList(Transform* parent);
WeaponListView* BuildWeaponList(Transform* parent);
EnemySkinListView* BuildEnemySkinList(Transform* parent);

}  // namespace ShopArt
}  // namespace qs
