// The playable ad: the game scene's first level in the browser, started by the ad's shell (shell.html) once the
// ad is ready and on screen, ending on the shell's end card. No room, shop, stored saves, ad SDK or settings:
// the first level as a new player meets it. `--trace KEYS` (the page's query) prints the game's per-frame values
// to the console, for the browser test.
#include <SDL.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/playable/AdBridge.h"
#include "app/quickstep/PlayTrace.h"
#include "app/quickstep/Trace.h"
#include "app/quickstep/WebPage.h"
#include "app/quickstep/bot/DodgeAdvisor.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gl/GlBackend.h"
#include "game/app/AppInitializer.h"
#include "game/app/QSASceneManager.h"
#include "game/core/GameScene.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"

using namespace qs;

namespace {

// A frame after a pause (the ad was off screen) is one frame's worth of game, not the whole time away.
constexpr float MaxFrameSeconds = 1.f / 15.f;

// The page's query: the ad knows one flag, --trace KEYS (a comma-separated list of the keys of play).
bool ReadFlags(const std::vector<std::string>& args, std::vector<app::TraceKey>& keys, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--trace" || i + 1 >= args.size()) {
            error = "the ad knows only the flag --trace KEYS, not \"" + args[i] + "\"";
            return false;
        }
        if (std::string why; !app::ParseTraceKeys(args[++i], keys, why)) {
            error = "flag --trace: " + why;
            return false;
        }
    }
    return true;
}

struct AdRun {
    Engine engine;
    AudioSystem audio;
    GlBackend gl;
    app::DodgeAdvisor advisor;
    app::Tracer tracer;
    Uint64 last = 0;

    explicit AdRun(std::vector<app::TraceKey> traceKeys) : tracer(std::move(traceKeys)) {
        tracer.ProvideEngineKeys(engine);
        app::ProvidePlayKeys(tracer, advisor);
    }

    bool Frame() {
        gl.PollEvents(engine.input());
        const Uint64 now = SDL_GetPerformanceCounter();
        const float dt = last ? float(double(now - last) / double(SDL_GetPerformanceFrequency())) : 1.f / 60.f;
        last = now;
        engine.Step(std::min(dt, MaxFrameSeconds));
        tracer.Emit(std::cout);
        gl.RenderFrame(engine);
        playable::FrameShown();
        return true;
    }
};

}  // namespace

int main(int argc, char** argv) {
    std::vector<app::TraceKey> traceKeys;
    std::string error;
    if (!ReadFlags(std::vector<std::string>(argv + 1, argv + argc), traceKeys, error)) {
        std::cerr << "playable: " << error << "\n";
        return 2;
    }
    // The game's files live in memory for the ad's lifetime: every run is a new player's first.
    std::error_code ec;
    std::filesystem::create_directories("/data", ec);
    Paths::SetPersistentDataPath("/data/");
    setenv("QS_FONT", "/fonts/ui.ttf", 0);
    setenv("QS_TEXT_FONT", "/fonts/text.ttf", 0);

    static AdRun run(std::move(traceKeys));  // lives on after main returns: the browser calls its frames
    // The ad has the keys of play only: no room, no characters' looks, no sounds.
    if (std::optional<app::TraceKey> missing = run.tracer.FirstUnprovided()) {
        std::cerr << "playable: flag --trace: the ad has no key \"" << app::NameOf(*missing) << "\"\n";
        return 2;
    }
    run.audio.OpenDevice();
    run.audio.Attach(run.engine);
    playable::Install(run.audio);
    RegisterGameScene();
    AppInitializer::Register();
    RegisterGameFlow();
    run.engine.scenes().LoadNow(run.engine, QSASceneManager::GameSceneName);
    GameController* game = GameController::Current();
    if (!game) {
        std::cerr << "playable: the game scene did not open\n";
        return 1;
    }
    playable::Follow(*game);

    if (!run.gl.Open({})) {
        std::cerr << "playable: cannot open the canvas: " << run.gl.window().openError() << "\n";
        return 1;
    }
    app::RunBrowserFrames({.frame = [] { return run.Frame(); }});  // never returns; the shell pauses the frames itself
}
