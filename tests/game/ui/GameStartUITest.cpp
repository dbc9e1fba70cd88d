// The start screen's layouts by stage, bonus offer, power-ups owned and A/B values; the no-thanks delay in real
// time; the swipe hand of the first levels; and the shoot control's tapping hand, shown once.
#include <gtest/gtest.h>

#include <string>

#include "engine/resources/Preferences.h"
#include "game/persistence/SaveData.h"
#include "game/ui/GameStartUI.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/SettingUI.h"
#include "game/ui/TutorialHand.h"
#include "game/ui/UiController.h"
#include "tests/game/ui/HudFixture.h"

namespace qs::test {
namespace {

// One situation and what the screen shows in it. noThanks is the control 2 seconds after Show.
struct Layout {
    // Goes into SCOPED_TRACE, so a failed expectation names the row it belongs to.
    const char* name;
    // This field, bonus and rewarded are the arguments of Show. The inputs after them reach the
    // screen through SaveData and ABTestUtil, which the test fills before it calls Show.
    bool isFirstStage;
    BonusLevelType bonus;
    bool rewarded;
    // The defaults from here on describe level 1 with no power-up owned and both A/B values on, so
    // a row names only what differs. Designated initializers must follow the order of declaration:
    // moving a field here means reordering the rows that set it.
    int level = 1;
    bool shieldOwned = false, bestMoveActive = false;
    int abShield = 1, abBestMove = 1;
    // expected
    bool startArea = true;
    // Compared only when startArea is true; the two rows without a start area leave it at the
    // default and it has no effect there.
    const char* label = GameStartUI::SwipeToStartText;
    // rooms is one expectation for four buttons, which have to appear and disappear together.
    bool tapToPlay = false, bonusTitle = false, hardTitle = false, rooms = false, shield = false, bestMove = false;
    bool settings = false, swipeHand = false, noThanks = false;
};

// clang-format off
const Layout Layouts[] = {
    {.name = "first stage", .isFirstStage = true, .bonus = BonusLevelType::None, .rewarded = false,
     .rooms = true, .shield = true, .bestMove = true, .settings = true, .swipeHand = true},
    {.name = "first stage, shield owned", .isFirstStage = true, .bonus = BonusLevelType::None, .rewarded = false,
     .shieldOwned = true, .rooms = true, .bestMove = true, .settings = true, .swipeHand = true},
    {.name = "first stage, no shield by A/B", .isFirstStage = true, .bonus = BonusLevelType::None, .rewarded = false,
     .abShield = 0, .rooms = true, .bestMove = true, .settings = true, .swipeHand = true},
    {.name = "first stage, no best move by A/B", .isFirstStage = true, .bonus = BonusLevelType::None,
     .rewarded = false, .abBestMove = 0, .rooms = true, .shield = true, .settings = true, .swipeHand = true},
    {.name = "first stage, best move watched", .isFirstStage = true, .bonus = BonusLevelType::None, .rewarded = false,
     .bestMoveActive = true, .label = GameStartUI::TraceTheGhostText, .rooms = true, .shield = true, .settings = true,
     .swipeHand = true},
    {.name = "first stage of level 3", .isFirstStage = true, .bonus = BonusLevelType::None, .rewarded = false,
     .level = 3, .rooms = true, .shield = true, .bestMove = true, .settings = true, .swipeHand = true},
    {.name = "first stage of level 4", .isFirstStage = true, .bonus = BonusLevelType::None, .rewarded = false,
     .level = 4, .rooms = true, .shield = true, .bestMove = true, .settings = true},
    {.name = "later stage", .isFirstStage = false, .bonus = BonusLevelType::None, .rewarded = false,
     .swipeHand = true},
    {.name = "later stage, best move watched", .isFirstStage = false, .bonus = BonusLevelType::None,
     .rewarded = false, .level = 6, .bestMoveActive = true, .label = GameStartUI::TraceTheGhostText},
    {.name = "bonus offered", .isFirstStage = true, .bonus = BonusLevelType::Normal, .rewarded = false,
     .startArea = false, .tapToPlay = true, .bonusTitle = true, .settings = true, .noThanks = true},
    {.name = "bonus unlocked", .isFirstStage = true, .bonus = BonusLevelType::Normal, .rewarded = true,
     .label = GameStartUI::CatchAllCoinsText, .bonusTitle = true, .noThanks = true},
    {.name = "hard bonus offered", .isFirstStage = true, .bonus = BonusLevelType::Hard, .rewarded = false,
     .startArea = false, .tapToPlay = true, .hardTitle = true, .settings = true, .noThanks = true},
    {.name = "hard bonus unlocked", .isFirstStage = true, .bonus = BonusLevelType::Hard, .rewarded = true,
     .hardTitle = true, .noThanks = true},
};
// clang-format on

class GameStartUITest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        // Preferences are reached through static calls, so they outlive a single test. Reload and
        // DeleteAll give each test an empty store before the screen is created.
        Preferences::Reload();
        Preferences::DeleteAll();
        ui = GameStartUI::Create(&canvas->transform());
        Frame();
    }
    GameStartUI* ui = nullptr;
};

bool Shown(const GameObject* o) { return ScreenParts::Visible(o); }
template <class C>
bool Shown(const Ref<C>& c) {
    // A Ref to a GameObject is tested directly, a Ref to a component through the object it sits
    // on, and an empty component Ref counts as not shown. The branch has to be constexpr: with a
    // plain if, both calls would have to compile for each type.
    if constexpr (std::is_same_v<C, GameObject>)
        return Shown(c.get());
    else
        return c && Shown(&c->gameObject());
}

// One screen object goes through all rows in turn, so the table also proves that a layout leaves
// nothing behind for the next one, for example a bonus title still up in a plain stage.
TEST_F(GameStartUITest, EveryLayoutOfTheTable) {
    for (const Layout& l : Layouts) {
        SCOPED_TRACE(l.name);
        // Both overrides and all three saved values are written again for each row. A row that
        // relies on the defaults would otherwise inherit the values of the row before it.
        ABTestUtil::ResetToDefaults();
        ABTestUtil::SetOverrideVariables("shield", RemoteValue(l.abShield));
        ABTestUtil::SetOverrideVariables("best_move", RemoteValue(l.abBestMove));
        SaveData::SetLevel(l.level);
        SaveData::SetShield(l.shieldOwned);
        SaveData::SetBestMove(l.bestMoveActive);
        // The bonus rows end with no-thanks on screen. Hiding first and showing again has to take
        // it away and start its delay afresh.
        ui->Hide();
        ui->Show(l.isFirstStage, l.bonus, l.rewarded);
        Frame();
        EXPECT_EQ(Shown(ui->swipeToStart), l.startArea);
        if (l.startArea) {
            EXPECT_EQ(ui->swipeToStartLabel->text, l.label);
        }
        EXPECT_EQ(Shown(ui->tapToPlay), l.tapToPlay);
        EXPECT_EQ(Shown(ui->bonusLevelTitle), l.bonusTitle);
        EXPECT_EQ(Shown(ui->hardBonusTitle), l.hardTitle);
        // The list holds pointers to the Refs, so the loop reads the screen's own fields without
        // copying them.
        for (const Ref<Button>* room :
             {&ui->roomCustomButton, &ui->playerSkinButton, &ui->playerWeaponButton, &ui->enemySkinButton})
            EXPECT_EQ(Shown(*room), l.rooms);
        EXPECT_EQ(Shown(ui->shieldButton), l.shield);
        EXPECT_EQ(Shown(ui->bestMoveButton), l.bestMove);
        EXPECT_EQ(Shown(ui->settingUI), l.settings);
        EXPECT_EQ(Shown(ui->swipeHint), l.swipeHand);
        // One frame after Show the control must be absent in each row, including those that expect
        // it later.
        EXPECT_FALSE(Shown(ui->noThanks));
        // The extra tenth of a second keeps the check clear of the exact moment: 2.1 s is 126
        // frames, 6 more than the delay itself.
        Seconds(GameStartUI::NoThanksDelaySeconds + 0.1f);
        EXPECT_EQ(Shown(ui->noThanks), l.noThanks);
    }
}

// The bonus offer's no-thanks waits 2 s of real time: a stopped game clock does not hold it back.
TEST_F(GameStartUITest, NoThanksComesAfterTwoSecondsOfRealTimeAlsoWithTheGameStopped) {
    // Set before Show, so the whole wait passes with the game clock standing still.
    engine.time().timeScale = 0.f;
    ui->Show(true, BonusLevelType::Normal, false);
    // 1.8 s is 108 frames, still short of the delay. The 0.3 s below adds 18, which makes 126
    // frames or 2.1 s, just past it.
    Seconds(GameStartUI::NoThanksDelaySeconds - 0.2f);
    EXPECT_FALSE(Shown(ui->noThanks));
    Seconds(0.3f);
    EXPECT_TRUE(Shown(ui->noThanks));
    engine.time().timeScale = 1.f;
}

// Hide takes the settings gear with the screen and closes its window.
TEST_F(GameStartUITest, HidingTheScreenClosesTheSettingsWindow) {
    ui->Show(true, BonusLevelType::None, false);
    ui->settingUI->OpenWindow();
    Frame();
    // Without a window that is really open, the last check of this test would pass and prove
    // nothing.
    ASSERT_TRUE(ui->settingUI->windowOpen());
    ui->Hide();
    // No frame runs between Hide and the checks, so the window has to be closed by the calls
    // themselves and not by a later update.
    ui->Show(true, BonusLevelType::None, false);
    EXPECT_TRUE(Shown(ui->settingUI));
    EXPECT_FALSE(ui->settingUI->windowOpen());
}

// The shoot control's tapping hand: at its first showing only (also in a later game scene), gone at the first tap.
class ShootTapTutorialTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        Preferences::Reload();
        Preferences::DeleteAll();
        hub = UiController::Create();
        Frame();
    }
    void TearDown() override {
        // The test may have replaced the hub, so whichever one is current is destroyed here. The
        // frame after it lets the destruction finish while the engine still exists.
        if (hub) Destroy(&hub->gameObject());
        Frame();
        HudTest::TearDown();
    }
    // Looks the component up through hub on each call, so it stays valid after a test has put a
    // new hub in place.
    bool HandShown() const { return hub->shootTap->GetComponent<ShootTapTutorial>()->hintShown(); }

    UiController* hub = nullptr;
};

TEST_F(ShootTapTutorialTest, TheTappingHandShowsTheFirstTimeOnlyUntilTheFirstTap) {
    EXPECT_FALSE(HandShown());
    hub->ShowShootTap();
    Frame();
    EXPECT_TRUE(HandShown());
    // The hand has no time limit: a second later it is still there, and only the tap below ends
    // it.
    Seconds(1.f);
    EXPECT_TRUE(HandShown());
    Tap(CentreOf(*hub->shootTap));
    EXPECT_FALSE(HandShown());
    // Hiding and showing the control again in the same scene must not bring the hand back.
    hub->HideShootTap();
    hub->ShowShootTap();
    Frame();
    EXPECT_FALSE(HandShown());

    // A new launch: the preferences file remembers it.
    Destroy(&hub->gameObject());
    Frame();
    // Drops what is held in memory, so the hand can stay away below only because the tap was
    // written to the file.
    Preferences::Reload();
    hub = UiController::Create();
    hub->ShowShootTap();
    Frame();
    // The control itself must be up, otherwise a missing hand would say nothing about the memory
    // of the first tap.
    EXPECT_TRUE(hub->shootTapShown());
    EXPECT_FALSE(HandShown());
}

TEST_F(ShootTapTutorialTest, TheHandDoesNotTakeTheTapFromTheControl) {
    int shots = 0;
    // The handler holds a reference to the local counter, while the hub lives until TearDown. The
    // subscription is therefore disposed before the test returns.
    Subscription s = hub->OnShootTapClickAsObservable().Subscribe([&](const Unit&) { ++shots; });
    hub->ShowShootTap();
    Frame();
    // The next lines dereference the hint, and a tap on a hand that is not there would test only
    // the bare control.
    ASSERT_TRUE(HandShown());
    const GameObject& hand = *hub->shootTap->GetComponent<ShootTapTutorial>()->hint;
    // Aimed at the centre of the hand, not of the control. Exactly one shot has to arrive: zero
    // would mean the picture swallowed the tap, two that it was counted twice.
    Tap(CentreOf(*hand.GetComponent<RectTransform>()));
    EXPECT_EQ(shots, 1);
    s.Dispose();
}

}  // namespace
}  // namespace qs::test
