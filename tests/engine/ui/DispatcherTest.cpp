#include "UiFixture.h"

using namespace qs;
using qs::test::Recorder;
using qs::test::UiTest;

TEST_F(UiTest, ClickNeedsDownAndUpOnTheSameElement) {
    auto* a = Element("A", {200, 200}, {200, 200});
    auto* b = Element("B", {800, 200}, {200, 200});
    Recorder rec;
    rec.Attach(a->gameObject(), "A");
    rec.Attach(b->gameObject(), "B");
    Tap({200, 200});
    EXPECT_EQ(rec.log, (std::vector<std::string>{"A:down", "A:up", "A:click"}));
    rec.log.clear();
    // Down on A, released over B: A sees its up but nobody clicks.
    Press({200, 200});
    Move({800, 210});
    Release({800, 210});
    Frame();
    EXPECT_EQ(rec.log, (std::vector<std::string>{"A:down", "A:up"}));
    rec.log.clear();
    Tap({500, 1500});  // over nothing
    EXPECT_TRUE(rec.log.empty());
}

TEST_F(UiTest, TopmostRaycastTargetTakesThePress) {
    auto* back = Element("Back", {540, 960}, {600, 600});
    auto* front = Element("Front", {540, 960}, {200, 200});  // later sibling: drawn and hit on top
    auto* child = Element("Child", {0, 0}, {100, 100}, &back->transform());
    child->rectTransform().SetAnchors(Vec2(0.5f), Vec2(0.5f));
    child->rectTransform().SetAnchoredPosition({200, 0});
    auto* label = Element<Text>("Label", {540, 960}, {600, 600});  // texts let the pointer through by default
    Recorder rec;
    rec.Attach(back->gameObject(), "back");
    rec.Attach(front->gameObject(), "front");
    rec.Attach(child->gameObject(), "child");
    Tap({540, 960});
    Tap({740, 960});
    Tap({540, 700});
    EXPECT_EQ(rec.log, (std::vector<std::string>{"front:down", "front:up", "front:click", "child:down", "child:up",
                                                 "child:click", "back:down", "back:up", "back:click"}));
    rec.log.clear();
    front->raycastTarget = false;
    label->raycastTarget = true;  // now the label is topmost and has no handler: nothing reacts
    Tap({540, 960});
    EXPECT_TRUE(rec.log.empty());
    label->raycastTarget = false;
    front->gameObject().SetActive(false);
    Tap({540, 960});
    EXPECT_EQ(rec.log, (std::vector<std::string>{"back:down", "back:up", "back:click"}));
}

TEST_F(UiTest, EventsBubbleToTheNearestAncestorWithAHandler) {
    auto* button = Element("Button", {540, 960}, {400, 200});
    auto* icon = Element("Icon", {0, 0}, {100, 100}, &button->transform());
    icon->rectTransform().SetAnchors(Vec2(0.5f), Vec2(0.5f));
    icon->rectTransform().SetAnchoredPosition(Vec2(0));
    int clicks = 0, iconDowns = 0;
    PointerEvents::Of(button->gameObject()).onPointerClick.Add([&](const PointerEventData&) { ++clicks; });
    PointerEvents::Of(icon->gameObject()).onPointerDown.Add([&](const PointerEventData&) { ++iconDowns; });
    Tap({540, 960});  // on the icon: its down handler runs, the click goes up to the button
    EXPECT_EQ(iconDowns, 1);
    EXPECT_EQ(clicks, 0);  // the press belongs to the icon's down handler, which is not the click handler
    Tap({700, 960});       // on the button beside the icon
    EXPECT_EQ(clicks, 1);
}

TEST_F(UiTest, DisablingTheDispatcherBlocksEverythingAndDropsAPress) {
    auto* a = Element("A", {200, 200}, {200, 200});
    Recorder rec;
    rec.Attach(a->gameObject(), "A");
    Press({200, 200});
    Frame();
    EventDispatcher::SetEnabled(false);
    Release({200, 200});
    Frame();
    Tap({200, 200});
    EXPECT_EQ(rec.log, std::vector<std::string>{"A:down"});
    EXPECT_FALSE(EventDispatcher::IsPointerOverUI());
    EventDispatcher::SetEnabled(true);
    Tap({200, 200});
    EXPECT_EQ(rec.log.size(), 4u);
}

TEST_F(UiTest, GroupsAndMasksLimitWhatTheRaycastHits) {
    auto* panel = Element("Panel", {540, 960}, {400, 400});
    auto* inner = Element("Inner", {0, 0}, {800, 100}, &panel->transform());  // wider than the panel
    inner->rectTransform().SetAnchors(Vec2(0.5f), Vec2(0.5f));
    inner->rectTransform().SetAnchoredPosition(Vec2(0));
    Recorder rec;
    rec.Attach(inner->gameObject(), "inner");
    rec.Attach(panel->gameObject(), "panel");
    panel->gameObject().AddComponent<RectMask>();
    Tap({540 + 350, 960});  // on the inner element, but outside the panel's mask
    EXPECT_TRUE(rec.log.empty());
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    group->blocksRaycasts = false;
    Tap({540, 960});
    EXPECT_TRUE(rec.log.empty());
    group->blocksRaycasts = true;
    Tap({540, 960});
    EXPECT_EQ(rec.log, (std::vector<std::string>{"inner:down", "inner:up", "inner:click"}));
}

TEST_F(UiTest, DragTakesOverThePressAfterTheThreshold) {
    auto* area = Element("Area", {540, 960}, {800, 800});
    auto* button = Element("Button", {0, 0}, {200, 200}, &area->transform());
    button->rectTransform().SetAnchors(Vec2(0.5f), Vec2(0.5f));
    button->rectTransform().SetAnchoredPosition(Vec2(0));
    std::vector<std::string> log;
    Vec2 dragged{0};
    auto& ape = PointerEvents::Of(area->gameObject());
    ape.onBeginDrag.Add([&](const PointerEventData&) { log.push_back("begin"); });
    ape.onDrag.Add([&](const PointerEventData& e) {
        log.push_back("drag");
        dragged += e.delta;
    });
    ape.onEndDrag.Add([&](const PointerEventData&) { log.push_back("end"); });
    Recorder rec;
    rec.Attach(button->gameObject(), "button");
    Press({540, 960});
    Move({545, 960});  // 2.5 screen pixels: under the threshold (5 pixels on this screen), still a press
    Frame();
    EXPECT_EQ(rec.log, std::vector<std::string>{"button:down"});
    Move({600, 960});
    Move({700, 960});
    Release({700, 960});
    Frame();
    EXPECT_EQ(log, (std::vector<std::string>{"begin", "drag", "drag", "end"}));
    EXPECT_EQ(rec.log, (std::vector<std::string>{"button:down", "button:up"}));  // released without a click
    EXPECT_NEAR(dragged.x, (700.f - 545.f) * 0.5f, 1e-3f);  // screen pixels from the last press move to the end
}

TEST_F(UiTest, PointerOverUiFollowsThePress) {
    Element("A", {200, 200}, {200, 200});
    Press({200, 200});
    Frame();
    EXPECT_TRUE(EventDispatcher::IsPointerOverUI());
    Move({900, 1500});
    Frame();
    EXPECT_FALSE(EventDispatcher::IsPointerOverUI());
    Release({900, 1500});
    Frame();
    Frame();
    EXPECT_FALSE(EventDispatcher::IsPointerOverUI());
}

TEST_F(UiTest, HandlersMayDestroyOrDeactivateTheirElement) {
    auto* a = Element("A", {200, 200}, {200, 200});
    int ups = 0;
    auto& pe = PointerEvents::Of(a->gameObject());
    int self = 0;
    self = pe.onPointerDown.Add([&](const PointerEventData&) {
        pe.onPointerDown.Remove(self);
        Destroy(&a->gameObject());
    });
    pe.onPointerUp.Add([&](const PointerEventData&) { ++ups; });
    Press({200, 200});
    Frame();  // destroyed at the end of this frame
    Release({200, 200});
    Frame();
    EXPECT_EQ(ups, 0);
    EXPECT_EQ(GameObject::Find("A"), nullptr);
}
