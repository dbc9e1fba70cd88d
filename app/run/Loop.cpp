#include "app/run/Loop.h"

#include <SDL.h>
#include <fcntl.h>
#include <unistd.h>

#include <signal.h>

#include <csignal>
#include <cstdio>
#include <iostream>

#include "app/quickstep/AppAudio.h"
#include "app/quickstep/LogOffStderr.h"
#include "app/quickstep/Options.h"
#include "app/quickstep/ScriptedInput.h"
#include "app/quickstep/Trace.h"
#include "app/quickstep/WebPage.h"
#include "app/quickstep/bot/AutoplayBot.h"
#include "app/quickstep/replay/ReplayRun.h"
#include "engine/core/Engine.h"
#include "engine/gl/GlBackend.h"

namespace qs::app {

namespace {

constexpr float kHeadlessDt = 1.f / 60.f;

// SIGINT and SIGTERM end a headless run the way closing the window ends a windowed one: after the frame under
// way, with the save flushed and exit code 0.
volatile std::sig_atomic_t stopAsked = 0;

#ifndef __EMSCRIPTEN__
void AskToStop(int) { stopAsked = 1; }
#endif

void StopOnSignals() {
#ifndef __EMSCRIPTEN__
    struct sigaction action {};
    action.sa_handler = AskToStop;
    sigemptyset(&action.sa_mask);
    sigaction(SIGINT, &action, nullptr);
    sigaction(SIGTERM, &action, nullptr);
#endif
}

// Writes to the process's stderr go nowhere while it lives (not on the web, where there is no such stream).
class StderrSilenced {
public:
    StderrSilenced() {
#ifndef __EMSCRIPTEN__
        std::fflush(stderr);
        saved_ = dup(STDERR_FILENO);
        const int null = open("/dev/null", O_WRONLY);
        if (saved_ >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
#endif
    }
    ~StderrSilenced() {
#ifndef __EMSCRIPTEN__
        std::fflush(stderr);
        if (saved_ >= 0) {
            dup2(saved_, STDERR_FILENO);
            close(saved_);
        }
#endif
    }
    StderrSilenced(const StderrSilenced&) = delete;
    StderrSilenced& operator=(const StderrSilenced&) = delete;

private:
#ifndef __EMSCRIPTEN__
    int saved_ = -1;
#endif
};

// The window: real time capped at 60 fps (the browser's own pace on the web), the mouse or first touch as the
// finger. One Frame() call is one frame; false ends the run.
class WindowRun {
public:
    explicit WindowRun(const LoopParts& parts) : p_(parts) {}

    // 0 when the window is open; else the exit code, the reason printed.
    int Open() {
        bool opened = false;
        {
            LogOffStderr quiet;
            // The display libraries SDL tries may write their own complaints (Wayland's about XDG_RUNTIME_DIR):
            // the reason comes back through the window, and this run says it in one line below.
            StderrSilenced silenced;
            WindowOptions window{p_.options.width, p_.options.height, p_.options.fullscreen};
            window.maxPixelRatio = p_.options.maxPixelRatio;
            opened = gl_.Open(window);
        }
        if (opened) {
            last_ = SDL_GetPerformanceCounter();
            return 0;
        }
        if (gl_.window().noDisplay())
            std::cerr << p_.program << ": no display is available; run with --headless to play without a window\n";
        else
            std::cerr << p_.program << ": cannot open the window: " << gl_.window().openError() << "\n";
        return 1;
    }

    bool Frame() {
        ++frame_;
        Engine& engine = p_.engine;
        WindowEvents ev = gl_.PollEvents(engine.input());
        if (ev.quit || ev.terminating) return Stop(0);
        if (ev.enteredBackground) Pause();
        if (ev.presence == WindowEvents::Presence::Foreground) Resume();
        if (paused_) {
            --frame_;
#ifndef __EMSCRIPTEN__
            SDL_WaitEventTimeout(nullptr, 100);  // nothing to draw until the window is back
#endif
            return true;
        }
        p_.script.QueueDue(frame_, engine.input());
        if (p_.bot) p_.bot->Tick(engine.input());
        Uint64 now = SDL_GetPerformanceCounter();
        float dt = float(double(now - last_) / double(SDL_GetPerformanceFrequency()));
        last_ = now;
        const float step = frame_ == 1 ? 1.f / 60.f : dt;
        engine.Step(step);
        p_.replay.Record(step, engine.input());
        p_.tracer.Emit(std::cout);
        const std::optional<int>& frames = p_.options.frames;
        const bool lastFrame = frames && frame_ >= *frames;
        const std::string& screenshot = p_.options.screenshot;
        if (lastFrame && !screenshot.empty()) {
            gl_.Draw(engine);
            if (!gl_.Screenshot(screenshot)) {
                std::cerr << p_.program << ": cannot write the screenshot " << screenshot << "\n";
                return Stop(1);
            }
            return Stop(0);
        }
        gl_.RenderFrame(engine);
        const bool finished = p_.finished && p_.finished();
        return lastFrame || finished ? Stop(0) : true;
    }

    int exitCode() const { return exitCode_; }

    // Minimised, hidden or in the background: the saves are written, the sound and the game's time stop; back in
    // front, the game goes on where it was, its next step one frame long.
    void Pause() {
        p_.flushSaves();
        p_.audio.SetDevicePaused(true);
        paused_ = true;
    }
    void Resume() {
        if (!paused_) return;
        paused_ = false;
        p_.audio.SetDevicePaused(false);
        last_ = SDL_GetPerformanceCounter() - SDL_GetPerformanceFrequency() / 60;
    }

private:
    bool Stop(int code) {
        p_.flushSaves();
        exitCode_ = code;
        return false;
    }

    const LoopParts& p_;
    GlBackend gl_;
    Uint64 last_ = 0;
    int frame_ = 0;
    int exitCode_ = 0;
    bool paused_ = false;
};

}  // namespace

int RunHeadless(const LoopParts& p) {
    p.engine.input().SetScreenSize(int(ReferenceWidth), int(ReferenceHeight));
    const int frames = p.replay.FrameLimit(p.options.frames.value_or(600));
    StopOnSignals();
    for (int f = 1; f <= frames && !stopAsked; ++f) {
        float dt = kHeadlessDt;
        if (p.replay.playing()) {
            dt = p.replay.Feed(f, p.engine.input());
        } else {
            p.script.QueueDue(f, p.engine.input());
            if (p.bot) p.bot->Tick(p.engine.input());
        }
        p.engine.Step(dt);
        p.replay.Record(dt, p.engine.input());
        p.tracer.Emit(std::cout);
    }
    p.flushSaves();
    return 0;
}

int RunWindow(const LoopParts& parts) {
    WindowRun run(parts);
    if (int code = run.Open()) return code;
    OpenSoundCard(parts.options, parts.audio);
#ifdef __EMSCRIPTEN__
    // Does not return: the page drives the frames, and says when it is hidden and shown again.
    RunBrowserFrames({.frame = [&run] { return run.Frame(); },
                      .pause = [&run] { run.Pause(); },
                      .resume = [&run] { run.Resume(); }});
#else
    while (run.Frame()) {
    }
#endif
    return run.exitCode();
}

}  // namespace qs::app
