#pragma once
// Static facade over the remote A/B values. Values are read at the moment they are needed and never cached,
// so an override that arrives later takes effect from the next read on.
#include <optional>
#include <string>
#include <string_view>

#include "game/services/RemoteConfigData.h"

namespace qs {

class ABTestUtil {
public:
    static constexpr const char* ABPatternKey = "ab_pattern2";

    static const std::string& ABPattern() { return Data().ab_pattern2; }
    static int CoinRevive() { return Data().coin_revive2; }
    static int Skip() { return Data().skip; }
    static int BonusLevel() { return Data().bonus_level; }
    static int HardBonus() { return Data().hard_bonus; }
    static int Levels() { return Data().levels; }
    static int Shield() { return Data().shield; }
    static int SkinGaugeIncrement() { return Data().skin_gauge_increment; }
    static int WeaponDialogTiming() { return Data().weapon_dialog_timing; }
    static int AutoStart() { return Data().auto_start; }
    static int ClearBonus() { return Data().clear_bonus; }
    static int BestMove() { return Data().best_move; }
    static int BonusLevelInterval() { return Data().bonus_level_interval; }
    static int Phew() { return Data().phew; }
    static float SwipeSensitivity() { return Data().swipe_sensitivity; }

    // Stores value into the field named exactly key (case-sensitive). Unknown keys are ignored silently; a value
    // of the wrong type is logged and ignored, so the field keeps its value. Returns whether it was stored.
    static bool SetOverrideVariables(std::string_view key, const RemoteValue& value);

    // The type of the field named key, if there is one (used to convert delivered text).
    static std::optional<RemoteFieldType> FieldType(std::string_view key);

    // Back to the defaults (a new process starts with them; tests use this between cases).
    static void ResetToDefaults() { Data() = RemoteConfigData{}; }

private:
    static RemoteConfigData& Data();
};

// Converts delivered text to the field's type and hands it to SetOverrideVariables. Text that does not convert
// is reported in the log and ignored, so the current value holds. A number outside its field's range (a swipe
// factor of 0 or 1e30, a bonus interval of 0, ...) is reported in one line and the field gets its default. Unknown keys
// are ignored (logged as a warning, since the text came from outside). Returns whether a value was stored.
bool ApplyRemoteText(std::string_view key, std::string_view text);

}  // namespace qs
