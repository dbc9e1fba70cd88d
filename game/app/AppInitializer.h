#pragma once
// The start-up hook of the process: it caps the frame rate, makes sure the next skins to be offered (player and
// enemy) have been drawn, and persists save data. The engine runs it once, before the first scene's components
// start.
namespace qs {

class AppInitializer {
public:
    static constexpr int TargetFrameRate = 60;

    // Registers Initialize as the engine's start-up hook; call once at process start.
    static void Register();
    // The hook itself: only the engine (and tests) call it.
    static void Initialize();
};

}  // namespace qs
