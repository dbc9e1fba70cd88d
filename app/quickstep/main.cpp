// quickstep: the game in a portrait window, or --headless at a fixed dt for tests, tools and bug reports.
#include <SDL.h>

#include <algorithm>
#include <cmath>
#include <optional>
#include <utility>
#include <filesystem>
#include <functional>
#include <iostream>

#include "app/quickstep/Options.h"
#include "app/quickstep/ScriptedInput.h"
#include "app/quickstep/Trace.h"
#include "app/quickstep/UiGallery.h"
#include "app/quickstep/bot/AutoplayBot.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gl/GlBackend.h"
#include "game/app/AppStart.h"
#include "game/core/GameScene.h"
#include "game/core/StageController.h"
#include "game/core/StageSequenceDriver.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"
#include "game/ui/UiController.h"
#include "game/common/TagName.h"
#include "game/enemies/LevelsTool.h"
#include "game/player/PlayerController.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveTool.h"
#include "game/services/ABTestUtil.h"
#include "game/services/AdStartup.h"
#include "game/services/AnalyticsUtil.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/native/DesktopNativePlugin.h"
#include "platform/native/StoreSettings.h"
#include "platform/remoteconfig/RemoteConfigSource.h"

using namespace qs;

namespace {

constexpr float kHeadlessDt = 1.f / 60.f;

std::string DefaultFilesDir() {
    char* pref = SDL_GetPrefPath("Quickstep", "QuickstepArena");
    std::string dir = pref ? pref : "./quickstep-data/";
    SDL_free(pref);
    return dir;
}

// Remote values: the files directory's remote_config.json first, then --ab flags (which win).
void ApplyRemoteValues(const app::Options& o, const std::string& filesDir) {
    RemoteEntries entries;
    std::vector<std::string> problems;
    ReadRemoteConfigFile(filesDir, entries, problems);
    for (auto& p : problems) Debug::LogWarning(p);
    for (auto& kv : o.abValues) entries.push_back(kv);
    for (auto& [key, text] : entries) ApplyRemoteText(key, text);
}

int RunHeadless(const app::Options& o, Engine& engine, app::ScriptedInput& script, app::Tracer& tracer,
                app::AutoplayBot* bot) {
    engine.input().SetScreenSize(int(ReferenceWidth), int(ReferenceHeight));
    const int frames = o.frames.value_or(600);
    for (int f = 1; f <= frames; ++f) {
        script.QueueDue(f, engine.input());
        if (bot) bot->Tick(engine.input());
        engine.Step(kHeadlessDt);
        tracer.Emit(std::cout);
    }
    return 0;
}

// The window: real time capped at 60 fps, the mouse or first touch as the finger.
int RunWindow(const app::Options& o, Engine& engine, app::ScriptedInput& script, app::Tracer& tracer,
              app::AutoplayBot* bot, const std::function<void()>& flushSaves) {
    GlBackend gl;
    if (!gl.Open({o.width, o.height, o.fullscreen})) {
        std::cerr << "quickstep: cannot open the window (is a display available? try --headless)\n";
        return 1;
    }
    Uint64 last = SDL_GetPerformanceCounter();
    const double ticksPerSecond = double(SDL_GetPerformanceFrequency());
    for (int frame = 1;; ++frame) {
        WindowEvents ev = gl.PollEvents(engine.input());
        if (ev.enteredBackground || ev.quit || ev.terminating) flushSaves();
        if (ev.quit || ev.terminating) break;
        script.QueueDue(frame, engine.input());
        if (bot) bot->Tick(engine.input());
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = float(double(now - last) / ticksPerSecond);
        last = now;
        engine.Step(frame == 1 ? 1.f / 60.f : dt);
        tracer.Emit(std::cout);
        const bool lastFrame = o.frames && frame >= *o.frames;
        if (lastFrame && !o.screenshot.empty()) {
            gl.Draw(engine);
            if (!gl.Screenshot(o.screenshot)) {
                std::cerr << "quickstep: cannot write the screenshot " << o.screenshot << "\n";
                return 1;
            }
            break;
        }
        gl.RenderFrame(engine);
        if (lastFrame) break;
    }
    flushSaves();
    return 0;
}

// `save dump|set`: the files directory is --data-dir, else the platform's one.
int RunSaveTool(std::vector<std::string> args) {
    bool hasDataDir = std::find(args.begin(), args.end(), "--data-dir") != args.end();
    if (!hasDataDir) Paths::SetPersistentDataPath(DefaultFilesDir());
    Debug::SetEchoToStderr(false);  // the tool reports problems itself; the log would repeat them
    int code = SaveTool::Run(args, std::cout, std::cerr);
    Debug::SetEchoToStderr(true);
    return code;
}

}  // namespace

int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    if (!args.empty() && (args[0] == "--help" || args[0] == "-h")) {
        std::cout << app::UsageText();
        return 0;
    }
    // Tools: the rest of the command line belongs to them.
    if (!args.empty() && args[0] == "levels") return LevelsTool::Run({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "save") return RunSaveTool({args.begin() + 1, args.end()});

    app::Options options;
    std::string error;
    if (!app::ParseOptions(args, options, error)) {
        std::cerr << "quickstep: " << error << "\n";
        return 2;
    }
    app::ScriptedInput script;
    if (!options.inputFile.empty() && !script.LoadFile(options.inputFile, error)) {
        std::cerr << "quickstep: " << error << "\n";
        return 2;
    }

    std::string filesDir = options.dataDir.empty() ? DefaultFilesDir() : options.dataDir;
    std::error_code ec;
    std::filesystem::create_directories(filesDir, ec);
    if (ec) {
        std::cerr << "quickstep: cannot create the data directory " << filesDir << ": " << ec.message() << "\n";
        return 2;
    }
    Paths::SetPersistentDataPath(filesDir);
    Debug::SetLogFile((std::filesystem::path(filesDir) / "quickstep.log").string());
    ApplyRemoteValues(options, filesDir);

    // The desktop stand-ins of the outside services, for the whole run.
    JsonLinesAnalytics analytics(filesDir);
    AnalyticsUtil::SetService(&analytics);
    DesktopNativePlugin nativePlugin(StoreSettings::Load().storeUrl);
    nativePlugin.SetUnattended(options.headless || options.autoplay);
    NativeUtils::SetPlugin(&nativePlugin);
    struct Uninstall {
        ~Uninstall() {
            NativeUtils::SetPlugin(nullptr);
            AnalyticsUtil::SetService(nullptr);
        }
    } uninstall;

    Engine engine;
    engine.random().Seed(options.seed);
    RegisterGameScene();
    AdStartup ads(engine, ParseAdsMode(options.ads).value_or(AdsMode::Settings), options.seed);
    GameScene::AddBuildStep(NoRewardVideoMessageUtil::HostObjectName, [] { NoRewardVideoMessageUtil::CreateHost(); });
    AppStart::Install();
    RegisterGameFlow();
    app::RegisterUiGalleryScenes();
    // --level, --stage and --bonus go straight into play of that stage, without the start screen; afterwards the
    // flow goes on as in any level.
    const bool stageAsked = options.level || !options.bonus.empty();
    engine.scenes().LoadNow(engine, AppStart::FirstScene(options.scene, stageAsked));
    if (stageAsked && engine.scenes().activeName() == "Game") {
        GameController* game = GameController::Current();
        const BonusLevelType bonus = StageSequenceDriver::BonusFromName(options.bonus).value_or(BonusLevelType::None);
        if (!game || !game->StartAt(options.level.value_or(1), options.stage.value_or(1), bonus)) {
            std::cerr << "quickstep: there is no such level or stage\n";
            return 2;
        }
    }

    app::Tracer tracer(options.traceKeys);
    tracer.ProvideEngineKeys(engine);
    tracer.Provide("lean", [] {
        std::optional<float> lean = GameScene::CurrentLean();
        return lean ? nlohmann::json(std::round(double(*lean) * 100) / 100) : nlohmann::json();  // null without a player
    });
    tracer.Provide("level", [] {
        return GameController::Current() ? nlohmann::json(SaveData::Level()) : nlohmann::json();
    });
    tracer.Provide("stage", [] {
        GameController* game = GameController::Current();
        return game ? nlohmann::json(game->curStage()) : nlohmann::json();
    });
    tracer.Provide("bonus", [] {
        if (!GameController::Current()) return nlohmann::json();
        switch (GameController::bonusType) {
            case BonusLevelType::Normal: return nlohmann::json("normal");
            case BonusLevelType::Hard: return nlohmann::json("hard");
            case BonusLevelType::None: break;
        }
        return nlohmann::json("none");
    });
    tracer.Provide("screen", [] {
        UiController* ui = UiController::Current();
        return ui ? nlohmann::json(std::string(ui->ScreenName())) : nlohmann::json();
    });
    tracer.Provide("enemies", [] {
        StageController* s = StageController::Current();
        return s && s->stageData() ? nlohmann::json(s->EnemiesAlive()) : nlohmann::json();
    });
    tracer.Provide("bullets", [] {
        if (!StageController::Current()) return nlohmann::json();
        return nlohmann::json(GameObject::FindGameObjectsWithTag(TagName::EnemyBullet).size());
    });
    tracer.Provide("alive", [] {
        PlayerController* player = GameScene::FindPlayerController();
        return player ? nlohmann::json(player->isAlive()) : nlohmann::json();
    });
    tracer.Provide("coins", [] { return nlohmann::json(SaveData::Coin()); });

    // Save data reaches storage whenever the application goes to the background or quits.
    auto flushSaves = [] { SaveData::OnApplicationQuit(); };
    std::optional<app::AutoplayBot> bot;
    if (options.autoplay) {
        const AdsMode mode = ParseAdsMode(options.ads).value_or(AdsMode::Settings);
        bot.emplace(app::AutoplayOptions{.lean = options.autoplayLean,
                                         .videos = mode == AdsMode::Reward || mode == AdsMode::Ready,
                                         .closeFinishedVideo = mode == AdsMode::Ready});
    }
    app::AutoplayBot* botPtr = bot ? &*bot : nullptr;
    if (options.headless) {
        int code = RunHeadless(options, engine, script, tracer, botPtr);
        flushSaves();
        return code;
    }
    // A screenshot without --frames is taken after a short warm-up, so the scene has settled.
    if (!options.screenshot.empty() && !options.frames) options.frames = 30;
    return RunWindow(options, engine, script, tracer, botPtr, flushSaves);
}
