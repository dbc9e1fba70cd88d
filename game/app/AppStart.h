#pragma once
// What the executable installs at process start: the start-up hook and the loading scene, and which scene it
// opens first. The game and room scenes are registered by their own modules (RegisterGameScene, RegisterRoomScene).
#include <string>

namespace qs::AppStart {

// Registers AppInitializer as the start-up hook and the "Loading" scene builder.
void Install();

// The first scene: the one named on the command line, else the game scene when a stage was asked for (designers
// and tests jump straight into play), else the loading scene.
std::string FirstScene(const std::string& sceneFlag, bool stageAsked);

}  // namespace qs::AppStart
