// The game flow end to end over a scripted stage: the real UI hub and its screens, the desktop ad SDK in each of
// its outcomes, save data in a scratch directory. Touches go through the engine's pointer input.
#include <gtest/gtest.h>

#include <climits>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <tuple>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Paths.h"
#include "game/audio/GameSound.h"
#include "engine/core/Scene.h"
#include "engine/core/Engine.h"
#include "engine/resources/Preferences.h"
#include "engine/ui/PointerEvents.h"
#include "game/app/QSASceneManager.h"
#include "game/app/RuntimeData.h"
#include "game/common/EventSystemManager.h"
#include "game/core/IStageController.h"
#include "game/data/GameSettings.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveRecords.h"
#include "game/services/ABTestUtil.h"
#include "game/services/AdUtil.h"
#include "game/services/AnalyticsUtil.h"
#include "game/services/AdService.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "game/ui/ClearBonusCoinEffect.h"
#include "game/ui/ClearUI.h"
#include "game/ui/CoinUI.h"
#include "game/ui/ConfettiEffect.h"
#include "game/ui/ContinueUI.h"
#include "game/ui/GameStartUI.h"
#include "game/ui/PraiseMessageManager.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/SettingUI.h"
#include "game/ui/UiController.h"
#include "game/ui/dialogs/NewSkinDialog.h"
#include "game/ui/dialogs/NewWeaponDialog.h"
#include "game/ui/dialogs/NewWeaponDialogItem.h"
#include "game/ui/dialogs/SkinGauge.h"
#include "platform/ads/ConsentModule.h"
#include "platform/ads/DesktopMediationSdk.h"
#include "platform/analytics/RecordingAnalytics.h"
#include "platform/native/ScriptedNativePlugin.h"
#include "tests/support/AllocationCounter.h"
#include "tests/platform/ads/FastAdSettings.h"
#include "tests/support/HeardSounds.h"
#include "tests/support/ScratchSaveDir.h"

using namespace qs;

namespace {

// One simulated frame. Seconds() turns a time into frames with a factor of 60, and the bare frame
// counts in the loops below (300 is 5 s, 900 is 15 s) rest on the same rate, so a different step
// here would change all those waits.
constexpr float Dt = 1.f / 60.f;

// The stage as the game controller sees it: every event is fired by the test.
class ScriptedStage : public IStageController {
public:
    struct Loaded {
        // An address inside the tables Flow owns. The tests compare it with GetLevel() to tell
        // which level was loaded, so the tables must keep their place while a scene runs on them.
        const LevelData* level;
        int stage;
        BonusLevelType bonus;
    };
    // The history of Load calls since this scene was opened: back() is the stage now on, and an
    // unchanged size shows that an action loaded nothing.
    std::vector<Loaded> loads;
    int starts = 0, shots = 0, shields = 0, moves = 0;
    bool hardStart = false;
    bool alive = true;
    // The tests push into these with OnNext; the controller sees just the observable side through
    // the getters below. They belong to the stage object, so opening a new scene also starts with
    // fresh subjects.
    Subject<Unit> hitCoin, breakShield, avoidAll, stageClear, gameOver;
    Subject<bool> avoid;

    void Load(const LevelData& l, const StageData& s, BonusLevelType b) override {
        loads.push_back({&l, l.GetStageNumber(&s), b});
        // A load brings the player back to life after Die() has cleared the flag. Without it a
        // revived or replayed stage would still count as dead, and its escapes would bring no
        // praise and no coins.
        alive = true;
    }
    void GameStart(bool hard) override {
        ++starts;
        // Holds the flag of the latest start, overwritten by the next one; the hard bonus
        // placement reads it right after Begin().
        hardStart = hard;
    }
    void Shoot() override { ++shots; }
    void AddShield() override { ++shields; }
    Task<> GoNextStage() override {
        ++moves;
        // The move takes its full game time, cut to whole milliseconds, so the next stage comes up
        // only after it. ClearStage() waits for the same duration plus 0.1 s.
        co_await Delay(int(GameSettings::StageChangeDuration() * 1000));
    }
    bool isPlayerAlive() const override { return alive; }
    Observable<Unit> OnPlayerHitCoinAsObservable() override { return hitCoin.AsObservable(); }
    Observable<Unit> OnPlayerBreakShieldAsObservable() override { return breakShield.AsObservable(); }
    Observable<bool> OnPlayerAvoidAsObservable() override { return avoid.AsObservable(); }
    Observable<Unit> OnPlayerAvoidAllAsObservable() override { return avoidAll.AsObservable(); }
    Observable<Unit> OnStageClearAsObservable() override { return stageClear.AsObservable(); }
    Observable<Unit> OnGameOverAsObservable() override { return gameOver.AsObservable(); }

    // Gives 0 when nothing was loaded; real stages count from 1, so the two cannot be confused.
    int lastStage() const { return loads.empty() ? 0 : loads.back().stage; }
};

// Builds a level of equal stages with one default enemy in each. The scripted stage never spawns
// them: what the flow uses of the level here is its stage count and its bonus.
LevelData MakeLevel(int stages, int clearBonus) {
    LevelData l;
    l.ClearBonus = clearBonus;
    l.stages.resize(size_t(stages));
    for (auto& s : l.stages) s.Enemies.resize(1);
    return l;
}

// A game scene over the scripted stage: the hub, the controller, the ad SDK in one mode.
class Flow {
public:
    // Statics and A/B values left by an earlier test are reset first, because they outlive a Flow.
    // For the same reason a test must set its overrides after this constructor. The ad service is
    // started and given half a second before the scene opens, so that in the reward mode a video
    // is ready by the time a test touches a button.
    explicit Flow(AdsMode mode = AdsMode::Reward, int levels = 20, int stagesPerLevel = 3) {
        Preferences::Reload();
        ABTestUtil::ResetToDefaults();
        GameController::ResetStatic();
        AnalyticsUtil::SetService(&analytics);
        native.reviewAnswer = false;
        engine.input().SetScreenSize(int(ReferenceWidth), int(ReferenceHeight));
        NoRewardVideoMessageUtil::Register();
        NoRewardVideoMessageUtil::CreateHost();
        sdk = std::make_unique<DesktopMediationSdk>(engine, test::FastAdSettings(), mode, 7);
        engine.Service<AdService>().Start(*sdk, &consent, {"key", false, "rv-unit"});
        LevelMaster table;
        // The table bonuses run 100, 101, 102 and so on, while the tests expect 300 for an
        // ordinary clear. A payment taken from the table instead of the A/B value would therefore
        // show up in the coin checks.
        for (int i = 0; i < levels; ++i) table.levels.push_back(MakeLevel(stagesPerLevel, 100 + i));
        pack.masters.push_back(std::move(table));
        // The two bonus tables pay 500 and 700, different from each other and from the 300 of an
        // ordinary level, so the coins paid tell which one was played.
        bonus.BonusLevel = MakeLevel(2, 500);
        hard.BonusLevel = MakeLevel(2, 700);
        Seconds(0.5f);  // the SDK comes up and loads a video
        OpenScene();
    }
    ~Flow() {
        // Pop-ups still waiting on their animation are left to end: the task scheduler's teardown with such a
        // wait pending is not safe yet.
        Seconds(1.5f);
        // The scene goes first, with a frame to finish in, while the ad service and the SDK are
        // still there. Then the service stops before the SDK it was started on is freed, and the
        // analytics pointer is cleared because it points to a member of this object.
        if (GameObject* o = sceneRoot.get()) Destroy(o);
        engine.Step(Dt);
        engine.Service<AdService>().Stop();
        sdk.reset();
        AnalyticsUtil::SetService(nullptr);
        GameController::ResetStatic();
        ABTestUtil::ResetToDefaults();
    }

    // A new game scene: the hub and the controller made afresh over a new scripted stage (the statics stay).
    void OpenScene() {
        // The old scene is destroyed and a frame is run before its stage is replaced below: the
        // old controller holds a plain pointer to that stage and must be gone before the stage is
        // freed.
        if (GameObject* o = sceneRoot.get()) Destroy(o);
        if (UiController* old = ui) Destroy(&old->gameObject());
        engine.Step(Dt);
        stage = std::make_unique<ScriptedStage>();
        ui = CreateGameUi();
        GameObject* root = GameObject::Create("GameController");
        game = root->AddComponent<GameController>();
        // The references are filled in between AddComponent and the frame at the end. The first
        // stage is loaded in that frame, so a reference set after it would come too late.
        game->levelMasterPack = &pack;
        game->bonusLevelMaster = &bonus;
        game->hardBonusMaster = &hard;
        game->stageCtrl = stage.get();
        game->uiCtrl = RefOf(ui);
        sceneRoot = RefOf(root);
        engine.Step(Dt);
    }

    // The count is rounded to the nearest frame: 0.22 s is 13.2, so 13 frames, and 0.25 s is 15.
    // Both are longer than the 12 frames of a 0.2 s escape window.
    void Seconds(float s) {
        for (int i = 0; i < int(s * 60 + 0.5f); ++i) engine.Step(Dt);
    }
    // Runs until the video (if any) has closed.
    void UntilNoVideo() {
        // Gives up after 20 s of game time, so a video that waits for its viewer cannot hang the
        // test. When no video came up the loop ends at once; the frame after it runs in both cases
        // before the test looks at the outcome.
        for (int i = 0; i < 1200 && sdk->IsShowing(); ++i) engine.Step(Dt);
        engine.Step(Dt);
    }
    // A touch down and up on the control's centre; false when it is not on screen.
    bool Click(const GameObject* control) {
        // Nothing is queued for a hidden control. A true result says that the touch was sent, not
        // that the control acted on it, so the tests check the effect separately.
        if (!ScreenParts::Visible(control)) return false;
        const Vec2 at = ScreenParts::ScreenCenter(*control->GetComponent<RectTransform>());
        // The press and the release go in separate frames, as a real touch does. The position is
        // taken before the press, since the press alone may already change the screen, as it does
        // on the start area.
        engine.input().Queue({PointerEvent::Type::Down, at});
        engine.Step(Dt);
        engine.input().Queue({PointerEvent::Type::Up, at});
        engine.Step(Dt);
        return true;
    }
    template <class C>
    bool Click(const Ref<C>& c) {
        // An empty reference counts as a control that is not on screen and gives false.
        return c && Click(&c->gameObject());
    }
    std::string Screen() const { return std::string(ui->ScreenName()); }
    GameStartUI& start() { return *ui->gameStartUI; }
    ClearUI& clear() { return *ui->clearUI; }
    ContinueUI& cont() { return *ui->continueUI; }

    // Play of the stage: the swipe on the start screen, or nothing when the stage started by itself after the
    // move (the A/B auto start).
    bool Begin() {
        // Both ways leave the game in play. After stage 1 the auto start has usually begun the
        // stage already, and a swipe would find no start screen; any other screen, such as an open
        // dialog, gives false.
        if (Screen() == "start") return Click(start().swipeToStart);
        return Screen() == "play";
    }
    // The start, then the stage's clear; the flow moves on to the next stage or the clear screen.
    void PlayStage() {
        // A failed ASSERT leaves just this helper and not the test that called it. Callers that
        // cannot go on after such a failure ask HasFatalFailure() themselves.
        ASSERT_TRUE(Begin()) << Screen();
        ClearStage();
    }
    void ClearStage() {
        // The 1.1 s outlast the controller's pause after a clear, so that an offer or the clear
        // screen is up when the loop below looks at the screen name.
        stage->stageClear.OnNext(Unit{});
        Seconds(1.1f);
        // Offers between stages are declined once their lose-it control shows.
        for (int i = 0; i < 3; ++i) {
            // The lose-it control is hidden for the first 2 s, and a click before that would
            // return false and leave the dialog open. The loop makes three passes because another
            // offer may follow a declined one; a pass without an offer takes no time.
            if (Screen() == "weapon_dialog") {
                Seconds(2.1f);
                Click(ui->newWeaponDialog->loseItButton);
            } else if (Screen() == "enemy_skin_dialog") {
                Seconds(2.1f);
                Click(ui->newEnemySkinDialog->loseItButton);
            }
        }
        Seconds(GameSettings::StageChangeDuration() + 0.1f);
    }
    // Every stage of the current level; ends on the clear screen with its sequence run.
    void PlayLevel() {
        // A bonus level ends with its first clear although its table has two stages. The count is
        // read before the loop, while the level is still the current one.
        const int stages = GameController::isBonusLevel() ? 1 : game->GetCurrentLevelData()->StageNum();
        for (int s = 0; s < stages; ++s) PlayStage();
        SettleClear();
    }
    void SettleClear() {
        // Stops after 15 s whether or not the sequence has settled. It reports nothing itself; the
        // caller's next check on the screen or its buttons does.
        for (int i = 0; i < 900 && !clear().settled(); ++i) engine.Step(Dt);
    }
    // Clears the level, declines the player-skin offer if one came and the claim: the next level's start screen.
    void ClearLevelAndGoOn() {
        // The skin offer lies over the clear screen, so it has to go before the no-thanks button
        // can take a touch. On return a bonus level may be on offer instead of the next ordinary
        // one.
        PlayLevel();
        if (Screen() == "skin_dialog") Click(clear().newSkinDialog->loseItButton);
        ASSERT_TRUE(Click(clear().noThanksButton)) << Screen();
    }
    void Die() {
        // The flag drops before the event, so a handler that asks isPlayerAlive() during the event
        // already gets the dead player.
        stage->alive = false;
        stage->gameOver.OnNext(Unit{});
        Seconds(1.0f + 1.5f + 0.1f);  // the wait and the game-over banner
    }
    // The praise pop-ups on screen, and how many of them show the close-escape picture.
    std::pair<int, int> Praise() const {
        int all = 0, phew = 0;
        // The pop-ups are siblings of the template image. The template itself is skipped because
        // it is the pattern and not a message, and so are inactive siblings, which are not on
        // screen.
        PraiseMessageManager& p = *ui->praiseMgr;
        for (Transform* t : p.templateImage->transform().parent()->children()) {
            if (t == &p.templateImage->transform() || !t->gameObject().activeSelf()) continue;
            ++all;
            if (auto* image = t->gameObject().GetComponent<Image>(); image && image->sprite == p.phewSprite) ++phew;
        }
        return {all, phew};
    }

    // Members are made in this order and destroyed in reverse. The scratch directory comes first,
    // so it is in place before the engine starts and remains until the engine has gone;
    // nativeScope follows the plugin it refers to.
    test::ScratchSaveDir dir;
    Engine engine;
    RecordingAnalytics analytics;
    ScriptedNativePlugin native;
    ScopedNativePlugin nativeScope{native};
    FixedConsentModule consent;
    std::unique_ptr<DesktopMediationSdk> sdk;
    // The controller gets plain pointers to these tables and the scripted stage records addresses
    // inside them, so they live in Flow and outlast each scene opened on them.
    LevelMasterPack pack;
    BonusLevelMaster bonus, hard;
    std::unique_ptr<ScriptedStage> stage;
    UiController* ui = nullptr;
    GameController* game = nullptr;
    Ref<GameObject> sceneRoot;
};

}  // namespace

TEST(GameFlow, FreshInstallLoadsLevelOneStageOneWithTheStartScreen) {
    Flow f;
    EXPECT_EQ(f.Screen(), "start");
    ASSERT_EQ(f.stage->loads.size(), 1u);
    // Compares addresses: it must be the table's own level 1 and not a copy that looks the same.
    EXPECT_EQ(f.stage->loads[0].level, f.pack.masters[0].GetLevel(1));
    EXPECT_EQ(f.stage->lastStage(), 1);
    EXPECT_TRUE(ScreenParts::Visible(&f.start().roomCustomButton->gameObject()));
    EXPECT_EQ(f.start().swipeToStartLabel->text, GameStartUI::SwipeToStartText);
    // The press itself starts the stage.
    const Vec2 at = ScreenParts::ScreenCenter(f.start().swipeToStart->rectTransform());
    // Only the press is queued, with no release, so the start counted below can come from nothing
    // but the press.
    f.engine.input().Queue({PointerEvent::Type::Down, at});
    f.engine.Step(Dt);
    EXPECT_EQ(f.stage->starts, 1);
    EXPECT_EQ(f.Screen(), "play");
    EXPECT_EQ(f.analytics.Count("level_start"), 1);
}

// One window of escapes and what it must give. The "phew" value sets what a close escape is worth:
// at 3 it brings the medium haptic, the close-escape picture and 10 coins, at 2 the same without
// coins, at 1 it is treated like a plain escape, and at 0 there is praise but no haptic. Three
// close escapes in one window still pay 10, not 30.
struct PhewCase {
    int phew;
    std::vector<bool> window;  // escapes within one 0.2 s window
    bool alive;
    int light, medium, coins, praise, phewPraise;
};

TEST(GameFlow, EscapesWithinOneWindowGiveOneHapticOnePraiseAndAtMostTenCoins) {
    const PhewCase cases[] = {
        {3, {false, true, false}, true, 0, 1, 10, 1, 1},
        {3, {true, true, true}, true, 0, 1, 10, 1, 1},
        {3, {false, false}, true, 1, 0, 0, 1, 0},
        {2, {true, false}, true, 0, 1, 0, 1, 1},
        {1, {true}, true, 1, 0, 0, 1, 0},
        {0, {false, true, false}, true, 0, 0, 0, 1, 0},
        {3, {true}, false, 0, 0, 0, 0, 0},  // the player died within the window
    };
    for (const PhewCase& c : cases) {
        SCOPED_TRACE("Phew " + std::to_string(c.phew) + ", " + std::to_string(c.window.size()) + " escapes");
        Flow f;
        ABTestUtil::SetOverrideVariables("phew", RemoteValue(c.phew));
        ASSERT_TRUE(f.Begin());
        f.Seconds(0.25f);  // a fresh window
        // Drops the haptics the start itself may have given, so the counts below belong to this
        // window alone.
        f.native.haptics.clear();
        for (bool close : c.window) f.stage->avoid.OnNext(close);
        // Set after the escapes but before their window ends. The dead case expects nothing at
        // all, so the player's life must be asked when the window closes and not when an escape
        // comes in.
        f.stage->alive = c.alive;
        f.Seconds(0.22f);
        int light = 0, medium = 0;
        for (auto h : f.native.haptics) {
            light += h == NativeUtils::FeedbackType::ImpactLight;
            medium += h == NativeUtils::FeedbackType::ImpactMedium;
        }
        EXPECT_EQ(light, c.light);
        EXPECT_EQ(medium, c.medium);
        EXPECT_EQ(f.game->stagePhewBonus(), c.coins);
        EXPECT_EQ(f.Praise(), std::make_pair(c.praise, c.phewPraise));
    }
}

TEST(GameFlow, EscapeCoinsAddUpOverTheStagesAndARevivedStageStartsItsCountAgain) {
    Flow f;
    ABTestUtil::SetOverrideVariables("phew", RemoteValue(3));
    // Turns on the coin button of the continue screen, which this test uses to revive.
    ABTestUtil::SetOverrideVariables("coin_revive2", RemoteValue(1));
    SaveData::SetCoin(1000);
    // The 0.25 s after an escape is longer than the 0.2 s window, so n escapes fall into n windows
    // and are worth 10 coins each instead of sharing one payment.
    auto closeWindows = [&](int n) {
        for (int i = 0; i < n; ++i) {
            f.stage->avoid.OnNext(true);
            f.Seconds(0.25f);
        }
    };
    ASSERT_TRUE(f.Begin());
    closeWindows(2);
    f.ClearStage();  // stage 1: 20
    ASSERT_EQ(f.game->curStage(), 2);
    EXPECT_EQ(f.game->totalPhewBonus(), 20);
    ASSERT_TRUE(f.Begin());
    closeWindows(1);
    f.Die();
    ASSERT_EQ(f.Screen(), "continue");
    ASSERT_TRUE(f.Click(f.cont().coinButton));  // revive for coins: stage 2 again, its 10 gone
    EXPECT_EQ(f.game->curStage(), 2);
    // A stage's coins join the total only when it is cleared. The 10 of the failed attempt are
    // dropped, while the 20 of stage 1 stay.
    EXPECT_EQ(f.game->stagePhewBonus(), 0);
    EXPECT_EQ(f.game->totalPhewBonus(), 20);
    ASSERT_TRUE(f.Begin());
    closeWindows(1);
    f.ClearStage();  // stage 2: 10
    f.PlayStage();   // stage 3: 0
    f.SettleClear();
    EXPECT_EQ(f.clear().phewBonusLabel->text, "+30");
    EXPECT_EQ(f.clear().clearBonusLabel->text, "+300");  // the A/B clear bonus
    // 1000 at the start, less the revive price, plus the 300 clear bonus and 30 for escapes: 20
    // from stage 1, 10 from the second try at stage 2 and none from stage 3.
    EXPECT_EQ(SaveData::Coin(), 1000 - GameSettings::RevivePrice() + 330);
}

TEST(GameFlow, TheClaimPaysThreeTimesMoreWithInputBlockedDuringItsCoinFlight) {
    Flow f(AdsMode::Reward);
    ABTestUtil::SetOverrideVariables("phew", RemoteValue(3));
    ASSERT_TRUE(f.Begin());
    for (int i = 0; i < 2; ++i) {
        f.stage->avoid.OnNext(true);
        f.Seconds(0.25f);
    }
    f.ClearStage();
    f.PlayStage();
    f.PlayStage();
    f.SettleClear();
    EXPECT_EQ(SaveData::Coin(), 320);  // 300 + 20 by the plain flight
    ASSERT_TRUE(f.Click(f.clear().claimButton));
    f.UntilNoVideo();
    EXPECT_FALSE(EventSystemManager::IsEnabled());  // the claim's coins are flying
    for (int i = 0; i < 300 && f.Screen() == "clear"; ++i) f.engine.Step(Dt);
    // The claim adds three times the 320 already paid, which is 960, so the player ends with four
    // times the reward: 1280.
    EXPECT_EQ(SaveData::Coin(), 320 + 960);
    EXPECT_TRUE(EventSystemManager::IsEnabled());
    EXPECT_EQ(f.Screen(), "start");
    EXPECT_EQ(SaveData::Level(), 2);
}

// The clear screen's two ways on: no thanks pays nothing more; a claim whose scene goes while its coins fly keeps
// the payment and leaves the next scene's input working.
TEST(GameFlow, NoThanksPaysNothingMoreAndAClaimCutShortByASceneChangeKeepsPaymentAndInput) {
    for (const bool claim : {false, true}) {
        SCOPED_TRACE(claim ? "claim, scene closed in mid-flight" : "no thanks");
        Flow f(AdsMode::Reward);
        f.PlayLevel();
        ASSERT_EQ(SaveData::Coin(), 300);
        if (claim) {
            ASSERT_TRUE(f.Click(f.clear().claimButton));
            f.UntilNoVideo();
            f.Seconds(0.2f);
            ASSERT_FALSE(EventSystemManager::IsEnabled());
            // The scene is replaced while the coins are in the air and input is blocked. The full
            // 1200 (300 and 900 more) must be there already, so the payment cannot depend on the
            // flight landing.
            f.OpenScene();
            EXPECT_EQ(SaveData::Coin(), 1200);
        } else {
            ASSERT_TRUE(f.Click(f.clear().noThanksButton));
            f.Seconds(1.f);
            EXPECT_EQ(SaveData::Coin(), 300);
        }
        EXPECT_TRUE(EventSystemManager::IsEnabled());
        EXPECT_EQ(f.Screen(), "start");
        EXPECT_EQ(SaveData::Level(), 2);
        // A real touch is tried as well as the flag, because a block left behind by the destroyed
        // scene would show here as a start area that does not react.
        EXPECT_TRUE(f.Click(f.start().swipeToStart)) << "the start area takes the touch";
        EXPECT_EQ(f.Screen(), "play");
    }
}

TEST(GameFlow, AfterTheTablesLastLevelTheNextIsLevelTwelve) {
    // A table of exactly 12 levels is the edge case: its last level is also the one the loop
    // returns to, so clearing level 12 leads to level 12 again. In the table of 20 the step is
    // from 20 back to 12.
    for (int levels : {12, 20}) {
        SCOPED_TRACE(levels);
        Flow f(AdsMode::Reward, levels, 1);
        SaveData::SetLevel(levels - 1);
        f.OpenScene();
        f.ClearLevelAndGoOn();
        EXPECT_EQ(SaveData::Level(), levels);
        GameController::ResetStatic();  // whatever bonus level was offered is not played here
        f.OpenScene();
        f.ClearLevelAndGoOn();
        EXPECT_EQ(SaveData::Level(), GameController::LoopStartLevel);
        // Drops the copy in memory, so the next read comes from the files and shows that the new
        // level was really written.
        DataSerializer::ResetInstance();  // what reached the files
        EXPECT_EQ(SaveData::Level(), GameController::LoopStartLevel);
    }
}

// A saved level the chosen table does not have (tampered, or from a longer table before the A/B value changed)
// is played as the loop rule says, and said once in the log: never an empty arena.
TEST(GameFlow, ASavedLevelOutsideTheTableIsBroughtIntoItOnce) {
    constexpr int ShortTable = 22, LongTable = 32;
    for (int table : {0, 1}) {
        const int last = table == 0 ? ShortTable : LongTable;
        // Two values below the first level and two above the last. Those below 1 go to level 1,
        // the others to the loop's start: with the short table 23 is out of range, with the long
        // one 33. INT_MAX is the extreme a stored number can reach.
        for (int saved : {-1, 0, last + 1, INT_MAX}) {
            SCOPED_TRACE("table " + std::to_string(table) + ", saved level " + std::to_string(saved));
            Flow f(AdsMode::Reward, ShortTable, 2);
            LevelMaster longer;
            for (int i = 0; i < LongTable; ++i) longer.levels.push_back(MakeLevel(2, 100 + i));
            f.pack.masters.push_back(std::move(longer));
            ABTestUtil::SetOverrideVariables("levels", RemoteValue(table));
            // The table choice and the saved level are set after Flow has opened its first scene,
            // so they take effect with the OpenScene() below. The log capture starts in between
            // and covers just the scenes opened with them.
            SaveData::SetLevel(saved);
            LogCapture log;
            f.OpenScene();
            const int expected = saved < 1 ? 1 : GameController::LoopStartLevel;
            ASSERT_FALSE(f.stage->loads.empty()) << "nothing loaded";
            EXPECT_EQ(f.stage->loads.back().level, f.pack.masters[size_t(table)].GetLevel(expected));
            EXPECT_EQ(SaveData::Level(), expected);
            EXPECT_FALSE(log.Contains("not found"));
            f.OpenScene();  // and again: it is in the table now, nothing more is said
            // The first opening also writes the corrected level to the save data, so the second
            // one finds a level inside the table and has nothing to say. The count over both
            // openings is therefore 1.
            int said = 0;
            for (const auto& e : log.entries())
                said += e.message.find("is not in the level table") != std::string::npos;
            EXPECT_EQ(said, 1);
            EXPECT_EQ(f.stage->loads.back().level, f.pack.masters[size_t(table)].GetLevel(expected));
        }
    }
}

TEST(GameFlow, BonusLevelsFollowLevelsThreeAndFourAndNeverAnotherBonusLevel) {
    Flow f(AdsMode::Reward, 20, 1);
    // Indexed by the level just cleared, less one: levels 3 and 6 bring the normal bonus, 4 and 7
    // the hard one, and 1, 2 and 5 none.
    const BonusLevelType expected[] = {BonusLevelType::None, BonusLevelType::None, BonusLevelType::Normal,
                                       BonusLevelType::Hard, BonusLevelType::None, BonusLevelType::Normal,
                                       BonusLevelType::Hard};
    for (int level = 1; level <= 7; ++level) {
        SCOPED_TRACE(level);
        ASSERT_EQ(SaveData::Level(), level);
        f.ClearLevelAndGoOn();
        EXPECT_EQ(GameController::bonusType, expected[level - 1]);
        if (GameController::isBonusLevel()) {
            // The offer: the video button and the title, the no-thanks only after 2 s.
            EXPECT_TRUE(ScreenParts::Visible(&f.start().tapToPlay->gameObject()));
            EXPECT_FALSE(ScreenParts::Visible(&f.start().swipeToStart->gameObject()));
            EXPECT_FALSE(ScreenParts::Visible(&f.start().noThanks->gameObject()));
            EXPECT_EQ(f.stage->loads.back().bonus, GameController::bonusType);
            f.Seconds(2.1f);
            ASSERT_TRUE(f.Click(f.start().noThanks));
            // Declining clears the offer and loads the level that was due in the same scene. The
            // next turn of the loop then starts from an ordinary level, as its first check
            // requires.
            EXPECT_EQ(GameController::bonusType, BonusLevelType::None);
            EXPECT_EQ(f.stage->loads.back().level, f.pack.masters[0].GetLevel(level + 1));
        }
    }
}

TEST(GameFlow, ABonusLevelPaysItsOwnBonusKeepsTheLevelAndIsReportedOnlyWhenItFails) {
    Flow f(AdsMode::Reward, 20, 1);
    SaveData::SetLevel(3);
    // The scene Flow opened has already loaded level 1; the saved level 3 counts only from a new
    // scene.
    f.OpenScene();
    f.ClearLevelAndGoOn();
    ASSERT_EQ(GameController::bonusType, BonusLevelType::Normal);
    ASSERT_TRUE(f.Click(f.start().tapToPlay));
    f.UntilNoVideo();
    EXPECT_TRUE(GameController::isBonusLevelRewarded);
    EXPECT_EQ(f.start().swipeToStartLabel->text, GameStartUI::CatchAllCoinsText);
    // Read after the video and before play, so that the difference below is what the bonus level
    // paid. It must be the table's 500 and not the ordinary 300, and the saved level must stay at
    // 4, which clearing level 3 gave.
    const int coins = SaveData::Coin();
    const int starts = f.analytics.Count("level_start");
    f.PlayLevel();
    EXPECT_EQ(SaveData::Coin(), coins + 500);
    EXPECT_EQ(SaveData::Level(), 4);
    EXPECT_EQ(GameController::bonusType, BonusLevelType::None);
    EXPECT_EQ(f.analytics.Count("level_start"), starts);
}

TEST(GameFlow, TheReviewPromptFollowsLevelTwoOnlyWithItsTexts) {
    Flow f(AdsMode::Reward, 20, 1);
    for (int level = 1; level <= 4; ++level) {
        f.ClearLevelAndGoOn();
        // Clearing level 3 or 4 leaves a bonus offer behind. Resetting the statics and opening a
        // new scene discards it, so the next turn plays the ordinary level. The dialog count stays
        // at 1 from level 2 on: the question is not asked again.
        GameController::ResetStatic();
        f.OpenScene();
        EXPECT_EQ(f.native.reviewDialogs.size(), level >= 2 ? 1u : 0u) << level;
    }
    ASSERT_EQ(f.native.reviewDialogs.size(), 1u);
    const auto& d = f.native.reviewDialogs[0];
    EXPECT_EQ(d.title, "Enjoying Quickstep Arena ?");
    EXPECT_EQ(d.message, "Take a moment and leave your feedback !");
    EXPECT_EQ(d.positive, "Rate us");
    EXPECT_EQ(d.negative, "Not now");
    EXPECT_TRUE(f.native.reviewsOpened.empty());  // "Not now"
}

TEST(GameFlow, ADeathInStageOneReplaysItAndADeclineLaterRestartsTheLevel) {
    Flow f;
    // The best-move power-up is given before the stage and must be used up by the death, even
    // though the same stage is simply played again.
    SaveData::SetBestMove(true);
    ASSERT_TRUE(f.Begin());
    f.Die();
    EXPECT_EQ(f.Screen(), "start");  // no continue offer in stage 1
    EXPECT_EQ(f.stage->lastStage(), 1);
    EXPECT_FALSE(SaveData::BestMove());

    f.PlayStage();
    ASSERT_EQ(f.game->curStage(), 2);
    ASSERT_TRUE(f.Begin());
    f.Die();
    ASSERT_EQ(f.Screen(), "continue");
    f.Seconds(ContinueUI::TimeLimit + 0.1f);  // the countdown runs out: a decline
    EXPECT_EQ(f.Screen(), "start");
    EXPECT_EQ(f.game->curStage(), 1);
    EXPECT_EQ(f.stage->lastStage(), 1);
    // One for each of the two deaths: the replay of stage 1 counts as a failure just like the
    // declined continue in stage 2.
    EXPECT_EQ(f.analytics.Count("level_fail"), 2);
}

// Revive and skip, by coins and by every outcome of the video.
enum class Way { Coins, NotReady, DisplayFailed, ClosedEarly, Rewarded };

struct ContinueCase {
    bool skip;
    Way way;
};

TEST(GameFlow, ReviveAndSkipByCoinsAndByEachVideoOutcome) {
    const ContinueCase cases[] = {{false, Way::Coins},       {false, Way::NotReady},     {false, Way::DisplayFailed},
                                  {false, Way::ClosedEarly}, {false, Way::Rewarded},     {true, Way::Coins},
                                  {true, Way::NotReady},     {true, Way::DisplayFailed}, {true, Way::ClosedEarly},
                                  {true, Way::Rewarded}};
    for (const ContinueCase& c : cases) {
        SCOPED_TRACE(std::string(c.skip ? "skip" : "revive") + " " + std::to_string(int(c.way)));
        // Each way of the video gets the SDK mode that produces it. The coin way runs with a video
        // that would be rewarded, so a coin button that opened a video by mistake would not go
        // unnoticed in the coin checks.
        const AdsMode mode = c.way == Way::NotReady        ? AdsMode::None
                             : c.way == Way::DisplayFailed ? AdsMode::Fail
                             : c.way == Way::ClosedEarly   ? AdsMode::EarlyClose
                                                           : AdsMode::Reward;
        Flow f(mode);
        ABTestUtil::SetOverrideVariables("skip", RemoteValue(c.skip ? 1 : 0));
        ABTestUtil::SetOverrideVariables("coin_revive2", RemoteValue(1));
        ABTestUtil::SetOverrideVariables("shield", RemoteValue(2));
        SaveData::SetCoin(500);
        // Clears stage 1 first, because a death there replays the stage without offering to
        // continue.
        f.PlayStage();
        ASSERT_TRUE(f.Begin());
        f.Die();
        ASSERT_EQ(f.Screen(), "continue");
        const size_t loads = f.stage->loads.size();
        ASSERT_TRUE(f.Click(c.way == Way::Coins ? f.cont().coinButton : f.cont().freeButton));
        // Taken before the video ends, since a video that fails to show sets the countdown running
        // again. The value is checked further down only for a revive whose video was shown.
        const bool stopped = !f.cont().countingDown();
        f.UntilNoVideo();

        const bool paid = c.way == Way::Coins;
        // Granted means that the player gets what was asked for; shown means that the continue
        // screen has been left. A video closed early is shown but not granted: the screen goes,
        // and the level starts again from stage 1.
        const bool granted = paid || c.way == Way::Rewarded;
        const bool shown = paid || c.way == Way::ClosedEarly || c.way == Way::Rewarded;
        EXPECT_EQ(SaveData::Coin(), paid ? 500 - GameSettings::RevivePrice() : 500);
        if (!shown) {
            // The screen stays, its countdown running (again, when it was stopped for a video that then failed);
            // nothing was loaded.
            EXPECT_EQ(f.Screen(), "continue");
            EXPECT_TRUE(f.cont().countingDown());
            EXPECT_EQ(f.stage->loads.size(), loads);
            continue;
        }
        EXPECT_EQ(f.Screen(), "start");
        // Counts going back into the same level, so both a revive and an early-closed revive video
        // give 1. A skip moves on instead and gives 0.
        EXPECT_EQ(f.analytics.Count("level_restart"), c.skip ? 0 : 1);
        if (!c.skip && !paid) {
            EXPECT_TRUE(stopped);  // a ready video stops the countdown first
        }
        if (!granted) {
            EXPECT_EQ(f.game->curStage(), 1);  // closed early: the level from its first stage
            EXPECT_EQ(SaveData::Level(), 1);
        } else if (c.skip) {
            EXPECT_EQ(f.game->curStage(), 1);
            EXPECT_EQ(SaveData::Level(), 2);
            DataSerializer::ResetInstance();
            EXPECT_EQ(SaveData::Level(), 2);  // a skip is saved at once
        } else {
            EXPECT_EQ(f.game->curStage(), 2);
            EXPECT_EQ(f.stage->lastStage(), 2);
            EXPECT_TRUE(SaveData::Shield());
        }
    }
}

TEST(GameFlow, APendingBonusLevelIsKeptAcrossAVisitToTheRoom) {
    // The offer and its paid state live in statics of the controller, which opening a scene does
    // not reset. If the paid state were lost, a player who had watched the video would be asked
    // for it a second time.
    for (bool watched : {false, true}) {
        SCOPED_TRACE(watched);
        Flow f(AdsMode::Reward, 20, 1);
        SaveData::SetLevel(3);
        f.OpenScene();
        f.ClearLevelAndGoOn();
        ASSERT_EQ(GameController::bonusType, BonusLevelType::Normal);
        if (watched) {
            ASSERT_TRUE(f.Click(f.start().tapToPlay));
            f.UntilNoVideo();
        }
        f.OpenScene();  // to the room and back: a new game scene
        EXPECT_EQ(GameController::bonusType, BonusLevelType::Normal);
        EXPECT_EQ(GameController::isBonusLevelRewarded, watched);
        EXPECT_EQ(f.stage->loads.back().bonus, BonusLevelType::Normal);
        EXPECT_EQ(ScreenParts::Visible(&f.start().tapToPlay->gameObject()), !watched);
        EXPECT_EQ(ScreenParts::Visible(&f.start().swipeToStart->gameObject()), watched);
        EXPECT_TRUE(ScreenParts::Visible(f.start().bonusLevelTitle.get()));
    }
}

// ---- the clear screen's hand-over to the next level ---------------------------------------------------------

namespace {

// When on the clear screen the claim is pressed.
enum class ClaimMoment { EntryClip, CoinFlight, GaugeFill, Settled };

const char* NameOf(ClaimMoment m) {
    switch (m) {
        case ClaimMoment::EntryClip: return "entry clip";
        case ClaimMoment::CoinFlight: return "coin flight";
        case ClaimMoment::GaugeFill: return "gauge fill";
        case ClaimMoment::Settled: return "settled";
    }
    return "";
}

// Frames until the clear screen is at that moment of its sequence; false when it never came.
bool ReachMoment(Flow& f, ClaimMoment m) {
    ClearUI& c = f.clear();
    auto until = [&f](auto done) {
        for (int i = 0; i < 900; ++i) {
            if (done()) return true;
            f.engine.Step(Dt);
        }
        return false;
    };
    switch (m) {
        case ClaimMoment::EntryClip:
            // The claim button has grown in; the card's clip still runs and no coin flies yet.
            return until([&] { return c.claimButton->transform().localScale().x >= 0.95f; }) &&
                   c.clearBonusCoinEffect->flying() == 0;
        case ClaimMoment::CoinFlight: return until([&] { return c.clearBonusCoinEffect->flying() > 0; });
        case ClaimMoment::GaugeFill: return until([&] { return c.skinGauge->filling(); });
        case ClaimMoment::Settled:
            if (!until([&] { return c.settled(); })) return false;
            // A full gauge's skin was offered meanwhile: it is declined first, as the claim lies under it.
            if (f.Screen() == "skin_dialog") {
                f.Seconds(0.1f);
                return f.Click(c.newSkinDialog->loseItButton);
            }
            return true;
    }
    return false;
}

}  // namespace

// A claim at any moment of the clear screen ends the screen's sequence with it: after the next start screen opens
// no dialog, sound or coin of that clear comes, and what was paid is the whole reward. A full gauge whose skin the
// claim cut short still reads full, and the next clear screen offers that skin with its 2-second rule.
TEST(ClearScreen, AClaimAtAnyMomentEndsTheSequenceWithTheScreen) {
    const ClaimMoment moments[] = {ClaimMoment::EntryClip, ClaimMoment::CoinFlight, ClaimMoment::GaugeFill,
                                   ClaimMoment::Settled};
    for (const ClaimMoment moment : moments) {
        for (const float gauge : {0.f, 0.5f}) {
            SCOPED_TRACE(std::string(NameOf(moment)) + ", gauge " + std::to_string(gauge));
            Flow f(AdsMode::Reward, 20, 1);
            test::HeardSounds heard;
            // The skin is fixed instead of drawn, so the checks below can name it. A clear adds
            // 0.5 to the gauge: starting from 0 it ends half full, starting from 0.5 it fills and
            // the skin is due.
            SaveData::SetPlayerNextSkin(SkinType::Maid);
            SaveData::SetPlayerSkinGauge(gauge);
            ASSERT_TRUE(f.Begin());
            f.stage->stageClear.OnNext(Unit{});
            f.Seconds(GameController::StageClearWaitMs / 1000.f + 0.05f);
            ASSERT_EQ(f.Screen(), "clear");
            ASSERT_TRUE(ReachMoment(f, moment)) << f.Screen();
            const bool offeredHere = moment == ClaimMoment::Settled && gauge > 0.f;
            ASSERT_TRUE(f.Click(f.clear().claimButton)) << f.Screen();
            f.UntilNoVideo();
            for (int i = 0; i < 600 && f.Screen() != "start"; ++i) f.engine.Step(Dt);
            ASSERT_EQ(f.Screen(), "start");
            EXPECT_TRUE(EventSystemManager::IsEnabled());

            // Forgets the sounds of the clear itself. Whatever is heard from here on would have
            // come from a sequence that outlived its screen.
            heard.Clear();
            std::vector<std::string> screens;
            for (int i = 0; i < 6 * 60; ++i) {
                f.engine.Step(Dt);
                // Notes a screen only when it differs from the one before, so a dialog that showed
                // for a single frame in these 6 s would still add an entry and fail the
                // comparison.
                if (screens.empty() || screens.back() != f.Screen()) screens.push_back(f.Screen());
            }
            EXPECT_EQ(screens, std::vector<std::string>{"start"}) << "nothing of the clear comes back";
            EXPECT_EQ(heard[GameSound::DialogPop], 0);
            EXPECT_EQ(heard[GameSound::ClearBonusCoin], 0);
            EXPECT_EQ(heard[GameSound::Unlock], 0);
            EXPECT_EQ(SaveData::Coin(), 4 * 300) << "the clear bonus and the claim's three more, once each";
            EXPECT_EQ(f.ui->coinUI->shown(), 4 * 300);
            const bool full = gauge > 0.f && !offeredHere;
            // The three results: from 0 the gauge ends at 0.5; from 0.5 with an early claim it
            // stays at 1 for the next clear; from 0.5 with the skin offered here it is 0.5 + 0.5 -
            // 1 = 0.
            EXPECT_FLOAT_EQ(SaveData::PlayerSkinGauge(), full ? 1.f : gauge + 0.5f - (offeredHere ? 1.f : 0.f));
            EXPECT_EQ(IsUnlockRV(SaveData::PlayerSkinStatusData(), SkinType::Maid), offeredHere);

            if (!full) continue;
            // The next level's clear screen offers the kept skin, its decline hidden for 2 s.
            f.stage->stageClear.OnNext(Unit{});
            ASSERT_TRUE(f.Begin());
            f.stage->stageClear.OnNext(Unit{});
            for (int i = 0; i < 900 && f.Screen() != "skin_dialog"; ++i) f.engine.Step(Dt);
            ASSERT_EQ(f.Screen(), "skin_dialog");
            EXPECT_EQ(heard[GameSound::DialogPop], 1);
            EXPECT_EQ(f.clear().newSkinDialog->skin(), SkinType::Maid);
            EXPECT_FALSE(ScreenParts::Visible(&f.clear().newSkinDialog->loseItButton->gameObject()));
            f.Seconds(2.1f);
            EXPECT_TRUE(ScreenParts::Visible(&f.clear().newSkinDialog->loseItButton->gameObject()));
            EXPECT_TRUE(IsUnlockRV(SaveData::PlayerSkinStatusData(), SkinType::Maid));
            EXPECT_FLOAT_EQ(SaveData::PlayerSkinGauge(), 0.f);
        }
    }
}

// What a game closed at any frame of a level's clear finds on the next launch: the level before the clear with
// what it had, or the next level with the whole bonus and the gauge's step (or the skin that step won); never the
// level without what it pays.
TEST(ClearScreen, AGameClosedAtAnyFrameOfTheClearKeepsTheLevelItsBonusAndTheGaugeStepTogether) {
    // What the save must keep together. The fields are compared exactly, the gauge too, which
    // works because 0, 0.5 and 1 have exact float values.
    struct Saved {
        int32_t level, coin;
        float gauge;
        bool won;
        bool operator==(const Saved&) const = default;
    };
    for (const float gauge : {0.f, 0.5f}) {
        SCOPED_TRACE(gauge);
        std::vector<std::filesystem::path> frames;
        // Declared outside the inner block, so the copies are still there once the flow, with its
        // own save directory, has been closed.
        test::ScratchSaveDir snapshots;
        {
            Flow f(AdsMode::Reward, 20, 1);
            SaveData::SetPlayerNextSkin(SkinType::Maid);
            SaveData::SetPlayerSkinGauge(gauge);
            // Writes the starting state to the files, so that a copy made before the clear is
            // saved holds level 1 with this gauge and not an empty save.
            SaveData::Apply();
            ASSERT_TRUE(f.Begin());
            f.stage->stageClear.OnNext(Unit{});
            const std::filesystem::path live = DataSerializer::SaveDirectoryPath();
            // Every frame from the stage's clear to the next level's start screen, and a while after it.
            for (int i = 0; i < 60 * 12; ++i) {
                f.engine.Step(Dt);
                // Tried on each pass: Click() does nothing while the button is hidden, so the
                // dialog is declined as soon as that is allowed. The same goes for the no-thanks
                // button once the screen has settled.
                if (f.Screen() == "skin_dialog") f.Click(f.clear().newSkinDialog->loseItButton);
                if (f.clear().settled()) f.Click(f.clear().noThanksButton);
                const std::filesystem::path copy = std::filesystem::path(snapshots.path()) / std::to_string(i);
                std::filesystem::create_directories(copy);
                // The save directory keeps its own name inside the copy, because the check below
                // sets the copy as the persistent data path and the game looks for its save
                // directory under that.
                std::filesystem::copy(live, copy / live.filename(), std::filesystem::copy_options::recursive);
                frames.push_back(copy);
            }
            ASSERT_EQ(f.Screen(), "start");
            ASSERT_EQ(SaveData::Level(), 2);
        }
        const Saved before{1, 0, gauge, false};
        // The level, the 300 coins and the gauge's 0.5 must arrive together, from 0 to 0.5 or from
        // 0.5 to 1. A save with level 2 and 0 coins, or with the coins but the old gauge, matches
        // none of the three states and fails.
        const Saved cleared = gauge > 0.f ? Saved{2, 300, 1.f, false} : Saved{2, 300, 0.5f, false};
        const Saved won{2, 300, 0.f, true};
        int seenCleared = 0;
        for (const std::filesystem::path& frame : frames) {
            Paths::SetPersistentDataPath(frame.string());
            // Dropping the loaded data makes the next read come from this frame's files, as on a
            // new launch of the game.
            DataSerializer::ResetInstance();
            const Saved s{SaveData::Level(), SaveData::Coin(), SaveData::PlayerSkinGauge(),
                          IsUnlockRV(SaveData::PlayerSkinStatusData(), SkinType::Maid)};
            EXPECT_TRUE(s == before || s == cleared || (gauge > 0.f && s == won))
                << frame.filename() << ": level " << s.level << ", coins " << s.coin << ", gauge " << s.gauge;
            seenCleared += s == cleared || s == won;
        }
        // If the clear had never reached the files, all the copies would equal the starting state
        // and pass; this makes sure that some frame holds the cleared level.
        EXPECT_GT(seenCleared, 0);
        // Takes the data path off the last copy, so whatever reads the save next does not continue
        // from it.
        Paths::SetPersistentDataPath(snapshots.path());
        DataSerializer::ResetInstance();
    }
}

// With the auto start, every stage's clear throws the confetti again, and the next dodge ends it.
TEST(ClearScreen, EveryStageClearBurstsTheConfettiAndTheNextDodgeEndsIt) {
    Flow f(AdsMode::Reward, 20, 4);
    ASSERT_EQ(ABTestUtil::AutoStart(), 1);
    ConfettiEffect& confetti = *f.ui->confetti;
    ASSERT_TRUE(f.Begin());
    for (int stage = 1; stage <= 3; ++stage) {
        SCOPED_TRACE(stage);
        f.stage->stageClear.OnNext(Unit{});
        f.engine.Step(Dt);
        EXPECT_TRUE(confetti.gameObject().activeSelf());
        EXPECT_TRUE(confetti.falling());
        // The start count equals the stage number while that stage is on, so it becomes stage + 1
        // when the auto start begins the next one. The wait ends in that very frame, and the
        // confetti must be gone by then.
        for (int i = 0; i < 600 && f.stage->starts == stage; ++i) f.engine.Step(Dt);
        ASSERT_EQ(f.stage->starts, stage + 1) << "the next stage started by itself";
        EXPECT_FALSE(confetti.gameObject().activeSelf()) << "over with the next dodge";
        f.Seconds(2.f);
    }
}

// A skip on a bonus level ends the bonus level and goes on to the level that was due, never past one not played.
TEST(GameFlow, ASkipOnABonusLevelGoesOnToTheLevelThatWasDue) {
    for (const bool byVideo : {false, true}) {
        SCOPED_TRACE(byVideo ? "by video" : "for coins");
        Flow f(AdsMode::Reward, 20, 1);
        ABTestUtil::SetOverrideVariables("skip", RemoteValue(1));
        SaveData::SetCoin(5000);
        SaveData::SetLevel(3);
        f.OpenScene();
        f.ClearLevelAndGoOn();
        ASSERT_EQ(GameController::bonusType, BonusLevelType::Normal);
        ASSERT_EQ(SaveData::Level(), 4);
        ASSERT_TRUE(f.Click(f.start().tapToPlay));
        f.UntilNoVideo();
        ASSERT_TRUE(f.Begin());
        f.Die();
        ASSERT_EQ(f.Screen(), "continue");
        // Clearing level 3 moved the save to 4 and brought the bonus offer, so level 4 is still to
        // be played when the player dies in the bonus level. An ordinary skip adds one to the
        // level; here that would jump to 5 and lose level 4.
        const int32_t coins = SaveData::Coin();
        ASSERT_TRUE(f.Click(byVideo ? f.cont().freeButton : f.cont().coinButton));
        f.UntilNoVideo();
        EXPECT_EQ(SaveData::Coin(), byVideo ? coins : coins - GameSettings::RevivePrice());
        EXPECT_EQ(GameController::bonusType, BonusLevelType::None);
        EXPECT_FALSE(GameController::isBonusLevelRewarded);
        EXPECT_EQ(SaveData::Level(), 4) << "level 4 has not been played";
        EXPECT_EQ(f.stage->loads.back().level, f.pack.masters[0].GetLevel(4));
        EXPECT_EQ(f.stage->loads.back().bonus, BonusLevelType::None);
        EXPECT_EQ(f.Screen(), "start");
        DataSerializer::ResetInstance();
        EXPECT_EQ(SaveData::Level(), 4);
    }
}

// ---- a reward only for a video shown and rewarded ---------------------------------------------------------

namespace {

// RewardCaseName turns these into text by position, so its list of names must keep this order.
enum class VideoOutcome { NotReady, DisplayFailed, ClosedEarly, Rewarded };

// One placement: how the flow gets to its control, the click, and what its reward changes.
struct Placement {
    // The placement's AdPlacement constant. It also becomes part of the test's name and is
    // compared in the test body to pick out the two special placements.
    const char* name;
    std::function<void(Flow&)> reach;
    std::function<bool(Flow&)> click;
    std::function<void(Flow&, bool granted)> check;
};

// The level decides which offer comes: clearing 3 brings the normal bonus, clearing 4 the hard
// one. On return the start screen shows the offer's video button.
void ReachBonusOffer(Flow& f, int level) {
    SaveData::SetLevel(level);
    f.OpenScene();
    f.ClearLevelAndGoOn();
}

void ReachStageTwoOffer(Flow& f, bool weapon) {
    SaveData::SetLevel(2);
    SaveData::LotEnemyNextSkin();
    // The gauge selects the offer. The timing is a percentage, so a value of 30, say, would become
    // a gauge of 0.3 and bring the weapon dialog, while an empty gauge leads to the enemy skin.
    SaveData::SetPlayerSkinGauge(weapon ? float(ABTestUtil::WeaponDialogTiming()) * 0.01f : 0.f);
    f.OpenScene();
    ASSERT_TRUE(f.Begin());
    f.ClearStage();  // stage 1
    ASSERT_TRUE(f.Begin());
    // The clear is sent directly and not through ClearStage(), which would decline the very dialog
    // this helper is meant to leave open.
    f.stage->stageClear.OnNext(Unit{});
    f.Seconds(1.1f);
    ASSERT_EQ(f.Screen(), weapon ? "weapon_dialog" : "enemy_skin_dialog");
}

// The tests pick an entry by its index, so the range at the instantiation below has to match the
// ten entries here; an eleventh would not run until that range grows.
std::vector<Placement> Placements() {
    return {
        {AdPlacement::BonusStart, [](Flow& f) { ReachBonusOffer(f, 3); },
         [](Flow& f) { return f.Click(f.start().tapToPlay); },
         [](Flow& f, bool granted) {
             EXPECT_EQ(GameController::isBonusLevelRewarded, granted);
             EXPECT_EQ(ScreenParts::Visible(&f.start().swipeToStart->gameObject()), granted);
         }},
        {AdPlacement::HardBonusStart, [](Flow& f) { ReachBonusOffer(f, 4); },
         [](Flow& f) { return f.Click(f.start().tapToPlay); },
         [](Flow& f, bool granted) {
             EXPECT_EQ(GameController::isBonusLevelRewarded, granted);
             if (granted) {
                 ASSERT_TRUE(f.Begin());
                 EXPECT_TRUE(f.stage->hardStart);
             }
         }},
        {AdPlacement::GameShield, [](Flow&) {}, [](Flow& f) { return f.Click(f.start().shieldButton); },
         [](Flow& f, bool granted) {
             EXPECT_EQ(SaveData::Shield(), granted);
             EXPECT_EQ(f.stage->shields, granted ? 1 : 0);
             EXPECT_EQ(ScreenParts::Visible(&f.start().shieldButton->gameObject()), !granted);
         }},
        {AdPlacement::GameBestMove,
         [](Flow& f) {
             // The start screen was built before this value was set, so it takes a new scene for
             // the best-move button to appear.
             ABTestUtil::SetOverrideVariables("best_move", RemoteValue(1));
             f.OpenScene();
         },
         [](Flow& f) { return f.Click(f.start().bestMoveButton); },
         [](Flow& f, bool granted) {
             EXPECT_EQ(SaveData::BestMove(), granted);
             EXPECT_EQ(f.start().swipeToStartLabel->text,
                       granted ? GameStartUI::TraceTheGhostText : GameStartUI::SwipeToStartText);
         }},
        {AdPlacement::ClearX4Claim, [](Flow& f) { f.PlayLevel(); },
         [](Flow& f) { return f.Click(f.clear().claimButton); },
         [](Flow& f, bool granted) {
             // After a reward the coins fly before the screen changes, so this waits up to 5 s for
             // it. Without a reward nothing will change, and the checks run at once on the 300
             // already paid.
             for (int i = 0; i < 300 && f.Screen() == "clear" && granted; ++i) f.engine.Step(Dt);
             EXPECT_EQ(SaveData::Coin(), granted ? 1200 : 300);
             EXPECT_EQ(f.Screen(), granted ? "start" : "clear");
         }},
        {AdPlacement::ReviveFree,
         [](Flow& f) {
             f.PlayStage();
             ASSERT_TRUE(f.Begin());
             f.Die();
         },
         [](Flow& f) { return f.Click(f.cont().freeButton); },
         [](Flow& f, bool granted) {
             if (granted) {
                 EXPECT_EQ(f.game->curStage(), 2);
             }
             // Checked for both outcomes: neither a revive nor an early-closed video may move the
             // saved level.
             EXPECT_EQ(SaveData::Level(), 1);
         }},
        {AdPlacement::SkipFree,
         [](Flow& f) {
             ABTestUtil::SetOverrideVariables("skip", RemoteValue(1));
             f.PlayStage();
             ASSERT_TRUE(f.Begin());
             f.Die();
         },
         [](Flow& f) { return f.Click(f.cont().freeButton); },
         [](Flow&, bool granted) { EXPECT_EQ(SaveData::Level(), granted ? 2 : 1); }},
        {AdPlacement::NewSkinUnlock,
         [](Flow& f) {
             SaveData::LotPlayerNextSkin();
             // The clear adds 0.5, which fills the gauge, so PlayLevel() ends with the new skin's
             // dialog over the clear screen.
             SaveData::SetPlayerSkinGauge(0.5f);
             f.PlayLevel();
             ASSERT_TRUE(ScreenParts::Visible(&f.clear().newSkinDialog->gameObject()));
             f.engine.Step(Dt);
         },
         [](Flow& f) { return f.Click(f.clear().newSkinDialog->getButton); },
         [](Flow& f, bool granted) {
             const SkinType skin = f.clear().newSkinDialog->skin();
             // A granted skin is both owned and put on, and its dialog closes. Without the grant
             // none of this happens and the offer stays up.
             EXPECT_EQ(IsAvailable(SaveData::PlayerSkinStatusData(), skin), granted);
             EXPECT_EQ(SaveData::PlayerSkin() == skin, granted);
             EXPECT_EQ(ScreenParts::Visible(&f.clear().newSkinDialog->gameObject()), !granted);
         }},
        {AdPlacement::EnemySkinUnlock, [](Flow& f) { ReachStageTwoOffer(f, false); },
         [](Flow& f) { return f.Click(f.ui->newEnemySkinDialog->getButton); },
         [](Flow& f, bool granted) {
             const SkinType skin = f.ui->newEnemySkinDialog->skin();
             EXPECT_EQ(IsAvailable(SaveData::EnemySkinStatusData(), skin), granted);
             EXPECT_EQ(SaveData::EnemySkin() == skin, granted);
             EXPECT_EQ(f.Screen() == "enemy_skin_dialog", !granted);
         }},
        {AdPlacement::NewWeaponUnlock,
         [](Flow& f) {
             // The priced weapons are owned, so the offer is a video weapon.
             for (const PlayerWeaponData& w : PlayerWeaponMaster::All())
                 if (w.CoinPrice > 0) SaveData::MakeAvailableWeapon(w.Type);
             ReachStageTwoOffer(f, true);
         },
         [](Flow& f) {
             NewWeaponDialogItem& item = *f.ui->newWeaponDialog->firstItem;
             // A priced weapon is never clicked here; the test body skips that case before it gets
             // this far.
             return item.weaponData.CoinPrice == 0 && f.Click(item.getByRV);
         },
         [](Flow& f, bool granted) {
             const PlayerWeaponType type = f.ui->newWeaponDialog->firstItem->weaponData.Type;
             EXPECT_EQ(IsAvailable(SaveData::WeaponStatusData(), type), granted);
             EXPECT_EQ(SaveData::Weapon() == type, granted);
             EXPECT_EQ(f.Screen() == "weapon_dialog", !granted);
         }},
    };
}

}  // namespace

struct RewardByVideo : ::testing::TestWithParam<std::tuple<int, VideoOutcome>> {};

TEST_P(RewardByVideo, IsGrantedOnlyWhenTheVideoWasShownAndRewarded) {
    const auto [index, outcome] = GetParam();
    const Placement p = Placements()[size_t(index)];
    const AdsMode mode = outcome == VideoOutcome::NotReady        ? AdsMode::None
                         : outcome == VideoOutcome::DisplayFailed ? AdsMode::Fail
                         : outcome == VideoOutcome::ClosedEarly   ? AdsMode::EarlyClose
                                                                  : AdsMode::Reward;
    Flow f(mode);
    p.reach(f);
    // The reach step checks with ASSERT inside its own functions, which ends those alone. Without
    // this line the test would go on to click on the wrong screen.
    if (::testing::Test::HasFatalFailure()) return;
    if (std::string(p.name) == AdPlacement::NewWeaponUnlock &&
        f.ui->newWeaponDialog->firstItem->weaponData.CoinPrice != 0)
        GTEST_SKIP() << "the offered weapon is priced";
    // Read after the way to the control, which may itself have paid clear bonuses. From here to
    // the end only the clear screen's claim may change the coins, which is why it is left out of
    // the comparison below.
    const int coins = SaveData::Coin();
    ASSERT_TRUE(p.click(f)) << f.Screen();
    f.UntilNoVideo();
    const bool granted = outcome == VideoOutcome::Rewarded;
    p.check(f, granted);
    if (std::string(p.name) != AdPlacement::ClearX4Claim) {
        EXPECT_EQ(SaveData::Coin(), coins);
    }
    // What reached the files is what the game shows.
    const bool shield = SaveData::Shield(), bestMove = SaveData::BestMove();
    const int level = SaveData::Level();
    // The values were read above from memory; now they are written, the copy in memory is dropped
    // and they are read again from the files. A power-up that was shown but never stored would
    // differ.
    SaveData::Apply();
    DataSerializer::ResetInstance();
    EXPECT_EQ(SaveData::Shield(), shield);
    EXPECT_EQ(SaveData::BestMove(), bestMove);
    EXPECT_EQ(SaveData::Level(), level);
    EXPECT_TRUE(EventSystemManager::IsEnabled());
}

std::string RewardCaseName(const ::testing::TestParamInfo<std::tuple<int, VideoOutcome>>& info) {
    static const char* outcomes[] = {"NotReady", "DisplayFailed", "ClosedEarly", "Rewarded"};
    return std::string(Placements()[size_t(std::get<0>(info.param))].name) + "_" +
           outcomes[int(std::get<1>(info.param))];
}

// Ten placements with four video outcomes make 40 cases, each with a Flow of its own.
INSTANTIATE_TEST_SUITE_P(EveryPlacementOfTheGameScene, RewardByVideo,
                         ::testing::Combine(::testing::Range(0, 10),
                                            ::testing::Values(VideoOutcome::NotReady, VideoOutcome::DisplayFailed,
                                                              VideoOutcome::ClosedEarly, VideoOutcome::Rewarded)),
                         RewardCaseName);

// Steady frames of the game scene's screens allocate nothing: play with the HUD, the shoot control, the start
// screen's moving hint, the settled clear screen with its gauge and confetti gone.
TEST(GameFlow, SteadyFramesOfEachScreenAllocateNothing) {
    Flow f(AdsMode::Reward);
    auto allocationsOver = [&](int frames) {
        // The first second on a screen may still allocate while lists grow and entry animations
        // end. Only the frames after it are counted, between two readings of the binary's
        // allocation counter.
        for (int i = 0; i < 60; ++i) f.engine.Step(Dt);  // warm: lists reach their size
        const long before = test::HeapAllocations();
        for (int i = 0; i < frames; ++i) f.engine.Step(Dt);
        return test::HeapAllocations() - before;
    };
    EXPECT_EQ(f.Screen(), "start");
    EXPECT_EQ(allocationsOver(120), 0) << "start";
    ASSERT_TRUE(f.Begin());
    EXPECT_EQ(allocationsOver(120), 0) << "play";
    // Reporting that the player has avoided everything brings up the shoot control; the 0.3 s let
    // it appear before the screen is checked.
    f.stage->avoidAll.OnNext(Unit{});
    f.Seconds(0.3f);
    ASSERT_EQ(f.Screen(), "shoot");
    EXPECT_EQ(allocationsOver(120), 0) << "shoot";
    f.ClearStage();
    f.PlayStage();
    f.PlayStage();
    f.SettleClear();
    ASSERT_EQ(f.Screen(), "clear");
    EXPECT_EQ(allocationsOver(120), 0) << "clear";
}

// ---- the start screen's ways out, and the back key -----------------------------------------------------------

TEST(StartScreen, EachRoomButtonOpensTheRoomOnItsPanel) {
    // An empty scene stands under the room's name, so the change of scene can be seen without
    // building the room itself.
    SceneManager::Register(QSASceneManager::RoomSceneName, [] {});
    // Pointers to members and not to buttons, because each turn of the loop builds a new start
    // screen and the buttons of the previous one are gone.
    const std::pair<Ref<Button> GameStartUI::*, RoomInitializeType> buttons[] = {
        {&GameStartUI::roomCustomButton, RoomInitializeType::RoomCustom},
        {&GameStartUI::playerSkinButton, RoomInitializeType::PlayerSkin},
        {&GameStartUI::playerWeaponButton, RoomInitializeType::PlayerWeapon},
        {&GameStartUI::enemySkinButton, RoomInitializeType::EnemySkin},
    };
    for (const auto& [button, type] : buttons) {
        SCOPED_TRACE(int(type));
        Flow f;
        // RuntimeData outlives the Flow, so the panel chosen in the previous turn is cleared
        // first; otherwise a button that set nothing could pass on an old value. The line after
        // the loop does the same for the tests that follow.
        RuntimeData::Instance().SetRoomInit(RoomInitializeType::None);
        ASSERT_TRUE(f.Click(f.start().*button));
        f.engine.Step(Dt);
        EXPECT_EQ(f.engine.scenes().activeName(), QSASceneManager::RoomSceneName);
        EXPECT_EQ(RuntimeData::Instance().RoomInit(), type);
    }
    RuntimeData::Instance().SetRoomInit(RoomInitializeType::None);
}

TEST(StartScreen, APowerUpButtonClosesAnOpenSettingsWindow) {
    for (Ref<Button> GameStartUI::*button : {&GameStartUI::shieldButton, &GameStartUI::bestMoveButton}) {
        // Without a video to show, the click leaves the start screen in view, so the settings
        // window can only have been closed by the button itself.
        Flow f(AdsMode::None);
        ABTestUtil::SetOverrideVariables("best_move", RemoteValue(1));
        f.OpenScene();
        SettingUI& settings = *f.start().settingUI;
        ASSERT_TRUE(ScreenParts::Visible(&settings.gameObject()));
        settings.OpenWindow();
        f.Seconds(0.4f);
        ASSERT_TRUE(f.Click(f.start().*button));
        EXPECT_FALSE(settings.windowOpen());
    }
}

namespace {

void PressBack(Flow& f) {
    // The key is queued like a touch and handled in the one frame that follows, so a caller can
    // check the result straight away.
    f.engine.input().QueueBack();
    f.engine.Step(Dt);
}

// A window the back key closes: how to open it, whether it is open, how long until its decline is offered
// (before that the key is swallowed), and what closing it must have done.
struct BackClosable {
    const char* name;
    std::function<void(Flow&)> open;
    std::function<bool(Flow&)> isOpen;
    // Zero means that the window can be closed at once, and the test then leaves out its early
    // press. For the continue screen it is the time the countdown needs to run from TimeLimit down
    // to NoThanksShowTime, plus 0.1 s.
    float offeredAfter;
    std::function<void(Flow&)> closed;
};

std::vector<BackClosable> BackClosables() {
    return {
        {"settings",
         [](Flow& f) {
             f.start().settingUI->OpenWindow();
             f.Seconds(0.4f);
         },
         [](Flow& f) { return f.start().settingUI->windowOpen(); }, 0.f,
         [](Flow& f) {
             EXPECT_EQ(f.Screen(), "start");
             EXPECT_EQ(f.stage->starts, 0);
         }},
        {"weapon_dialog", [](Flow& f) { ReachStageTwoOffer(f, true); },
         [](Flow& f) { return f.ui->newWeaponDialog->IsOpen(); }, 2.1f,
         [](Flow& f) {
             f.Seconds(GameSettings::StageChangeDuration() + 0.1f);
             // The wait before this covers the move between stages: a decline in stage 2 must
             // still lead on to stage 3, as a decline by touch does.
             EXPECT_EQ(f.stage->lastStage(), 3);  // declined: the level goes on
         }},
        {"enemy_skin_dialog", [](Flow& f) { ReachStageTwoOffer(f, false); },
         [](Flow& f) { return f.ui->newEnemySkinDialog->IsOpen(); }, 2.1f,
         [](Flow& f) {
             f.Seconds(GameSettings::StageChangeDuration() + 0.1f);
             EXPECT_EQ(f.stage->lastStage(), 3);
             EXPECT_NE(SaveData::EnemySkin(), f.ui->newEnemySkinDialog->skin());
         }},
        {"skin_dialog",
         [](Flow& f) {
             SaveData::LotPlayerNextSkin();
             SaveData::SetPlayerSkinGauge(0.5f);
             // Plays the stages one by one and stops at the first frame with the dialog open.
             // PlayLevel() would wait for the clear screen to settle, and the test needs the
             // dialog while its decline is still hidden.
             for (int s = 0; s < 3; ++s) f.PlayStage();
             for (int i = 0; i < 900 && !f.clear().newSkinDialog->IsOpen(); ++i) f.engine.Step(Dt);
         },
         [](Flow& f) { return f.clear().newSkinDialog->IsOpen(); }, 2.1f,
         [](Flow& f) {
             EXPECT_EQ(f.Screen(), "clear");
             EXPECT_NE(SaveData::PlayerSkin(), f.clear().newSkinDialog->skin());
         }},
        {"continue",
         [](Flow& f) {
             f.PlayStage();
             ASSERT_TRUE(f.Begin());
             f.Die();
         },
         [](Flow& f) { return f.Screen() == "continue"; }, ContinueUI::TimeLimit - ContinueUI::NoThanksShowTime + 0.1f,
         [](Flow& f) {
             EXPECT_EQ(f.Screen(), "start");  // declined: the level again from its first stage
             EXPECT_EQ(f.game->curStage(), 1);
         }},
    };
}

}  // namespace

TEST(BackKey, ClosesTheOpenWindowOnceItsDeclineIsOffered) {
    for (const BackClosable& c : BackClosables()) {
        SCOPED_TRACE(c.name);
        Flow f;
        c.open(f);
        if (::testing::Test::HasFatalFailure()) return;
        ASSERT_TRUE(c.isOpen(f));
        if (c.offeredAfter > 0) {
            // This press must be swallowed: it may neither close the window nor be kept for later,
            // so the window is checked again after the wait and before the second press.
            PressBack(f);  // the decline is not offered yet
            EXPECT_TRUE(c.isOpen(f));
            f.Seconds(c.offeredAfter);
            ASSERT_TRUE(c.isOpen(f));
        }
        PressBack(f);
        EXPECT_FALSE(c.isOpen(f));
        c.closed(f);
        EXPECT_TRUE(EventSystemManager::IsEnabled());
    }
}

TEST(BackKey, DoesNothingOnABareScreen) {
    const std::pair<const char*, std::function<void(Flow&)>> screens[] = {
        {"start", [](Flow&) {}},
        {"play", [](Flow& f) { ASSERT_TRUE(f.Begin()); }},
        {"shoot",
         [](Flow& f) {
             ASSERT_TRUE(f.Begin());
             f.stage->avoidAll.OnNext(Unit{});
             f.Seconds(0.3f);
         }},
        {"clear", [](Flow& f) { f.PlayLevel(); }},
    };
    for (const auto& [screen, reach] : screens) {
        SCOPED_TRACE(screen);
        Flow f;
        reach(f);
        ASSERT_EQ(f.Screen(), screen);
        // The counts are taken before the presses, because reaching a screen such as the clear
        // screen has itself started and loaded stages. A back key that restarted or reloaded
        // something would change them even if the same screen name came back.
        const int starts = f.stage->starts, loads = int(f.stage->loads.size());
        for (int i = 0; i < 3; ++i) PressBack(f);
        f.Seconds(0.5f);
        EXPECT_EQ(f.Screen(), screen);
        EXPECT_EQ(f.stage->starts, starts);
        EXPECT_EQ(int(f.stage->loads.size()), loads);
    }
}

// Over the video the back key is the ad's close button, once that shows: a video closed early grants nothing,
// and the press never reaches the screen under the video.
TEST(BackKey, IsTheVideosCloseButtonOnceThatShows) {
    const std::pair<const char*, std::function<void(Flow&)>> under[] = {
        {"shield on the start screen", [](Flow& f) { ASSERT_TRUE(f.Click(f.start().shieldButton)); }},
        {"the weapon dialog",
         [](Flow& f) {
             // Owning the priced weapons leaves one that is paid for by a video as the first
             // offer, so the button pressed below exists and opens the video.
             for (const PlayerWeaponData& w : PlayerWeaponMaster::All())
                 if (w.CoinPrice > 0) SaveData::MakeAvailableWeapon(w.Type);
             ReachStageTwoOffer(f, true);
             if (::testing::Test::HasFatalFailure()) return;
             ASSERT_TRUE(f.Click(f.ui->newWeaponDialog->firstItem->getByRV));
         }},
    };
    for (const auto& [name, openVideo] : under) {
        SCOPED_TRACE(name);
        Flow f(AdsMode::Ready);  // the viewer closes the video
        openVideo(f);
        if (::testing::Test::HasFatalFailure()) return;
        // The screen name is kept from before the presses, so the end of the test can tell whether
        // a back press went through the video and closed what lies under it.
        const std::string below = f.Screen();
        f.engine.Step(Dt);
        ASSERT_TRUE(f.sdk->IsShowing());
        ASSERT_FALSE(f.sdk->overlay()->closeVisible());
        PressBack(f);
        EXPECT_TRUE(f.sdk->IsShowing());
        // The first press came before the ad's close button and had to leave the video running.
        // After this wait the button is up, and the same key now ends the video without a reward.
        f.Seconds(test::FastAdSettings().closeButtonSeconds);
        ASSERT_TRUE(f.sdk->overlay()->closeVisible());
        PressBack(f);
        EXPECT_FALSE(f.sdk->IsShowing());
        f.Seconds(0.2f);
        EXPECT_EQ(f.Screen(), below);  // the screen under the video is still up
        EXPECT_FALSE(SaveData::Shield());
        // Both rewards are checked in both turns: no shield was given, and the player still has
        // the gun and not the offered weapon.
        EXPECT_EQ(SaveData::Weapon(), PlayerWeaponType::Gun);
        EXPECT_TRUE(EventSystemManager::IsEnabled());
    }
}
