#pragma once
// The kinds of value the save store keeps: four boxed primitives, strings and the three status records.
// Each file holds exactly one of them.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>
#include <type_traits>
#include <variant>
#include <vector>

namespace qs {

// Skins owned and skins unlocked for video, by skin name.
struct SkinStatusData {
    std::vector<std::string> availables{"Default"};
    std::vector<std::string> unlocks;
    bool operator==(const SkinStatusData&) const = default;
};

// Weapons owned, by weapon name.
struct PlayerWeaponStatusData {
    std::vector<std::string> availables{"Gun"};
    bool operator==(const PlayerWeaponStatusData&) const = default;
};

// Room furniture unlocked and placed, by room item ID.
struct RoomStatusData {
    static constexpr std::array<const char*, 2> DefaultItems{"Room_08_01", "Room_10_01"};
    std::vector<std::string> unlockItems{DefaultItems.begin(), DefaultItems.end()};
    std::vector<std::string> placedItems{DefaultItems.begin(), DefaultItems.end()};
    bool operator==(const RoomStatusData&) const = default;
};

using SaveValue = std::variant<std::int32_t, bool, std::int64_t, float, std::string, SkinStatusData,
                               PlayerWeaponStatusData, RoomStatusData>;

template <class T>
inline constexpr bool IsSaveValueType = false;
template <>
inline constexpr bool IsSaveValueType<std::int32_t> = true;
template <>
inline constexpr bool IsSaveValueType<bool> = true;
template <>
inline constexpr bool IsSaveValueType<std::int64_t> = true;
template <>
inline constexpr bool IsSaveValueType<float> = true;
template <>
inline constexpr bool IsSaveValueType<std::string> = true;
template <>
inline constexpr bool IsSaveValueType<SkinStatusData> = true;
template <>
inline constexpr bool IsSaveValueType<PlayerWeaponStatusData> = true;
template <>
inline constexpr bool IsSaveValueType<RoomStatusData> = true;

// The type a call site's argument is stored as: string literals and views become std::string.
template <class T>
using SaveValueTypeOf = std::conditional_t<std::is_convertible_v<const std::decay_t<T>&, std::string_view> &&
                                               !std::is_same_v<std::decay_t<T>, std::string>,
                                           std::string, std::decay_t<T>>;

// The stored type's name as the save files record it ("Int32", "String", "SkinStatusData", ...).
const char* SaveValueTypeName(const SaveValue& value);

template <class T>
constexpr const char* SaveValueTypeName() {
    if constexpr (std::is_same_v<T, std::int32_t>)
        return "Int32";
    else if constexpr (std::is_same_v<T, bool>)
        return "Boolean";
    else if constexpr (std::is_same_v<T, std::int64_t>)
        return "Int64";
    else if constexpr (std::is_same_v<T, float>)
        return "Single";
    else if constexpr (std::is_same_v<T, std::string>)
        return "String";
    else if constexpr (std::is_same_v<T, SkinStatusData>)
        return "SkinStatusData";
    else if constexpr (std::is_same_v<T, PlayerWeaponStatusData>)
        return "PlayerWeaponStatusData";
    else if constexpr (std::is_same_v<T, RoomStatusData>)
        return "RoomStatusData";
    else
        return "?";
}

}  // namespace qs
