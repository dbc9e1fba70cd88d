#pragma once
// What the player owns and wears: player skins, weapons, enemy skins and the room's furniture; the only writer of
// those saved values. An item is equipped only if owned; a purchase pays, owns and equips in one save, or does
// nothing.
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/rx/Observable.h"
#include "game/common/PlayerWeaponType.h"
#include "game/skin/SkinType.h"

namespace qs {

// The kinds the shop sells, in the order of its tabs.
enum class ItemKind : int32_t { PlayerSkin = 0, Weapon = 1, EnemySkin = 2 };

// One item of a kind, by its enumeration value.
struct Item {
    ItemKind kind = ItemKind::PlayerSkin;
    int32_t value = 0;
    static Item PlayerSkin(SkinType skin) { return {ItemKind::PlayerSkin, int32_t(skin)}; }
    static Item EnemySkin(SkinType skin) { return {ItemKind::EnemySkin, int32_t(skin)}; }
    static Item Weapon(PlayerWeaponType weapon) { return {ItemKind::Weapon, int32_t(weapon)}; }
};

class Inventory {
public:
    static bool Owns(Item item);
    static bool IsEquipped(Item item);
    // A skin the player has been offered and may take by video (weapons are never offered this way).
    static bool IsOfferedForVideo(Item item);

    // The equipped item of a kind, as its enumeration value; at subscription, then each change.
    static int32_t Equipped(ItemKind kind);
    static Observable<int32_t> EquippedAsObservable(ItemKind kind);
    static SkinType PlayerSkin();
    static SkinType EnemySkin();
    static PlayerWeaponType Weapon();
    static Observable<SkinType> PlayerSkinAsObservable();
    static Observable<SkinType> EnemySkinAsObservable();
    static Observable<PlayerWeaponType> WeaponAsObservable();

    // Wears an owned item and saves; false, nothing changed, for an item not owned.
    static bool Equip(Item item);
    // Pays `price` coins, owns and equips the item: one save. False, nothing changed, when the coins are short.
    static bool Buy(Item item, int32_t price);
    // Owns and equips the item (a video watched to its end, a gift): one save.
    static void Grant(Item item);
    // The enemy skin to be offered next; Default when none is left.
    static SkinType NextEnemySkin();
    // Offers the skin for video: the player may take it in the shop by watching one. Then draws the next skin of its
    // kind to be offered. One save.
    static void OfferForVideo(Item skin);
    // Draws the next player and enemy skins where none is drawn yet; saves either way, so a first launch's defaults
    // reach storage at once.
    static void DrawMissingNextSkins();

    // The room's furniture, by item ID.
    static bool OwnsRoomItem(std::string_view id);
    static bool IsRoomItemPlaced(std::string_view id);
    static std::vector<std::string> PlacedRoomItems();
    // The room's record changes: at subscription, then each change.
    static Observable<Unit> RoomAsObservable();
    // Pays and unlocks the item: one save (with the placement, when the caller opens a ProgressSave around both).
    // False, nothing changed, when the coins are short.
    static bool BuyRoomItem(std::string_view id, int32_t price);
    // Unlocks the item (a video watched to its end): one save.
    static void GrantRoomItem(std::string_view id);
    // Places an unlocked item (false for one not unlocked) / takes one out of the room, where that changes
    // anything; saved.
    static bool PlaceRoomItem(std::string_view id);
    static void PutAwayRoomItem(std::string_view id);
};

}  // namespace qs
