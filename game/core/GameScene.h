#pragma once
// The game scene "Game": the arena, the main camera behind and above the player, the sun, and the player at the
// origin facing +z: its PlayerController with the skin model, the weapon and the best-move ghost. The dodge comes
// on when a stage starts.
//
// Layout the rest of the game relies on: the player stands at the origin facing +z (the enemies' side); the lean
// pivot (the pelvis) is hipHeight above the ground and the head's aim point HeadHeight() above the ground; the
// enemies stand at z of 9 to 13, x within -4..4.
// Later parts of the scene (background, enemies, UI) join through AddBuildStep, in the order added.
#include <functional>
#include <optional>
#include <string>

#include "engine/core/Object.h"
#include "game/core/data/ArenaCamera.h"

namespace qs {

class Camera;
class PlayerController;
class PlayerPoseController;

namespace GameScene {

inline constexpr const char* SceneName = "Game";
inline constexpr const char* PlayerObjectName = "Player";
inline constexpr const char* ArenaObjectName = "Arena";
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

// Registers the "Game" scene builder, the templates it needs and its build steps (the coin drop).
void RegisterGameScene();

}  // namespace qs
