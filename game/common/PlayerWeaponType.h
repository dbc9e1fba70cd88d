#pragma once
// The player's weapons. Saved by name ("Gun", "RPG", ...); the names and the per-weapon traits are one table
// here, which the pose, the player and the weapons all follow.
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

// Which of the model's weapon mounts receive a weapon object; Both: one on the left mount, one on the right.
enum class PlayerWeaponHoldHand : int32_t { Left = 0, Right = 1, Both = 2 };

namespace PlayerWeaponTypeExtensions {

struct Traits {
    bool shootAll;  // one tap fires at every waiting target
    PlayerWeaponHoldHand holdHand;
    int32_t leftHandIKIndex;  // index into the pose's left-hand IK targets, -1 for none
    bool enableIK;            // the left arm is aimed before each shot
    int32_t shootMotionNum;   // alternating shot animations
};

// The traits of a weapon; a value outside the enumeration gets the handgun's.
inline constexpr Traits GetTraits(PlayerWeaponType type) {
    switch (type) {
        case PlayerWeaponType::RPG: return {true, PlayerWeaponHoldHand::Right, -1, false, 1};
        case PlayerWeaponType::Machinegun: return {true, PlayerWeaponHoldHand::Right, -1, false, 1};
        case PlayerWeaponType::Katana: return {false, PlayerWeaponHoldHand::Right, -1, false, 2};
        case PlayerWeaponType::Kunai: return {true, PlayerWeaponHoldHand::Both, -1, false, 1};
        case PlayerWeaponType::EnergyBlast: return {false, PlayerWeaponHoldHand::Left, 1, true, 1};
        case PlayerWeaponType::Gun:
        default: return {false, PlayerWeaponHoldHand::Left, 0, true, 1};
    }
}
inline constexpr bool isShootAll(PlayerWeaponType type) { return GetTraits(type).shootAll; }
inline constexpr PlayerWeaponHoldHand GetHoldHand(PlayerWeaponType type) { return GetTraits(type).holdHand; }
inline constexpr int32_t GetLeftHandIKIndex(PlayerWeaponType type) { return GetTraits(type).leftHandIKIndex; }
inline constexpr bool EnableIK(PlayerWeaponType type) { return GetTraits(type).enableIK; }
inline constexpr int32_t GetShootMotionNum(PlayerWeaponType type) { return GetTraits(type).shootMotionNum; }

// Name and value of every weapon, in value order.
inline const std::vector<std::pair<const char*, PlayerWeaponType>>& Names() {
    static const std::vector<std::pair<const char*, PlayerWeaponType>> names = {
        {"Gun", PlayerWeaponType::Gun},
        {"RPG", PlayerWeaponType::RPG},
        {"Machinegun", PlayerWeaponType::Machinegun},
        {"Katana", PlayerWeaponType::Katana},
        {"Kunai", PlayerWeaponType::Kunai},
        {"EnergyBlast", PlayerWeaponType::EnergyBlast},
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
