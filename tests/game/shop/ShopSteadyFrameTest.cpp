#include "engine/render/DrawList2D.h"
#include "game/persistence/SaveData.h"
#include "tests/game/shop/ShopFixture.h"
#include "tests/support/AllocationCounter.h"

namespace qs::test {
namespace {

// Frames with the shop open: every cell watching the coins and the equipped item, the preview's watches, a page
// tween running, and the canvas drawn into the overlay list as the window does.
TEST_F(ShopTest, OpenShopAllocatesNothingPerFrame) {
    SaveData::SetCoin(1200);
    shop->Show(0);
    DrawList2D list;
    ScreenOverlay& overlay = engine.Service<ScreenOverlay>();
    auto frame = [&] {
        Frame();
        overlay.Build(list, 540, 960);
    };
    for (int i = 0; i < 30; ++i) frame();  // the entrance tweens end, first layouts settle
    Scroll(0).MoveNext();
    frame();
    frame();

    const long start = HeapAllocations();
    for (int i = 0; i < 8; ++i) frame();  // the page tween runs
    for (int i = 0; i < 20; ++i) frame();
    EXPECT_EQ(HeapAllocations() - start, 0);
    EXPECT_GT(list.vertices.size(), 0u);
    EXPECT_EQ(Scroll(0).prevPageIndex, 1);
    const long counted = HeapAllocations();
    GameObject::Create("probe");
    EXPECT_GT(HeapAllocations(), counted);
}

}  // namespace
}  // namespace qs::test
