#pragma once
// The room scene "Room": a side view of a room cut out of a little house, seen by an orthographic camera that pans
// sideways; the player's character idles on the rug in the equipped skin among the placed furniture; the top panel,
// the decoration dialog and the play button over it. Parts of the scene from other modules (the shop, the settings
// panel) join through AddBuildStep and connect to the room's UI.
#include <functional>
#include <string>

namespace qs {

class RoomUiController;

namespace RoomScene {

inline constexpr const char* CameraObjectName = "Main Camera";
inline constexpr const char* PlayerObjectName = "Player";
inline constexpr const char* ItemParentName = "Items";
inline constexpr const char* DragAreaName = "RoomDragArea";

// The camera's view: world units across the screen's width and where it looks.
inline constexpr float ViewWidth = 6.4f;
inline constexpr float CameraPitch = 10.f;  // degrees it looks down on the room

// Builds the whole scene into the current world, then runs every added build step with the room's UI.
void Build();
// A later part of the scene; a step added again under the same name replaces the earlier one.
void AddBuildStep(std::string name, std::function<void(RoomUiController&)> step);
void ClearBuildSteps();

}  // namespace RoomScene

// Registers the "Room" scene builder. The character model and helmet templates must be registered too (the game
// scene's registration does it).
void RegisterRoomScene();

}  // namespace qs
