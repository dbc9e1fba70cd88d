#pragma once
// The game as a web page: the frames the browser calls, and where the page keeps the files directory.
// The page's own script is app/quickstep/web/ (files.js mounts the files directory and writes it back;
// index.html shows the canvas and the loading bar).
#include <functional>
#include <string>

namespace qs::app {

// The IndexedDB-backed folder that files.js mounts and reads in before main runs.
std::string BrowserFilesDir();

#ifdef __EMSCRIPTEN__
// The page carries its two fonts in its data package; the font loader is pointed at them (unless the
// environment names others).
void UseBundledFonts();

// main ends before the first frame: the page shows that the game stopped, with the last error line.
void ReportStop(int code);

struct BrowserFrames {
    std::function<bool()> frame;   // one per animation frame; false ends them
    std::function<void()> pause;   // the page is hidden or closed (its frames stop until it is shown)
    std::function<void()> resume;  // the page is in front again
};
// Hands the frames to the browser and never returns.
[[noreturn]] void RunBrowserFrames(BrowserFrames frames);
#endif

}  // namespace qs::app
