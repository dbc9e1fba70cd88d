// SkinLoader: one model at a time under the loader, none for a missing record or template.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/skin/SkinLoader.h"

using namespace qs;

namespace {

// Drives one SkinLoader through loading, replacing, clearing and failing, and checks that it holds
// at most one model. The fixture registers two templates that make an empty object named after
// themselves, so a test can tell by name which one was used. What Load returns and what current
// holds are checked at once, but whether an old model is gone is checked only after the engine has
// stepped.
class SkinLoaderTest : public ::testing::Test {
protected:
    void SetUp() override {
        // The lambda copies only the pointer, which stays valid after the loop because it points
        // at a string literal.
        for (const char* name : {"Test/SkinA", "Test/SkinB"})
            Template::Register(name, [name](Transform* parent) { return GameObject::Create(name, parent); });
        loader = GameObject::Create("Character")->AddComponent<SkinLoader>();
    }
    // Built with the fixture, so the engine exists before SetUp creates the first object.
    Engine e;
    SkinLoader* loader = nullptr;
    SkinData a{SkinType::Ninja, "Test/SkinA", "", "", 0};
    SkinData b{SkinType::Cop, "Test/SkinB", "", "", 1500};
};

}  // namespace

TEST_F(SkinLoaderTest, LoadMakesTheModelUnderTheLoaderAndReplacesTheLastOne) {
    GameObject* first = loader->Load(&a);
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(first->name, "Test/SkinA");
    EXPECT_EQ(first->transform().parent(), &loader->transform());
    EXPECT_EQ(loader->current.get(), first);
    // Taken while the model is alive: after the step the raw pointer may no longer be used, but
    // the Ref can still be tested.
    Ref<GameObject> firstRef = RefOf(first);

    GameObject* second = loader->Load(&b);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(loader->current.get(), second);
    e.Step(1 / 60.f);
    EXPECT_FALSE(firstRef);
    EXPECT_EQ(loader->transform().childCount(), 1);
    EXPECT_EQ(loader->transform().GetChild(0), &second->transform());
}

TEST_F(SkinLoaderTest, NoSkinDataDestroysTheModelAndGivesNone) {
    Ref<GameObject> model = RefOf(loader->Load(&a));
    // A null record is a request to clear, not a call to ignore: the model already loaded must go
    // too.
    EXPECT_EQ(loader->Load(nullptr), nullptr);
    EXPECT_FALSE(loader->current);
    e.Step(1 / 60.f);
    EXPECT_FALSE(model);
    EXPECT_EQ(loader->transform().childCount(), 0);
}

TEST_F(SkinLoaderTest, AMissingTemplateIsLoggedAndGivesNone) {
    Ref<GameObject> model = RefOf(loader->Load(&a));
    SkinData missing{SkinType::Mummy, "PlayerSkin/NoSuchModel", "", "", 0};
    // Has to exist before the failing Load, or the message would be missed.
    LogCapture log;
    EXPECT_EQ(loader->Load(&missing), nullptr);
    EXPECT_TRUE(log.Contains("Mummy"));
    EXPECT_TRUE(log.Contains("PlayerSkin/NoSuchModel"));
    EXPECT_FALSE(loader->current);
    e.Step(1 / 60.f);
    EXPECT_FALSE(model);  // the old model goes all the same
}

TEST_F(SkinLoaderTest, AModelDestroyedElsewhereIsNotDestroyedAgain) {
    GameObject* first = loader->Load(&a);
    // The loader is not told about this, so current must turn empty by itself and the next Load
    // must cope with having nothing to remove.
    Destroy(first);
    e.Step(1 / 60.f);
    EXPECT_FALSE(loader->current);
    EXPECT_NE(loader->Load(&b), nullptr);
    EXPECT_EQ(loader->transform().childCount(), 1);
}
