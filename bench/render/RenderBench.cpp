// Frame cost of the renderer against a bare SDL2 + GL loop that only clears and swaps the same window.
// Both run in one process, in alternating rounds, with the swap interval at 0 and no frame cap.
//   render_bench [--rounds R] [--frames N] [--meshes M]
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "DemoScene.h"
#include "FrameCost.h"
#include "engine/core/Engine.h"
#include "engine/gl/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"

using namespace qs;

int main(int argc, char** argv) {
    int rounds = 5, frames = 240, meshes = 24;
    bool noOutline = false, noShadows = false, noUi = false;
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? argv[++i] : "0"; };
        if (!std::strcmp(argv[i], "--rounds"))
            rounds = std::atoi(next());
        else if (!std::strcmp(argv[i], "--frames"))
            frames = std::atoi(next());
        else if (!std::strcmp(argv[i], "--meshes"))
            meshes = std::atoi(next());
        else if (!std::strcmp(argv[i], "--no-outline"))
            noOutline = true;
        else if (!std::strcmp(argv[i], "--no-shadows"))
            noShadows = true;
        else if (!std::strcmp(argv[i], "--no-ui"))
            noUi = true;
    }
    Engine engine;
    GlBackend gl;
    if (!bench::OpenMeasuringWindow(gl, "render bench")) return 1;
    gl.PollEvents(engine.input());
    BuildDemoScene(engine, {meshes, true});
    // Switches to see what each pass costs.
    if (noOutline) RenderSettings::Current().outline.enabled = false;
    if (noShadows)
        for (Light* l : engine.Service<RenderRegistry>().lights) l->shadows = false;
    if (noUi)
        if (GameObject* c = GameObject::Find("Canvas")) c->SetActive(false);

    bench::FrameCost cost = bench::MeasureFrameCost(engine, gl, rounds, frames);
    const RenderStats& s = gl.renderer().stats();
    int renderers = int(engine.Service<RenderRegistry>().renderers.size());
    std::printf("window %dx%d, %d renderers, %d draw calls, %d triangles per frame\n", gl.window().pixelWidth(),
                gl.window().pixelHeight(), renderers, s.drawCalls, s.triangles);
    bench::PrintFrameCost(cost, rounds, frames);
    return 0;
}
