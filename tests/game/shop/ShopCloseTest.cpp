// Closing the shop: the close button and the back key take the same way out on every tab, so a host that listens to
// the button hears the back key too, and the camera gets its place back.
#include <gtest/gtest.h>

#include "engine/ui/BackKey.h"
#include "tests/game/shop/ShopFixture.h"

namespace qs::test {
namespace {

TEST_F(ShopTest, TheBackKeyClosesTheShopOnEveryTabAsItsCloseButtonDoes) {
    int clicks = 0, closed = 0;
    shop->OnCloseButtonClickAsObservable().Subscribe([&] { ++clicks; }).AddTo(shop);
    shop->OnClosedAsObservable().Subscribe([&] { ++closed; }).AddTo(shop);
    shop->shopCameraPos = Vec3(5, 6, -20);
    const Vec3 cameraHome = mainCamera->transform().position();
    const struct {
        int32_t tab;
        bool backKey;  // else the close button
    } cases[] = {{0, true}, {1, true}, {2, true}, {0, false}, {2, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "tab " << c.tab << (c.backKey ? ", back key" : ", close button"));
        shop->Show(c.tab);
        Frames(30);  // slid in
        ASSERT_TRUE(shop->IsOpen());
        ASSERT_EQ(mainCamera->transform().position(), Vec3(5, 6, -20));
        clicks = closed = 0;
        if (c.backKey) {
            engine.input().QueueBack();
            Frame();
        } else {
            TapCentre(*shop->closeButton);
        }
        EXPECT_FALSE(shop->IsOpen());
        EXPECT_EQ(clicks, 1);
        EXPECT_EQ(closed, 1);
        EXPECT_EQ(mainCamera->transform().position(), cameraHome);
        // Closed, it is off the stack: the next press is nobody's.
        EXPECT_EQ(BackKeyStack::Current().Top(), nullptr);
        EXPECT_FALSE(BackKeyStack::Current().HandleBack());
        EXPECT_EQ(clicks, 1);
    }
}

}  // namespace
}  // namespace qs::test
