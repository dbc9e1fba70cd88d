// Paging through the shop's lists: drags, flicks, arrows, the clamp at both ends, the tween that blocks input, and
// the dots that follow.
#include <string>
#include <vector>

#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "tests/game/shop/ShopFixture.h"

namespace qs::test {
namespace {

// Drives the shop's real lists with pointer events and whole frames, then checks that the page
// index, the content's offset, the emitted page numbers and the lit dot agree. Each test opens the
// shop and runs a frame before it reads a list. A page turn starts a tween, so the tests let it
// run out before they check where the content rests. Page counts are worked out here from the
// items, six to a page and rounded up: 13 items give 3 pages, 12 give 2 and 0 give 0.
int Pages(size_t items) { return int((items + 5) / 6); }

TEST_F(ShopTest, ListsMakePagesOfSixAndOneDotAPage) {
    shop->Show(0);
    Frame();
    size_t enemies = 0;
    // A negative price keeps an enemy skin out of the list, while a price of 0 still counts; the
    // other two lists hold their whole catalogue.
    for (const SkinData& s : EnemySkinMaster::All()) enemies += s.CoinPrice >= 0 ? 1 : 0;
    ASSERT_LT(enemies, EnemySkinMaster::All().size());  // the content has an enemy skin that is never sold
    const struct {
        int tab;
        size_t items;
    } cases[] = {{0, PlayerSkinMaster::All().size()}, {1, PlayerWeaponMaster::All().size()}, {2, enemies}};
    for (const auto& c : cases) {
        SCOPED_TRACE("tab " + std::to_string(c.tab));
        EXPECT_EQ(ListOf(c.tab).pageCount(), Pages(c.items));
        EXPECT_EQ(int(Dots(c.tab).dots.size()), Pages(c.items));
        EXPECT_EQ(Scroll(c.tab).content->rect().width, Scroll(c.tab).pageWidth * float(Pages(c.items)));
        const Transform& content = Scroll(c.tab).content->transform();
        size_t cells = 0;
        for (int p = 0; p < content.childCount(); ++p) {
            const int onPage = content.GetChild(p)->childCount();
            // Pages before the last must be full and the last takes the rest: of 14 items, page 2
            // holds 14 - 12 = 2.
            EXPECT_EQ(onPage, p + 1 < content.childCount() ? 6 : int(c.items) - 6 * p) << "page " << p;
            cells += size_t(onPage);
        }
        // Without this sum, a content with no pages at all would pass the loop above unchecked.
        EXPECT_EQ(cells, c.items);
    }
    for (auto* cell : Cells<EnemySkinListCell>(2)) EXPECT_GE(cell->skinData.CoinPrice, 0);
}

TEST_F(ShopTest, IndicatorMakesOneDotPerStartedPage) {
    shop->Show(0);
    Frame();
    ShopListIndicator& dots = Dots(0);
    // The counts go down and then up again, so Init has to remove old dots as well as add new
    // ones; 12 against 13 and 6 against 7 test the edge of a page.
    const struct { int cells, expected; } cases[] = {{13, 3}, {12, 2}, {1, 1}, {0, 0}, {6, 1}, {7, 2}};
    for (const auto& c : cases) {
        dots.Init(c.cells, 6);
        Frame();
        ASSERT_EQ(int(dots.dots.size()), c.expected) << c.cells << " cells";
        EXPECT_EQ(dots.dotRow->transform().childCount(), c.expected) << "the earlier dots are gone";
        // An empty row has no lit dot, for which LitDot returns -2, so 0 cells skip this check.
        if (c.expected > 0) {
            EXPECT_EQ(LitDot(0), 0);
        }
    }
    dots.Init(13, 6);
    dots.SetPage(2);
    EXPECT_EQ(LitDot(0), 2);
}

TEST_F(ShopTest, ReleasedDragSnapsToTheNearerPageOrTurnsOneOnAFlick) {
    shop->Show(0);
    Frame();
    // At canvas scale 0.5 a page 600 units wide is crossed by a drag of 300 screen pixels.
    const float page = Scroll(0).pageWidth * 0.5f;  // screen pixels of one page
    ASSERT_GT(page, 100.f);
    // dx is the whole travel and lastStep its final part, the one that decides a flick. With a
    // page of 200 pixels, the flick back moves 146 left and then 6 right, ending 140 left, and
    // distance past half a page wins over the flick. The last row needs page 3 to be the final
    // page, so the table holds only while the player skins fill exactly four pages.
    const struct {
        const char* name;
        int startPage;
        float dx, lastStep;
        int expected;
    } cases[] = {
        {"short slow drag left snaps back", 1, -0.3f * page, -2.f, 1},
        {"short flick left turns to the next page", 1, -0.3f * page, -6.f, 2},
        {"short flick right turns to the previous page", 1, 0.3f * page, 6.f, 0},
        {"a 5-pixel last step is a flick", 1, -0.2f * page, -5.f, 2},
        {"a 4-pixel last step is not", 1, -0.2f * page, -4.f, 1},
        {"more than half a page, slowly, goes on", 1, -0.7f * page, -1.f, 2},
        {"more than half a page back, slowly", 2, 0.7f * page, 1.f, 1},
        {"more than half a page with a flick back still goes on", 1, -0.7f * page, 6.f, 2},
        {"flick right on the first page stays", 0, 0.3f * page, 8.f, 0},
        {"drag past the last page stays on it", 3, -0.8f * page, -8.f, 3},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The jump comes before the subscription, so the list records only what the drag causes.
        Scroll(0).JumpTo(c.startPage);
        Frame();
        std::vector<int> emitted;
        Subscription sub = Scroll(0).OnPageChangedAsObservable().Subscribe([&](int p) { emitted.push_back(p); });
        Drag(ViewCentre(0), c.dx, c.lastStep);
        Seconds(0.4f);
        sub.Dispose();
        EXPECT_EQ(Scroll(0).prevPageIndex, c.expected);
        // One release emits exactly one index, even when the list snaps back to the page it was
        // on.
        EXPECT_EQ(emitted, std::vector<int>{c.expected});
        EXPECT_NEAR(Scroll(0).content->anchoredPosition().x, -Scroll(0).pageWidth * float(c.expected), 0.01f);
        EXPECT_FALSE(Scroll(0).moving);
        EXPECT_EQ(LitDot(0), c.expected);
    }
}

TEST_F(ShopTest, ArrowsStepOnePageAndStopAtBothEnds) {
    shop->Show(0);
    Frame();
    const int last = ListOf(0).pageCount() - 1;
    ASSERT_GE(last, 2);
    std::vector<int> emitted;
    Scroll(0).OnPageChangedAsObservable().Subscribe([&](int p) { emitted.push_back(p); }).AddTo(&ListOf(0));
    Button& left = *Dots(0).leftArrow;
    Button& right = *Dots(0).rightArrow;

    TapCentre(left);  // on the first page: the clamped index is still emitted
    Seconds(0.3f);
    // One tap more than there are steps, so the last one meets the clamp. With four pages the
    // whole run emits 0, 1, 2, 3, 3, 2. Each tap waits out the tween, or it would be ignored and
    // its number would be absent.
    for (int i = 0; i < last + 1; ++i) {
        TapCentre(right);
        Seconds(0.3f);
    }
    EXPECT_EQ(Scroll(0).prevPageIndex, last);
    TapCentre(left);
    Seconds(0.3f);
    std::vector<int> expected{0};
    for (int i = 1; i <= last; ++i) expected.push_back(i);
    expected.push_back(last);  // the extra right click on the last page
    expected.push_back(last - 1);
    EXPECT_EQ(emitted, expected);
    EXPECT_EQ(LitDot(0), last - 1);
}

TEST_F(ShopTest, InputDuringThePageTweenIsIgnored) {
    shop->Show(0);
    Frame();
    Button& right = *Dots(0).rightArrow;
    engine.input().Queue({PointerEvent::Type::Down, CentreOf(right)});
    Frame();
    engine.input().Queue({PointerEvent::Type::Up, CentreOf(right)});
    Frame();
    ASSERT_TRUE(Scroll(0).moving);
    // The index names the target page as soon as the tween starts, while the content is still on
    // its way.
    EXPECT_EQ(Scroll(0).prevPageIndex, 1);
    // A second click and a drag while the 0.2 s tween runs change nothing.
    TapCentre(right);
    EXPECT_TRUE(Scroll(0).moving);
    // Called directly, so the block has to sit in the scroll itself and not just in the arrows.
    Scroll(0).MovePrev();
    EXPECT_EQ(Scroll(0).prevPageIndex, 1);
    Seconds(0.3f);
    EXPECT_FALSE(Scroll(0).moving);
    EXPECT_EQ(Scroll(0).prevPageIndex, 1);
    EXPECT_NEAR(Scroll(0).content->anchoredPosition().x, -Scroll(0).pageWidth, 0.01f);

    Scroll(0).MoveNext();
    ASSERT_TRUE(Scroll(0).moving);
    // Two steps make this drag 5 frames, about 0.08 s, well inside the tween; the default ten
    // would take 13 frames, about 0.22 s, and outlast it.
    Drag(ViewCentre(0), -40.f, -8.f, 2);  // over before the tween ends: its begin was ignored
    EXPECT_EQ(Scroll(0).prevPageIndex, 2);
    Seconds(0.3f);
    EXPECT_NEAR(Scroll(0).content->anchoredPosition().x, -2 * Scroll(0).pageWidth, 0.01f);
}

TEST_F(ShopTest, ReopeningStartsEachListOnItsFirstPageWithItsFirstDotLit) {
    shop->Show(0);
    Frame();
    Scroll(0).MoveNext();
    Seconds(0.3f);
    shop->Hide();
    Frame();
    shop->Show(0);
    Frame();
    EXPECT_EQ(Scroll(0).prevPageIndex, 0);
    // Compared exactly and after a single frame: reopening has to put the content at the start at
    // once, not slide it back from page 1.
    EXPECT_EQ(Scroll(0).content->anchoredPosition().x, 0.f);
    EXPECT_EQ(LitDot(0), 0);
}

}  // namespace
}  // namespace qs::test
