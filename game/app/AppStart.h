#pragma once
// What the executable installs at process start: the start-up hook and the scenes around play ("Loading" and
// the room), and which scene it opens first.
#include <string>

namespace qs::AppStart {

// Registers AppInitializer as the start-up hook and the "Loading" and "Room" scene builders.
void Install();

// The first scene: the one named on the command line, else the game scene when a stage was asked for (designers
// and tests jump straight into play), else the loading scene.
std::string FirstScene(const std::string& sceneFlag, bool stageAsked);

}  // namespace qs::AppStart
