#pragma once
// The one place that switches scenes. Every switch replaces the whole open scene at the end of the frame; only
// what is marked to survive scene loads (and RuntimeData) lives on.
#include <string>

#include "game/common/RoomInitializeType.h"

namespace qs {

class QSASceneManager {
public:
    static constexpr const char* GameSceneName = "Game";
    static constexpr const char* RoomSceneName = "Room";
    // The scene the application opens first; it is never loaded by name by the game itself.
    static constexpr const char* LoadingSceneName = "Loading";

    // Asks the engine to load the named scene in place of the open one.
    static void Load(const std::string& sceneName);

    // From the game scene to the room (the start screen's room buttons): remembers how the room is to open,
    // turns the outline effect off, and loads "Room".
    static void LoadRoom(RoomInitializeType roomInit);
    // From the room to the game scene (the room's play button): turns the outline effect off and loads "Game".
    static void LoadGame();
};

}  // namespace qs
