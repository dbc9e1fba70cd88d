// Rewarded videos from the caller's side: every placement against every outcome of the desktop SDK, the no-video
// paths, the pending callbacks, reloading and retries, consent, privacy links, the user id and the click counter.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "tests/support/ScratchSaveDir.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/resources/Preferences.h"
#include "engine/ui/EventDispatcher.h"
#include "game/common/EventSystemManager.h"
#include "game/persistence/SaveData.h"
#include "game/services/AdService.h"
#include "game/services/AdStartup.h"
#include "game/services/AdUtil.h"
#include "game/services/AnalyticsUtil.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "platform/ads/DesktopMediationSdk.h"
#include "platform/ads/ScriptedMediationSdk.h"
#include "platform/analytics/RecordingAnalytics.h"
#include "platform/consent/DesktopConsentModule.h"
#include "tests/platform/ads/FastAdSettings.h"

using namespace qs;

namespace {

// The ad unit the service is started with. Events fired for a different unit are ignored, so the
// tests pass this one whenever the service is meant to react.
constexpr const char* Unit = "rv-unit";

MediationAdSettings ProviderSettings(bool disabled = false) { return {"key-1", disabled, Unit}; }

const std::vector<std::pair<std::string, std::string>> Links = {
    {"Blue Finch Media", "https://bluefinch.example/privacy"},
    {"House Ads", "https://house.example/privacy"},
    {"Pixel Harbor", "https://pixelharbor.example/privacy"},
};

// Not derived from a gtest class, so that the parameterised suite and the plain one can share it.
// It holds the engine, the recorders and at most one SDK of each kind, and a test picks its SDK by
// calling StartDesktop or StartScripted.
class AdsFixture {
protected:
    AdsFixture() {
        // Members are constructed before this body runs, so the scratch directory already exists
        // when the preferences are read again.
        Preferences::Reload();
        AnalyticsUtil::SetService(&analytics);
        engine.input().SetScreenSize(540, 960);
        NoRewardVideoMessageUtil::Register();
        NoRewardVideoMessageUtil::CreateHost();
    }
    ~AdsFixture() {
        // The service lives in the engine, which is destroyed after the SDKs and the consent
        // module because it is declared before them. Stopping first detaches it while all of them
        // still exist.
        ads().Stop();
        desktop.reset();
        scripted.reset();
        // The analytics service is set globally, so it has to be cleared before the recorder it
        // points to is destroyed.
        AnalyticsUtil::SetService(nullptr);
    }
    AdService& ads() { return engine.Service<AdService>(); }
    void StartDesktop(AdsMode mode) {
        desktop = std::make_unique<DesktopMediationSdk>(engine, test::FastAdSettings(), mode, 11);
        ads().Start(*desktop, &consent, ProviderSettings(), Links);
    }
    // May be called more than once in a test. Each call destroys the previous scripted SDK, so a
    // reference returned earlier must not be used afterwards.
    ScriptedMediationSdk& StartScripted(MediationAdSettings settings = ProviderSettings(),
                                        AdService::SdkLogging logging = AdService::SdkLogging::Normal) {
        ads().Stop();  // before the SDK it was started with goes
        scripted = std::make_unique<ScriptedMediationSdk>();
        ads().Start(*scripted, nextConsent, settings, Links, logging);
        return *scripted;
    }
    void Seconds(float s) {
        // Adding 0.5 rounds to the nearest frame instead of cutting off, so a float product
        // slightly below a whole number loses no frame: 0.9 s gives 54 steps.
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) engine.Step(1 / 60.f);
    }
    int Messages() { return int(engine.world().FindObjectsOfType<NoRewardVideoMessage>().size()); }
    const AnalyticsEvent* LastEvent(const std::string& name) const {
        // Searches from the newest event back. The result points into the recorded list rather
        // than to a copy, and is null when no event has that name.
        for (auto it = analytics.events.rbegin(); it != analytics.events.rend(); ++it)
            if (it->name == name) return &*it;
        return nullptr;
    }

    // Declared first, so it exists before the engine is built and goes after everything else here.
    test::ScratchSaveDir dir;
    Engine engine;
    RecordingAnalytics analytics;
    FixedConsentModule consent;
    ConsentModule* nextConsent = &consent;  // the module the next start takes
    std::unique_ptr<DesktopMediationSdk> desktop;
    std::unique_ptr<ScriptedMediationSdk> scripted;
};

// What a caller learns, and what it would grant.
struct Outcome {
    // Counted apart from the flags because false, false is also a valid answer: a count of zero
    // means not called at all, and two means answered twice.
    int calls = 0;
    bool shown = false, rewarded = false;
    int granted = 0;
    AdUtil::Callback Callback() {
        // The lambda keeps this object's address, so the Outcome must stay in place and alive for
        // as long as a callback may be pending.
        return [this](bool s, bool r) {
            ++calls;
            shown = s;
            rewarded = r;
            // Both flags are needed. A video that fails after its reward event arrives as not
            // shown but rewarded, and must grant nothing.
            if (s && r) ++granted;
        };
    }
};

// CaseName uses these values as indexes into its table of names, so a new or moved entry has to be
// matched there.
enum class Case { NotReady, DisplayFailed, ClosedEarly, Rewarded };

struct PlacementOutcome : AdsFixture, ::testing::TestWithParam<std::tuple<const char*, Case>> {};

TEST_P(PlacementOutcome, CallerLearnsWhetherTheVideoWasShownAndRewarded) {
    // The case selects how the desktop SDK behaves. The rest of the test is one shared path, with
    // the expectations derived from the same case.
    const auto [placement, c] = GetParam();
    const AdsMode mode = c == Case::NotReady        ? AdsMode::None
                         : c == Case::DisplayFailed ? AdsMode::Fail
                         : c == Case::ClosedEarly   ? AdsMode::EarlyClose
                                                    : AdsMode::Reward;
    AudioSystem audio{SoundBank()};
    StartDesktop(mode);
    Seconds(1.f);
    // A video that will fail to display still counts as loaded, since the failure comes only after
    // the request.
    ASSERT_EQ(AdUtil::IsRewardBasedVideoLoaded(), c != Case::NotReady);

    Outcome out;
    AdUtil::ShowRewardBasedVideo(placement, out.Callback());
    if (c == Case::NotReady) {
        EXPECT_EQ(out.calls, 1);  // at once
    } else {
        // Input is blocked from the moment of the request, before any video is on screen.
        EXPECT_FALSE(EventSystemManager::IsEnabled());
    }
    // Starts out true for the two cases in which no video appears, so the final check applies only
    // where the loop can see a pause.
    bool pausedWhileShown = c != Case::ClosedEarly && c != Case::Rewarded;
    bool musicDucked = false;
    // The limit of 600 frames is ten seconds. A callback that never comes then fails the count
    // below instead of hanging the test, and in the NotReady case the loop does not run at all.
    for (int frame = 0; frame < 600 && out.calls == 0; ++frame) {
        engine.Step(1 / 60.f);
        if (desktop->IsShowing()) {
            // Both flags stay set once seen, because the pause and the quieter music need not hold
            // on each frame the video is showing.
            musicDucked = musicDucked || audio.ducked();
            EXPECT_FALSE(EventSystemManager::IsEnabled());
            pausedWhileShown = pausedWhileShown || engine.time().timeScale == 0.f;
        }
    }
    const bool expectShown = c == Case::ClosedEarly || c == Case::Rewarded;
    EXPECT_EQ(out.calls, 1);
    EXPECT_EQ(out.shown, expectShown);
    EXPECT_EQ(out.rewarded, c == Case::Rewarded);
    EXPECT_EQ(out.granted, c == Case::Rewarded ? 1 : 0);
    EXPECT_TRUE(pausedWhileShown);
    EXPECT_EQ(musicDucked, expectShown);  // the music steps back under the video, and comes back after it
    EXPECT_FALSE(audio.ducked());
    EXPECT_TRUE(EventSystemManager::IsEnabled());
    EXPECT_EQ(engine.time().timeScale, 1.f);
    // A video that was missing and one that failed to display look the same to the player: one
    // message each.
    EXPECT_EQ(Messages(), expectShown ? 0 : 1);

    // The SDK got the placement, and the publisher's analytics heard of it.
    if (expectShown) {
        const AnalyticsEvent* shown = LastEvent("rewarded_video_show");
        ASSERT_TRUE(shown);
        EXPECT_EQ(shown->params["placement"], placement);
        EXPECT_EQ(shown->params["network"], "Net A");
    } else if (c == Case::DisplayFailed) {
        const AnalyticsEvent* failed = LastEvent("rewarded_video_show_fail");
        ASSERT_TRUE(failed);
        EXPECT_EQ(failed->params["placement"], placement);
        EXPECT_EQ(failed->params["reason"], AdErrorCode::DisplayFailed);
    } else {
        EXPECT_EQ(analytics.Count("rewarded_video_show") + analytics.Count("rewarded_video_show_fail"), 0);
    }
    // Nothing more arrives later.
    Seconds(3.f);
    // The three extra seconds would bring out a late second answer.
    EXPECT_EQ(out.calls, 1);
}

std::string CaseName(const ::testing::TestParamInfo<std::tuple<const char*, Case>>& info) {
    static const char* names[] = {"NotReady", "DisplayFailed", "ClosedEarly", "Rewarded"};
    // gtest requires names that are unique and made of plain characters, so the placement strings
    // have to meet that as well. An example of the form is the placement followed by _ClosedEarly.
    return std::string(std::get<0>(info.param)) + "_" + names[int(std::get<1>(info.param))];
}

// Combine crosses the whole placement list with the four cases, so a placement added to
// AdPlacement::All is tested without a change here.
INSTANTIATE_TEST_SUITE_P(EveryPlacement, PlacementOutcome,
                         ::testing::Combine(::testing::ValuesIn(AdPlacement::All),
                                            ::testing::Values(Case::NotReady, Case::DisplayFailed, Case::ClosedEarly,
                                                              Case::Rewarded)),
                         CaseName);

struct AdUtilTest : AdsFixture, ::testing::Test {};

TEST_F(AdUtilTest, WithoutAVideoTheMessageShowsEvenWithoutACallbackOrAService) {
    AdUtil::ShowRewardBasedVideo(AdPlacement::GameShield, nullptr);  // no SDK, no service at all
    EXPECT_EQ(Messages(), 1);
    ScriptedMediationSdk& sdk = StartScripted();
    // The SDK is up but no load has succeeded. The request is answered at once, never reaches the
    // SDK, and leaves the input enabled.
    sdk.FireInitialized();
    Outcome out;
    AdUtil::ShowRewardBasedVideo(AdPlacement::GameShield, out.Callback());
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.shown);
    EXPECT_EQ(Messages(), 2);
    EXPECT_TRUE(sdk.shows.empty());
    EXPECT_TRUE(EventSystemManager::IsEnabled());
}

TEST_F(AdUtilTest, WithoutAMessageHostTheCallerStillHearsNoVideo) {
    Destroy(&NoRewardVideoMessageUtil::Instance()->gameObject());
    // The step lets the destruction take effect before the request is made.
    engine.Step(1 / 60.f);
    Outcome out;
    AdUtil::ShowRewardBasedVideo(AdPlacement::SkipFree, out.Callback());
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.shown);
}

// The second message starts one second after the first. At 2.6 s the first has passed its 2.4 s
// while the second is 1.6 s old, and one second later the second is 2.6 s old and gone too.
TEST_F(AdUtilTest, TwoFailedVideosShowTwoMessagesThatEachGoWithTheirOwnAnimation) {
    StartDesktop(AdsMode::None);
    Seconds(0.5f);
    AdUtil::ShowRewardBasedVideo(AdPlacement::ReviveFree, nullptr);
    Seconds(1.f);
    AdUtil::ShowRewardBasedVideo(AdPlacement::ReviveFree, nullptr);
    EXPECT_EQ(Messages(), 2);
    Seconds(1.6f);  // the first has played its 2.4 s
    EXPECT_EQ(Messages(), 1);
    Seconds(1.f);
    EXPECT_EQ(Messages(), 0);
}

TEST_F(AdUtilTest, AMessageDeactivatedBeforeItsEndIsRemovedAtOnce) {
    AdUtil::ShowRewardBasedVideo(AdPlacement::ReviveFree, nullptr);
    engine.Step(1 / 60.f);
    ASSERT_EQ(Messages(), 1);
    NoRewardVideoMessage* message = engine.world().FindObjectOfType<NoRewardVideoMessage>();
    message->gameObject().SetActive(false);
    engine.Step(1 / 60.f);
    // The search includes inactive objects, so it passes only if the message was really removed
    // and not merely hidden.
    EXPECT_TRUE(engine.world().FindObjectsOfType<NoRewardVideoMessage>(true).empty());
}

TEST_F(AdUtilTest, MessageHostSurvivesSceneLoadsAndALaterCopyRemovesItself) {
    NoRewardVideoMessageUtil* first = NoRewardVideoMessageUtil::Instance();
    ASSERT_TRUE(first);
    // Each load of this scene brings a host of its own.
    SceneManager::Register("AdsTestScene", [] { NoRewardVideoMessageUtil::CreateHost(); });
    ASSERT_TRUE(engine.scenes().LoadNow(engine, "AdsTestScene"));
    // The copy made by the scene load needs this step to go. Afterwards the pointer is still the
    // first host's, and the count, which includes inactive objects, is one.
    engine.Step(1 / 60.f);
    EXPECT_EQ(NoRewardVideoMessageUtil::Instance(), first);
    EXPECT_EQ(engine.world().FindObjectsOfType<NoRewardVideoMessageUtil>(true).size(), 1u);
    AdUtil::ShowRewardBasedVideo(AdPlacement::ReviveFree, nullptr);
    EXPECT_EQ(Messages(), 1);
}

TEST_F(AdUtilTest, WithRewardedAdsDisabledNothingLoadsAndNothingIsEverReady) {
    ScriptedMediationSdk& sdk = StartScripted(ProviderSettings(true));
    sdk.FireInitialized();
    sdk.readyUnits.push_back(Unit);  // even if the SDK had one
    // The disabled flag stops the service from requesting a load in the first place. A later
    // request is then answered just like one with no video ready.
    EXPECT_TRUE(sdk.loads.empty());
    EXPECT_FALSE(AdUtil::IsRewardBasedVideoLoaded());
    Outcome out;
    AdUtil::ShowRewardBasedVideo(AdPlacement::ClearX4Claim, out.Callback());
    EXPECT_EQ(out.calls, 1);
    EXPECT_FALSE(out.shown);
    EXPECT_TRUE(sdk.shows.empty());
}

TEST_F(AdUtilTest, ARewardAfterTheCloseOrAFailureAfterTheRewardGrantsNothing) {
    ScriptedMediationSdk& sdk = StartScripted();
    sdk.FireInitialized();
    sdk.FireLoaded(Unit);
    Outcome late;
    AdUtil::ShowRewardBasedVideo(AdPlacement::RoomItem, late.Callback());
    ASSERT_EQ(sdk.shows.size(), 1u);
    EXPECT_EQ(sdk.shows[0].placement, AdPlacement::RoomItem);
    sdk.FireDisplayed(Unit, AdPlacement::RoomItem);
    sdk.FireHidden(Unit, AdPlacement::RoomItem);
    // The close has already delivered shown without a reward and cleared the callback, so this
    // event finds nobody to tell.
    sdk.FireReward(Unit, AdPlacement::RoomItem);
    EXPECT_EQ(late.calls, 1);
    EXPECT_TRUE(late.shown);
    EXPECT_FALSE(late.rewarded);

    sdk.FireLoaded(Unit);
    Outcome failed;
    AdUtil::ShowRewardBasedVideo(AdPlacement::RoomItem, failed.Callback());
    sdk.FireReward(Unit, AdPlacement::RoomItem);
    sdk.FireDisplayFailed(Unit, AdPlacement::RoomItem);
    EXPECT_EQ(failed.calls, 1);
    EXPECT_FALSE(failed.shown);
    // The reward had arrived before the failure and is passed on as it stands. The caller is
    // protected by needing both flags, which is why granted stays at 0.
    EXPECT_TRUE(failed.rewarded);
    EXPECT_EQ(failed.granted, 0);
    EXPECT_EQ(Messages(), 1);
    EXPECT_EQ(late.calls, 1);
}

TEST_F(AdUtilTest, ASecondRequestReplacesThePendingCallbacks) {
    ScriptedMediationSdk& sdk = StartScripted();
    sdk.FireInitialized();
    sdk.FireLoaded(Unit);
    int firstCloses = 0, firstRewards = 0;
    std::vector<bool> secondCloses;
    // Goes to the service directly, since AdUtil merges the close and the reward into one callback
    // and these have to be counted separately.
    ads().ShowReward(
        "a", [&](bool) { ++firstCloses; }, [&] { ++firstRewards; });
    ads().ShowReward(
        "b", [&](bool s) { secondCloses.push_back(s); }, nullptr);
    sdk.FireReward(Unit, "b");
    sdk.FireHidden(Unit, "b");
    sdk.FireHidden(Unit, "b");  // the slot was cleared: no second call
    EXPECT_EQ(firstCloses, 0);
    // The second request passed no reward callback, and that replaces the first one's too: its
    // reward event must not fall through to the earlier caller.
    EXPECT_EQ(firstRewards, 0);
    EXPECT_EQ(secondCloses, std::vector<bool>{true});
    // Not ready: closed at once with false.
    sdk.readyUnits.clear();
    ads().ShowReward(
        "c", [&](bool s) { secondCloses.push_back(s); }, nullptr);
    EXPECT_EQ(secondCloses, (std::vector<bool>{true, false}));
}

// Two reward events of one video (or a repeated close) reach the caller once; the next video starts unrewarded.
TEST_F(AdUtilTest, TheRewardOfOneVideoIsDeliveredOnce) {
    ScriptedMediationSdk& sdk = StartScripted();
    sdk.FireInitialized();
    sdk.FireLoaded(Unit);
    int closes = 0, rewards = 0;
    ads().ShowReward(
        "p", [&](bool) { ++closes; }, [&] { ++rewards; });
    sdk.FireDisplayed(Unit, "p");
    sdk.FireReward(Unit, "p");
    sdk.FireReward(Unit, "p");
    sdk.FireHidden(Unit, "p");
    sdk.FireHidden(Unit, "p");
    EXPECT_EQ(rewards, 1);
    EXPECT_EQ(closes, 1);

    // Through the facade: a video loaded, asked for, displayed, `rewards` reward events, closed.
    auto play = [&](int rewards) {
        // Kept on the heap because the callback holds the Outcome's address, which stays the same
        // when the pointer is returned.
        auto out = std::make_unique<Outcome>();
        sdk.FireLoaded(Unit);
        AdUtil::ShowRewardBasedVideo(AdPlacement::ClearX4Claim, out->Callback());
        sdk.FireDisplayed(Unit, AdPlacement::ClearX4Claim);
        for (int i = 0; i < rewards; ++i) sdk.FireReward(Unit, AdPlacement::ClearX4Claim);
        sdk.FireHidden(Unit, AdPlacement::ClearX4Claim);
        return out;
    };
    const auto first = play(2);
    EXPECT_EQ(first->calls, 1);
    EXPECT_EQ(first->granted, 1);
    // A reward flag left over from the first video would show up here as a reward the second one
    // never earned.
    const auto second = play(0);
    EXPECT_EQ(second->calls, 1);
    EXPECT_TRUE(second->shown);
    EXPECT_FALSE(second->rewarded);
    EXPECT_EQ(first->calls, 1);
}

// While a video is on screen the SDK has none ready: a second request hears no video at once, and the first one
// keeps the input blocked and gets its reward.
TEST_F(AdUtilTest, ARequestWhileAVideoIsOnScreenIsRefusedAndTheFirstKeepsItsReward) {
    StartDesktop(AdsMode::Reward);
    Seconds(1.f);
    Outcome first, second;
    AdUtil::ShowRewardBasedVideo(AdPlacement::ReviveFree, first.Callback());
    // One frame is enough to bring the requested video on screen.
    engine.Step(1 / 60.f);
    ASSERT_TRUE(desktop->IsShowing());
    AdUtil::ShowRewardBasedVideo(AdPlacement::SkipFree, second.Callback());
    EXPECT_EQ(second.calls, 1);
    EXPECT_FALSE(second.shown);
    EXPECT_EQ(Messages(), 1);
    // The refusal must not turn the input back on, because the block belongs to the first video,
    // which is still running.
    EXPECT_FALSE(EventSystemManager::IsEnabled());
    Seconds(4.f);
    EXPECT_EQ(first.calls, 1);
    EXPECT_EQ(first.granted, 1);
    EXPECT_EQ(second.calls, 1);
    EXPECT_TRUE(EventSystemManager::IsEnabled());
}

// Stopped with a video pending, the service leaves the SDK and the consent module without a handler of its own:
// what they send afterwards reaches no caller, and nothing is ready any more.
TEST_F(AdUtilTest, AStoppedServiceDropsWhatIsPendingAndHearsNothingMore) {
    ScriptedMediationSdk& sdk = StartScripted();
    sdk.FireInitialized();
    sdk.FireLoaded(Unit);
    Outcome out;
    int runs = 0;
    AdUtil::ShowRewardBasedVideo(AdPlacement::RoomItem, out.Callback());
    ads().WhenInitialized([&] { ++runs; });
    sdk.FireLoadFailed(Unit);  // a retry is due in a second
    // Counted before the stop, while the retry is still outstanding. If it survived, the 1.5 s
    // below would add a load.
    const size_t loads = sdk.loads.size();
    ads().Stop();
    EXPECT_EQ(ads().sdk(), nullptr);
    EXPECT_EQ(ads().consent(), nullptr);
    EXPECT_TRUE(sdk.onInitialized.empty() && sdk.onRewardedAdLoaded.empty() && sdk.onRewardedAdLoadFailed.empty() &&
                sdk.onRewardedAdDisplayed.empty() && sdk.onRewardedAdDisplayFailed.empty() &&
                sdk.onRewardedAdHidden.empty() && sdk.onRewardedAdReceivedReward.empty() &&
                sdk.onRewardedAdClicked.empty());
    EXPECT_TRUE(consent.onDialogClosed.empty() && consent.onAdConsentUpdated.empty());
    // Taken after the stop, so that an event recorded from the SDK's later signals would change
    // the count.
    const size_t events = analytics.events.size();
    sdk.FireDisplayed(Unit, AdPlacement::RoomItem);
    sdk.FireReward(Unit, AdPlacement::RoomItem);
    sdk.FireHidden(Unit, AdPlacement::RoomItem);
    sdk.FireInitialized();
    sdk.FireLoaded(Unit);
    Seconds(1.5f);
    EXPECT_EQ(out.calls, 0);
    EXPECT_EQ(runs, 0);
    EXPECT_EQ(sdk.loads.size(), loads);
    EXPECT_EQ(analytics.events.size(), events);
    EXPECT_FALSE(AdUtil::IsRewardBasedVideoLoaded());
}

// The service does not own the SDK: either may go first, and neither is called once it has gone.
TEST_F(AdUtilTest, TheServiceAndItsSdkMayGoInEitherOrder) {
    {
        // Destroyed at the end of this block without a Stop, so the service has to notice by
        // itself that its SDK is gone.
        ScriptedMediationSdk gone;
        ads().Start(gone, &consent, ProviderSettings());
        gone.FireInitialized();
        gone.FireLoaded(Unit);
        EXPECT_TRUE(AdUtil::IsRewardBasedVideoLoaded());
    }
    EXPECT_EQ(ads().sdk(), nullptr);
    EXPECT_FALSE(AdUtil::IsRewardBasedVideoLoaded());
    consent.onDialogClosed.Invoke();  // would load
    Outcome none;
    AdUtil::ShowRewardBasedVideo(AdPlacement::ShopUnlock, none.Callback());
    EXPECT_EQ(none.calls, 1);
    EXPECT_FALSE(none.shown);
    // Also removes this service's consent subscriptions, so the check for an empty list below
    // speaks only for the second engine's service.
    ads().Stop();

    ScriptedMediationSdk outliving;
    int closes = 0, rewards = 0;
    {
        Engine other;  // its service goes with it
        other.Service<AdService>().Start(outliving, &consent, ProviderSettings());
        outliving.FireInitialized();
        outliving.FireLoaded(Unit);
        other.Service<AdService>().ShowReward(
            "p", [&](bool) { ++closes; }, [&] { ++rewards; });
        // The video is pending when the engine goes at the end of the block. Its service must take
        // its handlers off both the SDK and the consent module, which live on.
        ASSERT_EQ(outliving.shows.size(), 1u);
    }
    EXPECT_TRUE(outliving.onRewardedAdHidden.empty());
    EXPECT_TRUE(consent.onDialogClosed.empty());
    outliving.FireReward(Unit, "p");
    outliving.FireHidden(Unit, "p");
    EXPECT_EQ(closes, 0);
    EXPECT_EQ(rewards, 0);
}

TEST_F(AdUtilTest, AFailedLoadIsTriedAgainAfterOneSecondOfRealTime) {
    ScriptedMediationSdk& sdk = StartScripted();
    sdk.FireInitialized();
    ASSERT_EQ(sdk.loads.size(), 1u);
    engine.time().timeScale = 0;  // a paused game does not hold it back
    sdk.FireLoadFailed(Unit, 204);
    const AnalyticsEvent* fail = LastEvent("rewarded_video_load_fail");
    ASSERT_TRUE(fail);
    EXPECT_EQ(fail->params["reason"], 204);
    // Fallback texts stand in when the failure names no placement or network, so the parameters
    // are present all the same.
    EXPECT_EQ(fail->params["placement"], "no_placement");
    EXPECT_EQ(fail->params["network"], "no_network");
    EXPECT_FALSE(fail->params.contains("level"));
    // 54 frames are short of one second. The 12 that follow make 66, which is past it, so the
    // retry falls between the two checks.
    Seconds(0.9f);
    EXPECT_EQ(sdk.loads.size(), 1u);
    Seconds(0.2f);
    EXPECT_EQ(sdk.loads.size(), 2u);
    sdk.FireLoadFailed(Unit);
    Seconds(1.1f);
    EXPECT_EQ(sdk.loads.size(), 3u);  // no limit
    sdk.FireLoaded(Unit, "Net B");
    EXPECT_TRUE(AdUtil::IsRewardBasedVideoLoaded());
    EXPECT_EQ(LastEvent("rewarded_video_load")->params["network"], "Net B");
}

TEST_F(AdUtilTest, ARetryPendingWhenTheServiceStopsIsDropped) {
    ScriptedMediationSdk& sdk = StartScripted();
    sdk.FireInitialized();
    sdk.FireLoadFailed(Unit);
    ads().Stop();
    Seconds(1.5f);
    // The one load is from initialization; a surviving retry would make it two.
    EXPECT_EQ(sdk.loads.size(), 1u);
}

TEST_F(AdUtilTest, TheServiceReloadsAfterEveryCloseAndFailureAndIgnoresOtherUnits) {
    ScriptedMediationSdk& sdk = StartScripted();
    sdk.FireInitialized();
    sdk.FireHidden(Unit, "p");
    sdk.FireDisplayFailed(Unit, "p");
    // One load from initialization, one after the close and one after the display failure. No time
    // has passed, so these two reloads are immediate, unlike the retry after a failed load.
    EXPECT_EQ(sdk.loads.size(), 3u);
    const size_t events = analytics.events.size();
    // An empty name is treated as another unit too, not as a match for any.
    for (const char* other : {"", "another-unit"}) {
        sdk.FireLoaded(other);
        sdk.FireLoadFailed(other);
        sdk.FireDisplayed(other, "p");
        sdk.FireDisplayFailed(other, "p");
        sdk.FireHidden(other, "p");
    }
    // Longer than the one-second retry, so a retry wrongly scheduled for another unit's failed
    // load would be seen.
    Seconds(1.5f);
    EXPECT_EQ(sdk.loads.size(), 3u);
    EXPECT_EQ(analytics.events.size(), events);
}

TEST_F(AdUtilTest, StartUpConfiguresTheSdkAndKeepsOneUserId) {
    ScriptedMediationSdk& sdk = StartScripted(ProviderSettings(), AdService::SdkLogging::Verbose);
    EXPECT_EQ(sdk.sdkKey, "key-1");
    EXPECT_EQ(sdk.initializedWith, std::vector<std::string>{Unit});
    EXPECT_TRUE(sdk.verbose);
    ASSERT_EQ(sdk.userId.size(), 32u);
    EXPECT_FALSE(ads().Initialized());
    EXPECT_TRUE(sdk.loads.empty());  // not before the SDK is up
    // Copied because the next StartScripted destroys the SDK that holds it. For the same reason
    // the last check reads through scripted and not through sdk.
    const std::string id = sdk.userId;
    Preferences::Reload();  // a later launch reads the saved one
    StartScripted();
    EXPECT_EQ(scripted->userId, id);
}

TEST_F(AdUtilTest, AnSdkThatSaysItIsNotInitializedLoadsNothing) {
    ScriptedMediationSdk& sdk = StartScripted();
    sdk.onInitialized.Invoke(SdkConfiguration{});  // the event without the state
    // The service goes by the SDK's own state and not by the event alone, and it leaves the
    // consent module uninitialized as well.
    EXPECT_TRUE(sdk.loads.empty());
    EXPECT_EQ(consent.initializeCalls, 0);
}

TEST_F(AdUtilTest, WhenInitializedRunsOnTheEventOnly) {
    ScriptedMediationSdk& sdk = StartScripted();
    int runs = 0;
    ads().WhenInitialized([&] { ++runs; });
    EXPECT_EQ(runs, 0);
    sdk.FireInitialized();
    EXPECT_EQ(runs, 1);
    EXPECT_TRUE(ads().Initialized());
    // A callback handed over after the event is not run at once, so a late caller has to ask
    // Initialized() instead of waiting for it.
    ads().WhenInitialized([&] { ++runs; });
    EXPECT_EQ(runs, 1);
}

TEST_F(AdUtilTest, ConsentGateHoldsTheLoadOnlyWhileTheQuestionIsOpen) {
    struct Gate {
        // The load is held when four things meet: the answer is not completed, the module's status
        // is Applies, a dialog can be shown, and the SDK's state is Applies. The first row has all
        // four, and each row after it changes one.
        bool completed;
        ConsentStatus status;
        bool canShow;
        ConsentDialogState sdkState;
        bool loads;
    };
    const Gate cases[] = {
        {false, ConsentStatus::Applies, true, ConsentDialogState::Applies, false},
        {true, ConsentStatus::Applies, true, ConsentDialogState::Applies, true},
        {false, ConsentStatus::Unknown, true, ConsentDialogState::Applies, true},
        {false, ConsentStatus::Applies, false, ConsentDialogState::Applies, true},
        {false, ConsentStatus::Applies, true, ConsentDialogState::Unknown, true},
    };
    for (const Gate& g : cases) {
        SCOPED_TRACE(int(&g - cases));
        ScriptedMediationSdk& sdk = StartScripted();
        // Set directly rather than by firing the event. That keeps automatic loads out of the
        // count, and the event would also overwrite the consent status taken from the row.
        sdk.initialized = true;
        sdk.consentDialogState = g.sdkState;
        consent.completed = g.completed;
        consent.status = g.status;
        consent.canShowDialog = g.canShow;
        ads().LoadAds();
        EXPECT_EQ(sdk.loads.size(), g.loads ? 1u : 0u);
        // Closing the dialog loads.
        consent.completed = true;
        consent.onDialogClosed.Invoke();
        // Closing the dialog adds one load in each row: from 0 to 1 where it was held, from 1 to 2
        // where it was not.
        EXPECT_EQ(sdk.loads.size(), g.loads ? 2u : 1u);
    }
}

// The desktop module as a fresh install has it: nothing answered, the question not yet asked when the SDK comes up.
// Where consent does not apply no dialog opens, and the video must load all the same.
TEST_F(AdUtilTest, AFreshInstallLoadsAVideoUnlessTheDialogIsUpAsking) {
    struct Presenter : ConsentDialogPresenter {
        int opened = 0;
        // Counts the opening and never calls the function it is given, so the question stays open
        // for the whole row.
        void Open(const ConsentChoice&, std::function<void(std::optional<ConsentChoice>)>) override { ++opened; }
    };
    const std::pair<ConsentDialogState, bool> cases[] = {
        {ConsentDialogState::DoesNotApply, true},
        {ConsentDialogState::Unknown, true},
        {ConsentDialogState::Applies, false},  // the dialog's close loads it
    };
    for (auto [state, loads] : cases) {
        SCOPED_TRACE(int(state));
        DesktopConsentModule fresh(dir.path());
        Presenter presenter;
        fresh.SetPresenter(&presenter);
        nextConsent = &fresh;
        ScriptedMediationSdk& sdk = StartScripted();
        sdk.consentDialogState = state;
        sdk.FireInitialized();
        EXPECT_EQ(!sdk.loads.empty(), loads);
        EXPECT_EQ(presenter.opened, state == ConsentDialogState::Applies ? 1 : 0);
        // The module is local to this row, so the service has to let go of it before it is
        // destroyed, and the next start must not take it.
        ads().Stop();
        nextConsent = &consent;
    }
}

TEST_F(AdUtilTest, ConsentModuleTakesTheSdksStateAndTheSdkFollowsTheAnswers) {
    const std::pair<ConsentDialogState, ConsentStatus> cases[] = {
        {ConsentDialogState::Applies, ConsentStatus::Applies},
        {ConsentDialogState::DoesNotApply, ConsentStatus::DoesNotApply},
        {ConsentDialogState::Unknown, ConsentStatus::Unknown},
    };
    for (auto [state, status] : cases) {
        ScriptedMediationSdk& sdk = StartScripted();
        sdk.consentDialogState = state;
        // Set to false before the event, so that the false handed on in the Unknown row can be
        // told apart from the true sent by the later update.
        consent.adConsent = false;
        sdk.FireInitialized();
        EXPECT_EQ(consent.status, status);
        // Only an unknown state sets the SDK's consent at once.
        EXPECT_EQ(sdk.consentSet,
                  state == ConsentDialogState::Unknown ? std::vector<bool>{false} : std::vector<bool>{});
        consent.adConsent = true;
        consent.onAdConsentUpdated.Invoke();
        // A changed answer reaches the SDK in all three states, including the two where nothing
        // was set at start.
        EXPECT_EQ(sdk.consentSet.back(), true);
        ads().Stop();  // its subscriptions go with it
        const size_t sets = sdk.consentSet.size();
        consent.onAdConsentUpdated.Invoke();
        EXPECT_EQ(sdk.consentSet.size(), sets);
    }
}

TEST_F(AdUtilTest, PrivacyLinksOfTheAvailableNetworksInTheTablesOrder) {
    ScriptedMediationSdk& sdk = StartScripted();
    // The SDK lists them in the opposite order and in other letter case. Names are matched without
    // regard to case, the result keeps the table's order, a network missing from the table is
    // skipped, and a table entry whose network is not available gives no link.
    sdk.networks = {{"PIXEL HARBOR"}, {"Not In Table"}, {"blue finch media"}};
    EXPECT_EQ(ads().PrivacyLinks(),
              (std::vector<std::string>{"https://bluefinch.example/privacy", "https://pixelharbor.example/privacy"}));
    sdk.networks.clear();
    EXPECT_TRUE(ads().PrivacyLinks().empty());
}

TEST_F(AdUtilTest, ServiceSettingsDefaultToAFreshRecord) {
    // Built directly and never started, so RewardReady has no SDK to ask and must still answer
    // false.
    AdService fresh(engine);
    EXPECT_EQ(fresh.settings().sdkKey, "");
    EXPECT_FALSE(fresh.settings().rewardedAdsDisabled);
    EXPECT_FALSE(fresh.RewardReady());
}

// The executable's start-up: the engine's service over the desktop SDK and the consent module, with the settings
// file's ad unit; stopped when the start-up goes.
TEST_F(AdUtilTest, TheStartUpStartsTheEnginesServiceAndStopsItWhenItGoes) {
    {
        AdStartup startup(engine, AdsMode::Ready, 3);
        // The start-up uses the engine's own service instead of creating one, so callers that go
        // through AdUtil see the SDK it started.
        EXPECT_EQ(&startup.service(), &ads());
        EXPECT_EQ(ads().sdk(), &startup.sdk());
        EXPECT_EQ(ads().consent(), &startup.consent());
        EXPECT_EQ(ads().settings().rewardedAdUnitIdAndroid, AdSettingsAsset::Load().provider.rewardedAdUnitIdAndroid);
        Seconds(4.f);  // initialized, loaded
        EXPECT_TRUE(AdUtil::IsRewardBasedVideoLoaded());
    }
    // Leaving the block destroys the start-up together with its SDK and consent module, so the
    // service, which lives on in the engine, must have been detached.
    EXPECT_EQ(ads().sdk(), nullptr);
    EXPECT_FALSE(AdUtil::IsRewardBasedVideoLoaded());
}

TEST_F(AdUtilTest, EveryRewardedAdClickIsCounted) {
    ScriptedMediationSdk& sdk = StartScripted();
    for (int i = 0; i < 5; ++i) sdk.FireClicked(Unit, AdPlacement::ReviveFree);
    EXPECT_EQ(SaveData::ClickRewardVideoCount(), 5);
    // Five clicks send this event once, not once per click. The clicks count although no video was
    // loaded or requested.
    EXPECT_EQ(analytics.Count(AnalyticsUtil::ClickReward5), 1);
}

}  // namespace
