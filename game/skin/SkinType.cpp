/*
 * Translates between skins and their saved names through one table, which the catalogue reader
 * also uses for its Type field. Both directions search that table, so a new skin needs a row here
 * to be read or named.
 */
#include "game/skin/SkinType.h"

namespace qs::SkinTypeExtensions {

const std::vector<std::pair<const char*, SkinType>>& Names() {
    static const std::vector<std::pair<const char*, SkinType>> names = {
        {"Default", SkinType::Default},
        {"Astronaut", SkinType::Astronaut},
        {"BasketBlue", SkinType::BasketBlue},
        {"BasketWhite", SkinType::BasketWhite},
        {"Blonde", SkinType::Blonde},
        {"Cheerleader", SkinType::Cheerleader},
        {"Girl", SkinType::Girl},
        {"Leading", SkinType::Leading},
        {"Maid", SkinType::Maid},
        {"Mummy", SkinType::Mummy},
        {"Ninja", SkinType::Ninja},
        {"Football", SkinType::Football},
        {"Cook", SkinType::Cook},
        {"Cop", SkinType::Cop},
        {"Doktor", SkinType::Doktor},
        {"FBI", SkinType::FBI},
        {"Gangster", SkinType::Gangster},
        {"Jeans", SkinType::Jeans},
        {"Rapper", SkinType::Rapper},
        {"Streamer", SkinType::Streamer},
        {"Wisenheimer", SkinType::Wisenheimer},
        {"Goldman", SkinType::Goldman},
    };
    return names;
}

std::string_view Name(SkinType type) {
    // Searched by value, not indexed: Goldman is 999 but stands in the 22nd row.
    for (auto& [name, value] : Names())
        if (value == type) return name;
    return {};
}

std::optional<SkinType> FromName(std::string_view name) {
    // The comparison is exact, so "Ninja" gives a skin and "ninja" gives none.
    for (auto& [n, value] : Names())
        if (name == n) return value;
    return std::nullopt;
}

}  // namespace qs::SkinTypeExtensions
