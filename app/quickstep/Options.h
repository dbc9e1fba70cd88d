#pragma once
// Command-line flags of the game executable.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "app/quickstep/TraceKeys.h"

namespace qs::app {

struct Options {
    bool help = false;  // --help: print the usage and run nothing
    bool headless = false;
    std::optional<int> frames;
    std::string inputFile;
    bool autoplay = false;
    bool autoplayLean = true;    // --autoplay-still: the bot never leans (it only taps to shoot)
    bool autoplayHuman = false;  // --autoplay-human: the bot leans like a person (a reaction time, a thumb's speed)
    bool autoplayClaimAnyTime = false;  // --autoplay-claim-any-time: the claim at a random moment of each clear screen
    std::vector<TraceKey> traceKeys;
    std::string dataDir;
    std::vector<std::pair<std::string, std::string>> abValues;  // in the order given
    uint64_t seed = 1;
    bool seedGiven = false;
    std::string screenshot;
    bool fullscreen = false;
    int width = 540;
    int height = 960;
    // Play straight from one level's stage (or a bonus level), then on through the level's stages.
    std::optional<int> level;
    std::optional<int> stage;
    std::string bonus;       // "", "normal" or "hard"
    std::string scene;       // first scene to open; empty = the game's choice
    std::string ads;         // how the ad SDK behaves: ready|none|fail|early-close|reward; empty = its settings file
    std::string consent;     // the ad SDK's consent region: applies|not-applies|unknown; empty = its settings file
    std::string recordFile;  // --record: write the session for --replay
    std::string replayFile;  // --replay: play a recorded session headless
    std::string audioOut;    // --audio-out: the mix into a WAV file instead of the sound card
    // --max-pixel-ratio: the browser's canvas renders at most this many pixels per CSS pixel (a phone's 3 costs
    // more than twice the fill of 2 for little a player sees); beyond it the browser scales the canvas up.
    double maxPixelRatio = 2.0;
};

// One flag as --help shows it. The parser accepts exactly the flags of this table.
struct FlagHelp {
    std::string flag;     // "--frames"
    std::string value;    // "N"; empty for a switch
    std::string meaning;  // one line
};
const std::vector<FlagHelp>& KnownFlags();

// Parses argv[first..]; on error returns false and sets error to a one-line message. Flags that only the window
// uses are refused with --headless, --width and --height only come together, and --level and --bonus exclude
// each other, so that no flag is taken and then silently does nothing.
bool ParseOptions(const std::vector<std::string>& args, Options& out, std::string& error);

// What --help prints: the program's command lines (one per line) and every flag of KnownFlags with its meaning.
std::string UsageText(std::string_view commandLines);

}  // namespace qs::app
