#include "UiFixture.h"

using namespace qs;
using qs::test::UiTest;

TEST_F(UiTest, CanvasFitsTheReferenceAreaOnAnyScreen) {
    struct {
        int w, h;
        float scale;
        Vec2 size;
    } cases[] = {
        {540, 960, 0.5f, {1080, 1920}},  // the default window: exactly half
        {1080, 1920, 1.f, {1080, 1920}},
        {1080, 1080, 0.5625f, {1920, 1920}},   // wider than portrait: the canvas grows sideways
        {720, 1920, 2.f / 3.f, {1080, 2880}},  // taller: it grows upward
    };
    for (auto& c : cases) {
        SCOPED_TRACE(c.w);
        engine.input().SetScreenSize(c.w, c.h);
        canvas->UpdateLayout();
        EXPECT_NEAR(canvas->scaleFactor(), c.scale, 1e-5f);
        EXPECT_NEAR(canvas->size().x, c.size.x, 1e-2f);
        EXPECT_NEAR(canvas->size().y, c.size.y, 1e-2f);
        EXPECT_NEAR(canvas->ScreenToCanvasPoint({float(c.w), float(c.h)}).x, c.size.x, 1e-2f);
    }
}

TEST_F(UiTest, AnchorsPivotAndSizeDeltaMakeTheRectangle) {
    GameObject* panel = GameObject::Create("Panel", &canvas->transform());
    auto* rt = panel->AddComponent<RectTransform>();
    rt->SetAnchors({0, 1}, {1, 1});  // stretched along the top edge
    rt->SetPivot({0.5f, 1});
    rt->SetSizeDelta({-100, 200});
    rt->SetAnchoredPosition({0, -20});
    EXPECT_EQ(rt->rect(), Rect(-490, -200, 980, 200));
    Vec2 corners[4];
    rt->GetScreenCorners(corners);
    // Canvas 1080 x 1920 at half scale: 50 units in from each side, 20 units down from the top.
    EXPECT_NEAR(corners[1].x, 25.f, 1e-3f);
    EXPECT_NEAR(corners[1].y, 950.f, 1e-3f);
    EXPECT_NEAR(corners[3].x, 515.f, 1e-3f);
    EXPECT_NEAR(corners[3].y, 850.f, 1e-3f);
    // The pivot's local position and the anchored position describe the same point.
    EXPECT_NEAR(panel->transform().localPosition().y, 960.f - 20.f, 1e-3f);
    panel->transform().SetLocalPosition({10, 900, 0});
    EXPECT_NEAR(rt->anchoredPosition().x, 10.f, 1e-3f);
    EXPECT_NEAR(rt->anchoredPosition().y, -60.f, 1e-3f);
}

TEST_F(UiTest, ResizesKeepAnchoredPositionsOfTheWholeTree) {
    GameObject* corner = GameObject::Create("TopRight", &canvas->transform());
    auto* rt = corner->AddComponent<RectTransform>();
    rt->SetAnchors({1, 1}, {1, 1});
    rt->SetSizeDelta({100, 100});
    rt->SetAnchoredPosition({-80, -80});
    GameObject* child = GameObject::Create("Child", &corner->transform());
    auto* crt = child->AddComponent<RectTransform>();
    crt->SetAnchors({0, 0}, {0, 0});
    crt->SetAnchoredPosition({5, 5});
    // The screen becomes square: the corner element stays 80 units in from the canvas's new top-right corner.
    engine.input().SetScreenSize(1080, 1080);
    Frame();
    canvas->UpdateLayout();
    EXPECT_EQ(rt->anchoredPosition(), Vec2(-80, -80));
    EXPECT_NEAR(corner->transform().localPosition().x, 1920.f / 2 - 80.f, 1e-3f);
    EXPECT_NEAR(crt->anchoredPosition().x, 5.f, 1e-3f);
    // Growing the parent keeps the child at its anchor (its lower-left corner).
    rt->SetSizeDelta({300, 100});
    EXPECT_NEAR(crt->anchoredPosition().x, 5.f, 1e-3f);
    EXPECT_NEAR(child->transform().localPosition().x, -150.f + 5.f, 1e-3f);
}

TEST_F(UiTest, ScaledAndRotatedElementsHitTestInTheirOwnSpace) {
    auto* img = Element("Rotated", {540, 960}, {400, 100});
    img->transform().SetLocalEulerAngles({0, 0, 90});
    img->transform().SetLocalScale({1, 2, 1});
    auto& rt = img->rectTransform();
    EXPECT_TRUE(rt.ContainsScreenPoint(Screen({540, 960 + 190})));   // along the rotated long side
    EXPECT_FALSE(rt.ContainsScreenPoint(Screen({540 + 190, 960})));  // the unrotated long side is outside
    EXPECT_TRUE(rt.ContainsScreenPoint(Screen({540 + 95, 960})));    // the short side, doubled by the scale
}
