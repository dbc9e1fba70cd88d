/*
 * Treats the string lists of the status records as small sets, kept in the order of insertion.
 * Names are added only when absent, so repeating an operation changes nothing. Enumerated values
 * pass through their stored name before they are compared or added.
 */
#include "game/persistence/SaveRecords.h"

#include <algorithm>
#include <string>
#include <vector>

#include "game/persistence/SaveEnum.h"

namespace qs {
namespace {

bool Contains(const std::vector<std::string>& list, std::string_view name) {
    return std::find(list.begin(), list.end(), name) != list.end();
}

void AddUnlessPresent(std::vector<std::string>& list, std::string_view name) {
    if (!Contains(list, name)) list.emplace_back(name);
}

// Removes every copy of the name, so a loaded list with duplicates is cleared of it too.
void RemoveIfPresent(std::vector<std::string>& list, std::string_view name) {
    list.erase(std::remove(list.begin(), list.end(), name), list.end());
}

}  // namespace

// A value without a declared name, say 99, becomes "99".
std::string SkinTypeSaveName(SkinType skin) { return SaveEnum::Format(skin, SkinTypeExtensions::Names()); }

std::string PlayerWeaponTypeSaveName(PlayerWeaponType weapon) {
    return SaveEnum::Format(weapon, PlayerWeaponTypeExtensions::Names());
}

bool IsAvailable(const SkinStatusData& status, SkinType skin) {
    return Contains(status.availables, SkinTypeSaveName(skin));
}

bool IsUnlockRV(const SkinStatusData& status, SkinType skin) {
    return Contains(status.unlocks, SkinTypeSaveName(skin));
}

// Moves the name from unlocks to availables; a skin that was never in unlocks is simply added.
void MakeAvailable(SkinStatusData& status, SkinType skin) {
    const std::string name = SkinTypeSaveName(skin);
    AddUnlessPresent(status.availables, name);
    RemoveIfPresent(status.unlocks, name);
}

// Does not look at availables, so a skin can be in both lists until MakeAvailable is called again.
void UnlockRV(SkinStatusData& status, SkinType skin) { AddUnlessPresent(status.unlocks, SkinTypeSaveName(skin)); }

bool IsAvailable(const PlayerWeaponStatusData& status, PlayerWeaponType weapon) {
    return Contains(status.availables, PlayerWeaponTypeSaveName(weapon));
}

void MakeAvailable(PlayerWeaponStatusData& status, PlayerWeaponType weapon) {
    AddUnlessPresent(status.availables, PlayerWeaponTypeSaveName(weapon));
}

bool isUnlocked(const RoomStatusData& status, std::string_view id) { return Contains(status.unlockItems, id); }
bool isPlaced(const RoomStatusData& status, std::string_view id) { return Contains(status.placedItems, id); }
void Unlock(RoomStatusData& status, std::string_view id) { AddUnlessPresent(status.unlockItems, id); }
// Leaves unlockItems alone and does not consult it; callers that need the item unlocked check
// isUnlocked first.
void Place(RoomStatusData& status, std::string_view id) { AddUnlessPresent(status.placedItems, id); }
void PutAway(RoomStatusData& status, std::string_view id) { RemoveIfPresent(status.placedItems, id); }

}  // namespace qs
