#pragma once
// The trace keys of play, for every program that runs the game scene: "lean", "level", "stage", "bonus",
// "coins", "alive", "enemies", "bullets", "safe_lean" and "screen" (the game's screen on top; outside the game,
// what otherScreen names, when given).
#include <functional>
#include <string_view>

namespace qs::app {

class DodgeAdvisor;
class Tracer;

void ProvidePlayKeys(Tracer& tracer, DodgeAdvisor& advisor, std::function<std::string_view()> otherScreen = {});

}  // namespace qs::app
