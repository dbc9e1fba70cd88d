#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/Application.h"
#include "engine/core/Engine.h"
#include "engine/core/Object.h"
#include "engine/core/Scene.h"

using namespace qs;

namespace {

struct Starter : Component {
    std::vector<std::string>* log = nullptr;
    void Start() override { log->push_back("start"); }
};

}  // namespace

// A start-up hook runs once, before the next scene is built, so before any of that scene's components start; a
// hook added by a hook runs in the same pass, and later scene loads run none again.
TEST(ApplicationStartup, HooksRunOnceBeforeTheNextSceneIsBuilt) {
    static std::vector<std::string> log;
    log.clear();
    SceneManager::Register("ApplicationTestScene", [] {
        log.push_back("build");
        GameObject::Create("Starter")->AddComponent<Starter>()->log = &log;
    });
    Application::AddStartupHook([] {
        log.push_back("hook");
        Application::AddStartupHook([] { log.push_back("added by a hook"); });
    });
    EXPECT_TRUE(Application::HasPendingStartupHooks());
    Engine e;
    ASSERT_TRUE(e.scenes().LoadNow(e, "ApplicationTestScene"));
    e.Step(1 / 60.f);
    ASSERT_TRUE(e.scenes().LoadNow(e, "ApplicationTestScene"));
    e.Step(1 / 60.f);
    EXPECT_EQ(log, (std::vector<std::string>{"hook", "added by a hook", "build", "start", "build", "start"}));
    EXPECT_FALSE(Application::HasPendingStartupHooks());
}

TEST(ApplicationStartup, TargetFrameRateBelowZeroMeansTheWindowsOwn) {
    const int saved = Application::targetFrameRate();
    Application::SetTargetFrameRate(60);
    EXPECT_EQ(Application::targetFrameRate(), 60);
    Application::SetTargetFrameRate(-7);
    EXPECT_EQ(Application::targetFrameRate(), -1);
    Application::SetTargetFrameRate(saved);
}
