#pragma once
// The parts of the room scene that come from other modules: the shop behind the room's three shop buttons and the
// settings gear in the top panel.
namespace qs {

void RegisterRoomSceneParts();

}  // namespace qs
