/*
 * Maps trace keys to their printed names and back through one constant table. Going from key to
 * name is a plain index, which a compile-time check of the table's order makes possible. Going
 * from name to key is a linear search, and the list parser runs it on each comma-separated piece.
 */
#include "app/quickstep/TraceKeys.h"

#include <algorithm>
#include <iterator>

namespace qs::app {

namespace {

constexpr TraceKeyName kNames[] = {
    {TraceKey::Frame, "frame"},
    {TraceKey::Time, "t"},
    {TraceKey::Scene, "scene"},
    {TraceKey::Lean, "lean"},
    {TraceKey::Level, "level"},
    {TraceKey::Bonus, "bonus"},
    {TraceKey::Stage, "stage"},
    {TraceKey::Coins, "coins"},
    {TraceKey::Alive, "alive"},
    {TraceKey::Enemies, "enemies"},
    {TraceKey::Bullets, "bullets"},
    {TraceKey::Screen, "screen"},
    {TraceKey::Skin, "skin"},
    {TraceKey::Weapon, "weapon"},
    {TraceKey::EnemySkin, "enemy_skin"},
    {TraceKey::Sounds, "sounds"},
    {TraceKey::SafeLean, "safe_lean"},
};

// Row i names key i, so NameOf is an index.
constexpr bool InEnumOrder() {
    for (size_t i = 0; i < std::size(kNames); ++i)
        if (size_t(kNames[i].key) != i) return false;
    return TraceKeyCount == std::size(kNames);
}
static_assert(InEnumOrder(), "every trace key has one row, in the enum's order");

}  // namespace

std::span<const TraceKeyName> TraceKeyNames() { return kNames; }

std::string_view NameOf(TraceKey key) { return kNames[size_t(key)].name; }

std::optional<TraceKey> TraceKeyNamed(std::string_view name) {
    auto it = std::find_if(std::begin(kNames), std::end(kNames), [&](const TraceKeyName& k) { return k.name == name; });
    if (it == std::end(kNames)) return std::nullopt;
    return it->key;
}

bool ParseTraceKeys(std::string_view list, std::vector<TraceKey>& keys, std::string& error) {
    // With <= an empty list or a trailing comma still yields one empty name, which is refused. For
    // "frame,t" the pieces end at 5 and 7, and start then becomes 8, past the size of 7.
    for (size_t start = 0; start <= list.size();) {
        const size_t comma = std::min(list.find(',', start), list.size());
        const std::string_view name = list.substr(start, comma - start);
        start = comma + 1;
        const std::optional<TraceKey> key = TraceKeyNamed(name);
        if (!key) {
            error = "unknown key \"" + std::string(name) + "\"";
            return false;
        }
        // Keys read before a bad name stay in the vector when the call fails.
        keys.push_back(*key);
    }
    return true;
}

}  // namespace qs::app
