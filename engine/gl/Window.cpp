#include "engine/gl/Window.h"

#include <string_view>

#include "engine/core/Application.h"
#include "engine/core/Log.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// SDL sizes the canvas's pixels from devicePixelRatio, at creation and at every resize: the page's own value is
// capped here, once, before SDL reads it.
// clang-format off
EM_JS(void, CapDevicePixelRatio, (double cap), {
    var own = Object.getOwnPropertyDescriptor(window, 'devicePixelRatio');
    if (!own || !own.get || window.qsPixelRatioCap) return;
    window.qsPixelRatioCap = cap;
    Object.defineProperty(window, 'devicePixelRatio', {
        configurable: true,
        enumerable: true,
        get: function() { return Math.min(window.qsPixelRatioCap, own.get.call(window)); }
    });
});
// clang-format on
#endif

namespace qs {

Window::~Window() { Close(); }

namespace {
// SDL's stand-ins for a display: it picks them by itself when no real one answers.
bool IsStandInDriver(const char* name) {
    return name && (std::string_view(name) == "offscreen" || std::string_view(name) == "dummy");
}
}  // namespace

bool Window::Fail(std::string reason) {
    Debug::LogError(reason);
    openError_ = std::move(reason);
    Close();
    return false;
}

bool Window::Open(const WindowOptions& o) {
    if (window_) return true;
    openError_.clear();
    noDisplay_ = false;
    // Touch synthesises mouse events, which the translator drops; no synthetic touch from the mouse.
    SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
    SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "1");
    SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");  // the back key closes our dialogs, not the activity
    if (SDL_Init(SDL_INIT_VIDEO | SDL_INIT_EVENTS) != 0) {
        noDisplay_ = true;
        return Fail(std::string("No display is available: ") + SDL_GetError());
    }
    sdlInited_ = true;
    const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);  // the hint or the SDL_VIDEODRIVER variable
    if (IsStandInDriver(SDL_GetCurrentVideoDriver()) && !(asked && *asked)) {
        noDisplay_ = true;
        return Fail("No display is available (SDL fell back on its \"" + std::string(SDL_GetCurrentVideoDriver()) +
                    "\" video driver)");
    }
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_ES);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
    SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, 0);
    SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
    SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
    SDL_GL_SetAttribute(SDL_GL_STENCIL_SIZE, 8);
#ifdef __EMSCRIPTEN__
    if (o.maxPixelRatio > 0) CapDevicePixelRatio(o.maxPixelRatio);
#endif
    Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI;
    int x = SDL_WINDOWPOS_CENTERED, y = SDL_WINDOWPOS_CENTERED, w = o.width, h = o.height;
    if (o.fullscreen) {
        flags |= SDL_WINDOW_FULLSCREEN_DESKTOP;
        // Made as large as the display from the start: the full-screen request is the window manager's to
        // carry out, and without one the window would keep its first size while SDL reports the display's.
        SDL_Rect display;
        if (SDL_GetDisplayBounds(0, &display) == 0) {
            x = display.x;
            y = display.y;
            w = display.w;
            h = display.h;
        }
    }
    window_ = SDL_CreateWindow(o.title.c_str(), x, y, w, h, flags);
    if (!window_) return Fail(std::string("SDL_CreateWindow failed: ") + SDL_GetError());
    context_ = SDL_GL_CreateContext(window_);
    if (!context_) return Fail(std::string("Could not create an OpenGL ES 3.0 context: ") + SDL_GetError());
    SDL_GL_MakeCurrent(window_, context_);
    targetFps_ = o.targetFrameRate;
    SetSwapInterval(o.vsync ? 1 : 0);
    RefreshSizes();
    nextFrame_ = SDL_GetPerformanceCounter();
    return true;
}

void Window::SetSwapInterval(int interval) {
    if (SDL_GL_SetSwapInterval(interval) != 0 && interval != 0)
        Debug::LogDebug("Swap interval " + std::to_string(interval) + " not available; the frame cap keeps the pace");
}

void Window::Close() {
    if (context_) SDL_GL_DeleteContext(context_);
    if (window_) SDL_DestroyWindow(window_);
    context_ = nullptr;
    window_ = nullptr;
    if (sdlInited_) SDL_Quit();
    sdlInited_ = false;
}

void Window::RefreshSizes() {
    if (!window_) return;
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
            case SDL_KEYDOWN:
                // A phone's back key arrives as AC_BACK; Escape stands in for it on desktop.
                if (!e.key.repeat && (e.key.keysym.sym == SDLK_ESCAPE || e.key.keysym.sym == SDLK_AC_BACK))
                    input.QueueBack();
                break;
            case SDL_APP_TERMINATING: out.terminating = true; break;
            case SDL_APP_WILLENTERBACKGROUND: out.ToBackground(); break;
            case SDL_APP_DIDENTERFOREGROUND: out.ToForeground(); break;
            case SDL_WINDOWEVENT:
                switch (e.window.event) {
                    case SDL_WINDOWEVENT_SIZE_CHANGED:
                    case SDL_WINDOWEVENT_RESIZED: out.resized = true; break;
                    // A hidden window (unmapped, or a browser tab in the background) is as good as minimised.
                    case SDL_WINDOWEVENT_MINIMIZED:
                    case SDL_WINDOWEVENT_HIDDEN: out.ToBackground(); break;
                    case SDL_WINDOWEVENT_RESTORED:
                    case SDL_WINDOWEVENT_SHOWN: out.ToForeground(); break;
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
    RefreshSizes();
    input.SetScreenSize(pixW_, pixH_);
    return out;
}

void Window::Swap() {
    if (!window_) return;
    SDL_GL_SwapWindow(window_);
#ifdef __EMSCRIPTEN__
    return;  // the browser shows the frame when the frame returns, at its own pace; waiting here would stall it
#endif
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
