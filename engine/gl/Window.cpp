#include "engine/gl/Window.h"

#include "engine/core/Application.h"
#include "engine/core/Log.h"

namespace qs {

Window::~Window() { Close(); }

bool Window::Open(const WindowOptions& o) {
    if (window_) return true;
    // Touch synthesises mouse events, which the translator drops; no synthetic touch from the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        Debug::LogError(std::string("SDL_Init failed: ") + SDL_GetError());
        return false;
    }
    sdlInited_ = true;
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    if (o.fullscreen) flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
    window_ = SDL_CreateWindow(o.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, o.width, o.height, flags);
    if (!window_) {
        Debug::LogError(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
        Close();
        return false;
    }
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) {
        Debug::LogError(std::string("Could not create an OpenGL ES 3.0 context: ") + SDL_GetError());
        Close();
        return false;
    }
    SDL_GL_MakeCurrent(window_, context_);
    targetFps_ = o.targetFrameRate;
    SetSwapInterval(o.vsync ? 1 : 0);
    UpdateSizes();
    nextFrame_ = SDL_GetPerformanceCounter();
    return true;
}

void Window::SetSwapInterval(int interval) {
    if (SDL_GL_SetSwapInterval(interval) != 0 && interval != 0)
        Debug::Log("Swap interval " + std::to_string(interval) + " not available; the frame cap keeps the pace");
}

void Window::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (sdlInited_) SDL_Quit();
    sdlInited_ = false;
}

void Window::UpdateSizes() {
    int ww = 1, wh = 1;
    SDL_GetWindowSize(window_, &ww, &wh);
    SDL_GL_GetDrawableSize(window_, &pixW_, &pixH_);
    pointer_.SetSizes(ww, wh, pixW_, pixH_);
}

WindowEvents Window::PollEvents(Input& input) {
    WindowEvents out;
    SDL_Event e;
    while (SDL_PollEvent(&e)) {
        if (auto p = pointer_.Translate(e)) {
            input.Queue(*p);
            continue;
        }
        switch (e.type) {
            case SDL_QUIT: out.quit = true; break;
            case SDL_APP_TERMINATING: out.terminating = true; break;
            case SDL_APP_WILLENTERBACKGROUND: out.enteredBackground = true; break;
            case SDL_APP_DIDENTERFOREGROUND: out.enteredForeground = true; break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: out.resized = true; break;
                    case SDL_WINDOWEVENT_MINIMIZED: out.enteredBackground = true; break;
                    case SDL_WINDOWEVENT_RESTORED: out.enteredForeground = true; break;
                    case SDL_WINDOWEVENT_FOCUS_LOST:
                        if (auto up = pointer_.Release()) input.Queue(*up);
                        break;
                    case SDL_WINDOWEVENT_CLOSE: out.quit = true; break;
                    default: break;
                }
                break;
            default: break;
        }
    }
    if (out.resized) UpdateSizes();
    input.SetScreenSize(pixW_, pixH_);
    return out;
}

void Window::Swap() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
    const int fps = Application::targetFrameRate() >= 0 ? Application::targetFrameRate() : targetFps_;
    if (fps <= 0) return;
    const uint64_t freq = SDL_GetPerformanceFrequency();
    const uint64_t period = freq / uint64_t(fps);
    nextFrame_ += period;
    uint64_t now = SDL_GetPerformanceCounter();
    if (now > nextFrame_ + period) {
        nextFrame_ = now;  // far behind (a stall): do not rush to catch up
        return;
    }
    while (now < nextFrame_) {
        uint64_t leftMs = (nextFrame_ - now) * 1000 / freq;
        if (leftMs > 1) SDL_Delay(Uint32(leftMs - 1));
        now = SDL_GetPerformanceCounter();
    }
}

}  // namespace qs
