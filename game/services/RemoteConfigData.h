#pragma once
// The A/B values delivered by remote configuration; field names double as the remote keys.
#include <string>
#include <variant>

namespace qs {

struct RemoteConfigData {
    std::string ab_pattern2;
    int coin_revive2 = 0;
    int skip = 0;
    int bonus_level = 1;
    int hard_bonus = 1;
    int levels = 0;
    int shield = 1;
    int skin_gauge_increment = 50;
    int weapon_dialog_timing = 50;
    int auto_start = 1;
    int clear_bonus = 300;
    int best_move = 0;
    int bonus_level_interval = 3;
    int phew = 0;
    float swipe_sensitivity = 1.0f;
};

// A remote value as the game stores it; it must already have the field's type.
using RemoteValue = std::variant<int, float, std::string>;

enum class RemoteFieldType { Int, Float, String };

}  // namespace qs
