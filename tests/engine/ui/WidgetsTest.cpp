/*
 * Drives the button, slider and scroll view the way a finger would: pointer events are queued in
 * canvas units, and a stepped frame delivers them before the result is read. Expected values
 * follow from each element's centre and size, so moving or resizing one changes the numbers below
 * it.
 */
#include <cmath>

#include "UiFixture.h"

using namespace qs;
using qs::test::UiTest;

TEST_F(UiTest, ButtonClicksOnlyWhileInteractable) {
    auto* img = Element("Button", {540, 300}, {300, 120});
    auto* button = img->gameObject().AddComponent<Button>();
    int clicks = 0;
    button->onClick.Add([&] { ++clicks; });
    Tap({540, 300});
    EXPECT_EQ(clicks, 1);
    button->interactable = false;
    Tap({540, 300});
    EXPECT_EQ(clicks, 1);
    EXPECT_EQ(img->tint(), button->disabledTint);
    button->interactable = true;
    // The button's own flag is on again here, so the next tap is blocked by the group on the
    // canvas alone.
    auto* group = canvas->gameObject().AddComponent<CanvasGroup>();
    group->interactable = false;
    Tap({540, 300});
    EXPECT_EQ(clicks, 1);
    group->interactable = true;
    Press({540, 300});
    Frame();
    // The pressed tint shows only between press and release, which is why this gesture is split
    // into two frames instead of using Tap.
    EXPECT_EQ(img->tint(), button->pressedTint);
    Release({540, 300});
    Frame();
    EXPECT_EQ(clicks, 2);
    EXPECT_EQ(img->tint(), button->normalTint);
}

TEST_F(UiTest, SliderValueMovesTheFillAndFollowsTheFinger) {
    auto* bg = Element("Slider", {540, 960}, {800, 40});
    GameObject* fill = GameObject::Create("Fill", &bg->transform());
    fill->AddComponent<Image>()->rectTransform().StretchToParent();
    auto* slider = bg->gameObject().AddComponent<Slider>();
    slider->fillRect = RefOf(fill->GetComponent<RectTransform>());
    std::vector<float> seen;
    slider->onValueChanged.Add([&](float v) { seen.push_back(v); });
    slider->SetValue(0.25f);
    // A quarter of the 800-unit bar is 200.
    EXPECT_NEAR(fill->GetComponent<RectTransform>()->rect().width, 200.f, 1e-3f);
    slider->SetValue(7.f);
    EXPECT_EQ(slider->value(), 1.f);
    slider->SetValue(1.f);  // no change, no event
    // Three calls, two events: 7 is reported as the clamped 1, and the repeated 1 is silent. This
    // must stay ahead of the drag, which changes the value again.
    EXPECT_EQ(seen, (std::vector<float>{0.25f, 1.f}));
    // The bar is centred on 540 and 800 wide, so its left edge is at 140; 200 units in gives 0.25
    // and 600 units in gives 0.75.
    Press({140 + 200, 960});  // a quarter along the bar
    Frame();
    EXPECT_NEAR(slider->value(), 0.25f, 1e-3f);
    Move({140 + 600, 960});
    Frame();
    EXPECT_NEAR(slider->value(), 0.75f, 1e-3f);
    Release({140 + 600, 960});
    Frame();
}

TEST_F(UiTest, ScrollRectDragsContentAndSettlesInsideItsEdges) {
    auto* view = Element("View", {540, 960}, {600, 400});
    view->gameObject().AddComponent<RectMask>();
    GameObject* content = GameObject::Create("Content", &view->transform());
    auto* crt = content->AddComponent<RectTransform>();
    // Anchor and pivot both sit on the left edge, so the anchored x is 0 at the start and -1200 at
    // the far end (600 of view less 1800 of content).
    crt->SetAnchors({0, 0.5f}, {0, 0.5f});
    crt->SetPivot({0, 0.5f});
    crt->SetSizeDelta({1800, 400});
    crt->SetAnchoredPosition({0, 0});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = RefOf(crt);
    scroll->vertical = false;
    scroll->movementType = ScrollRect::Movement::Clamped;
    EXPECT_NEAR(scroll->normalizedPosition().x, 0.f, 1e-4f);
    // Drag left by 400 canvas units: the content follows.
    Press({700, 960});
    // The first move begins the drag, and only the travel after it scrolls: 600 to 300 gives -300,
    // not the -400 measured from the press.
    Move({600, 960});
    Move({300, 960});
    Frame();
    EXPECT_NEAR(crt->anchoredPosition().x, -300.f, 1e-2f);  // from the begin-drag point to the last move
    Release({300, 960});
    Frame();
    // Past the far edge it stops: 1200 units can scroll at most.
    Press({800, 960});
    Move({700, 960});
    // From -300, a further 1600 units left would reach -1900, well beyond the limit.
    Move({-900, 960});
    Release({-900, 960});
    Frame();
    EXPECT_NEAR(crt->anchoredPosition().x, -1200.f, 1e-2f);
    EXPECT_NEAR(scroll->normalizedPosition().x, 1.f, 1e-4f);
    // Elastic: pulled past the start, it glides back.
    scroll->movementType = ScrollRect::Movement::Elastic;
    // Starting from the edge itself makes the whole pull overshoot, so any positive x below comes
    // from the elastic movement.
    scroll->SetNormalizedPosition({0, 0});
    EXPECT_NEAR(crt->anchoredPosition().x, 0.f, 1e-2f);
    Press({300, 960});
    Move({400, 960});
    Move({700, 960});
    Frame();
    float pulled = crt->anchoredPosition().x;
    EXPECT_GT(pulled, 0.f);
    EXPECT_LT(pulled, 300.f);  // rubber band: less than the finger moved
    Release({700, 960});
    // Two seconds of frames give the glide time to end; the check allows one unit of remaining
    // offset.
    for (int i = 0; i < 120; ++i) Frame();
    EXPECT_NEAR(crt->anchoredPosition().x, 0.f, 1.f);
}
