// The playable ad: the game scene's first level in the browser, started by the ad's shell (shell.html) once the
// ad is ready and on screen, ending on the shell's end card. No room, shop, stored saves, ad SDK or settings:
// the first level as a new player meets it. `--trace KEYS` (the page's query) prints the game's per-frame values
// to the console, for the browser test.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "app/playable/AdBridge.h"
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
#include "game/common/TagName.h"
#include "game/core/GameScene.h"
#include "game/core/StageController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"
#include "game/player/PlayerController.h"
#include "game/persistence/SaveData.h"
#include "game/ui/UiController.h"

using namespace qs;

namespace {

// A frame after a pause (the ad was off screen) is one frame's worth of game, not the whole time away.
constexpr float MaxFrameSeconds = 1.f / 15.f;

void ProvideGameKeys(app::Tracer& tracer, app::DodgeAdvisor& advisor) {
    tracer.Provide("stage", [] {
        GameController* game = GameController::Current();
        return game ? nlohmann::json(game->curStage()) : nlohmann::json();
    });
    tracer.Provide("screen", [] {
        UiController* ui = UiController::Current();
        const std::string_view screen = ui ? ui->ScreenName() : std::string_view();
        return screen.empty() ? nlohmann::json() : nlohmann::json(std::string(screen));
    });
    tracer.Provide("alive", [] {
        PlayerController* player = GameScene::FindPlayerController();
        return player ? nlohmann::json(player->isAlive()) : nlohmann::json();
    });
    tracer.Provide("enemies", [] {
        StageController* s = StageController::Current();
        return s && s->stageData() ? nlohmann::json(s->EnemiesAlive()) : nlohmann::json();
    });
    tracer.Provide("lean", [] {
        std::optional<float> lean = GameScene::CurrentLean();
        return lean ? nlohmann::json(std::round(double(*lean) * 100) / 100) : nlohmann::json();
    });
    tracer.Provide("coins", [] { return nlohmann::json(SaveData::Coin()); });
    tracer.Provide("safe_lean", [&advisor] {
        std::optional<int> safe = advisor.SafeLean();
        return safe ? nlohmann::json(*safe) : nlohmann::json();
    });
}

const std::vector<std::string>& AdTraceKeys() {
    static const std::vector<std::string> keys{"frame", "t", "scene", "stage", "screen", "alive", "enemies", "coins",
                                               "lean", "safe_lean"};
    return keys;
}

// The page's query: the ad knows one flag, --trace KEYS (a comma-separated list of AdTraceKeys).
bool ReadFlags(const std::vector<std::string>& args, std::vector<std::string>& keys, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        if (args[i] != "--trace" || i + 1 >= args.size()) {
            error = "the ad knows only the flag --trace KEYS, not \"" + args[i] + "\"";
            return false;
        }
        std::string list = args[++i];
        for (size_t start = 0; start <= list.size();) {
            const size_t comma = std::min(list.find(',', start), list.size());
            std::string key = list.substr(start, comma - start);
            const auto& known = AdTraceKeys();
            if (std::find(known.begin(), known.end(), key) == known.end()) {
                error = "flag --trace: there is no key \"" + key + "\"";
                return false;
            }
            keys.push_back(std::move(key));
            start = comma + 1;
        }
    }
    return true;
}

struct AdRun {
    Engine engine;
    AudioSystem audio;
    GlBackend gl;
    app::Tracer tracer;
    app::DodgeAdvisor advisor;
    Uint64 last = 0;

    explicit AdRun(std::vector<std::string> traceKeys) : tracer(std::move(traceKeys)) {}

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
    std::vector<std::string> traceKeys;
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

    run.tracer.ProvideEngineKeys(run.engine);
    ProvideGameKeys(run.tracer, run.advisor);
    if (!run.gl.Open({})) {
        std::cerr << "playable: cannot open the canvas: " << run.gl.window().openError() << "\n";
        return 1;
    }
    app::RunBrowserFrames({.frame = [] { return run.Frame(); }});  // never returns; the shell pauses the frames itself
}
