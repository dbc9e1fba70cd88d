#pragma once
// Every value a --trace line can hold: the one list of the keys, in the order --help names them. A source is
// provided by key (Tracer::Provide), so a key has its name here and nowhere else.
#include <cstddef>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qs::app {

enum class TraceKey {
    Frame,      // the frame's number, from 1
    Time,       // "t": the game's time in seconds
    Scene,      // the open scene
    Lean,       // the player's lean in degrees
    Level,      // the saved level
    Bonus,      // the bonus level played or offered: "none", "normal", "hard"
    Stage,      // the stage of the level
    Coins,      // the coins held
    Alive,      // the player is alive
    Enemies,    // enemies alive
    Bullets,    // enemy bullets in flight
    Screen,     // the screen on top (in the game or the room)
    Skin,       // the player's skin, as its model shows it
    Weapon,     // the weapon in the player's hands
    EnemySkin,  // the enemies' skins, each once
    Sounds,     // the sounds started in the frame
    SafeLean,   // while dodging, the lean the best-move ghost finds safe
};
inline constexpr size_t TraceKeyCount = size_t(TraceKey::SafeLean) + 1;  // a new key goes above SafeLean

struct TraceKeyName {
    TraceKey key;
    std::string_view name;
};

// Every key with its name, in the enum's order.
std::span<const TraceKeyName> TraceKeyNames();
std::string_view NameOf(TraceKey key);
std::optional<TraceKey> TraceKeyNamed(std::string_view name);
// A comma-separated list of key names ("frame,t,lean"), appended to keys; false (error set, naming the key)
// when a name is not a key. An empty name is not one either.
bool ParseTraceKeys(std::string_view list, std::vector<TraceKey>& keys, std::string& error);

}  // namespace qs::app
