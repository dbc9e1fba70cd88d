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
};

// What happened during one PollEvents call.
struct WindowEvents {
    bool quit = false;               // window closed or SDL_QUIT
    bool enteredBackground = false;  // SDL_APP_WILLENTERBACKGROUND, or the window was minimised
    bool enteredForeground = false;  // SDL_APP_DIDENTERFOREGROUND, or the window was restored
    bool terminating = false;        // SDL_APP_TERMINATING
    bool resized = false;
};

class Window {
public:
    Window() = default;
    ~Window();
    Window(const Window&) = delete;
    Window& operator=(const Window&) = delete;

    // Creates the window and the GL ES 3.0 context; logs SDL's reason and returns false on failure.
    bool Open(const WindowOptions& options);
    void Close();
    bool isOpen() const { return window_ != nullptr; }

    // Drains SDL's queue: pointer events go to input (screen pixels, origin lower-left), a size change updates
    // input's screen size.
    WindowEvents PollEvents(Input& input);
    // Shows the frame and waits for the frame-rate cap.
    void Swap();
    void SetTargetFrameRate(int fps) { targetFps_ = fps; }
    void SetSwapInterval(int interval);

    int pixelWidth() const { return pixW_; }
    int pixelHeight() const { return pixH_; }
    SDL_Window* sdlWindow() const { return window_; }

private:
    void UpdateSizes();
    SDL_Window* window_ = nullptr;
    SDL_GLContext context_ = nullptr;
    PointerTranslator pointer_;
    int pixW_ = 0, pixH_ = 0;
    int targetFps_ = 60;
    uint64_t nextFrame_ = 0;
    bool sdlInited_ = false;
};

}  // namespace qs
