// quickstep: the game in a portrait window, or --headless at a fixed dt for tests, tools and bug reports.
#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <signal.h>

#include <algorithm>
#include <csignal>
#include <cmath>
#include <cstdio>
#include <optional>
#include <utility>
#include <filesystem>
#include <functional>
#include <memory>
#include <iostream>

#include "app/quickstep/AppAudio.h"
#include "app/quickstep/Options.h"
#include "app/quickstep/ScriptedInput.h"
#include "app/quickstep/LookTrace.h"
#include "app/quickstep/Trace.h"
#include "app/quickstep/UiGallery.h"
#include "app/quickstep/UiTour.h"
#include "app/quickstep/WebPage.h"
#include "app/quickstep/bot/AutoplayBot.h"
#include "app/quickstep/bot/HumanPilot.h"
#include "app/quickstep/bot/PlannerPilot.h"
#include "app/quickstep/bot/DodgeAdvisor.h"
#include "app/quickstep/replay/Replay.h"
#include "app/quickstep/replay/ReplayRun.h"
#include "engine/core/DirectoryLock.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gl/GlBackend.h"
#include "game/app/AppStart.h"
#include "game/core/GameScene.h"
#include "game/core/StageController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"
#include "game/ui/UiController.h"
#include "game/common/TagName.h"
#include "game/enemies/LevelsTool.h"
#include "game/player/PlayerController.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveTool.h"
#include "game/room/RoomScene.h"
#include "game/room/RoomSceneParts.h"
#include "game/room/RoomUiController.h"
#include "game/services/ABTestUtil.h"
#include "game/services/AdStartup.h"
#include "game/services/AnalyticsUtil.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "game/ui/ConsentDialogUI.h"
#include "platform/analytics/ConsentGatedAnalytics.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/native/DesktopNativePlugin.h"
#include "platform/native/StoreSettings.h"
#include "platform/remoteconfig/RemoteConfigSource.h"

using namespace qs;

namespace {

constexpr float kHeadlessDt = 1.f / 60.f;

// While alive, log messages reach the log file but not stderr: for calls whose failure this program reports
// itself, in one line.
struct LogOffStderr {
    LogOffStderr() { Debug::SetEchoToStderr(false); }
    ~LogOffStderr() { Debug::SetEchoToStderr(true); }
    LogOffStderr(const LogOffStderr&) = delete;
    LogOffStderr& operator=(const LogOffStderr&) = delete;
};

std::string DefaultFilesDir() {
#ifdef __EMSCRIPTEN__
    return app::BrowserFilesDir();
#endif
    char* pref = SDL_GetPrefPath("Quickstep", "QuickstepArena");
    std::string dir = pref ? pref : "./quickstep-data/";
    SDL_free(pref);
    return dir;
}

// Remote values: the files directory's remote_config.json first, then --ab flags (which win); a replay's own
// instead. Returns them in the order applied, for a recording.
RemoteEntries ApplyRemoteValues(const app::Options& o, const std::string& filesDir, const app::Replay& replay) {
    RemoteEntries entries;
    if (o.replayFile.empty()) {
        std::vector<std::string> problems;
        ReadRemoteConfigFile(filesDir, entries, problems);
        for (auto& p : problems) Debug::LogWarning(p);
        for (auto& kv : o.abValues) entries.push_back(kv);
    } else {
        entries = replay.start.remote;
    }
    for (auto& [key, text] : entries) ApplyRemoteText(key, text);
    return entries;
}

// SIGINT and SIGTERM end a headless run the way closing the window ends a windowed one: after the frame under
// way, with the save flushed and exit code 0.
volatile std::sig_atomic_t stopAsked = 0;

#ifndef __EMSCRIPTEN__
void AskToStop(int) { stopAsked = 1; }
#endif

void StopOnSignals() {
#ifndef __EMSCRIPTEN__
    struct sigaction action{};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

int RunHeadless(const app::Options& o, Engine& engine, app::ScriptedInput& script, app::Tracer& tracer,
                app::AutoplayBot* bot, app::ReplayRun& replay) {
    engine.input().SetScreenSize(int(ReferenceWidth), int(ReferenceHeight));
    const int frames = replay.FrameLimit(o.frames.value_or(600));
    StopOnSignals();
    for (int f = 1; f <= frames && !stopAsked; ++f) {
        float dt = kHeadlessDt;
        if (replay.playing()) {
            dt = replay.Feed(f, engine.input());
        } else {
            script.QueueDue(f, engine.input());
            if (bot) bot->Tick(engine.input());
        }
        engine.Step(dt);
        replay.Record(dt, engine.input());
        tracer.Emit(std::cout);
    }
    return 0;
}

// Writes to the process's stderr go nowhere while it lives (not on the web, where there is no such stream).
class StderrSilenced {
public:
    StderrSilenced() {
#ifndef __EMSCRIPTEN__
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
#endif
    }
    ~StderrSilenced() {
#ifndef __EMSCRIPTEN__
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
#endif
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

private:
#ifndef __EMSCRIPTEN__
    int saved_ = -1;
#endif
};

// The window: real time capped at 60 fps (the browser's own pace on the web), the mouse or first touch as the
// finger. One Frame() call is one frame; false ends the run.
class WindowRun {
public:
    WindowRun(const app::Options& o, Engine& engine, AudioSystem& audio, app::ScriptedInput& script, app::Tracer& tracer,
              app::AutoplayBot* bot, app::ReplayRun& replay, std::function<void()> flushSaves)
        : o_(o), engine_(engine), audio_(audio), script_(script), tracer_(tracer), bot_(bot), replay_(replay),
          flushSaves_(std::move(flushSaves)) {}

    // 0 when the window is open; else the exit code, the reason printed.
    int Open() {
        bool opened = false;
        {
            LogOffStderr quiet;
            // The display libraries SDL tries may write their own complaints (Wayland's about XDG_RUNTIME_DIR):
            // the reason comes back through the window, and this run says it in one line below.
            StderrSilenced silenced;
            WindowOptions window{o_.width, o_.height, o_.fullscreen};
            window.maxPixelRatio = o_.maxPixelRatio;
            opened = gl_.Open(window);
        }
        if (opened) {
            last_ = SDL_GetPerformanceCounter();
            return 0;
        }
        if (gl_.window().noDisplay())
            std::cerr << "quickstep: no display is available; run with --headless to play without a window\n";
        else
            std::cerr << "quickstep: cannot open the window: " << gl_.window().openError() << "\n";
        return 1;
    }

    bool Frame() {
        ++frame_;
        WindowEvents ev = gl_.PollEvents(engine_.input());
        if (ev.quit || ev.terminating) return Stop(0);
        if (ev.enteredBackground) Pause();
        if (ev.presence == WindowEvents::Presence::Foreground) Resume();
        if (paused_) {
            --frame_;
#ifndef __EMSCRIPTEN__
            SDL_WaitEventTimeout(nullptr, 100);  // nothing to draw until the window is back
#endif
            return true;
        }
        script_.QueueDue(frame_, engine_.input());
        if (bot_) bot_->Tick(engine_.input());
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = float(double(now - last_) / double(SDL_GetPerformanceFrequency()));
        last_ = now;
        const float step = frame_ == 1 ? 1.f / 60.f : dt;
        engine_.Step(step);
        replay_.Record(step, engine_.input());
        tracer_.Emit(std::cout);
        const bool lastFrame = o_.frames && frame_ >= *o_.frames;
        if (lastFrame && !o_.screenshot.empty()) {
            gl_.Draw(engine_);
            if (!gl_.Screenshot(o_.screenshot)) {
                std::cerr << "quickstep: cannot write the screenshot " << o_.screenshot << "\n";
                return Stop(1);
            }
            return Stop(0);
        }
        gl_.RenderFrame(engine_);
        return lastFrame || app::UiTourFinished() ? Stop(0) : true;
    }

    int exitCode() const { return exitCode_; }

    // Minimised, hidden or in the background: the saves are written, the sound and the game's time stop; back in
    // front, the game goes on where it was, its next step one frame long.
    void Pause() {
        flushSaves_();
        audio_.SetDevicePaused(true);
        paused_ = true;
    }
    void Resume() {
        if (!paused_) return;
        paused_ = false;
        audio_.SetDevicePaused(false);
        last_ = SDL_GetPerformanceCounter() - SDL_GetPerformanceFrequency() / 60;
    }

private:
    bool Stop(int code) {
        flushSaves_();
        exitCode_ = code;
        return false;
    }

    const app::Options& o_;
    Engine& engine_;
    AudioSystem& audio_;
    app::ScriptedInput& script_;
    app::Tracer& tracer_;
    app::AutoplayBot* bot_;
    app::ReplayRun& replay_;
    std::function<void()> flushSaves_;
    GlBackend gl_;
    Uint64 last_ = 0;
    int frame_ = 0;
    int exitCode_ = 0;
    bool paused_ = false;
};

int RunWindow(WindowRun& run, const app::Options& options, AudioSystem& audio) {
    if (int code = run.Open()) return code;
    app::OpenSoundCard(options, audio);
#ifdef __EMSCRIPTEN__
    // Does not return: the page drives the frames, and says when it is hidden and shown again.
    app::RunBrowserFrames({.frame = [&run] { return run.Frame(); },
                           .pause = [&run] { run.Pause(); },
                           .resume = [&run] { run.Resume(); }});
#else
    while (run.Frame()) {
    }
#endif
    return run.exitCode();
}

// `save dump|set`: the files directory is --data-dir, else the platform's one.
int RunSaveTool(std::vector<std::string> args) {
    bool hasDataDir = std::find(args.begin(), args.end(), "--data-dir") != args.end();
    if (!hasDataDir) Paths::SetPersistentDataPath(DefaultFilesDir());
    LogOffStderr quiet;  // the tool reports problems itself; the log would repeat them
    return SaveTool::Run(args, std::cout, std::cerr);
}

}  // namespace

static int RunGame(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    // Tools: the rest of the command line belongs to them.
    if (!args.empty() && args[0] == "levels") return LevelsTool::Run({args.begin() + 1, args.end()}, std::cout, std::cerr);
    if (!args.empty() && args[0] == "save") return RunSaveTool({args.begin() + 1, args.end()});

    app::Options options;
    std::string error;
    if (!app::ParseOptions(args, options, error)) {
        std::cerr << "quickstep: " << error << "\n";
        return 2;
    }
    if (options.help) {
        std::cout << app::UsageText();
        return 0;
    }
    app::ReplayRun replay;
    if (!replay.Load(options, error)) {
        std::cerr << "quickstep: " << error << "\n";
        return 2;
    }
    app::ScriptedInput script;
    bool scriptRead = true;
    if (!options.inputFile.empty()) {
        LogOffStderr quiet;  // the reason comes back in error, for the one line below
        scriptRead = script.LoadFile(options.inputFile, error);
    }
    if (!scriptRead) {
        std::cerr << "quickstep: " << error << "\n";
        return 2;
    }

    std::string filesDir = !options.dataDir.empty() ? options.dataDir : replay.playing() ? replay.ScratchDataDir() : DefaultFilesDir();
    std::error_code ec;
    std::filesystem::create_directories(filesDir, ec);
    if (ec) {
        std::cerr << "quickstep: cannot create the data directory " << filesDir << ": " << ec.message() << "\n";
        return 2;
    }
    // One game per files directory: a second one would overwrite the first one's progress with its own.
    DirectoryLock dataLock;
    if (std::string why; !dataLock.Acquire(filesDir, 0, why)) {
        std::cerr << "quickstep: " << (why == "in use" ? "the data directory " + filesDir + " is in use by another running game" : why)
                  << "\n";
        return 2;
    }
    Paths::SetPersistentDataPath(filesDir);
    Debug::SetLogFile((std::filesystem::path(filesDir) / "quickstep.log").string());
    // A flush a crash cut short is finished before anything reads the save (or records it).
    DataSerializer::Open();
    if (!replay.PlaceSave(DataSerializer::SaveDirectoryPath(), error)) {
        std::cerr << "quickstep: " << error << "\n";
        return 2;
    }
    RemoteEntries remoteApplied = ApplyRemoteValues(options, filesDir, replay.replay());
    if (!replay.StartRecording(options, remoteApplied, DataSerializer::SaveDirectoryPath(), error)) {
        std::cerr << "quickstep: " << error << "\n";
        return 2;
    }

    // The desktop stand-ins of the outside services, for the whole run. Analytics wait for the consent module's
    // answer (it comes with the ad SDK) and obey it.
    JsonLinesAnalytics analyticsFile(filesDir);
    const ConsentModule* consentModule = nullptr;
    ConsentGatedAnalytics analytics(analyticsFile, [&consentModule] {
        using Gate = ConsentGatedAnalytics::Gate;
        if (!consentModule || !consentModule->IsCompleted()) return Gate::Hold;
        return consentModule->AnalyticsConsent() ? Gate::Send : Gate::Drop;
    });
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
    AudioSystem audio;  // every sound rendered from content/ once
    if (!app::StartAudio(options, audio, error)) {
        std::cerr << "quickstep: " << error << "\n";
        return 2;
    }
    audio.Attach(engine);
    RegisterGameScene();
    RegisterRoomScene();
    AdStartup ads(engine, ParseAdsMode(options.ads).value_or(AdsMode::Settings), options.seed,
                  options.consent.empty() ? std::nullopt : ParseConsentRegion(options.consent));
    ConsentDialogUI::Presenter consentDialog;
    ads.consent().SetPresenter(&consentDialog);
    consentModule = &ads.consent();
    ads.consent().onDialogClosed.Add([&analytics] { analytics.Settle(); });
    GameScene::AddBuildStep(NoRewardVideoMessageUtil::HostObjectName, [] { NoRewardVideoMessageUtil::CreateHost(); });
    AppStart::Install();
    RegisterGameFlow();
    app::RegisterUiGalleryScenes();
    app::RegisterUiTourScene();
    // --level, --stage and --bonus go straight into play of that stage, without the start screen; afterwards the
    // flow goes on as in any level.
    const bool stageAsked = options.level || !options.bonus.empty();
    const std::string firstScene = AppStart::FirstScene(options.scene, stageAsked);
    if (!SceneManager::IsRegistered(firstScene)) {
        std::cerr << "quickstep: flag --scene: there is no scene \"" << firstScene << "\"\n";
        return 2;
    }
    engine.scenes().LoadNow(engine, firstScene);
    if (stageAsked && engine.scenes().activeName() == "Game") {
        GameController* game = GameController::Current();
        const BonusLevelType bonus = BonusLevelTypeFromName(options.bonus).value_or(BonusLevelType::None);
        bool started = false;
        {
            LogOffStderr quiet;  // the game's own "not found" message is for the log file
            started = game && game->StartAt(options.level.value_or(1), options.stage.value_or(1), bonus);
        }
        if (!started) {
            std::cerr << "quickstep: there is no such level or stage: "
                      << (options.bonus.empty() ? "level " + std::to_string(options.level.value_or(1)) : options.bonus + " bonus level")
                      << " stage " << options.stage.value_or(1) << "\n";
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
    tracer.Provide("screen", [&engine] {
        if (UiController* ui = UiController::Current()) {
            const std::string_view screen = ui->ScreenName();
            return screen.empty() ? nlohmann::json() : nlohmann::json(std::string(screen));
        }
        if (RoomUiController* room = engine.world().FindObjectOfType<RoomUiController>())
            return nlohmann::json(std::string(RoomScreenName(*room)));
        return nlohmann::json();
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
    app::DodgeAdvisor dodgeAdvisor;
    tracer.Provide("safe_lean", [&dodgeAdvisor] {
        std::optional<int> safe = dodgeAdvisor.SafeLean();
        return safe ? nlohmann::json(*safe) : nlohmann::json();  // null unless the player is dodging
    });
    app::ProvideLookKeys(tracer, engine);
    tracer.Provide("sounds", [&audio] { return app::SoundsThisFrame(audio); });

    // Save data reaches storage whenever the application goes to the background or quits.
    auto flushSaves = [&analytics] {
        SaveData::OnApplicationQuit();
        analytics.Settle();
    };
    std::optional<app::AutoplayBot> bot;
    if (options.autoplay) {
        const AdsMode mode = ParseAdsMode(options.ads).value_or(AdsMode::Settings);
        std::unique_ptr<app::DodgePilot> pilot = std::make_unique<app::PlannerPilot>();
        if (options.autoplayHuman) pilot = app::MakeHumanPilot(options.seed);
        bot.emplace(app::AutoplayOptions{.lean = options.autoplayLean,
                                         .videos = mode == AdsMode::Reward || mode == AdsMode::Ready,
                                         .closeFinishedVideo = mode == AdsMode::Ready,
                                         .claimAnyTime = options.autoplayClaimAnyTime,
                                         .seed = options.seed},
                    std::move(pilot));
    }
    app::AutoplayBot* botPtr = bot ? &*bot : nullptr;
    int code = 0;
    if (options.headless) {
        code = RunHeadless(options, engine, script, tracer, botPtr, replay);
        flushSaves();
    } else {
        // A screenshot without --frames is taken after a short warm-up, so the scene has settled.
        if (!options.screenshot.empty() && !options.frames) options.frames = 30;
        // In the browser main never returns (the page calls the frames), so everything here stays alive.
        WindowRun run(options, engine, audio, script, tracer, botPtr, replay, flushSaves);
        code = RunWindow(run, options, audio);
    }
    if (!audio.FinishRecording(error) || !replay.FinishRecording(error)) {
        std::cerr << "quickstep: " << error << "\n";
        return code ? code : 1;
    }
    return code;
}

int main(int argc, char** argv) {
#ifdef __EMSCRIPTEN__
    app::UseBundledFonts();
    const int code = RunGame(argc, argv);  // returns only when the game did not start or stopped
    app::ReportStop(code);
    return code;
#else
    return RunGame(argc, argv);
#endif
}
