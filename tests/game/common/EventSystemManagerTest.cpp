// The UI input switch: one manager for the process, its switch blocks the dispatcher across scene loads, and with
// no manager the dispatcher is switched directly.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/ui/EventDispatcher.h"
#include "game/common/EventSystemManager.h"

using namespace qs;

TEST(EventSystemManager, OneSurvivesSceneLoadsAndKeepsInputOffUntilSwitchedOn) {
    Engine engine;
    SceneManager::Register("EsmScene", [] { GameObject::Create("EventSystem")->AddComponent<EventSystemManager>(); });
    ASSERT_TRUE(engine.scenes().LoadNow(engine, "EsmScene"));
    EventSystemManager* first = EventSystemManager::Instance();
    ASSERT_TRUE(first);
    EXPECT_EQ(first->eventSystem, &EventDispatcher::Current());
    EventSystemManager::SetEnabled(false);
    ASSERT_TRUE(engine.scenes().LoadNow(engine, "EsmScene"));  // brings a second one, which removes itself
    engine.Step(1 / 60.f);
    EXPECT_EQ(EventSystemManager::Instance(), first);
    EXPECT_EQ(engine.world().FindObjectsOfType<EventSystemManager>(true).size(), 1u);
    EXPECT_FALSE(EventDispatcher::IsEnabled());
    EventSystemManager::SetEnabled(true);
    EXPECT_TRUE(EventDispatcher::IsEnabled());
}

TEST(EventSystemManager, WithoutAManagerTheDispatcherIsSwitchedDirectly) {
    Engine engine;
    EXPECT_EQ(EventSystemManager::Instance(), nullptr);
    EventSystemManager::SetEnabled(false);
    EXPECT_FALSE(EventDispatcher::IsEnabled());
    EXPECT_FALSE(EventSystemManager::IsEnabled());
    EventSystemManager::SetEnabled(true);
    EXPECT_TRUE(EventDispatcher::IsEnabled());
}
