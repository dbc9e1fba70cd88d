#pragma once
#include <cstdint>
#include <optional>
#include <string_view>

namespace qs {

// Which kind of level is being played or offered.
enum class BonusLevelType : int32_t {
    None = 0,    // a normal level of the selected table
    Normal = 1,  // the normal bonus level
    Hard = 2,    // the hard bonus level
};

// "" or "none", "normal", "hard" (the --bonus flag and recordings); nullopt for anything else.
inline std::optional<BonusLevelType> BonusLevelTypeFromName(std::string_view name) {
    if (name.empty() || name == "none") return BonusLevelType::None;
    if (name == "normal") return BonusLevelType::Normal;
    if (name == "hard") return BonusLevelType::Hard;
    return std::nullopt;
}

}  // namespace qs
