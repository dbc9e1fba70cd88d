// The desktop SDK as the game sees it: its events in order for every --ads mode, failed loads, the overlay's
// buttons under a pointer, the pause and the pointer it keeps from the game.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/render/DrawList2D.h"
#include "platform/ads/DesktopMediationSdk.h"
#include "tests/platform/ads/FastAdSettings.h"

using namespace qs;

namespace {

// Drives the SDK through an engine stepped by hand at 60 frames a second and compares the events
// it raises with an expected list of strings. A typical test makes the SDK in one mode, lets its
// start-up delay pass, loads, waits, shows a video, then lets time run or taps the overlay.
// Waiting matters, because loads and the close button depend on elapsed frames. The last test
// needs no engine and checks the countdown arithmetic on a bare AdOverlayState.
constexpr const char* Unit = "unit-1";

class DesktopSdkTest : public ::testing::Test {
protected:
    // Can be called again within a test: the assignment drops the previous SDK together with the
    // handlers added to it. The handlers are attached before Initialize so that no event can be
    // missed.
    void Make(AdsMode mode, DesktopAdSettings settings = test::FastAdSettings({"Net A", "Net B"})) {
        engine.input().SetScreenSize(540, 960);
        sdk = std::make_unique<DesktopMediationSdk>(engine, settings, mode, 7);
        sdk->onInitialized.Add([this](SdkConfiguration) { log.push_back("initialized"); });
        sdk->onRewardedAdLoaded.Add([this](std::string, AdInfo i) { log.push_back("loaded " + i.networkName); });
        sdk->onRewardedAdLoadFailed.Add(
            [this](std::string, AdError e) { log.push_back("load failed " + std::to_string(e.code)); });
        sdk->onRewardedAdDisplayed.Add([this](std::string, AdInfo i) { log.push_back("displayed " + i.placement); });
        sdk->onRewardedAdDisplayFailed.Add([this](std::string, AdError, AdInfo) { log.push_back("display failed"); });
        sdk->onRewardedAdHidden.Add([this](std::string, AdInfo) { log.push_back("hidden"); });
        sdk->onRewardedAdReceivedReward.Add([this](std::string, AdReward, AdInfo) { log.push_back("reward"); });
        sdk->onRewardedAdClicked.Add([this](std::string, AdInfo) { log.push_back("clicked"); });
        sdk->Initialize({Unit});
    }
    void Seconds(float s) {
        // Rounds to the nearest frame, so a product landing just under a whole number does not
        // lose one: 0.1 s is 6 frames, 0.25 s is 15.
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) engine.Step(1 / 60.f);
    }
    // The first wait covers the start-up delay, as a load asked for earlier fails with -5601. The
    // second covers the load itself.
    void LoadAndWait() {
        Seconds(0.2f);
        sdk->LoadRewardedAd(Unit);
        Seconds(0.3f);
    }
    // Reference point (1080 x 1920, origin top-left) to this 540 x 960 screen.
    void Tap(Vec2 screen) {
        // Press and release go into separate frames, so a tap also moves the video on by two
        // frames.
        engine.input().Queue({PointerEvent::Type::Down, screen});
        engine.Step(1 / 60.f);
        engine.input().Queue({PointerEvent::Type::Up, screen});
        engine.Step(1 / 60.f);
    }

    // Declared before sdk, so it is destroyed after the SDK that was built on it.
    Engine engine;
    std::unique_ptr<DesktopMediationSdk> sdk;
    std::vector<std::string> log;
};

TEST_F(DesktopSdkTest, EventsOfOneVideoComeInTheSdksOrderForEveryMode) {
    struct Case {
        AdsMode mode;
        std::vector<std::string> events;  // after Initialize, one load and one show, and the video's time
    };
    // In None mode the load fails, so the show that follows has nothing to display and reports a
    // display failure. Ready differs from Reward just in the missing "hidden".
    const std::vector<Case> cases = {
        {AdsMode::Reward, {"initialized", "loaded Net A", "displayed rv_x", "reward", "hidden"}},
        {AdsMode::EarlyClose, {"initialized", "loaded Net A", "displayed rv_x", "hidden"}},
        {AdsMode::Fail, {"initialized", "loaded Net A", "display failed"}},
        {AdsMode::None, {"initialized", "load failed 204", "display failed"}},
        {AdsMode::Ready, {"initialized", "loaded Net A", "displayed rv_x", "reward"}},  // the viewer has not closed it
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(Name(c.mode)));
        log.clear();
        Make(c.mode);
        LoadAndWait();
        sdk->ShowRewardedAd(Unit, "rv_x");
        // 240 frames, well past the end of the video, which has given its reward by 2.2 s in the
        // watched-to-the-end test.
        Seconds(4.f);
        EXPECT_EQ(log, c.events);
        EXPECT_EQ(sdk->IsShowing(), c.mode == AdsMode::Ready);
        // Removes this SDK before the next Make. Otherwise the new one would be constructed on the
        // same engine while the old one still existed.
        sdk.reset();
    }
}

TEST_F(DesktopSdkTest, InitializesAfterItsDelayAndLoadsOnlyKnownUnitsOnceInitialized) {
    Make(AdsMode::Ready);
    sdk->LoadRewardedAd(Unit);
    // One frame is shorter than the start-up delay; the nine frames after it are enough to finish
    // it.
    engine.Step(1 / 60.f);
    EXPECT_FALSE(sdk->IsInitialized());
    Seconds(0.15f);
    EXPECT_TRUE(sdk->IsInitialized());
    sdk->LoadRewardedAd("other-unit");
    Seconds(0.1f);
    // The two refusals have different codes: -5601 for loading before initialization, -5603 for a
    // unit that was not passed to Initialize.
    EXPECT_EQ(log, (std::vector<std::string>{"load failed -5601", "initialized", "load failed -5603"}));
    log.clear();
    sdk->LoadRewardedAd(Unit);
    sdk->LoadRewardedAd(Unit);  // already loading: one result
    // Six frames are too few for the load and twelve more complete it, so readiness is seen to
    // change from false to true.
    Seconds(0.1f);
    EXPECT_FALSE(sdk->IsRewardedAdReady(Unit));
    Seconds(0.2f);
    EXPECT_TRUE(sdk->IsRewardedAdReady(Unit));
    EXPECT_EQ(log, (std::vector<std::string>{"loaded Net A"}));
}

TEST_F(DesktopSdkTest, FailureRatesOfTheSettingsFailSomeLoadsAndShows) {
    DesktopAdSettings s = test::FastAdSettings({"Net A", "Net B"});
    s.loadFailureRate = 0.5f;
    s.displayFailureRate = 0.5f;
    Make(AdsMode::Settings, s);
    Seconds(0.2f);
    int loaded = 0, loadFailed = 0, displayed = 0, displayFailed = 0;
    // These handlers run beside the logging ones from Make. They hold references to local
    // counters, and the second Make below discards them with their SDK.
    sdk->onRewardedAdLoaded.Add([&](std::string, AdInfo) { ++loaded; });
    sdk->onRewardedAdLoadFailed.Add([&](std::string, AdError) { ++loadFailed; });
    sdk->onRewardedAdDisplayed.Add([&](std::string, AdInfo) { ++displayed; });
    sdk->onRewardedAdDisplayFailed.Add([&](std::string, AdError, AdInfo) { ++displayFailed; });
    const Vec2 close = AdOverlay::LayoutFor(540, 960).closeButton.center();
    for (int i = 0; i < 160; ++i) {
        sdk->LoadRewardedAd(Unit);
        Seconds(0.25f);
        // Skips the show after a failed load. Showing with nothing loaded would raise a display
        // failure and break the sum checked below.
        if (!sdk->IsRewardedAdReady(Unit)) continue;
        sdk->ShowRewardedAd(Unit, "rv_x");
        // Long enough for the close button to appear, so the tap can end the video and leave the
        // next round free to load.
        Seconds(0.6f);
        if (sdk->IsShowing()) Tap(close);
    }
    // At a rate of one half, 160 tries give about 80 loads and 80 failures, and the 80 loads about
    // 40 shows and 40 display failures. The limits of 50 and 15 leave wide room for chance.
    EXPECT_GT(loaded, 50);
    EXPECT_GT(loadFailed, 50);
    EXPECT_GT(displayed, 15);
    EXPECT_GT(displayFailed, 15);
    // Each loaded ad is shown once, and each show ends in exactly one of the two events.
    EXPECT_EQ(displayed + displayFailed, loaded);
    // "Ready" ignores the rates.
    s.loadFailureRate = 1.f;
    s.displayFailureRate = 1.f;
    log.clear();
    Make(AdsMode::Ready, s);
    LoadAndWait();
    sdk->ShowRewardedAd(Unit, "rv_x");
    Seconds(0.1f);
    EXPECT_EQ(log, (std::vector<std::string>{"initialized", "loaded Net A", "displayed rv_x"}));
}

TEST_F(DesktopSdkTest, CloseButtonAppearsAfterItsDelayAndClosingBeforeTheEndGivesNoReward) {
    Make(AdsMode::Ready);
    LoadAndWait();
    log.clear();
    sdk->ShowRewardedAd(Unit, "rv_x");
    Seconds(0.1f);
    const AdOverlay::Layout layout = AdOverlay::LayoutFor(540, 960);
    // The layout is computed for the same 540 x 960 that Make gives the input, so its points can
    // be tapped directly.
    const Vec2 close = layout.closeButton.center();
    Tap(close);  // not there yet
    EXPECT_TRUE(sdk->IsShowing());
    ASSERT_FALSE(sdk->overlay()->closeVisible());
    Seconds(0.5f);
    EXPECT_TRUE(sdk->overlay()->closeVisible());
    Tap(close);
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_EQ(log, (std::vector<std::string>{"displayed rv_x", "hidden"}));
}

// The back key is the close button while that shows, and is swallowed before; the game sees no press meanwhile.
TEST_F(DesktopSdkTest, TheBackKeyClosesOnlyOnceTheCloseButtonShowsAndNeverReachesTheGame) {
    Make(AdsMode::Ready);
    LoadAndWait();
    int gameSaw = 0;
    // Adds up the back presses still present at this point of the input phase. The total stays 0
    // only if the overlay has taken them by then.
    const int hook = engine.AddHook(Phase::Input, 10, [&] { gameSaw += engine.input().backPresses(); });
    log.clear();
    sdk->ShowRewardedAd(Unit, "rv_x");
    engine.input().QueueBack();  // in the frame the video opens
    engine.Step(1 / 60.f);
    Seconds(0.1f);
    engine.input().QueueBack();
    engine.Step(1 / 60.f);
    EXPECT_TRUE(sdk->IsShowing());
    ASSERT_FALSE(sdk->overlay()->closeVisible());
    Seconds(0.5f);
    engine.input().QueueBack();
    // Two presses in one frame: one is enough to close the video, and the other must not slip
    // through to the game.
    engine.input().QueueBack();
    engine.Step(1 / 60.f);
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_EQ(log, (std::vector<std::string>{"displayed rv_x", "hidden"}));  // closed early: no reward
    EXPECT_EQ(gameSaw, 0);
    engine.input().QueueBack();  // afterwards the key is the game's again
    engine.Step(1 / 60.f);
    EXPECT_EQ(gameSaw, 1);
    // The hook refers to the local gameSaw, while the engine outlives this test body.
    engine.RemoveHook(hook);
}

TEST_F(DesktopSdkTest, WatchedToTheEndTheRewardComesBeforeTheViewerCloses) {
    Make(AdsMode::Ready);
    LoadAndWait();
    log.clear();
    sdk->ShowRewardedAd(Unit, "rv_x");
    Seconds(2.2f);
    EXPECT_EQ(log, (std::vector<std::string>{"displayed rv_x", "reward"}));
    EXPECT_TRUE(sdk->overlay()->ended());
    // The call to action reports a click but leaves the video open, so the close button still has
    // to be tapped to get "hidden".
    Tap(AdOverlay::LayoutFor(540, 960).endCardCallToAction.center());
    Tap(AdOverlay::LayoutFor(540, 960).closeButton.center());
    EXPECT_EQ(log, (std::vector<std::string>{"displayed rv_x", "reward", "clicked", "hidden"}));
}

TEST_F(DesktopSdkTest, WhileShownTheGameIsPausedAndGetsNoPointer) {
    Make(AdsMode::Ready);
    LoadAndWait();
    // A value other than 1, so that restoring the earlier scale can be told apart from resetting
    // it to normal speed.
    engine.time().timeScale = 0.5f;
    sdk->ShowRewardedAd(Unit, "rv_x");
    engine.Step(1 / 60.f);
    EXPECT_EQ(engine.time().timeScale, 0.f);
    const double gameTime = engine.time().time;

    // A finger held over the video: the game sees it lifted, then nothing.
    std::vector<std::string> seen;
    // Records what game code would see during Update. A release is let through, because the game
    // may be told that a finger was lifted.
    int hook = engine.AddHook(Phase::Update, 0, [&] {
        const Input& in = engine.input();
        if (in.pointerDown()) seen.push_back("down");
        if (in.pointerHeld()) seen.push_back("held");
        if (!in.frameEvents().empty() && in.frameEvents().front().type != PointerEvent::Type::Up)
            seen.push_back("event");
    });
    engine.input().Queue({PointerEvent::Type::Down, {270, 480}});
    engine.Step(1 / 60.f);
    engine.input().Queue({PointerEvent::Type::Move, {300, 480}});
    engine.Step(1 / 60.f);
    EXPECT_TRUE(seen.empty());
    engine.input().Queue({PointerEvent::Type::Up, {300, 480}});
    Seconds(0.5f);
    // Exact equality is right here: at a time scale of 0 each frame adds nothing to game time.
    EXPECT_EQ(engine.time().time, gameTime);

    const Vec2 close = AdOverlay::LayoutFor(540, 960).closeButton.center();
    Tap(close);
    EXPECT_FALSE(sdk->IsShowing());
    EXPECT_EQ(engine.time().timeScale, 0.5f);
    // The tap that closed the video stays hidden from the game too, including its release.
    EXPECT_TRUE(seen.empty());
    // Afterwards the game has its pointer again.
    engine.input().Queue({PointerEvent::Type::Down, {270, 480}});
    engine.Step(1 / 60.f);
    // A single press yields all three entries in one frame, in the order the hook tests them.
    EXPECT_EQ(seen, (std::vector<std::string>{"down", "held", "event"}));
    engine.RemoveHook(hook);
}

TEST_F(DesktopSdkTest, OverlayDrawsOverEveryEarlierProducerOnlyWhileShown) {
    Make(AdsMode::Ready);
    LoadAndWait();
    auto& overlay = engine.Service<ScreenOverlay>();
    // Added after the SDK was made but before the video is shown, so the ad has to come later in
    // the list than this quad.
    overlay.Add([](DrawList2D& list, int, int) { list.AddRect({0, 0, 10, 10}, {0, 0, 1, 1}, {1, 0, 0, 1}); });
    DrawList2D list;
    overlay.Build(list, 540, 960);
    const size_t gameOnly = list.indices.size();
    sdk->ShowRewardedAd(Unit, "rv_x");
    engine.Step(1 / 60.f);
    overlay.Build(list, 540, 960);
    // Must hold before the vertices are indexed. The quad takes vertices 0 to 3, so 4 is the
    // backdrop's first corner and 6 the one opposite.
    ASSERT_GT(list.indices.size(), gameOnly + 1000);
    // The game's quad comes first; the ad's full-screen black backdrop follows it.
    EXPECT_EQ(list.vertices[4].color, (Color{0, 0, 0, 1}));
    EXPECT_EQ(list.vertices[6].position, (Vec2{540, 960}));
    Seconds(0.6f);
    Tap(AdOverlay::LayoutFor(540, 960).closeButton.center());
    overlay.Build(list, 540, 960);
    // The same list is built into three times, so this count also shows that Build starts afresh
    // instead of appending.
    EXPECT_EQ(list.indices.size(), gameOnly);
}

// Seconds left are rounded up: 14.99 remaining reads 15 and 0.5 reads 1, so 0 appears only when
// the video has ended.
TEST(AdOverlayState, CountsWholeSecondsDownToTheReward) {
    AdOverlayState s;
    s.videoSeconds = 15;
    s.closeButtonSeconds = 5;
    EXPECT_EQ(s.secondsLeft(), 15);
    s.elapsed = 0.01f;
    EXPECT_EQ(s.secondsLeft(), 15);
    s.elapsed = 14.5f;
    EXPECT_EQ(s.secondsLeft(), 1);
    EXPECT_TRUE(s.closeVisible());
    s.elapsed = 15;
    EXPECT_EQ(s.secondsLeft(), 0);
    EXPECT_TRUE(s.ended());
    // Moving elapsed back hides the button again, as visibility follows from the current time: 4.9
    // is short of 5.
    s.elapsed = 4.9f;
    EXPECT_FALSE(s.closeVisible());
}

}  // namespace
