/*
 * Takes a run from prepared services to its exit code. Scenes are registered first, because the
 * opening scene is looked up by name; then that scene is loaded and, if asked, a stage is started
 * in it. The trace and the optional bot are built next and handed, with the services, to the
 * headless or the window loop. When the loop returns, the audio and replay recordings are closed,
 * and a failure there can still change the exit code.
 */
#include "app/run/Game.h"

#include <iostream>
#include <memory>
#include <optional>
#include <string>

#include "app/quickstep/GameTrace.h"
#include "app/quickstep/LogOffStderr.h"
#include "app/run/Loop.h"
#include "app/quickstep/Services.h"
#include "app/quickstep/Trace.h"
#include "app/quickstep/bot/AutoplayBot.h"
#include "app/quickstep/bot/DodgeAdvisor.h"
#include "app/quickstep/bot/HumanPilot.h"
#include "app/quickstep/bot/PlannerPilot.h"
#include "game/app/AppStart.h"
#include "game/core/GameScene.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"
#include "game/room/RoomScene.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "platform/ads/AdSettings.h"

namespace qs::app {

namespace {

void RegisterScenes(ExtraScenes extra) {
    RegisterGameScene();
    RegisterRoomScene();
    GameScene::AddBuildStep(NoRewardVideoMessageUtil::HostObjectName, [] { NoRewardVideoMessageUtil::CreateHost(); });
    AppStart::Install();
    RegisterGameFlow();
    // Runs before OpenFirstScene checks the name, so --scene can name one of these scenes too.
    if (extra.registerScenes) extra.registerScenes();
}

// The first scene; with --level, --stage or --bonus straight into play of that stage, without the start screen
// (afterwards the flow goes on as in any level). Nothing when it is open; else the exit code.
std::optional<int> OpenFirstScene(Services& services) {
    const Options& options = services.options();
    Engine& engine = services.engine();
    // A level or a bonus decides this; options.stage is read further down, as the stage to start
    // at.
    const bool stageAsked = options.level || !options.bonus.empty();
    const std::string firstScene = AppStart::FirstScene(options.scene, stageAsked);
    if (!SceneManager::IsRegistered(firstScene))
        return services.Refuse("flag --scene: there is no scene \"" + firstScene + "\"");
    engine.scenes().LoadNow(engine, firstScene);
    // StartAt needs the play scene, so a run that opened on another scene goes on from there as it
    // is.
    if (!stageAsked || engine.scenes().activeName() != "Game") return std::nullopt;
    GameController* game = GameController::Current();
    const BonusLevelType bonus = BonusLevelTypeFromName(options.bonus).value_or(BonusLevelType::None);
    bool started = false;
    {
        LogOffStderr quiet;  // the game's own "not found" message is for the log file
        // A missing controller counts as not started and ends in the same refusal. Level and stage
        // default to 1, so --level 3 alone starts level 3, stage 1.
        started = game && game->StartAt(options.level.value_or(1), options.stage.value_or(1), bonus);
    }
    if (started) return std::nullopt;
    // Level 99 without a stage reads "level 99 stage 1"; with the bonus "hard" it reads "hard
    // bonus level stage 1", even if a level was given as well.
    return services.Refuse("there is no such level or stage: " +
                           (options.bonus.empty() ? "level " + std::to_string(options.level.value_or(1))
                                                  : options.bonus + " bonus level") +
                           " stage " + std::to_string(options.stage.value_or(1)));
}

// --autoplay's bot; nothing without the flag.
std::unique_ptr<AutoplayBot> MakeBot(const Options& options) {
    if (!options.autoplay) return nullptr;
    // Ready turns on both videos and closeFinishedVideo, Reward turns on videos alone, and the
    // other modes, including the Settings fallback, leave both off.
    const AdsMode mode = ParseAdsMode(options.ads).value_or(AdsMode::Settings);
    std::unique_ptr<DodgePilot> pilot = std::make_unique<PlannerPilot>();
    // Replaces the planner made above. The pilot and the bot take the same run seed.
    if (options.autoplayHuman) pilot = MakeHumanPilot(options.seed);
    return std::make_unique<AutoplayBot>(AutoplayOptions{.lean = options.autoplayLean,
                                                         .videos = mode == AdsMode::Reward || mode == AdsMode::Ready,
                                                         .closeFinishedVideo = mode == AdsMode::Ready,
                                                         .claimAnyTime = options.autoplayClaimAnyTime,
                                                         .seed = options.seed},
                                         std::move(pilot));
}

}  // namespace

int PlayGame(Services& services, ExtraScenes extra) {
    RegisterScenes(extra);
    if (auto code = OpenFirstScene(services)) return *code;
    Options& options = services.options();
    DodgeAdvisor dodgeAdvisor;
    Tracer tracer(options.traceKeys);
    ProvideGameKeys(tracer, services.engine(), services.audio(), dodgeAdvisor);
    // The bot is owned here and the loop gets a bare pointer, null without --autoplay, so it must
    // outlive the loop.
    const std::unique_ptr<AutoplayBot> bot = MakeBot(options);
    // A screenshot without --frames is taken after a short warm-up, so the scene has settled.
    if (!options.headless && !options.screenshot.empty() && !options.frames) options.frames = 30;
    // The loop works on these same objects through parts, so parts must live until the loop
    // returns.
    const LoopParts parts{.program = services.program(),
                          .options = options,
                          .engine = services.engine(),
                          .audio = services.audio(),
                          .script = services.script(),
                          .tracer = tracer,
                          .bot = bot.get(),
                          .replay = services.replay(),
                          .flushSaves = [&services] { services.Flush(); },
                          .finished = extra.finished};
    const int code = options.headless ? RunHeadless(parts) : RunWindow(parts);
    std::string error;
    if (!services.audio().FinishRecording(error) || !services.replay().FinishRecording(error)) {
        std::cerr << services.program() << ": " << error << "\n";
        // A failed recording turns exit code 0 into 1, while a nonzero code from the loop is kept.
        return code ? code : 1;
    }
    return code;
}

}  // namespace qs::app
