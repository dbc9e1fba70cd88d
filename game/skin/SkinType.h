#pragma once
// The character looks shared by the player and the enemies. Saved by name ("Astronaut"), so the names are
// kept in one table here.
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

namespace qs {

enum class SkinType : int32_t {
    Default = 0,  // every character starts with it; as a next skin it means none is left
    Astronaut = 1,
    BasketBlue = 2,
    BasketWhite = 3,
    Blonde = 4,
    Cheerleader = 5,
    Girl = 6,
    Leading = 7,
    Maid = 8,
    Mummy = 9,
    Ninja = 10,
    Football = 11,
    Cook = 12,
    Cop = 13,
    Doktor = 14,
    FBI = 15,
    Gangster = 16,
    Jeans = 17,
    Rapper = 18,
    Streamer = 19,
    Wisenheimer = 20,
    Goldman = 999,  // worn only by coin throwers, outside the run of ordinary skins
};

namespace SkinTypeExtensions {
// Name and value of every skin, in value order.
const std::vector<std::pair<const char*, SkinType>>& Names();
// The skin's name; "" for a value outside the enumeration.
std::string_view Name(SkinType type);
// The skin of a declared name (exact case), or none.
std::optional<SkinType> FromName(std::string_view name);
}  // namespace SkinTypeExtensions

}  // namespace qs
