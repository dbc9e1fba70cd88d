#pragma once
// Every trace key's source in the game: the engine's, play's, what the characters wear, and the sounds.
namespace qs {
class AudioSystem;
class Engine;
}  // namespace qs

namespace qs::app {

class DodgeAdvisor;
class Tracer;

void ProvideGameKeys(Tracer& tracer, Engine& engine, const AudioSystem& audio, DodgeAdvisor& advisor);

}  // namespace qs::app
