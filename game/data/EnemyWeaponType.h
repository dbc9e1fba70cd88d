#pragma once
// The enemies' weapons. The names are also animator-state prefixes ("GunIdle", "BigAxeShoot") and the object
// names of the weapon templates, so they are kept in one table here.
#include <cstdint>
#include <string_view>
#include <utility>
#include <vector>

namespace qs {

enum class EnemyWeaponType : int32_t {
    Gun = 0,
    Axe = 1,
    Shuriken = 2,
    Machinegun = 3,
    BigAxe = 4,
    RPG = 5,
    Knife = 6,
    Rock = 7,
    Coin = 8,  // the coin thrower: its bullets carry coins
};

namespace EnemyWeaponTypeExtensions {
// Name and value of every weapon, in value order.
const std::vector<std::pair<const char*, EnemyWeaponType>>& Names();
// The weapon's name; "" for a value outside the enumeration.
std::string_view Name(EnemyWeaponType type);
// Machine guns fire bursts spaced by the rapid-shoot pause instead of the authored times.
inline bool isRapidShoot(EnemyWeaponType type) { return type == EnemyWeaponType::Machinegun; }
}  // namespace EnemyWeaponTypeExtensions

}  // namespace qs
