#include "engine/render/DrawList2D.h"
#include "game/persistence/SaveData.h"
#include "game/ui/CoinUI.h"
#include "game/ui/ContinueUI.h"
#include "game/ui/ProgressGauge.h"
#include "tests/game/ui/HudFixture.h"
#include "tests/support/CountingAllocator.h"  // the binary's one counting allocator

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
    const long start = AllocationCount();
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(AllocationCount() - start, 0);
    EXPECT_NE(coins->shown(), before);  // it did move meanwhile
    EXPECT_GT(list.vertices.size(), 0u);
    // The probe counts: a frame that makes objects is seen.
    const long counted = AllocationCount();
    GameObject::Create("probe");
    EXPECT_GT(AllocationCount(), counted);
}

}  // namespace
}  // namespace qs::test
