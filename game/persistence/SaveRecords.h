#pragma once
// Operations of the saved status records. The records keep names (skins and weapons by their stored
// names, room items by ID), compared as exact strings.
#include <string_view>

#include "game/common/PlayerWeaponType.h"
#include "game/skin/SkinType.h"
#include "game/persistence/SaveValue.h"

namespace qs {

// The skin is owned.
bool IsAvailable(const SkinStatusData& status, SkinType skin);
// The skin has been offered and may be taken by video.
bool IsUnlockRV(const SkinStatusData& status, SkinType skin);
// Owns the skin; an owned skin is no longer unlocked for video.
void MakeAvailable(SkinStatusData& status, SkinType skin);
// Marks the skin as unlocked for video, owned or not.
void UnlockRV(SkinStatusData& status, SkinType skin);

bool IsAvailable(const PlayerWeaponStatusData& status, PlayerWeaponType weapon);
void MakeAvailable(PlayerWeaponStatusData& status, PlayerWeaponType weapon);

bool isUnlocked(const RoomStatusData& status, std::string_view id);
bool isPlaced(const RoomStatusData& status, std::string_view id);
void Unlock(RoomStatusData& status, std::string_view id);
void Place(RoomStatusData& status, std::string_view id);
// Takes the item out of the room; it stays unlocked.
void PutAway(RoomStatusData& status, std::string_view id);

// The names as stored: declared names, or the decimal number of a value outside them.
std::string SkinTypeSaveName(SkinType skin);
std::string PlayerWeaponTypeSaveName(PlayerWeaponType weapon);

}  // namespace qs
