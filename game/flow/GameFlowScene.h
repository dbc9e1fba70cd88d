#pragma once
// The game scene's flow: the UI hub with every screen and the game controller over the scene's stage controller,
// joined to the "Game" scene as one build step after the stage.
namespace qs {

class GameController;
class UiController;

// Adds the build step; call after RegisterGameScene.
void RegisterGameFlow();
// Builds the hub and the controller into the open scene (what the build step does); null without a stage
// controller in the scene.
GameController* BuildGameFlow();
// The hub of the game scene, its start screen's room buttons leading to the room scene.
UiController* CreateGameUi();

}  // namespace qs
