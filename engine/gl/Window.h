#pragma once
// The SDL2 window with its OpenGL ES 3.0 context: opening, events (pointer, resize, lifecycle), swapping and
// the frame-rate cap.
#include <SDL2/SDL.h>

#include <string>

#include "engine/core/Input.h"
#include "engine/gl/PointerTranslator.h"

namespace qs {

struct WindowOptions {
    int width = 540;
    int height = 960;
    bool fullscreen = false;
    std::string title = "Quickstep Arena";
    int targetFrameRate = 60;  // 0: uncapped
    bool vsync = true;         // asked for; the cap applies whether or not the driver honours it
    // In the browser, the canvas renders at the device pixel ratio up to this (0: no cap); the browser scales
    // the canvas up beyond it.
    double maxPixelRatio = 0;
};

// What happened during one PollEvents call.
struct WindowEvents {
    bool quit = false;               // window closed or SDL_QUIT
    bool enteredBackground = false;  // SDL_APP_WILLENTERBACKGROUND, or the window was minimised or hidden
    bool enteredForeground = false;  // SDL_APP_DIDENTERFOREGROUND, or the window was restored or shown
    bool terminating = false;        // SDL_APP_TERMINATING
    bool resized = false;
    // Where the last of those two changes left the window (both can come in one call: hidden, then shown).
    enum class Presence { Unchanged, Background, Foreground } presence = Presence::Unchanged;

    void ToBackground() {
        enteredBackground = true;
        presence = Presence::Background;
    }
    void ToForeground() {
        enteredForeground = true;
        presence = Presence::Foreground;
    }
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window and the GL ES 3.0 context; logs the reason, keeps it for openError() and returns false
    // on failure. When SDL finds no display it falls back on its off-screen driver, which would draw for ever
    // where nobody sees it: that counts as a failure (noDisplay()) unless SDL_VIDEODRIVER asked for it.
    bool Open(const WindowOptions& options);
    void Close();
    bool IsOpen() const { return window_ != nullptr; }
    const std::string& openError() const { return openError_; }
    bool noDisplay() const { return noDisplay_; }

    // Drains SDL's queue: pointer events go to input (screen pixels, origin lower-left); input's screen size is
    // the drawable's, read anew at every call.
    WindowEvents PollEvents(Input& input);
    // Shows the frame and waits for the frame-rate cap.
    void Swap();
    void SetTargetFrameRate(int fps) { targetFps_ = fps; }
    void SetSwapInterval(int interval);

    // Reads the drawable's size in pixels (it follows resizes, full screen and high-DPI scaling) and hands the
    // pointer translator the window's size next to it.
    void RefreshSizes();
    // The drawable's size at the last RefreshSizes or PollEvents.
    int pixelWidth() const { return pixW_; }
    int pixelHeight() const { return pixH_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    bool Fail(std::string reason);
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    PointerTranslator pointer_;
    int pixW_ = 0, pixH_ = 0;
    int targetFps_ = 60;
    uint64_t nextFrame_ = 0;
    bool sdlInited_ = false;
    std::string openError_;
    bool noDisplay_ = false;
};

}  // namespace qs
