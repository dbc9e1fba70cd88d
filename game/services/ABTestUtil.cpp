/*
 * Keeps the remote A/B values in one process-wide record and lets outside text change them by key.
 * A single table ties each key to a field of that record, and the variant index of its member
 * pointer gives the field's type. Delivered text goes through ApplyRemoteText: find the type,
 * parse, check the range, then store through SetOverrideVariables, which checks the type once
 * more. Text that does not parse leaves the field as it was, while a parsed number out of range
 * resets it to its default.
 */
#include "game/services/ABTestUtil.h"

#include "engine/compat/CharConv.h"
#include <cmath>
#include <cstdlib>
#include <string>

#include "engine/core/Log.h"

namespace qs {

namespace {
using IntField = int RemoteConfigData::*;
using FloatField = float RemoteConfigData::*;
using StringField = std::string RemoteConfigData::*;
struct FieldEntry {
    const char* name;
    // The order of the alternatives matters: the index is cast to RemoteFieldType in FieldType and
    // compared with the index of a RemoteValue in SetOverrideVariables, so all three must keep
    // int, float and string in the same order.
    std::variant<IntField, FloatField, StringField> member;
};
const FieldEntry kFields[] = {
    {"ab_pattern2", &RemoteConfigData::ab_pattern2},
    {"coin_revive2", &RemoteConfigData::coin_revive2},
    {"skip", &RemoteConfigData::skip},
    {"bonus_level", &RemoteConfigData::bonus_level},
    {"hard_bonus", &RemoteConfigData::hard_bonus},
    {"levels", &RemoteConfigData::levels},
    {"shield", &RemoteConfigData::shield},
    {"skin_gauge_increment", &RemoteConfigData::skin_gauge_increment},
    {"weapon_dialog_timing", &RemoteConfigData::weapon_dialog_timing},
    {"auto_start", &RemoteConfigData::auto_start},
    {"clear_bonus", &RemoteConfigData::clear_bonus},
    {"best_move", &RemoteConfigData::best_move},
    {"bonus_level_interval", &RemoteConfigData::bonus_level_interval},
    {"phew", &RemoteConfigData::phew},
    {"swipe_sensitivity", &RemoteConfigData::swipe_sensitivity},
};
const FieldEntry* FindField(std::string_view key) {
    for (auto& f : kFields)
        if (key == f.name) return &f;
    return nullptr;
}
}  // namespace

// The record is created on first use and lives until the process ends; the getters, the overrides
// and ResetToDefaults work on this one object.
RemoteConfigData& ABTestUtil::Data() {
    static RemoteConfigData data;
    return data;
}

std::optional<RemoteFieldType> ABTestUtil::FieldType(std::string_view key) {
    const FieldEntry* f = FindField(key);
    if (!f) return std::nullopt;
    return RemoteFieldType(f->member.index());
}

bool ABTestUtil::SetOverrideVariables(std::string_view key, const RemoteValue& value) {
    const FieldEntry* f = FindField(key);
    if (!f) return false;
    // No conversion is made between number types: an int offered for the float swipe_sensitivity
    // is refused here. The check also keeps std::get below from throwing.
    if (f->member.index() != value.index()) {
        Debug::LogWarning("Remote value for \"" + std::string(key) + "\" has the wrong type; ignored");
        return false;
    }
    RemoteConfigData& d = Data();
    std::visit(
        [&](auto member) {
            using T = std::remove_reference_t<decltype(d.*member)>;
            d.*member = std::get<T>(value);
        },
        f->member);
    return true;
}

namespace {
bool ParseInt(std::string_view text, int& out) {
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    // from_chars takes a minus but no plus, so "+5" must lose its sign first.
    if (!text.empty() && text.front() == '+') text.remove_prefix(1);
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The whole text has to be used up: "12abc" and "3.0" stop early and fail, and a number too
    // large for int sets ec.
    return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}
bool ParseFloat(std::string_view text, float& out) {
    std::string s(text);
    char* end = nullptr;
    errno = 0;
    float v = std::strtof(s.c_str(), &end);
    while (end && *end == ' ') ++end;
    // Overflow such as 1e50 is caught by ERANGE, while "inf" and "nan" parse without an error and
    // need the isfinite test.
    if (s.empty() || end == s.c_str() || *end != '\0' || errno == ERANGE || !std::isfinite(v)) return false;
    out = v;
    return true;
}
}  // namespace

namespace {
// Where a number from outside makes sense; the switches take any value (other values mean off). The bounds are
// wide: they keep out what would stop the game (a dodge that never moves, a bonus cycle of zero), not variants.
struct Range {
    const char* key;
    double lo, hi;
};
const Range kRanges[] = {
    {"skin_gauge_increment", 0, 100},
    {"weapon_dialog_timing", 0, 100},
    {"clear_bonus", 0, 1000000},
    {"bonus_level_interval", 1, 1000},
    {"phew", 0, 3},
    {"swipe_sensitivity", 0.05, 20},
};

// A key without a row has no limits; InRange reads null as acceptance.
const Range* FindRange(std::string_view key) {
    for (const Range& r : kRanges)
        if (key == r.key) return &r;
    return nullptr;
}

std::string Shown(double v) {
    std::string text = std::to_string(v);
    // Zeros go only while there is a decimal point: 0.05 prints as "0.050000" and becomes "0.05",
    // while 1000000 keeps its own zeros.
    while (text.find('.') != std::string::npos && (text.back() == '0' || text.back() == '.')) {
        const bool dot = text.back() == '.';
        text.pop_back();
        if (dot) break;
    }
    return text;
}

// Out of its range: one line, and the field goes back to its default.
template <class T>
bool InRange(std::string_view key, std::string_view text, T value) {
    const Range* range = FindRange(key);
    if (!range || (double(value) >= range->lo && double(value) <= range->hi)) return true;
    const RemoteConfigData defaults;
    RemoteValue fallback;
    for (const auto& f : kFields)
        if (key == f.name) std::visit([&](auto member) { fallback = defaults.*member; }, f.member);
    // The default replaces an earlier valid override too: with bonus_level_interval at 5, a
    // delivered 0 does not leave the 5. The false returned below therefore means that the
    // delivered value was not stored, not that the field is unchanged.
    ABTestUtil::SetOverrideVariables(key, fallback);
    Debug::LogWarning("Remote value \"" + std::string(key) + "\" = \"" + Debug::Excerpt(text) + "\" is outside " +
                      Shown(range->lo) + ".." + Shown(range->hi) + "; the default " +
                      std::visit(
                          [](const auto& v) -> std::string {
                              if constexpr (std::is_same_v<std::decay_t<decltype(v)>, std::string>)
                                  return v;
                              else
                                  return Shown(double(v));
                          },
                          fallback) +
                      " is used");
    return false;
}
}  // namespace

bool ApplyRemoteText(std::string_view key, std::string_view text) {
    auto type = ABTestUtil::FieldType(key);
    if (!type) {
        Debug::LogWarning("Remote value \"" + Debug::Excerpt(key) + "\" is not a known key; ignored");
        return false;
    }
    switch (*type) {
        case RemoteFieldType::Int: {
            int v = 0;
            // A break leads to the error log after the switch; a range failure returns at once, as
            // InRange has already logged it.
            if (!ParseInt(text, v)) break;
            if (!InRange(key, text, v)) return false;
            return ABTestUtil::SetOverrideVariables(key, v);
        }
        case RemoteFieldType::Float: {
            float v = 0;
            if (!ParseFloat(text, v)) break;
            if (!InRange(key, text, v)) return false;
            return ABTestUtil::SetOverrideVariables(key, v);
        }
        case RemoteFieldType::String: return ABTestUtil::SetOverrideVariables(key, std::string(text));
    }
    Debug::LogError("Remote value \"" + std::string(key) + "\" = \"" + Debug::Excerpt(text) +
                    "\" does not convert to the field's type; the current value holds");
    return false;
}

}  // namespace qs
