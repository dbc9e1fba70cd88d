#pragma once
// The window backend as the executable uses it: open a window, poll its events into the engine's input each
// frame, draw the engine's world, show it (capped at the target frame rate) and take screenshots.
//
//   GlBackend gl;
//   if (!gl.Open({540, 960, fullscreen})) return 1;
//   while (running) {
//       WindowEvents ev = gl.PollEvents(engine.input());   // before engine.Step
//       if (ev.enteredBackground || ev.quit || ev.terminating) flushSaves();
//       engine.Step(dt);
//       gl.RenderFrame(engine);                            // draws and swaps
//   }
//   gl.Screenshot("shot.png");                             // PNG of the last frame
#include <string>

#include "engine/gl/GlRenderer.h"
#include "engine/gl/Window.h"

namespace qs {

class GlBackend {
public:
    GlBackend() = default;
    ~GlBackend();
    GlBackend(const GlBackend&) = delete;
    GlBackend& operator=(const GlBackend&) = delete;

    bool Open(const WindowOptions& options);
    void Close();
    bool IsOpen() const { return window_.IsOpen(); }
    WindowEvents PollEvents(Input& input) { return window_.PollEvents(input); }
    // Draws the engine's world and the UI overlay at the drawable's current size, then swaps (waiting for the
    // frame cap).
    void RenderFrame(Engine& engine);
    // Draws without swapping (benchmarks, screenshots).
    void Draw(Engine& engine);
    // Writes a PNG of the last frame drawn by RenderFrame (the world is drawn again, unchanged, and read back).
    bool Screenshot(const std::string& path);

    Window& window() { return window_; }
    GlRenderer& renderer() { return *renderer_; }

private:
    Window window_;
    std::unique_ptr<GlRenderer> renderer_;
    Engine* last_ = nullptr;
    int drawnW_ = 0, drawnH_ = 0;  // the size the last Draw used, which the screenshot repeats
};

}  // namespace qs
