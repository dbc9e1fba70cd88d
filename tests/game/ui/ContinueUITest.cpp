/*
 * Checks the continue screen that is offered after a death: its title and buttons, the stream each
 * click reaches, and its five second countdown. The fixture subscribes to the screen's five
 * streams and writes a name into one list for each event, so a test compares the list to learn
 * what fired, how often and in what order. A/B overrides choose between reviving and skipping, and
 * the saved coins decide whether the coin button is offered. The countdown tests step frames at 60
 * a second, so a frame number stands for an exact time.
 */
#include "game/ui/ContinueUI.h"

#include <string>
#include <vector>

#include "game/data/GameSettings.h"
#include "game/persistence/SaveData.h"
#include "game/services/ABTestUtil.h"
#include "tests/game/ui/HudFixture.h"

namespace qs::test {
namespace {

class ContinueUITest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ui = ContinueUI::Create(&canvas->transform());
        ui->OnReviveByCoinClickAsObservable().Subscribe([this] { events.push_back("reviveCoin"); }).AddTo(ui);
        ui->OnReviveByFreeClickAsObservable().Subscribe([this] { events.push_back("reviveFree"); }).AddTo(ui);
        ui->OnSkipByCoinClickAsObservable().Subscribe([this] { events.push_back("skipCoin"); }).AddTo(ui);
        ui->OnSkipByFreeClickAsObservable().Subscribe([this] { events.push_back("skipFree"); }).AddTo(ui);
        ui->OnNoThanksClickAsObservable().Subscribe([this] { events.push_back("noThanks"); }).AddTo(ui);
    }
    // What the hub's ShowContinue does: activate, then start the countdown.
    void Show() {
        ui->gameObject().SetActive(true);
        ui->StartCountDown();
    }
    static void SetAB(const char* key, int value) { ABTestUtil::SetOverrideVariables(key, RemoteValue(value)); }
    // This asks for the state in the hierarchy, so a hidden screen also counts as a hidden button.
    bool CoinButtonShown() const { return ui->coinButton->gameObject().activeInHierarchy(); }
    bool NoThanksShown() const { return ui->noThanksButton->gameObject().activeInHierarchy(); }

    ContinueUI* ui = nullptr;
    std::vector<std::string> events;
};

TEST_F(ContinueUITest, TitleAndCoinButtonFollowTheVariantAndTheBalance) {
    const int price = GameSettings::RevivePrice();
    // The cases step one coin below the price, which means nothing unless the price is above zero.
    ASSERT_GT(price, 0);
    // The title follows `skip` alone: with 1 it stays "Skip?" even one coin short, when only the
    // button goes. The button needs enough coins and either `skip` 1 or `coinRevive` 1.
    struct Case {
        int skip, coinRevive, coins;
        const char* title;
        bool coinButton;
    } cases[] = {
        {0, 0, price * 5, "Continue?", false},  // no coin revive in this variant
        {0, 1, price, "Continue?", true},      {0, 1, price - 1, "Continue?", false},
        {1, 0, price, "Skip?", true},  // a skip for coins whenever they suffice
        {1, 0, price - 1, "Skip?", false},     {2, 0, price * 5, "Continue?", false},
        {2, 1, price * 5, "Continue?", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("skip " + std::to_string(c.skip) + " coinRevive " + std::to_string(c.coinRevive) + " coins " +
                     std::to_string(c.coins));
        SetAB("skip", c.skip);
        SetAB("coin_revive2", c.coinRevive);
        SaveData::SetCoin(c.coins);
        Show();
        Frame();
        EXPECT_EQ(ui->titleLabel->text, c.title);
        EXPECT_EQ(CoinButtonShown(), c.coinButton);
        EXPECT_TRUE(ui->freeButton->gameObject().activeInHierarchy());
        EXPECT_EQ(ui->coinButtonLabel->text, std::to_string(price));
        // Closing the screen makes the next case open it anew under its own variant and balance.
        ui->gameObject().SetActive(false);
        Frame();
    }
}

TEST_F(ContinueUITest, ClicksReachTheStreamOfTheVariantAtTheMomentOfTheClick) {
    // The screen stays open through all the cases with its countdown running, so the taps must fit
    // into five seconds or a "noThanks" would join the events.
    SaveData::SetCoin(GameSettings::RevivePrice() * 2);
    SetAB("coin_revive2", 1);
    Show();
    Frame();
    // With `skip` at 2 the buttons can still be tapped, but neither kind of stream may fire.
    struct Case {
        int skip;
        bool coin;
        std::vector<std::string> expected;
    } cases[] = {
        {0, true, {"reviveCoin"}},
        {0, false, {"reviveFree"}},
        {1, true, {"skipCoin"}},
        {1, false, {"skipFree"}},
        {2, true, {}},
        {2, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE("skip " + std::to_string(c.skip) + (c.coin ? " coin" : " free"));
        SetAB("skip", c.skip);  // changed while the screen is up: the click reads it
        events.clear();
        // The cast gives both branches of the conditional the common type Component&.
        Tap(CentreOf(c.coin ? static_cast<Component&>(*ui->coinButton) : *ui->freeButton));
        EXPECT_EQ(events, c.expected);
    }
}

TEST_F(ContinueUITest, CountdownReadsWholeSecondsShowsNoThanksLateAndDeclinesAtTheEnd) {
    Show();
    EXPECT_EQ(ui->countDownNumber->text, "5");
    EXPECT_FALSE(NoThanksShown());
    std::vector<std::string> numbers;
    // -1 stands for "not seen yet", so that only the first frame of each event is kept.
    int noThanksFrom = -1, declinedAt = -1;
    // The loop runs 20 frames past the end at 300, so a second decline would show up in the
    // events.
    for (int frame = 1; frame <= 320; ++frame) {
        Frame();
        // Samples fall at frames 30, 90, 150, 210 and 270. The number is rounded up: at frame 30,
        // 4.5 s are left and it reads "5".
        if (frame % 60 == 30) numbers.push_back(ui->countDownNumber->text);  // the middle of each second
        if (noThanksFrom < 0 && NoThanksShown()) noThanksFrom = frame;
        if (declinedAt < 0 && !events.empty()) declinedAt = frame;
        // Frame 150 is 2.5 s in, half of the five seconds, so the ring is half full.
        if (frame == 150) {
            EXPECT_NEAR(ui->countDownRing->fillAmount, 0.5f, 0.01f);
        }
    }
    EXPECT_EQ(numbers, (std::vector<std::string>{"5", "4", "3", "2", "1"}));
    EXPECT_EQ(noThanksFrom, 180);                               // 2.0 s left after 3.0 s
    EXPECT_EQ(declinedAt, 300);                                 // 5.0 s
    EXPECT_EQ(events, (std::vector<std::string>{"noThanks"}));  // once
    EXPECT_FALSE(ui->countingDown());
}

TEST_F(ContinueUITest, DeactivatingMidCountdownCancelsTheTimeOut) {
    Show();
    Seconds(2.f);
    ui->gameObject().SetActive(false);
    // Two seconds and six more pass the five second limit, so a countdown still alive would have
    // declined.
    Seconds(6.f);
    EXPECT_TRUE(events.empty());
}

TEST_F(ContinueUITest, AStoppedCountdownFreezesAndNeverDeclines) {
    Show();
    Seconds(1.5f);
    ui->StopCountDown();  // a revive video is about to play
    const float ring = ui->countDownRing->fillAmount;
    const std::string number = ui->countDownNumber->text;
    // The countdown was stopped with 3.5 s left; six seconds would be more than enough for it to
    // run out.
    Seconds(6.f);
    EXPECT_FLOAT_EQ(ui->countDownRing->fillAmount, ring);
    EXPECT_EQ(ui->countDownNumber->text, number);
    EXPECT_TRUE(events.empty());
    EXPECT_TRUE(ui->gameObject().activeSelf());  // the screen stays up, frozen
}

TEST_F(ContinueUITest, TheCountdownRunsOnGameTimeSoAPausedGameHoldsIt) {
    Show();
    Seconds(1.f);
    Time::SetTimeScale(0.f);
    // Ten seconds of frames at time scale 0 would end the countdown twice over if it counted real
    // time.
    Seconds(10.f);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(ui->countDownNumber->text, "4");
    Time::SetTimeScale(1.f);
    // About 4 s were left at the pause; the extra 0.1 s carries the countdown over its end.
    Seconds(4.1f);
    EXPECT_EQ(events, (std::vector<std::string>{"noThanks"}));
}

TEST_F(ContinueUITest, TheNoThanksControlDeclinesAndARestartedCountdownStartsOver) {
    Show();
    // The control appears after 3 s, so at 3.5 s it can be tapped with 1.5 s still to run.
    Seconds(3.5f);
    ASSERT_TRUE(NoThanksShown());
    Tap(CentreOf(*ui->noThanksButton));
    EXPECT_EQ(events, (std::vector<std::string>{"noThanks"}));
    // The next death opens the screen again: a fresh countdown with the control hidden.
    ui->gameObject().SetActive(false);
    Frame();
    events.clear();
    Show();
    EXPECT_FALSE(NoThanksShown());
    EXPECT_EQ(ui->countDownNumber->text, "5");
    // 4.9 s stays just inside a full countdown, while the 1.5 s left from the first one would have
    // run out long before. The next 0.2 s crosses the end at 5 s.
    Seconds(4.9f);
    EXPECT_TRUE(events.empty());
    Seconds(0.2f);
    EXPECT_EQ(events, (std::vector<std::string>{"noThanks"}));
}

}  // namespace
}  // namespace qs::test
