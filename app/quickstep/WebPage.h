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

// Hands the frames to the browser (one call per animation frame) and never returns; a frame that returns
// false ends them.
[[noreturn]] void RunBrowserFrames(std::function<bool()> frame);
#endif

}  // namespace qs::app
