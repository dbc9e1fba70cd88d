// The clear screen and its coin flight on the portrait test canvas: what a flight books and when, the input block
// of the claim's flight, the settings asset, the gauge's skin offer, and the frames while coins fly.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/resources/Resources.h"
#include "game/common/EventSystemManager.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveRecords.h"
#include "game/services/ABTestUtil.h"
#include "tests/engine/resources/FieldBounds.h"
#include "game/ui/ClearBonusCoinEffect.h"
#include "game/ui/ClearUI.h"
#include "game/ui/CoinUI.h"
#include "game/ui/ConfettiEffect.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/dialogs/NewSkinDialog.h"
#include "game/ui/dialogs/SkinGauge.h"
#include "tests/game/ui/dialogs/DialogFixture.h"

namespace qs::test {
namespace {

class ClearTest : public DialogTest {
protected:
    void SetUp() override {
        DialogTest::SetUp();
        EventSystemManager::SetEnabled(true);
        coins = CoinUI::Create(&canvas->transform());
        ui = ClearUI::Create(&canvas->transform(), coins);
        effect = ui->clearBonusCoinEffect.get();
        Frame();
    }
    void TearDown() override {
        EventSystemManager::SetEnabled(true);
        DialogTest::TearDown();
    }
    // Frames until no coin of the effect is in the air (at most 10 s).
    void UntilLanded() {
        for (int i = 0; i < 600 && effect->flying() > 0; ++i) Frame();
    }
    // Frames until coins fly (at most 5 s).
    void UntilFlying() {
        for (int i = 0; i < 300 && effect->flying() == 0; ++i) Frame();
    }
    // Frames until the counter shows what the flight brings (at most 5 s).
    void UntilReleased() {
        for (int i = 0; i < 300 && coins->held() > 0; ++i) Frame();
    }
    static bool SavedFileExists(const std::string& key) {
        return std::filesystem::exists(DataSerializer::GetFilePath(key));
    }

    CoinUI* coins = nullptr;
    ClearUI* ui = nullptr;
    ClearBonusCoinEffect* effect = nullptr;
};

// The plain payment, the claim's three more, and the halves (to even) of odd multiplied amounts: the coins that fly,
// and the amount they bring, already booked, which the counter holds back until the first arrival. The flight books
// and saves nothing itself.
TEST_F(ClearTest, AFlightFliesItsCoinsAndShowsItsAmountOnTheCounterAtTheFirstArrival) {
    ui->gameObject().SetActive(true);  // the coins move with their screen shown
    struct Case {
        int coinNum;
        float multiplier;
        int32_t count;
        int coins;
        int32_t amount;
    } cases[] = {
        {320, 1.f, 10, 10, 320},  // 300 clear bonus and 20 escape bonus
        {320, 3.f, 10, 30, 960},  // the claim
        {5, 0.5f, 5, 2, 2},       // 2.5 coins fly as 2, 2.5 shown as 2
        {7, 0.5f, 3, 2, 4},       // 1.5 coins fly as 2, 3.5 shown as 4
        {300, 0.01f, 10, 1, 3},   // at least one coin flies, or the amount would never show
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coinNum * 100 + c.count);
        ClearBonusCoinSettings s;
        s.Count = c.count;
        effect->settings = &s;
        SaveData::SetCoin(1000);
        Seconds(CoinUI::Duration + 0.1f);
        SaveData::SetCoin(1000 + c.amount);  // what the clear screen books as the flight starts
        SaveData::Apply();
        std::filesystem::remove(DataSerializer::GetFilePath(SaveData::CoinKey));
        int finished = 0;
        effect->Show(c.coinNum, c.multiplier, [&] { ++finished; });
        EXPECT_EQ(effect->flying(), c.coins);
        EXPECT_EQ(coins->held(), c.amount);
        Frames(3);
        EXPECT_EQ(coins->shown(), 1000) << "the counter waits for the coins";
        UntilReleased();
        EXPECT_EQ(coins->held(), 0);
        EXPECT_EQ(finished, c.coins == 1 ? 1 : 0) << "it finishes with its last coin";
        UntilLanded();
        EXPECT_EQ(finished, 1);
        Seconds(CoinUI::Duration + 0.1f);
        EXPECT_EQ(coins->shown(), 1000 + c.amount) << "the counter has counted up by itself";
        EXPECT_EQ(SaveData::Coin(), 1000 + c.amount) << "the flight adds nothing";
        EXPECT_FALSE(SavedFileExists(SaveData::CoinKey)) << "and saves nothing";
        effect->settings = nullptr;
    }
}

// A new flight while one is in the air: the first shows its amount at once and ends, once.
TEST_F(ClearTest, ANewFlightEndsTheRunningOneWhichShowsItsAmount) {
    ui->gameObject().SetActive(true);
    SaveData::SetCoin(0);
    Frame();
    SaveData::SetCoin(320);
    int first = 0, second = 0;
    effect->Show(320, 1.f, [&] { ++first; });
    Frame();
    SaveData::SetCoin(320 + 960);
    effect->Show(320, 3.f, [&] { ++second; });
    EXPECT_EQ(first, 1);
    EXPECT_EQ(coins->held(), 960) << "only the new flight's coins are held back";
    Frames(2);
    EXPECT_EQ(effect->flying(), 30);
    UntilLanded();
    EXPECT_EQ(first, 1);
    EXPECT_EQ(second, 1);
    Seconds(CoinUI::Duration + 0.1f);
    EXPECT_EQ(coins->shown(), 320 + 960);
}

// The claim's flight runs with every touch blocked and ends by lifting the block; a screen destroyed in mid-flight
// (the scene goes) lifts it too and the payment, booked when the claim began, is kept; but a block that came after
// the flight began is not its to lift.
TEST_F(ClearTest, TheInputBlockOfAFlightEndsWithItEvenWhenTheScreenIsDestroyed) {
    struct Case {
        const char* name;
        bool blockBefore;  // the claim: the block, then the flight
        bool destroy;      // the screen goes in mid-flight
        bool enabledAfter;
    } cases[] = {
        {"claim, landed", true, false, true},
        {"claim, screen destroyed", true, true, true},
        {"plain flight, blocked later by a video, screen destroyed", false, true, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SaveData::SetCoin(0);
        if (!ui) {
            ui = ClearUI::Create(&canvas->transform(), coins);
            effect = ui->clearBonusCoinEffect.get();
        }
        ui->gameObject().SetActive(true);
        int finished = 0;
        if (c.blockBefore) EventSystemManager::SetEnabled(false);
        ui->ShowClearBonus(100, 3.f, [&] {
            ++finished;
            EventSystemManager::SetEnabled(true);
        });
        if (!c.blockBefore) EventSystemManager::SetEnabled(false);
        Frames(3);
        // Blocked: a touch on the claim button does nothing.
        const Vec2 claim = CentreOf(*ui->claimButton);
        int claims = 0;
        auto sub = ui->OnClaimClickAsObservable().Subscribe([&] { ++claims; });
        Tap(claim);
        EXPECT_EQ(claims, 0);
        sub.Dispose();
        if (c.destroy) {
            Destroy(&ui->gameObject());
            Frame();
            ui = nullptr;
            EXPECT_EQ(finished, 0) << "its owner goes with the screen";
            EXPECT_EQ(SaveData::Coin(), 300) << "what the clear earned is kept";
        } else {
            UntilLanded();
            EXPECT_EQ(finished, 1);
            EXPECT_EQ(SaveData::Coin(), 300);
        }
        EXPECT_EQ(EventSystemManager::IsEnabled(), c.enabledAfter);
        EventSystemManager::SetEnabled(true);
    }
}

// A case's check that the setting kept the fallback's value of one field.
template <auto Field>
bool Kept(const ClearBonusCoinSettings& s, const ClearBonusCoinSettings& fallback) {
    return s.*Field == fallback.*Field;
}

// Each bad value of the asset is named in an error and keeps its fallback; the good values around it load.
TEST(ClearBonusCoinSettingsAsset, BadValuesAreReportedAndKeepTheirFallbacks) {
    const ClearBonusCoinSettings fallback;
    struct Case {
        const char* json;
        const char* field;  // named in the one error; none for a good asset
        bool (*kept)(const ClearBonusCoinSettings&, const ClearBonusCoinSettings&);
    } cases[] = {
        {R"({"Count": 0, "CollectDuration": 0.9})", "Count", Kept<&ClearBonusCoinSettings::Count>},
        {R"({"Count": 1000000, "CollectDuration": 0.9})", "Count", Kept<&ClearBonusCoinSettings::Count>},
        {R"({"SpreadForceMinMax": [300, 100], "CollectDuration": 0.9})", "SpreadForceMinMax",
         Kept<&ClearBonusCoinSettings::SpreadForceMinMax>},
        {R"({"CollectDelayMinMax": [-1, 0.2], "CollectDuration": 0.9})", "CollectDelayMinMax",
         Kept<&ClearBonusCoinSettings::CollectDelayMinMax>},
        {R"({"SpreadDuration": 0, "CollectDuration": 0.9})", "SpreadDuration",
         Kept<&ClearBonusCoinSettings::SpreadDuration>},
        {R"({"CollectRotateMinMax": [0, 0.5], "CollectDuration": 0.9})", "CollectRotateMinMax",
         Kept<&ClearBonusCoinSettings::CollectRotateMinMax>},
        {R"({"CollectScale": -2, "CollectDuration": 0.9})", "CollectScale",
         Kept<&ClearBonusCoinSettings::CollectScale>},
        {R"({"SpreadEase": "Wobbly", "CollectDuration": 0.9})", "SpreadEase",
         Kept<&ClearBonusCoinSettings::SpreadEase>},
        {R"({"CollectEase": 3, "CollectDuration": 0.9})", "CollectEase", Kept<&ClearBonusCoinSettings::CollectEase>},
        {R"({"CollectEase": "OutBack", "CollectDuration": 0.9})", nullptr,
         [](const ClearBonusCoinSettings& s, const ClearBonusCoinSettings&) { return s.CollectEase == Ease::OutBack; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.json);
        ClearBonusCoinSettings s;
        std::vector<std::string> errors;
        const bool ok = ReadJsonText(c.json, "ClearBonusCoinSettings.json", s, errors);
        EXPECT_EQ(ok, c.field == nullptr);
        if (c.field) {
            ASSERT_EQ(errors.size(), 1u);
            EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
            EXPECT_NE(errors[0].find("ClearBonusCoinSettings.json"), std::string::npos) << errors[0];
        }
        EXPECT_TRUE(c.kept(s, fallback));
        EXPECT_FLOAT_EQ(s.CollectDuration, 0.9f) << "the good field beside it is read";
    }
    ClearBonusCoinSettings s;
    std::vector<std::string> errors;
    EXPECT_FALSE(ReadJsonText("[1, 2]", "ClearBonusCoinSettings.json", s, errors));
    EXPECT_EQ(s.Count, fallback.Count);
}

// The shipped asset loads whole.
TEST(ClearBonusCoinSettingsAsset, TheShippedAssetIsValid) {
    ClearBonusCoinSettings s;
    std::vector<std::string> errors;
    EXPECT_TRUE(Resources::LoadInto(ClearBonusCoinSettings::ResourceName, s, errors)) << errors.front();
    EXPECT_GE(s.Count, 1);
}

// The screen's sequence: labels, the escape line by the A/B value, the plain payment, the gauge, the skin offer when
// it fills (the skin unlocked for a video, the gauge reset, the next skin drawn), then the no-thanks control 2 s
// later; with no skin left, the gauge stays hidden and no offer comes.
TEST_F(ClearTest, TheSequencePaysFillsTheGaugeOffersAFullGaugesSkinAndThenNoThanks) {
    struct Case {
        const char* name;
        int phew;  // the A/B value
        bool skinLeft;
        float gauge, increment;
        bool offer;
    } cases[] = {
        {"gauge fills", 3, true, 0.9f, 0.2f, true},
        {"gauge rises", 0, true, 0.2f, 0.2f, false},
        {"no skin left", 0, false, 0.9f, 0.2f, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ABTestUtil::SetOverrideVariables("phew", RemoteValue(c.phew));
        SaveData::SetCoin(0);
        SaveData::SetPlayerSkinStatusData(SkinStatusData{});
        SaveData::SetPlayerNextSkin(c.skinLeft ? SkinType::Maid : SkinType::Default);
        SaveData::SetPlayerSkinGauge(c.gauge);
        ui->newSkinDialog->gameObject().SetActive(false);
        ui->Show(300, 20, c.increment);
        EXPECT_EQ(SaveData::Coin(), 320) << "booked as the screen opens; the escape bonus is paid, shown or not";
        EXPECT_FLOAT_EQ(SaveData::PlayerSkinGauge(), c.skinLeft ? std::min(c.gauge + c.increment, 1.f) : c.gauge)
            << "the gauge's step too";
        Frame();
        EXPECT_EQ(ui->clearBonusLabel->text, "+300");
        EXPECT_EQ(ui->phewBonusLabel->text, "+20");
        EXPECT_EQ(ui->phewBonusLabel->transform().parent()->gameObject().activeSelf(), c.phew == 3);
        EXPECT_FALSE(ScreenParts::Visible(&ui->noThanksButton->gameObject()));
        EXPECT_EQ(ui->skinGauge->shown(), c.skinLeft);
        UntilFlying();  // after the screen's entrance
        UntilLanded();
        Seconds(c.skinLeft ? SkinGauge::PlaySeconds + 0.1f : 0.1f);
        const bool offered = ScreenParts::Visible(&ui->newSkinDialog->gameObject());
        EXPECT_EQ(offered, c.offer);
        if (c.offer) {
            EXPECT_EQ(ui->newSkinDialog->skin(), SkinType::Maid);
            EXPECT_TRUE(IsUnlockRV(SaveData::PlayerSkinStatusData(), SkinType::Maid));
            EXPECT_FLOAT_EQ(SaveData::PlayerSkinGauge(), 0.f);
            EXPECT_NE(SaveData::PlayerNextSkin(), SkinType::Maid) << "the next skin is drawn";
        } else if (c.skinLeft) {
            EXPECT_FLOAT_EQ(SaveData::PlayerSkinGauge(), c.gauge + c.increment);
        } else {
            EXPECT_FLOAT_EQ(SaveData::PlayerSkinGauge(), c.gauge) << "a hidden gauge does not advance";
        }
        Seconds(1.8f);
        EXPECT_FALSE(ui->settled());
        Seconds(0.3f);
        EXPECT_TRUE(ui->settled()) << "no thanks 2 s after the gauge";
        EXPECT_TRUE(ui->noThanksButton->gameObject().activeSelf());
        ui->Hide();
    }
}

// The confetti falls out of sight and switches itself off; a burst throws it again.
TEST_F(ClearTest, ConfettiFallsOutOfSightAndSwitchesItselfOff) {
    ui->gameObject().SetActive(true);
    ConfettiEffect& confetti = *ui->confetti;
    confetti.Burst();
    Frame();
    EXPECT_TRUE(confetti.gameObject().activeSelf());
    Seconds(3.f);
    EXPECT_TRUE(confetti.falling());
    Seconds(12.f);
    EXPECT_FALSE(confetti.gameObject().activeSelf());
    confetti.Burst();
    Frame();
    EXPECT_TRUE(confetti.falling());
}

// Each bad value of the clear bonus's coins is refused alone (the rest of the tuning stays), one problem a value.
TEST(ClearBonusCoinSettingsBounds, EveryCountAndTimeIsBounded) {
    using FieldBounds::Row;
    FieldBounds::ExpectBounded(FieldBounds::ReaderOf<ClearBonusCoinSettings>("ClearBonusCoinSettings.json"),
                               FieldBounds::Shipped("ClearBonusCoinSettings"),
                               {{"/Count", 1, 1000, Row::Whole},
                                {"/SpreadDuration", 0.001, 10},
                                {"/CollectDuration", 0.001, 10},
                                {"/CollectScale", 0, 10},
                                {"/SpreadForceMinMax/1", 140, 4000, Row::Component, "expected values within 0 .. 4000",
                                 NAN, "expected (min, max) with min <= max"},
                                {"/CollectDelayMinMax/0", 0, 0.35, Row::Component,
                                 "expected (min, max) with min <= max", NAN, "expected values within 0 .. 10"}});
}

}  // namespace
}  // namespace qs::test
