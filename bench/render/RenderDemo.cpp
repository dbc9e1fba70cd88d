// Opens a window, draws the demo scene for some frames and writes a screenshot.
//   render_demo [--frames N] [--out FILE] [--width W --height H] [--still] [--log-clicks]
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "DemoScene.h"
#include "engine/core/Engine.h"
#include "engine/gl/GlBackend.h"
#include "engine/ui/Widgets.h"

using namespace qs;

// Exits with 1 both when the window can't be opened and when the screenshot can't be written;
// closing the window early still leads to a screenshot of the last frame drawn.
int main(int argc, char** argv) {
    int frames = 30, width = 540, height = 960;
    std::string out = "render_demo.png";
    bool still = false, logClicks = false;
    for (int i = 1; i < argc; ++i) {
        // Steps i onto the value, so the loop doesn't look at it as an option. With nothing after
        // the option it yields "", which atoi turns into 0: a trailing --frames draws no frame at
        // all.
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--frames"))
            frames = std::atoi(next());
        else if (!std::strcmp(argv[i], "--out"))
            out = next();
        else if (!std::strcmp(argv[i], "--width"))
            width = std::atoi(next());
        else if (!std::strcmp(argv[i], "--height"))
            height = std::atoi(next());
        else if (!std::strcmp(argv[i], "--still"))
            still = true;
        else if (!std::strcmp(argv[i], "--log-clicks"))
            logClicks = true;
    }
    Engine engine;
    GlBackend gl;
    WindowOptions opts;
    opts.width = width;
    opts.height = height;
    opts.title = "render demo";
    if (!gl.Open(opts)) return 1;
    gl.PollEvents(engine.input());
    BuildDemoScene(engine, {24, !still});
    if (logClicks)
        if (GameObject* b = GameObject::Find("Button"))
            b->GetComponent<Button>()->onClick.Add([&] {
                std::printf("clicked at frame %d\n", Time::frameCount());
                // Stdout is usually block-buffered when piped, so without the flush a click would
                // show up there only later.
                std::fflush(stdout);
            });
    for (int f = 0; f < frames; ++f) {
        WindowEvents ev = gl.PollEvents(engine.input());
        if (ev.quit) break;
        // A fixed step rather than measured time, so the scene's progress depends on the frame
        // count alone: the default 30 frames advance it by 0.5 s however long they take to draw.
        engine.Step(1.f / 60.f);
        gl.RenderFrame(engine);
    }
    bool ok = gl.Screenshot(out);
    const RenderStats& s = gl.renderer().stats();
    std::printf("%s %s (%dx%d), %d draw calls, %d triangles\n", ok ? "wrote" : "FAILED", out.c_str(),
                gl.window().pixelWidth(), gl.window().pixelHeight(), s.drawCalls, s.triangles);
    return ok ? 0 : 1;
}
