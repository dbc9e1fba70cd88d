#pragma once
// The trace keys of what the characters in the open scene wear, read from their models rather than from save
// data, so a trace shows what the player sees: "skin" (the player's character: in the game, or idling in the
// room), "weapon" (the weapon in the player's hands) and "enemy_skin" (the enemies' skins, each named once).
namespace qs {
class Engine;
}

namespace qs::app {

class Tracer;

void ProvideLookKeys(Tracer& tracer, Engine& engine);

}  // namespace qs::app
