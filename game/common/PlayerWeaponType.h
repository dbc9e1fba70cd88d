#pragma once
// The player's weapons. Saved by name ("Gun", "RPG", ...), so the names are kept in one table here; the
// per-weapon traits live with the weapons.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace qs {

enum class PlayerWeaponType : int32_t {
    Gun = 0,
    RPG = 1,
    Machinegun = 2,
    Katana = 3,
    Kunai = 4,
    EnergyBlast = 5,
};

namespace PlayerWeaponTypeExtensions {
// Name and value of every weapon, in value order.
inline const std::vector<std::pair<const char*, PlayerWeaponType>>& Names() {
    static const std::vector<std::pair<const char*, PlayerWeaponType>> names = {
        {"Gun", PlayerWeaponType::Gun},       {"RPG", PlayerWeaponType::RPG},
        {"Machinegun", PlayerWeaponType::Machinegun}, {"Katana", PlayerWeaponType::Katana},
        {"Kunai", PlayerWeaponType::Kunai},   {"EnergyBlast", PlayerWeaponType::EnergyBlast},
    };
    return names;
}
// The weapon's name; "" for a value outside the enumeration.
inline std::string_view Name(PlayerWeaponType type) {
    for (auto& [name, value] : Names())
        if (value == type) return name;
    return {};
}
// The weapon of a declared name (exact case), or none.
inline std::optional<PlayerWeaponType> FromName(std::string_view name) {
    for (auto& [n, value] : Names())
        if (name == n) return value;
    return std::nullopt;
}
}  // namespace PlayerWeaponTypeExtensions

}  // namespace qs
