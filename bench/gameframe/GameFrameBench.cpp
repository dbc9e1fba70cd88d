// Frame cost of the real Game scene (arena, player, one stage's enemies, aim lines and bullets) against a bare
// SDL2 + GL loop that only clears and swaps a window of the same size, measured side by side in one run.
//   game_frame_bench [--rounds R] [--frames N] [--level L] [--stage S]
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "FrameCost.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/RenderRegistry.h"
#include "game/core/GameScene.h"
#include "game/core/StageSequenceDriver.h"

using namespace qs;

int main(int argc, char** argv) {
    int rounds = 5, frames = 240;
    StageSequenceOptions stage;
    stage.level = 5;
    stage.stage = 2;
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? argv[++i] : "0"; };
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::atoi(next());
        else if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(next());
        else if (!std::strcmp(argv[i], "--level")) stage.level = std::atoi(next());
        else if (!std::strcmp(argv[i], "--stage")) stage.stage = std::atoi(next());
    }
    Paths::SetPersistentDataPath("/tmp/quickstep-bench");
    Engine engine;
    GlBackend gl;
    if (!bench::OpenMeasuringWindow(gl, "game frame bench")) return 1;
    gl.PollEvents(engine.input());
    RegisterGameScene();
    if (!engine.scenes().LoadNow(engine, "Game") || !StageSequenceDriver::Setup(stage)) return 1;
    // Let the enemies arrive and start aiming, so the measured frames carry lines and bullets.
    for (int i = 0; i < 90; ++i) engine.Step(1.f / 60.f);

    bench::FrameCost cost = bench::MeasureFrameCost(engine, gl, rounds, frames);
    const RenderStats& s = gl.renderer().stats();
    std::printf("Game scene, level %d stage %d: window %dx%d, %d renderers, %d draw calls, %d triangles per frame\n",
                stage.level, stage.stage, gl.window().pixelWidth(), gl.window().pixelHeight(),
                int(engine.Service<RenderRegistry>().renderers.size()), s.drawCalls, s.triangles);
    bench::PrintFrameCost(cost, rounds, frames);
    return 0;
}
