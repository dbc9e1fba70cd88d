#pragma once
// The "PlayerBestMove" template: the ghost's object tree (its SkinLoader, the PlayerBestMoveController and the
// PlayerAutoDodgeController on one root), to be made as a child of the player object.
namespace qs {

namespace PlayerBestMoveTemplates {
inline constexpr const char* PlayerBestMove = "PlayerBestMove";
}  // namespace PlayerBestMoveTemplates

// Registers "PlayerBestMove" (registering again replaces it).
void RegisterPlayerBestMoveTemplates();

}  // namespace qs
