#pragma once
// The parts of the room scene that come from other modules: the shop behind the room's three shop buttons and the
// settings gear in the top panel.
#include <string_view>

namespace qs {

class RoomUiController;

void RegisterRoomSceneParts();

// What the room shows on top, read from the panels themselves: "shop_player_skin", "shop_weapon",
// "shop_enemy_skin" (the shop on that tab), "room_custom" (the decoration panel) or "room" (the bare room).
std::string_view RoomScreenName(const RoomUiController& ui);

}  // namespace qs
