/*
 * Looks at the first word of the command line and, when it names a tool, runs that tool with the
 * remaining words and returns its exit code; otherwise the caller gets nothing back and can go on
 * to the game.
 */
#include "app/quickstep/Tools.h"

#include <algorithm>
#include <iostream>

#include "app/quickstep/FilesDir.h"
#include "app/quickstep/LogOffStderr.h"
#include "engine/core/Paths.h"
#include "game/enemies/LevelsTool.h"
#include "game/persistence/SaveTool.h"

namespace qs::app {

namespace {

// `save dump|set`: the files directory is --data-dir, else the platform's one.
int RunSaveTool(const std::vector<std::string>& args) {
    bool hasDataDir = std::find(args.begin(), args.end(), "--data-dir") != args.end();
    // The default is set only when the flag is absent. The arguments go on to the tool unchanged,
    // --data-dir included.
    if (!hasDataDir) Paths::SetPersistentDataPath(DefaultFilesDir());
    LogOffStderr quiet;  // the tool reports problems itself; the log would repeat them
    return SaveTool::Run(args, std::cout, std::cerr);
}

}  // namespace

const char* const CommandLines =
    "usage: quickstep [FLAGS]                 the game, in a portrait window or --headless\n"
    "       quickstep levels check [--all]    validate the level tables (a line per file with problems; --all: each)\n"
    "       quickstep levels fmt              apply the shot-angle rule to the level tables\n"
    "       quickstep save dump [--data-dir DIR]           print every saved key with its value, as JSON\n"
    "       quickstep save set KEY=VALUE [--data-dir DIR]  write one saved value with the key's type\n";

std::optional<int> RunTool(const std::vector<std::string>& args) {
    if (args.empty()) return std::nullopt;
    // Taking begin() + 1 relies on the empty check above; on an empty vector it would be
    // undefined.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (args[0] == "levels") return LevelsTool::Run(rest, std::cout, std::cerr);
    if (args[0] == "save") return RunSaveTool(rest);
    return std::nullopt;
}

}  // namespace qs::app
