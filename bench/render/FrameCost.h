#pragma once
// Measures an engine frame (poll, step, draw, swap) against a bare SDL2 + GL loop that only clears and swaps
// the same window, in alternating rounds in one process, with the swap interval at 0 and no frame cap.
#include <GLES3/gl3.h>
#include <SDL2/SDL.h>

#include <time.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/gl/GlBackend.h"

namespace qs::bench {

struct FrameCost {
    double bareMs = 0;        // median ms per bare clear+swap frame
    double gameMs = 0;        // median ms per engine frame
    double gameRenderMs = 0;  // of which draw and swap
    // Median CPU ms per frame of the whole process (every driver thread too): on a shared, busy machine the work
    // a frame takes reads steadier than its wall time.
    double bareCpuMs = 0, gameCpuMs = 0;
    // Heap allocations per frame, when counted: operator new (the engine's and game's C++ code) and every
    // malloc of the process (the GL driver's too).
    struct Allocations {
        double bare = 0, game = 0, gameRender = 0;  // gameRender: of the game frame, in draw and swap
    } news, mallocs;
    bool allocationsCounted = false;
    // operator new calls of each measured game frame, in order (empty when not counted).
    std::vector<size_t> newsPerFrame;
    // The median over rounds of each game round against the bare round just before it: on a shared machine the
    // load drifts, and a pair of neighbouring rounds sees the same load.
    double pairedRatio = 0;
    double ratio() const { return bareMs > 0 ? gameMs / bareMs : 0.0; }
};

inline double NowSeconds() { return double(SDL_GetPerformanceCounter()) / double(SDL_GetPerformanceFrequency()); }

inline double CpuSeconds() {
    timespec ts{};
    clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &ts);
    return double(ts.tv_sec) + double(ts.tv_nsec) * 1e-9;
}

inline double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}

// Opens the window for measuring: no cap, no vsync.
inline bool OpenMeasuringWindow(GlBackend& gl, const char* title, int width = 540, int height = 960) {
    WindowOptions opts;
    opts.title = title;
    opts.width = width;
    opts.height = height;
    opts.targetFrameRate = 0;
    opts.vsync = false;
    if (!gl.Open(opts)) return false;
    gl.window().SetSwapInterval(0);
    return true;
}

// Allocation counters are optional: each reads a process-wide count of operator new or of malloc calls.
struct AllocationCounters {
    size_t (*news)() = nullptr;
    size_t (*mallocs)() = nullptr;
};

// Called before each engine step, after the window's events are polled (a bot's pointer input, say); its own
// allocations are left out of the counts.
using BeforeStep = std::function<void(Input&)>;

inline FrameCost MeasureFrameCost(Engine& engine, GlBackend& gl, int rounds, int frames,
                                  AllocationCounters counters = {}, const BeforeStep& beforeStep = {}) {
    SDL_Window* win = gl.window().sdlWindow();
    std::vector<double> bare, game, gameRender, bareCpu, gameCpu;
    struct Counts {
        size_t news = 0, mallocs = 0;
    };
    auto count = [&] { return Counts{counters.news ? counters.news() : 0, counters.mallocs ? counters.mallocs() : 0}; };
    Counts bareAllocs, gameAllocs, renderAllocs, inputAllocs;
    std::vector<size_t> newsPerFrame;
    if (counters.news) newsPerFrame.reserve(size_t(rounds) * size_t(frames));
    auto add = [](Counts& sum, Counts from, Counts to) {
        sum.news += to.news - from.news;
        sum.mallocs += to.mallocs - from.mallocs;
    };
    auto input = [&] {
        if (!beforeStep) return size_t(0);
        Counts c = count();
        beforeStep(engine.input());
        Counts after = count();
        add(inputAllocs, c, after);
        return after.news - c.news;
    };
    // Warm up first: the driver compiles its shader variants and the containers settle at their first frames.
    for (int f = 0; f < 30; ++f) {
        gl.PollEvents(engine.input());
        input();
        engine.Step(1.f / 60.f);
        gl.RenderFrame(engine);
    }
    inputAllocs = {};
    for (int r = 0; r < rounds; ++r) {
        glFinish();
        Counts a0 = count();
        double t0 = NowSeconds(), c0 = CpuSeconds();
        for (int f = 0; f < frames; ++f) {
            SDL_Event e;
            while (SDL_PollEvent(&e)) {
            }
            glClearColor(0.2f, 0.3f, 0.4f, 1);
            glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
            SDL_GL_SwapWindow(win);
        }
        glFinish();
        bare.push_back((NowSeconds() - t0) * 1000.0 / frames);
        bareCpu.push_back((CpuSeconds() - c0) * 1000.0 / frames);
        add(bareAllocs, a0, count());
        Counts a1 = count();
        double t1 = NowSeconds(), c1 = CpuSeconds(), renderTime = 0;
        for (int f = 0; f < frames; ++f) {
            const size_t frameStart = count().news;
            gl.PollEvents(engine.input());
            const size_t inputNews = input();
            engine.Step(1.f / 60.f);
            double a = NowSeconds();
            Counts c = count();
            gl.RenderFrame(engine);
            Counts end = count();
            add(renderAllocs, c, end);
            renderTime += NowSeconds() - a;
            if (counters.news) newsPerFrame.push_back(end.news - frameStart - inputNews);
        }
        glFinish();
        add(gameAllocs, a1, count());
        game.push_back((NowSeconds() - t1) * 1000.0 / frames);
        gameCpu.push_back((CpuSeconds() - c1) * 1000.0 / frames);
        gameRender.push_back(renderTime * 1000.0 / frames);
    }
    double n = double(rounds) * double(frames);
    FrameCost cost{Median(bare), Median(game), Median(gameRender), Median(bareCpu), Median(gameCpu), {}, {}};
    gameAllocs.news -= inputAllocs.news;
    gameAllocs.mallocs -= inputAllocs.mallocs;
    cost.news = {double(bareAllocs.news) / n, double(gameAllocs.news) / n, double(renderAllocs.news) / n};
    cost.mallocs = {double(bareAllocs.mallocs) / n, double(gameAllocs.mallocs) / n, double(renderAllocs.mallocs) / n};
    cost.allocationsCounted = counters.news || counters.mallocs;
    cost.newsPerFrame = std::move(newsPerFrame);
    std::vector<double> pairs;
    for (size_t r = 0; r < bare.size() && r < game.size(); ++r)
        if (bare[r] > 0) pairs.push_back(game[r] / bare[r]);
    cost.pairedRatio = Median(pairs);
    return cost;
}

inline void PrintFrameCost(const FrameCost& c, int rounds, int frames) {
    std::printf("bare clear+swap : %7.3f ms/frame (median of %d rounds x %d frames)\n", c.bareMs, rounds, frames);
    std::printf("game frame      : %7.3f ms/frame (draw+swap %.3f ms)\n", c.gameMs, c.gameRenderMs);
    std::printf("ratio game/bare : %7.2f\n", c.ratio());
    auto allocs = [](const char* what, const FrameCost::Allocations& a) {
        std::printf("%-16s: %7.2f per bare frame, %.2f per game frame (%.2f in draw+swap)\n", what, a.bare, a.game,
                    a.gameRender);
    };
    if (!c.allocationsCounted) return;
    allocs("operator new", c.news);
    allocs("malloc (all)", c.mallocs);
    std::printf("game fps bound  : %7.1f fps (60 fps needs <= 16.67 ms)\n", c.gameMs > 0 ? 1000.0 / c.gameMs : 0.0);
}

}  // namespace qs::bench
