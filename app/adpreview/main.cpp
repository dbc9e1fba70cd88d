// quickstep-ad-preview [--ads MODE] [--placement P] [--at SECONDS] [--screenshot FILE] [--data-dir DIR]
// Opens the game window on level 1's first stage, asks for a rewarded video as soon as one is ready and prints
// what the caller learns. With --screenshot it writes the window SECONDS into the video and quits; without, the
// window stays until closed (the mouse is the finger: the close and install buttons work).
#include <SDL.h>

#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/gl/GlBackend.h"
#include "game/core/GameScene.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"
#include "game/services/AdStartup.h"
#include "game/services/AdUtil.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "platform/ads/DesktopMediationSdk.h"

using namespace qs;

// Everything the game scene depends on is in place before LoadNow builds it: the data path, the ad
// start-up, the extra build step and the scene registrations. A bad flag or mode returns 2, a
// window or screenshot that fails returns 1.
int main(int argc, char** argv) {
    std::vector<std::string> args(argv + 1, argv + argc);
    std::string mode = "ready", placement = AdPlacement::ReviveFree, screenshot, dataDir;
    float at = 3.f;
    for (size_t i = 0; i + 1 < args.size(); i += 2) {
        if (args[i] == "--ads")
            mode = args[i + 1];
        else if (args[i] == "--placement")
            placement = args[i + 1];
        else if (args[i] == "--at")
            at = std::stof(args[i + 1]);
        else if (args[i] == "--screenshot")
            screenshot = args[i + 1];
        else if (args[i] == "--data-dir")
            dataDir = args[i + 1];
        else {
            std::cerr << "quickstep-ad-preview: unknown flag " << args[i] << "\n";
            return 2;
        }
    }
    const auto adsMode = ParseAdsMode(mode);
    if (!adsMode) {
        std::cerr << "quickstep-ad-preview: --ads " << mode << " is not ready, none, fail, early-close or reward\n";
        return 2;
    }
    // The default directory has a fixed name, so files that one run leaves there are still there
    // for the next.
    if (dataDir.empty()) dataDir = (std::filesystem::temp_directory_path() / "qs-ad-preview").string();
    std::filesystem::create_directories(dataDir);
    Paths::SetPersistentDataPath(dataDir);

    Engine engine;
    RegisterGameScene();
    AdStartup ads(engine, *adsMode, 1);
    // Has to be added before LoadNow below, since it takes part in building the scene.
    GameScene::AddBuildStep(NoRewardVideoMessageUtil::HostObjectName, [] { NoRewardVideoMessageUtil::CreateHost(); });
    RegisterGameFlow();
    engine.scenes().LoadNow(engine, GameScene::SceneName);
    if (GameController* game = GameController::Current()) game->StartAt(1, 1, BonusLevelType::None);

    GlBackend gl;
    if (!gl.Open({540, 960, false})) {
        std::cerr << "quickstep-ad-preview: cannot open the window\n";
        return 1;
    }
    bool asked = false, answered = false;
    double askedAt = 0, lastAnswerAt = 0;
    Uint64 last = SDL_GetPerformanceCounter();
    for (int frame = 1;; ++frame) {
        WindowEvents ev = gl.PollEvents(engine.input());
        if (ev.quit || ev.terminating) break;
        const Uint64 now = SDL_GetPerformanceCounter();
        // The first frame has no earlier one to measure from and counts as 1/60 s.
        const float dt = frame == 1 ? 1.f / 60.f : float(double(now - last) / double(SDL_GetPerformanceFrequency()));
        last = now;
        engine.Step(dt);
        const double t = engine.time().unscaledTime;
        // Past 5 s the request goes out even with no video loaded, so that case gets asked too; an
        // SDK that is not initialized holds it back either way.
        if (!asked && ads.sdk().IsInitialized() && (AdUtil::IsRewardBasedVideoLoaded() || t > 5)) {
            asked = true;
            askedAt = t;
            // The callback writes to main's locals by reference, so it has to run while main is
            // still in its loop. Another call would move lastAnswerAt on and restart the 3 s wait
            // below.
            AdUtil::ShowRewardBasedVideo(placement, [&](bool shown, bool rewarded) {
                std::cout << placement << ": isShown=" << shown << " isRewarded=" << rewarded << std::endl;
                answered = true;
                lastAnswerAt = engine.time().unscaledTime;
            });
        }
        // The time counts from the request, not from the video's first picture: asked at 1.2 s
        // with the default of 3, the shot comes on the first frame at 4.2 s or later.
        if (!screenshot.empty() && asked && t - askedAt >= at) {
            gl.Draw(engine);
            if (!gl.Screenshot(screenshot)) return 1;
            break;
        }
        gl.RenderFrame(engine);
        // Without a screenshot, the window closes by itself once 3 s have passed since the last
        // answer, except in ready mode, where it waits for the user.
        if (screenshot.empty() && answered && t - lastAnswerAt > 3 && *adsMode != AdsMode::Ready) break;
    }
    return 0;
}
