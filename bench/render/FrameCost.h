#pragma once
// Measures an engine frame (poll, step, draw, swap) against a bare SDL2 + GL loop that only clears and swaps
// the same window, in alternating rounds in one process, with the swap interval at 0 and no frame cap.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/gl/GlBackend.h"

namespace qs::bench {

struct FrameCost {
    double bareMs = 0;         // median ms per bare clear+swap frame
    double gameMs = 0;         // median ms per engine frame
    double gameRenderMs = 0;   // of which draw and swap
    double ratio() const { return bareMs > 0 ? gameMs / bareMs : 0.0; }
};

inline double NowSeconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Opens the window for measuring: no cap, no vsync.
inline bool OpenMeasuringWindow(GlBackend& gl, const char* title) {
    WindowOptions opts;
    opts.title = title;
    opts.targetFrameRate = 0;
    opts.vsync = false;
    if (!gl.Open(opts)) return false;
    gl.window().SetSwapInterval(0);
    return true;
}

inline FrameCost MeasureFrameCost(Engine& engine, GlBackend& gl, int rounds, int frames) {
    SDL_Window* win = gl.window().sdlWindow();
    std::vector<double> bare, game, gameRender;
    for (int r = 0; r < rounds; ++r) {
        glFinish();
        double t0 = NowSeconds();
        for (int f = 0; f < frames; ++f) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {}
            glClearColor(0.2f, 0.3f, 0.4f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SDL_GL_SwapWindow(win);
        }
        glFinish();
        bare.push_back((NowSeconds() - t0) * 1000.0 / frames);
        double t1 = NowSeconds(), renderTime = 0;
        for (int f = 0; f < frames; ++f) {
            gl.PollEvents(engine.input());
            engine.Step(1.f / 60.f);
            double a = NowSeconds();
            gl.RenderFrame(engine);
            renderTime += NowSeconds() - a;
        }
        glFinish();
        game.push_back((NowSeconds() - t1) * 1000.0 / frames);
        gameRender.push_back(renderTime * 1000.0 / frames);
    }
    return {Median(bare), Median(game), Median(gameRender)};
}

inline void PrintFrameCost(const FrameCost& c, int rounds, int frames) {
    std::printf("bare clear+swap : %7.3f ms/frame (median of %d rounds x %d frames)\n", c.bareMs, rounds, frames);
    std::printf("game frame      : %7.3f ms/frame (draw+swap %.3f ms)\n", c.gameMs, c.gameRenderMs);
    std::printf("ratio game/bare : %7.2f\n", c.ratio());
    std::printf("game fps bound  : %7.1f fps (60 fps needs <= 16.67 ms)\n", c.gameMs > 0 ? 1000.0 / c.gameMs : 0.0);
}

}  // namespace qs::bench
