/*
 * Holds the single table that pairs weapon names with values, built on the first call and shared
 * afterwards; level reading matches names against it, and Name searches it the other way.
 */
#include "game/data/EnemyWeaponType.h"

namespace qs {

namespace EnemyWeaponTypeExtensions {
const std::vector<std::pair<const char*, EnemyWeaponType>>& Names() {
    static const std::vector<std::pair<const char*, EnemyWeaponType>> names = {
        {"Gun", EnemyWeaponType::Gun},           {"Axe", EnemyWeaponType::Axe},
        {"Shuriken", EnemyWeaponType::Shuriken}, {"Machinegun", EnemyWeaponType::Machinegun},
        {"BigAxe", EnemyWeaponType::BigAxe},     {"RPG", EnemyWeaponType::RPG},
        {"Knife", EnemyWeaponType::Knife},       {"Rock", EnemyWeaponType::Rock},
        {"Coin", EnemyWeaponType::Coin},
    };
    return names;
}

std::string_view Name(EnemyWeaponType type) {
    // The view returned points at a string literal from the table, so it outlives the call.
    for (auto& [name, value] : Names())
        if (value == type) return name;
    return {};
}
}  // namespace EnemyWeaponTypeExtensions

}  // namespace qs
