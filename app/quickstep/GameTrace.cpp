/*
 * Gathers the trace sources of the game onto one Tracer, one group after another. The sources hold
 * references to the engine, the audio and the advisor, so these must outlive the tracer's use of
 * them.
 */
#include "app/quickstep/GameTrace.h"

#include <string_view>

#include "app/quickstep/AppAudio.h"
#include "app/quickstep/LookTrace.h"
#include "app/quickstep/PlayTrace.h"
#include "app/quickstep/Trace.h"
#include "engine/core/Engine.h"
#include "engine/core/World.h"
#include "game/room/RoomSceneParts.h"
#include "game/room/RoomUiController.h"

namespace qs::app {

void ProvideGameKeys(Tracer& tracer, Engine& engine, const AudioSystem& audio, DodgeAdvisor& advisor) {
    tracer.ProvideEngineKeys(engine);
    // Looked up again on each call, so a room opened later is found; without one the empty name
    // becomes null in the trace.
    ProvidePlayKeys(tracer, advisor, [&engine]() -> std::string_view {
        RoomUiController* room = engine.world().FindObjectOfType<RoomUiController>();
        return room ? RoomScreenName(*room) : std::string_view();
    });
    ProvideLookKeys(tracer, engine);
    tracer.Provide(TraceKey::Sounds, [&audio] { return SoundsThisFrame(audio); });
}

}  // namespace qs::app
