// The back key closes the window opened last, one per press, and does nothing on a bare screen or while UI input is
// off.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/EventDispatcher.h"

namespace qs {
namespace {

class BackKeyTest : public ::testing::Test {
protected:
    void Back() {
        engine.input().QueueBack();
        engine.Step(1 / 60.f);
    }
    GameObject* Window(const char* name) {
        GameObject* o = GameObject::Create(name);
        o->AddComponent<BackKeyClosable>();
        return o;
    }
    Engine engine;
};

TEST_F(BackKeyTest, ClosesTheTopWindowFirstOnePerPress) {
    GameObject* settings = Window("Settings");
    GameObject* dialog = Window("Dialog");
    Back();
    EXPECT_FALSE(dialog->activeSelf());
    EXPECT_TRUE(settings->activeSelf());
    Back();
    EXPECT_FALSE(settings->activeSelf());
    // A bare screen: nothing is open and the press does nothing.
    GameObject* bystander = GameObject::Create("Bystander");
    EXPECT_EQ(BackKeyStack::Current().Top(), nullptr);
    Back();
    EXPECT_TRUE(bystander->activeSelf());
    EXPECT_FALSE(BackKeyStack::Current().HandleBack());
}

TEST_F(BackKeyTest, TwoPressesInOneFrameCloseTwoWindows) {
    GameObject* a = Window("A");
    GameObject* b = Window("B");
    engine.input().QueueBack();
    engine.input().QueueBack();
    engine.Step(1 / 60.f);
    EXPECT_FALSE(a->activeSelf());
    EXPECT_FALSE(b->activeSelf());
    Back();  // and the press after that finds nothing
}

TEST_F(BackKeyTest, AReopenedWindowComesOnTopAndAGoneOneLeavesTheStack) {
    GameObject* a = Window("A");
    GameObject* b = Window("B");
    a->SetActive(false);
    a->SetActive(true);  // opened again, after b
    Back();
    EXPECT_FALSE(a->activeSelf());
    EXPECT_TRUE(b->activeSelf());
    Destroy(b);
    engine.Step(1 / 60.f);
    EXPECT_EQ(BackKeyStack::Current().size(), 0u);
    Back();
}

TEST_F(BackKeyTest, AHandlerDecidesWhatClosingMeans) {
    GameObject* dialog = GameObject::Create("Dialog");
    int answered = 0;
    dialog->AddComponent<BackKeyClosable>()->onBack = [&] {
        ++answered;
        Destroy(dialog);
    };
    Back();
    EXPECT_EQ(answered, 1);
    Back();  // gone at the end of the last frame
    EXPECT_EQ(answered, 1);
}

TEST_F(BackKeyTest, IgnoredWhileUiInputIsOff) {
    GameObject* w = Window("W");
    EventDispatcher::SetEnabled(false);
    Back();
    EXPECT_TRUE(w->activeSelf());
    EventDispatcher::SetEnabled(true);
    Back();
    EXPECT_FALSE(w->activeSelf());
}

TEST_F(BackKeyTest, AWindowUnderAnInactiveParentIsNotOpen) {
    GameObject* screen = GameObject::Create("Screen");
    GameObject* w = Window("W");
    w->transform().SetParent(&screen->transform());
    screen->SetActive(false);
    EXPECT_EQ(BackKeyStack::Current().Top(), nullptr);
    Back();
    EXPECT_TRUE(w->activeSelf());
}

}  // namespace
}  // namespace qs
