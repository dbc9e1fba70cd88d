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
#include "engine/core/Engine.h"
#include "engine/gl/GlBackend.h"
#include "engine/render/Light.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"

using namespace qs;

namespace {
double Now() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
}  // namespace

int main(int argc, char** argv) {
    int rounds = 5, frames = 240, meshes = 24, shadowMap = 0;
    bool noOutline = false, noShadows = false, noUi = false;
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? argv[++i] : "0"; };
        if (!std::strcmp(argv[i], "--rounds")) rounds = std::atoi(next());
        else if (!std::strcmp(argv[i], "--frames")) frames = std::atoi(next());
        else if (!std::strcmp(argv[i], "--meshes")) meshes = std::atoi(next());
        else if (!std::strcmp(argv[i], "--shadow-map")) shadowMap = std::atoi(next());
        else if (!std::strcmp(argv[i], "--no-outline")) noOutline = true;
        else if (!std::strcmp(argv[i], "--no-shadows")) noShadows = true;
        else if (!std::strcmp(argv[i], "--no-ui")) noUi = true;
    }
    Engine engine;
    GlBackend gl;
    WindowOptions opts;
    opts.title = "render bench";
    opts.targetFrameRate = 0;
    opts.vsync = false;
    if (!gl.Open(opts)) return 1;
    gl.window().SetSwapInterval(0);
    gl.PollEvents(engine.input());
    BuildDemoScene(engine, {meshes, true});
    SDL_Window* win = gl.window().sdlWindow();
    // Switches to see what each pass costs.
    if (shadowMap > 0) gl.renderer().shadowMapSize = shadowMap;
    if (noOutline) RenderSettings::Current().outline.enabled = false;
    if (noShadows)
        for (Light* l : engine.Service<RenderRegistry>().lights) l->shadows = false;
    if (noUi)
        if (GameObject* c = GameObject::Find("Canvas")) c->SetActive(false);

    std::vector<double> bare, game, gameRender;
    for (int r = 0; r < rounds; ++r) {
        // (a) bare loop: clear and swap.
        glFinish();
        double t0 = Now();
        for (int f = 0; f < frames; ++f) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {}
            glClearColor(0.2f, 0.3f, 0.4f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SDL_GL_SwapWindow(win);
        }
        glFinish();
        bare.push_back((Now() - t0) * 1000.0 / frames);
        // (b) the engine frame: poll, step, draw, swap.
        double t1 = Now(), renderTime = 0;
        for (int f = 0; f < frames; ++f) {
            gl.PollEvents(engine.input());
            engine.Step(1.f / 60.f);
            double a = Now();
            gl.RenderFrame(engine);
            renderTime += Now() - a;
        }
        glFinish();
        game.push_back((Now() - t1) * 1000.0 / frames);
        gameRender.push_back(renderTime * 1000.0 / frames);
    }
    const RenderStats& s = gl.renderer().stats();
    int renderers = int(engine.Service<RenderRegistry>().renderers.size());
    double b = Median(bare), g = Median(game);
    std::printf("window %dx%d, %d renderers, %d draw calls, %d triangles per frame\n", gl.window().pixelWidth(), gl.window().pixelHeight(),
                renderers, s.drawCalls, s.triangles);
    std::printf("bare clear+swap : %7.3f ms/frame (median of %d rounds x %d frames)\n", b, rounds, frames);
    std::printf("game frame      : %7.3f ms/frame (draw+swap %.3f ms)\n", g, Median(gameRender));
    std::printf("ratio game/bare : %7.2f\n", b > 0 ? g / b : 0.0);
    std::printf("game fps bound  : %7.1f fps (60 fps needs <= 16.67 ms)\n", g > 0 ? 1000.0 / g : 0.0);
    return 0;
}
