#pragma once
// Process-wide application settings and start-up hooks.
//   Application::AddStartupHook(&MyGame::Initialize);   // at registration time, before the first scene
//   // the scene manager runs it once, just before it builds the next scene, so before any of its components start
#include <functional>

namespace qs {

class Application {
public:
    // Frames per second the window aims for; -1 (the initial value) leaves the window's own cap.
    static int targetFrameRate();
    static void SetTargetFrameRate(int fps);

    using Hook = std::function<void()>;
    // Each hook runs once, in registration order, before the next scene is built (SceneManager::LoadNow). Hooks
    // registered at start-up therefore run once per process, before the first scene's components start.
    static void AddStartupHook(Hook hook);
    // Runs the hooks not run yet; a hook that registers another hook has it run in the same call.
    static void RunStartupHooks();
    static bool HasPendingStartupHooks();
};

}  // namespace qs
