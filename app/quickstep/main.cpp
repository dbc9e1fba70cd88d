// quickstep: the game in a portrait window, or --headless at a fixed dt for tests, tools and bug reports.
// A run is three steps: a tool, when the command line names one; else the services the game runs on; then the game.
#include <optional>
#include <string>
#include <vector>

#include "app/run/Game.h"
#include "app/quickstep/Services.h"
#include "app/quickstep/Tools.h"
#include "app/quickstep/WebPage.h"

using namespace qs;

static int Run(const std::vector<std::string>& args) {
    if (std::optional<int> code = app::RunTool(args)) return *code;
    app::Services services("quickstep", app::CommandLines);
    if (std::optional<int> code = services.Start(args)) return *code;
    return app::PlayGame(services);
}

int main(int argc, char** argv) {
    const std::vector<std::string> args(argv + 1, argv + argc);
#ifdef __EMSCRIPTEN__
    app::UseBundledFonts();
    const int code = Run(args);  // returns only when the game did not start or stopped
    app::ReportStop(code);
    return code;
#else
    return Run(args);
#endif
}
