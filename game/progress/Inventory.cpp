/*
 * Reads what is owned, worn, offered and placed from SaveData and changes it through SaveData's
 * setters. A skin or weapon comes in as an Item: its kind selects the SaveData call and its value
 * is cast back to the enumeration. Calls that write open a ProgressSave first, so a payment made
 * through Wallet and the writes after it reach storage in one apply. Room furniture takes the same
 * route but is keyed by a string ID instead of an Item.
 */
#include "game/progress/Inventory.h"

#include "game/persistence/SaveData.h"
#include "game/persistence/SaveRecords.h"
#include "game/progress/ProgressSave.h"
#include "game/progress/Wallet.h"

namespace qs {

namespace {
// Undoes the cast made by Item::PlayerSkin and Item::EnemySkin. Both kinds share SkinType, so only
// the item's kind tells them apart.
SkinType SkinOf(Item item) { return SkinType(item.value); }
PlayerWeaponType WeaponOf(Item item) { return PlayerWeaponType(item.value); }

// Opens no save itself: Buy and Grant hold one around this and Wear, so ownership and equipment
// are applied together.
void MakeOwned(Item item) {
    switch (item.kind) {
        case ItemKind::PlayerSkin: SaveData::MakeAvailablePlayerSkin(SkinOf(item)); break;
        case ItemKind::EnemySkin: SaveData::MakeAvailableEnemySkin(SkinOf(item)); break;
        case ItemKind::Weapon: SaveData::MakeAvailableWeapon(WeaponOf(item)); break;
    }
}

// Does not test ownership. Equip checks Owns first, and Buy and Grant call MakeOwned just before.
void Wear(Item item) {
    switch (item.kind) {
        case ItemKind::PlayerSkin: SaveData::SetPlayerSkin(SkinOf(item)); break;
        case ItemKind::EnemySkin: SaveData::SetEnemySkin(SkinOf(item)); break;
        case ItemKind::Weapon: SaveData::SetWeapon(WeaponOf(item)); break;
    }
}

// Weapon breaks out to the final return, so a kind outside the enumeration still gets a key.
// Equipped falls through the same way, which keeps the observed key and the value read in step.
const std::string& EquippedKey(ItemKind kind) {
    switch (kind) {
        case ItemKind::PlayerSkin: return SaveData::PlayerSkinKey;
        case ItemKind::EnemySkin: return SaveData::EnemySkinKey;
        case ItemKind::Weapon: break;
    }
    return SaveData::WeaponKey;
}
}  // namespace

// Each kind has its own status data, so one SkinType value can be owned as a player skin and not
// as an enemy skin. An unknown kind counts as not owned, and Equip therefore refuses it.
bool Inventory::Owns(Item item) {
    switch (item.kind) {
        case ItemKind::PlayerSkin: return IsAvailable(SaveData::PlayerSkinStatusData(), SkinOf(item));
        case ItemKind::EnemySkin: return IsAvailable(SaveData::EnemySkinStatusData(), SkinOf(item));
        case ItemKind::Weapon: return IsAvailable(SaveData::WeaponStatusData(), WeaponOf(item));
    }
    return false;
}

bool Inventory::IsEquipped(Item item) { return Equipped(item.kind) == item.value; }

bool Inventory::IsOfferedForVideo(Item item) {
    switch (item.kind) {
        case ItemKind::PlayerSkin: return IsUnlockRV(SaveData::PlayerSkinStatusData(), SkinOf(item));
        case ItemKind::EnemySkin: return IsUnlockRV(SaveData::EnemySkinStatusData(), SkinOf(item));
        case ItemKind::Weapon: break;
    }
    return false;
}

int32_t Inventory::Equipped(ItemKind kind) {
    switch (kind) {
        case ItemKind::PlayerSkin: return int32_t(SaveData::PlayerSkin());
        case ItemKind::EnemySkin: return int32_t(SaveData::EnemySkin());
        case ItemKind::Weapon: break;
    }
    return int32_t(SaveData::Weapon());
}

// The lambda captures kind by value because it is run after this call has returned, and it reads
// the equipped value afresh each time.
Observable<int32_t> Inventory::EquippedAsObservable(ItemKind kind) {
    return SaveData::Observe(EquippedKey(kind), [kind] { return Equipped(kind); });
}

SkinType Inventory::PlayerSkin() { return SaveData::PlayerSkin(); }
SkinType Inventory::EnemySkin() { return SaveData::EnemySkin(); }
PlayerWeaponType Inventory::Weapon() { return SaveData::Weapon(); }

Observable<SkinType> Inventory::PlayerSkinAsObservable() {
    return SaveData::Observe(SaveData::PlayerSkinKey, &SaveData::PlayerSkin);
}
Observable<SkinType> Inventory::EnemySkinAsObservable() {
    return SaveData::Observe(SaveData::EnemySkinKey, &SaveData::EnemySkin);
}
Observable<PlayerWeaponType> Inventory::WeaponAsObservable() {
    return SaveData::Observe(SaveData::WeaponKey, &SaveData::Weapon);
}

// Ownership is tested before the equipped state, so true means the item is both owned and worn. An
// item already worn returns before the save is opened and writes nothing.
bool Inventory::Equip(Item item) {
    if (!Owns(item)) return false;
    if (IsEquipped(item)) return true;
    ProgressSave save;
    Wear(item);
    return true;
}

bool Inventory::Buy(Item item, int32_t price) {
    ProgressSave save;
    // Must come before the other writes: ProgressSave groups writes but cannot roll them back.
    // With 100 coins, a price of 150 returns here with nothing written; a price of 30 leaves 70
    // coins, and the item is owned and worn in the same apply.
    if (!Wallet::Spend(price)) return false;
    MakeOwned(item);
    Wear(item);
    return true;
}

void Inventory::Grant(Item item) {
    ProgressSave save;
    MakeOwned(item);
    Wear(item);
}

SkinType Inventory::NextEnemySkin() { return SaveData::EnemyNextSkin(); }

// The skin is marked as offered before the next one is drawn, so the draw runs on the updated
// status.
void Inventory::OfferForVideo(Item skin) {
    ProgressSave save;
    switch (skin.kind) {
        case ItemKind::PlayerSkin:
            SaveData::UnlockPlayerSkinRV(SkinOf(skin));
            SaveData::LotPlayerNextSkin();
            break;
        case ItemKind::EnemySkin:
            SaveData::UnlockEnemySkinRV(SkinOf(skin));
            SaveData::LotEnemyNextSkin();
            break;
        // Nothing is written for a weapon, so this save alone causes no apply.
        case ItemKind::Weapon: break;
    }
}

// Default means that no skin is drawn, so a skin already waiting is kept when this is called
// again.
void Inventory::DrawMissingNextSkins() {
    ProgressSave save(ProgressSave::When::Always);
    if (SaveData::PlayerNextSkin() == SkinType::Default) SaveData::LotPlayerNextSkin();
    if (SaveData::EnemyNextSkin() == SkinType::Default) SaveData::LotEnemyNextSkin();
}

bool Inventory::OwnsRoomItem(std::string_view id) { return isUnlocked(SaveData::RoomStatus(), id); }
bool Inventory::IsRoomItemPlaced(std::string_view id) { return isPlaced(SaveData::RoomStatus(), id); }
std::vector<std::string> Inventory::PlacedRoomItems() { return SaveData::RoomStatus().placedItems; }

// AsUnit drops the record's value: a subscriber learns only that something changed and queries the
// new state itself.
Observable<Unit> Inventory::RoomAsObservable() {
    return SaveData::Observe(SaveData::RoomStatusKey, &SaveData::RoomStatus).AsUnit();
}

// Pays first, for the same reason as Buy. The item is unlocked but not placed; that takes a
// PlaceRoomItem call.
bool Inventory::BuyRoomItem(std::string_view id, int32_t price) {
    ProgressSave save;
    if (!Wallet::Spend(price)) return false;
    SaveData::UnlockRoomItem(id);
    return true;
}

void Inventory::GrantRoomItem(std::string_view id) {
    ProgressSave save;
    SaveData::UnlockRoomItem(id);
}

// True means the item is in the room now, not that this call put it there.
bool Inventory::PlaceRoomItem(std::string_view id) {
    if (!OwnsRoomItem(id)) return false;
    if (IsRoomItemPlaced(id)) return true;
    ProgressSave save;
    SaveData::PlaceRoomItem(id);
    return true;
}

// Ownership is untouched, so the item can be placed again without paying.
void Inventory::PutAwayRoomItem(std::string_view id) {
    if (!IsRoomItemPlaced(id)) return;
    ProgressSave save;
    SaveData::PutAwayRoomItem(id);
}

}  // namespace qs
