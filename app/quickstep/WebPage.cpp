#include "app/quickstep/WebPage.h"

#include <cstdlib>

#include "game/persistence/SaveData.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>
#endif

#ifdef __EMSCRIPTEN__
// index.html defines Module.qsStopped; a page of its own may not.
// clang-format off
EM_JS(void, ShowStopOnPage, (int code), {
    if (Module.qsStopped) Module.qsStopped(code);
});
// clang-format on
#endif

namespace qs::app {

std::string BrowserFilesDir() { return "/data/"; }

#ifdef __EMSCRIPTEN__
namespace {
BrowserFrames gFrames;

void CallFrame() {
    if (!gFrames.frame()) emscripten_cancel_main_loop();
}
}  // namespace

void UseBundledFonts() {
    setenv("QS_FONT", "/fonts/ui.ttf", 0);
    setenv("QS_TEXT_FONT", "/fonts/text.ttf", 0);
}

void ReportStop(int code) { ShowStopOnPage(code); }

void RunBrowserFrames(BrowserFrames frames) {
    gFrames = std::move(frames);
    // 0 fps: the browser's animation frames. True: main's stack stays as it is, so what main built lives on.
    emscripten_set_main_loop(&CallFrame, 0, true);
    __builtin_unreachable();
}
#endif

}  // namespace qs::app

#ifdef __EMSCRIPTEN__
// The page is hidden or closed (files.js): the save data is written now, while the page can still store it.
extern "C" EMSCRIPTEN_KEEPALIVE void qs_web_page_hidden() { qs::SaveData::OnApplicationQuit(); }
// The page's own script pauses the game while the page is hidden and resumes it when it is shown again.
extern "C" EMSCRIPTEN_KEEPALIVE void qs_web_pause() {
    if (qs::app::gFrames.pause) qs::app::gFrames.pause();
}
extern "C" EMSCRIPTEN_KEEPALIVE void qs_web_resume() {
    if (qs::app::gFrames.resume) qs::app::gFrames.resume();
}
#endif
