#pragma once
// How the room scene is to open: the plain room, the decoration panel, or the shop on one of its tabs.
#include <cstdint>

namespace qs {

enum class RoomInitializeType : int32_t {
    None = 0,          // the plain room
    RoomCustom = 1,    // the room-decoration panel
    PlayerSkin = 2,    // the shop, player-skin tab (0)
    PlayerWeapon = 3,  // the shop, weapon tab (1)
    EnemySkin = 4,     // the shop, enemy-skin tab (2)
};

}  // namespace qs
