#pragma once
// Object tag constants.
namespace qs::TagName {
inline constexpr const char* Untagged = "Untagged";
inline constexpr const char* Respawn = "Respawn";
inline constexpr const char* Finish = "Finish";
inline constexpr const char* EditorOnly = "EditorOnly";
inline constexpr const char* MainCamera = "MainCamera";
inline constexpr const char* Player = "Player";
inline constexpr const char* GameController = "GameController";
inline constexpr const char* PlayerBullet = "PlayerBullet";
inline constexpr const char* EnemyBullet = "EnemyBullet";  // the player's hit volumes react only to this tag
inline constexpr const char* Enemy = "Enemy";
inline constexpr const char* BloodEffect = "BloodEffect";  // only such hit effects stick to the hit body part
}  // namespace qs::TagName
