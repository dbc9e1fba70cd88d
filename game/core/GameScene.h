#pragma once
// The game scene "Game": the main camera behind and above the player, the sun, the player at the origin facing +z
// (its PlayerController with the skin model, the weapon and the best-move ghost), the coin drop and the arena: the
// StageController's object ("Arena"), which carries the level's background and the enemy loader and slides in at
// every stage move while the player and the camera stay. The dodge comes on when a stage starts.
//
// Layout the rest of the game relies on: the player stands at the origin facing +z (the enemies' side); the lean
// pivot (the pelvis) is hipHeight above the ground and the head's aim point HeadHeight() above the ground; the
// enemies stand at z of 9 to 13, x within -4..4.
// Later parts of the scene (coins, the arena, UI) join through AddBuildStep, in the order added.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "game/data/ArenaCamera.h"

namespace qs {

class Camera;
class PlayerController;
class PlayerPoseController;
class StageController;

namespace GameScene {

inline constexpr const char* SceneName = "Game";
inline constexpr const char* PlayerObjectName = "Player";
inline constexpr const char* ArenaObjectName = "Arena";  // the stage controller's object
inline constexpr const char* EnemyLoaderObjectName = "EnemyLoader";
inline constexpr const char* CameraObjectName = "Main Camera";

// Where the main camera stands and what it looks at (see ArenaCamera).
inline constexpr Vec3 CameraPosition = ArenaCamera::Position;
inline constexpr Vec3 CameraLookAt = ArenaCamera::LookAt;
inline constexpr float CameraFieldOfView = ArenaCamera::FieldOfView;

// Builds the whole scene into the current world: what this file puts up, then every added build step.
void Build();

// A later part of the scene; it runs after the camera, the arena and the player exist. A step added again under
// the same name replaces the earlier one.
void AddBuildStep(std::string name, std::function<void()> step);

// Makes the player object ("Player") at the origin: its skin and weapon loaders, the best-move ghost and the
// PlayerController, which loads the saved skin and weapon at once. The templates must be registered.
PlayerController* BuildPlayer();
// The player object of the open scene ("Player"), or null.
GameObject* FindPlayer();
PlayerController* FindPlayerController();
// The pose controller of the player's model in the open scene, or null.
PlayerPoseController* FindPlayerPose();
// The player's lean in degrees (0 upright, positive when the finger moved toward +x); none without a player.
std::optional<float> CurrentLean();

}  // namespace GameScene

// Registers the character model templates ("PlayerSkin/<Skin>", "EnemySkin/<Skin>") with the components the game
// puts on them: the pose controller on player models, the skin controller on enemy models.
void RegisterCharacterModelTemplates();

// Registers the templates the player is made of: the character models, the weapons, the best-move ghost and the
// helmet.
void RegisterPlayerTemplates();

// Adds the coin drop (BuildCoinDrop) to the Game scene's build steps.
void RegisterCoinDrop();

// Puts up the arena: the stage controller with its background loader (showing the first shape and colour until a
// stage loads) and its enemy loader, wired to the scene's player and coin drop.
StageController* BuildStage();
// Adds BuildStage to the Game scene's build steps, after the coin drop.
void RegisterStage();

// Registers the "Game" scene builder, the templates it needs and its build steps (the coin drop, the arena).
void RegisterGameScene();

}  // namespace qs
