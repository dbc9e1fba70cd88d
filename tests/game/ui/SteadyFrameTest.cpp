#include "engine/render/DrawList2D.h"
#include "game/persistence/SaveData.h"
#include "game/ui/ClearUI.h"
#include "game/ui/CoinUI.h"
#include "game/ui/ConfettiEffect.h"
#include "game/ui/ContinueUI.h"
#include "game/ui/ProgressGauge.h"
#include "game/ui/SettingUI.h"
#include "game/ui/dialogs/NewSkinDialog.h"
#include "game/ui/dialogs/NewWeaponDialog.h"
#include "game/ui/dialogs/SkinGauge.h"
#include "tests/game/ui/HudFixture.h"
#include "tests/game/ui/dialogs/DialogFixture.h"
#include "tests/support/AllocationCounter.h"

namespace qs::test {
namespace {

// Frames of play with the HUD moving: the coin count running, the gauge's bar running, the continue ring
// turning, and the whole canvas drawn into the overlay list as the window does.
TEST_F(HudTest, MovingHudAllocatesNothingPerFrame) {
    SaveData::SetCoin(10);
    CoinUI* coins = CoinUI::Create(&canvas->transform());
    ProgressGauge* gauge = ProgressGauge::Create(&canvas->transform());
    gauge->Init(3, 1, 5);
    ContinueUI* ui = ContinueUI::Create(&canvas->transform());
    ui->gameObject().SetActive(true);
    ui->StartCountDown();
    DrawList2D list;
    ScreenOverlay& overlay = engine.Service<ScreenOverlay>();
    auto frame = [&] {
        Frame();
        overlay.Build(list, 540, 960);
    };
    frame();
    frame();
    SaveData::SetCoin(98765);  // five digits, so the label's storage has grown to its widest
    gauge->Play(2);
    for (int i = 0; i < 4; ++i) frame();  // the count and the bar start; first layouts of the new widths

    const int before = coins->shown();
    const long start = HeapAllocations();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(HeapAllocations() - start, 0);
    EXPECT_NE(coins->shown(), before);  // it did move meanwhile
    EXPECT_GT(list.vertices.size(), 0u);
    // The probe counts: a frame that makes objects is seen.
    const long counted = HeapAllocations();
    GameObject::Create("probe");
    EXPECT_GT(HeapAllocations(), counted);
}

// The settings window open over the screen (its pop-in done), drawn frame after frame, with the back key's watch.
TEST_F(HudTest, OpenSettingsWindowAllocatesNothingPerFrame) {
    SettingUI* ui = SettingUI::Create(&canvas->transform());
    ui->Show();
    Frame();
    ui->OpenWindow();
    DrawList2D list;
    ScreenOverlay& overlay = engine.Service<ScreenOverlay>();
    auto frame = [&] {
        Frame();
        overlay.Build(list, 540, 960);
    };
    for (int i = 0; i < 30; ++i) frame();  // the pop-in ends; first layouts
    ASSERT_TRUE(ui->windowOpen());
    const long start = HeapAllocations();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(HeapAllocations() - start, 0);
}

// Frames with an unlock dialog open: its model spinning or its dancers dancing and the skin gauge rising, all
// drawn into the overlay as the window does.
class SteadyDialogTest : public DialogTest {
protected:
    long AllocationsOver(int frames) {
        DrawList2D list;
        ScreenOverlay& overlay = engine.Service<ScreenOverlay>();
        auto frame = [&] {
            Frame();
            overlay.Build(list, 540, 960);
        };
        for (int i = 0; i < 5; ++i) frame();  // first layouts and draws
        const long start = HeapAllocations();
        for (int i = 0; i < frames; ++i) frame();
        return HeapAllocations() - start;
    }
};

TEST_F(SteadyDialogTest, OpenDialogsWithLiveModelsAllocateNothingPerFrame) {
    SaveData::SetPlayerNextSkin(SkinType::Maid);
    SaveData::SetPlayerSkinGauge(0.f);
    SkinGauge* gauge = SkinGauge::Create(&canvas->transform());
    gauge->Init();
    gauge->Play(0.f, 1.f);
    AllocationsOver(70);  // once through every number, so each digit's glyph has been drawn
    SaveData::SetPlayerSkinGauge(0.f);
    NewWeaponDialog* weapon = NewWeaponDialog::Create(&canvas->transform());
    weapon->Show();
    // Past the events of the opening: the lose-it control's pop-in and the first turn's end.
    Seconds(3.2f);
    gauge->Play(0.f, 0.5f);
    EXPECT_EQ(AllocationsOver(40), 0) << "weapon dialog";
    weapon->Close();

    for (NewSkinDialog* dialog : {static_cast<NewSkinDialog*>(NewPlayerSkinDialog::Create(&canvas->transform())),
                                  static_cast<NewSkinDialog*>(NewEnemySkinDialog::Create(&canvas->transform()))}) {
        dialog->Show(SkinType::Cook);
        Seconds(1.f);
        EXPECT_EQ(AllocationsOver(40), 0) << dialog->gameObject().name;
        dialog->Close();
    }
}

// Frames while the coins burst, pause and fly, drawn as the window draws them, make no heap allocations.
TEST_F(SteadyDialogTest, FramesWhileTheClearBonusCoinsFlyAllocateNothing) {
    CoinUI* coins = CoinUI::Create(&canvas->transform());
    ClearUI* ui = ClearUI::Create(&canvas->transform(), coins);
    ClearBonusCoinEffect* effect = ui->clearBonusCoinEffect.get();
    ClearBonusCoinSettings s;
    s.CollectDelayMinMax = Vec2(0.3f, 0.3f);  // every coin in the air over the measured frames
    s.CollectDuration = 1.f;
    effect->settings = &s;
    ui->gameObject().SetActive(true);
    DrawList2D list;
    ScreenOverlay& overlay = engine.Service<ScreenOverlay>();
    auto frame = [&] {
        Frame();
        overlay.Build(list, 540, 960);
    };
    SaveData::SetCoin(0);
    ui->ShowClearBonus(320, 3.f, nullptr);
    ui->confetti->Burst();
    for (int i = 0; i < 4; ++i) frame();
    const long start = HeapAllocations();
    for (int i = 0; i < 60; ++i) frame();
    EXPECT_EQ(HeapAllocations() - start, 0);
    EXPECT_EQ(effect->flying(), 30) << "no coin has landed yet";
    EXPECT_TRUE(ui->confetti->falling());
    effect->settings = nullptr;
}

// The frame a flight starts in, and the flight's frames, allocate nothing once the effect has made its coins: the
// coins of a landed flight are the next flight's, reset to the burst's start.
TEST_F(SteadyDialogTest, AFlightAfterTheFirstReusesItsCoinsAndAllocatesNothing) {
    CoinUI* coins = CoinUI::Create(&canvas->transform());
    ClearUI* ui = ClearUI::Create(&canvas->transform(), coins);
    ClearBonusCoinEffect* effect = ui->clearBonusCoinEffect.get();
    ClearBonusCoinSettings s;
    s.CollectDelayMinMax = Vec2(0.1f, 0.1f);
    s.CollectDuration = 0.3f;
    s.CollectScale = 0.5f;
    effect->settings = &s;
    ui->gameObject().SetActive(true);
    SaveData::SetCoin(0);
    EXPECT_EQ(effect->pooled(), s.Count) << "the plain payment's coins are made with the screen";
    for (int i = 0; i < 5; ++i) Frame();
    effect->Show(100, 3.f, nullptr);  // the claim's: the pool grows to its size once
    for (int i = 0; i < 90 && effect->flying() > 0; ++i) Frame();
    ASSERT_EQ(effect->flying(), 0);
    const int pooled = effect->pooled();
    EXPECT_EQ(pooled, 3 * s.Count);

    for (float multiplier : {1.f, 3.f}) {
        SCOPED_TRACE(multiplier);
        const long start = HeapAllocations();
        effect->Show(100, multiplier, nullptr);
        EXPECT_EQ(HeapAllocations() - start, 0) << "the start";
        int shown = 0;
        for (const Transform* child : effect->transform().children()) {
            if (!child->gameObject().activeSelf()) continue;
            ++shown;
            EXPECT_EQ(child->localPosition(), Vec3(0)) << "a reused coin starts at the burst's centre";
            EXPECT_EQ(child->localScale(), Vec3(1)) << "at full size, not the last flight's landing scale";
        }
        EXPECT_EQ(shown, ClearBonusCoinEffect::CoinsFor(multiplier, s.Count));
        const long flying = HeapAllocations();
        for (int i = 0; i < 90 && effect->flying() > 0; ++i) Frame();
        EXPECT_EQ(HeapAllocations() - flying, 0) << "the flight";
        EXPECT_EQ(effect->flying(), 0);
        EXPECT_EQ(effect->pooled(), pooled) << "no coin made again";
    }
    effect->settings = nullptr;
}

}  // namespace
}  // namespace qs::test
