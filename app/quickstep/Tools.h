#pragma once
// The executable's tools, run in place of the game when the command line starts with one's name:
//   quickstep levels check [--all] | fmt
//   quickstep save dump|set ... [--data-dir DIR]
// The rest of the command line belongs to the tool.
#include <optional>
#include <string>
#include <vector>

namespace qs::app {

// The tool's exit code; nothing when args name no tool (they are the game's flags).
std::optional<int> RunTool(const std::vector<std::string>& args);
// The executable's command lines, the game's and each tool's, as --help shows them.
extern const char* const CommandLines;

}  // namespace qs::app
