#pragma once
// The characters' animation content: every JSON file under content/animations (clips and animator controllers,
// written by tools/animgen) is loaded once and registered in the engine's clip and controller libraries.
#include <string>
#include <string_view>

namespace qs {
class Transform;
}

namespace qs::CharacterAnimation {

// Controllers of the character models.
inline constexpr const char* PlayerController = "PlayerCharacter";           // body of every player skin
inline constexpr const char* LeftShoulderController = "PlayerLeftShoulder";  // the left shoulder's recoil
inline constexpr const char* EnemyController = "EnemyCharacter";             // body of every enemy skin
// The function the shot clips call at the moment the shot leaves (an AnimationEventTrigger listens for it).
inline constexpr const char* FireEvent = "OnVoidEvent";
// The coin thrower's two relayed events, both in "Enemy@CoinShoot".
inline constexpr const char* CoinShootEvent = "OnShootEvent";
inline constexpr const char* CoinRunAwayEvent = "OnRunAwayEvent";

// The folder below the content directory.
inline constexpr const char* Folder = "animations";

// Loads the folder the first time; true when every file loaded without errors (errors are logged).
bool EnsureLoaded();
// Loads the folder again (tests, tools that rewrite content).
bool Reload();

// Writes the pose of a clip at a time straight onto the bones below root, without an animator (pictures, previews).
// False (logged) when the clip is unknown.
bool ApplyClipPose(Transform& root, std::string_view clip, float time);

}  // namespace qs::CharacterAnimation
