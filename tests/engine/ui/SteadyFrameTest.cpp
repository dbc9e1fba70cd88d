// Frames with a finger held and dragged over and between the UI allocate nothing: the dispatcher's raycast runs
// on each of them.
#include "tests/engine/ui/UiFixture.h"
#include "tests/support/AllocationCounter.h"

namespace qs::test {
namespace {

TEST_F(UiTest, AHeldFingerDraggedOverTheUiAllocatesNothingPerFrame) {
    // Two root canvases (the raycast walks them in order) and nested graphics, one of them not a target.
    Canvas* top = GameObject::Create("Top")->AddComponent<Canvas>();
    top->sortingOrder = 5;
    Image* button = Element("button", {540, 300}, {400, 200});
    Element("icon", {100, 100}, {80, 80}, &button->transform())->raycastTarget = false;
    Element("panel", {540, 1500}, {800, 400}, &top->transform());
    Frame();
    Press({540, 300});
    Frame();
    for (int i = 0; i < 10; ++i) {  // warm: the scratch lists reach their size
        Move({540.f + float(i) * 20, 300.f + float(i) * 120});
        Frame();
    }
    const EventDispatcher& dispatcher = engine.Service<EventDispatcher>();
    int over = 0, off = 0;
    const long before = HeapAllocations();
    for (int i = 0; i < 60; ++i) {
        Move({540.f, 300.f + float(i % 30) * 45});  // over the button, the gap and the panel
        Frame();
        ++(dispatcher.pointerOverUI() ? over : off);
    }
    EXPECT_EQ(HeapAllocations() - before, 0);
    EXPECT_GT(over, 0) << "the raycast found the graphics";
    EXPECT_GT(off, 0);
    Release({540, 300});
    Frame();
}

}  // namespace
}  // namespace qs::test
