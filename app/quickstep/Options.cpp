/*
 * Turns the command line into an Options value, or into a one-line error at the first problem met.
 * One table of flags serves both the unknown-flag check and the help text, and the parse loop has
 * a branch for each row. Rules that involve several flags run after the loop, because flags may
 * come in any order. The file checks there look at the disk but write nothing. A failed parse can
 * leave the Options partly filled, so use them only when the result is true.
 */
#include "app/quickstep/Options.h"

#include <algorithm>
#include "engine/compat/CharConv.h"
#include <filesystem>
#include <iterator>
#include <sstream>

#include "platform/ads/AdSettings.h"
#include "platform/consent/DesktopConsentModule.h"

namespace qs::app {

// The table is built on the first call and kept for the whole run, so the returned reference stays
// valid. A new row also needs its own branch in ParseOptions, or the flag is refused there.
const std::vector<FlagHelp>& KnownFlags() {
    static const std::vector<FlagHelp> flags = [] {
        std::string keys;
        // The comma goes before each name except the first, so the names a and b give "a,b".
        for (const TraceKeyName& k : TraceKeyNames()) keys += (keys.empty() ? "" : ",") + std::string(k.name);
        return std::vector<FlagHelp>{
            {"--help", "", "print this text and exit"},
            {"--headless", "", "no window: a fixed 1/60 s per frame, deterministic for a given seed"},
            {"--frames", "N", "stop after N frames (in the window too)"},
            {"--input", "FILE", "scripted pointer events (JSON list of {frame,type,x,y} in 1080x1920 pixels)"},
            {"--autoplay", "", "a bot plays in place of the finger: it leans away from the danger and taps to shoot"},
            {"--autoplay-still", "", "the same bot, but it never leans (to see that the dodge matters)"},
            {"--autoplay-human", "",
             "the same bot, leaning like a person: a reaction time, a thumb's speed, a small miss (seeded)"},
            {"--autoplay-claim-any-time", "",
             "with --autoplay and videos: the bot claims at a random moment of each clear screen (from --seed), not once it has settled"},
            {"--trace", "KEYS", "one JSON object per frame on stdout with the named values, of: " + keys},
            {"--data-dir", "DIR", "where save files, preferences and the log go"},
            {"--ab", "KEY=VALUE", "a remote A/B value (repeatable); --ab wins over remote_config.json"},
            {"--seed", "N", "the random seed"},
            {"--screenshot", "FILE", "(window) write a PNG of the last frame and quit (after --frames, or 30)"},
            {"--fullscreen", "", "(window) fill the display"},
            {"--width", "W", "(window, with --height) the window's size in pixels; 540x960 if not given"},
            {"--height", "H", "(window, with --width) see --width"},
            {"--level", "L", "play level L of the level table (with --stage S, that stage; else the first)"},
            {"--stage", "S", "the stage to play, with --level or --bonus"},
            {"--bonus", "normal|hard", "play a bonus level (with --stage S, that stage; else the first)"},
            {"--scene", "NAME", "the first scene to open: Loading (the default), Game or Room"},
            {"--record", "FILE", "write the session (seed, remote values, steps, pointer events) for a bug report"},
            {"--replay", "FILE",
             "play a recording back headless, to the same state; only with --frames, --trace, --data-dir"},
            {"--ads", "ready|none|fail|early-close|reward",
             "how the rewarded-video stand-in behaves (default: its settings file)"},
            {"--consent", "applies|not-applies|unknown",
             "the consent region the ad SDK reports (default: its settings file)"},
            {"--audio-out", "FILE",
             "mix every sound the game plays, at its game time, into a WAV file (in place of the sound card)"},
            {"--max-pixel-ratio", "R",
             "(browser) render the canvas at most R pixels per CSS pixel, from 1 to 8 (default 2)"},
        };
    }();
    return flags;
}

namespace {
// The whole argument must match a row: "--frames=5" is unknown, since a value is a separate
// argument.
bool IsKnownFlag(const std::string& a) {
    const auto& flags = KnownFlags();
    return std::any_of(flags.begin(), flags.end(), [&](const FlagHelp& f) { return f.flag == a; });
}

// Works for the integer and floating-point fields alike; the type of out sets the range that is
// accepted.
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    // The number must use up the whole text: "12x" stops at the x and is refused. An overflow
    // comes back in ec, and for an unsigned type so does a minus sign.
    return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}
// The first flag given that a replay takes from its file (or that would add input to it), else "".
std::string ReplayConflict(const Options& o) {
    if (!o.recordFile.empty()) return "--record";
    if (!o.inputFile.empty()) return "--input";
    // The still and human variants also switch autoplay on, so they are reported under this name.
    if (o.autoplay) return "--autoplay";
    // The seed has a default, so its value alone cannot show whether the flag was given.
    if (o.seedGiven) return "--seed";
    if (!o.abValues.empty()) return "--ab";
    if (o.level) return "--level";
    if (o.stage) return "--stage";
    if (!o.bonus.empty()) return "--bonus";
    if (!o.scene.empty()) return "--scene";
    if (!o.ads.empty()) return "--ads";
    if (!o.consent.empty()) return "--consent";
    if (!o.screenshot.empty()) return "--screenshot";
    if (o.fullscreen) return "--fullscreen";
    return "";
}
// The same file under two names (or one that does not exist yet, spelled two ways).
bool SameFile(const std::string& a, const std::string& b) {
    std::error_code ec;
    // Compares the files themselves, so a link and its target count as the same. It cannot settle
    // the matter for files that do not exist yet, and those go on to the path comparison below.
    if (std::filesystem::equivalent(a, b, ec) && !ec) return true;
    // Resolves the part of the path that exists and tidies the rest without needing the file:
    // /tmp/x/../a.wav and /tmp/a.wav meet as one path when x is missing.
    const auto ca = std::filesystem::weakly_canonical(a, ec);
    // A path that cannot be resolved is compared as plain text.
    if (ec) return a == b;
    const auto cb = std::filesystem::weakly_canonical(b, ec);
    return !ec && ca == cb;
}

// Why an output file cannot be written where it is asked for, or "".
std::string OutputProblem(const std::string& path) {
    if (path.empty()) return "needs a file name, not an empty one";
    std::error_code ec;
    const auto status = std::filesystem::status(path, ec);
    // An existing regular file passes, as does a name not yet taken; a directory or a device is
    // refused.
    if (std::filesystem::exists(status) && !std::filesystem::is_regular_file(status))
        return "cannot write " + path + ": it is not a regular file";
    const auto parent = std::filesystem::path(path).parent_path();
    // A bare name such as out.wav has an empty parent, meaning the current folder, so the folder
    // check applies only to a path that names one.
    if (!parent.empty() && !std::filesystem::is_directory(parent, ec))
        return "cannot write " + path + ": its folder does not exist";
    return "";
}

// The first problem with the files the run reads and writes: an output that cannot be written, that is one of
// the inputs, or that another output also writes; an empty --data-dir (which would mean the player's own).
std::string FileProblem(const Options& o, const std::vector<std::string>& given) {
    // Asks what was typed, not what was stored: an empty path may mean that the flag is absent or
    // that it was given an empty name, and only the second is an error.
    auto has = [&](const char* flag) { return std::find(given.begin(), given.end(), flag) != given.end(); };
    if (has("--data-dir") && o.dataDir.empty()) return "flag --data-dir needs a directory, not an empty name";
    const std::pair<const char*, const std::string*> outputs[] = {
        {"--record", &o.recordFile}, {"--screenshot", &o.screenshot}, {"--audio-out", &o.audioOut}};
    const std::pair<const char*, const std::string*> inputs[] = {{"--input", &o.inputFile},
                                                                 {"--replay", &o.replayFile}};
    for (size_t i = 0; i < std::size(outputs); ++i) {
        const auto& [flag, path] = outputs[i];
        if (!has(flag)) continue;
        // The path is checked on its own first, so the comparisons below work with a name that is
        // not empty.
        if (std::string why = OutputProblem(*path); !why.empty()) return std::string("flag ") + flag + ": " + why;
        for (const auto& [inFlag, inPath] : inputs)
            if (!inPath->empty() && SameFile(*path, *inPath))
                return std::string("flag ") + flag + " would write over the file of " + inFlag;
        // Comparing only with earlier rows meets each pair once: --audio-out at index 2 is held
        // against --record at 0 and --screenshot at 1.
        for (size_t k = 0; k < i; ++k)
            if (has(outputs[k].first) && SameFile(*path, *outputs[k].second))
                return std::string("flags ") + outputs[k].first + " and " + flag + " name the same file";
    }
    return "";
}
}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    // --help wins over whatever else is on the line, right or wrong.
    if (std::find(args.begin(), args.end(), "--help") != args.end() ||
        std::find(args.begin(), args.end(), "-h") != args.end()) {
        // Returns before any other argument is read, so the other options stay as the caller
        // passed them.
        o.help = true;
        return true;
    }
    std::vector<std::string> given;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        if (!IsKnownFlag(a)) {
            error = "unknown flag \"" + a + "\"";
            return false;
        }
        // Remembered for the checks after the loop, which must tell "--width 540" from a width
        // left at its default of 540.
        given.push_back(a);
        // Takes the next argument as this flag's value and moves i past it, so that the loop does
        // not read the value as a flag.
        auto value = [&](std::string& v) {
            // An argument that starts with two dashes is never a value: in "--trace --headless"
            // the trace lacks one. A single dash passes, so "-5" reaches the number check and gets
            // its clearer message.
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "flag " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
        // The smallest value allowed is up to the caller, and it may be 0: "--frames 0" passes
        // while "--level 0" is refused.
        auto positive = [&](int& out, int minimum) {
            std::string v;
            if (!value(v)) return false;
            if (!ParseNumber(v, out) || out < minimum) {
                error = "flag " + a + ": \"" + v + "\" is not a whole number of at least " + std::to_string(minimum);
                return false;
            }
            return true;
        };
        std::string v;
        if (a == "--headless") {
            o.headless = true;
        } else if (a == "--fullscreen") {
            o.fullscreen = true;
        } else if (a == "--autoplay") {
            o.autoplay = true;
        } else if (a == "--autoplay-still") {
            // The variants turn the bot on by themselves, so --autoplay is not needed beside them.
            o.autoplay = true;
            o.autoplayLean = false;
        } else if (a == "--autoplay-human") {
            o.autoplay = true;
            o.autoplayHuman = true;
        } else if (a == "--autoplay-claim-any-time") {
            o.autoplayClaimAnyTime = true;
        } else if (a == "--frames") {
            // Parsed into a local first, so the optional is set only by a valid number and
            // otherwise still means "not given".
            int n = 0;
            if (!positive(n, 0)) return false;
            o.frames = n;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return false;
        } else if (a == "--trace") {
            if (!value(v)) return false;
            if (std::string why; !ParseTraceKeys(v, o.traceKeys, why)) {
                error = "flag --trace: " + why;
                return false;
            }
            if (o.traceKeys.empty()) {
                error = "flag --trace needs at least one key";
                return false;
            }
        } else if (a == "--data-dir") {
            if (!value(o.dataDir)) return false;
        } else if (a == "--ab") {
            if (!value(v)) return false;
            auto eq = v.find('=');
            // The split is at the first equals sign, so "k=a=b" gives the key k and the value
            // "a=b". An empty value is allowed, an empty key is not.
            if (eq == std::string::npos || eq == 0) {
                error = "flag --ab: \"" + v + "\" is not key=value";
                return false;
            }
            o.abValues.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--seed") {
            if (!value(v)) return false;
            // The seed is unsigned, so "-1" fails here instead of wrapping round to a huge number.
            if (!ParseNumber(v, o.seed)) {
                error = "flag --seed: \"" + v + "\" is not a whole number";
                return false;
            }
            o.seedGiven = true;
        } else if (a == "--screenshot") {
            if (!value(o.screenshot)) return false;
        } else if (a == "--width") {
            if (!positive(o.width, 64)) return false;
        } else if (a == "--height") {
            if (!positive(o.height, 64)) return false;
        } else if (a == "--level") {
            int n = 0;
            if (!positive(n, 1)) return false;
            o.level = n;
        } else if (a == "--stage") {
            int n = 0;
            if (!positive(n, 1)) return false;
            o.stage = n;
        } else if (a == "--bonus") {
            if (!value(o.bonus)) return false;
            if (o.bonus != "normal" && o.bonus != "hard") {
                error = "flag --bonus: \"" + o.bonus + "\" is not normal or hard";
                return false;
            }
        } else if (a == "--ads") {
            if (!value(o.ads)) return false;
            // Only the validity matters here; the text itself is stored, and Services parses it
            // again when it starts the ads.
            if (!ParseAdsMode(o.ads)) {
                error = "flag --ads: \"" + o.ads + "\" is not ready, none, fail, early-close or reward";
                return false;
            }
        } else if (a == "--consent") {
            if (!value(o.consent)) return false;
            if (!ParseConsentRegion(o.consent)) {
                error = "flag --consent: \"" + o.consent + "\" is not applies, not-applies or unknown";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else if (a == "--max-pixel-ratio") {
            if (!value(v)) return false;
            // Written as "not inside the range" so that "nan", which parses as a number, is
            // refused too: both comparisons are false for it. Testing for below 1 or above 8 would
            // let it through.
            if (!ParseNumber(v, o.maxPixelRatio) || !(o.maxPixelRatio >= 1.0 && o.maxPixelRatio <= 8.0)) {
                error = "flag --max-pixel-ratio: \"" + v + "\" is not a number from 1 to 8";
                return false;
            }
        } else if (a == "--audio-out") {
            if (!value(o.audioOut)) return false;
        } else if (a == "--record") {
            if (!value(o.recordFile)) return false;
        } else if (a == "--replay") {
            if (!value(o.replayFile)) return false;
            // A replay implies headless, so the window-only check at the end covers it as well.
            o.headless = true;
        } else {
            error = "flag " + a + " is listed but not parsed";  // a row of KnownFlags without its branch above
            return false;
        }
    }
    auto has = [&](const char* flag) { return std::find(given.begin(), given.end(), flag) != given.end(); };
    // Runs before the other combination checks, so a replay given with --stage is told about the
    // replay and not that --stage needs --level.
    if (!o.replayFile.empty() && !ReplayConflict(o).empty()) {
        error = "flag --replay cannot be given with " + ReplayConflict(o) + ": the recording decides the run";
        return false;
    }
    if (o.stage && !o.level && o.bonus.empty()) {
        error = "flag --stage needs --level or --bonus";
        return false;
    }
    if (o.level && !o.bonus.empty()) {
        error = "flags --level and --bonus exclude each other: a bonus level is not a level of the table";
        return false;
    }
    // Both variants set autoplay, so the clash shows only in their second settings, and it is
    // found whichever came first.
    if (o.autoplayHuman && !o.autoplayLean) {
        error = "flags --autoplay-still and --autoplay-human exclude each other: one bot plays";
        return false;
    }
    // One side alone would be paired with the default of the other and give a shape nobody asked
    // for.
    if (has("--width") != has("--height")) {
        error = has("--width") ? "flag --width needs --height" : "flag --height needs --width";
        return false;
    }
    if (std::string why = FileProblem(o, given); !why.empty()) {
        error = why;
        return false;
    }
    // Tests the flags as typed, since width and height always hold a value. For example, --replay
    // with --width 800 --height 600 passes the pair check above and is refused here, naming
    // --width.
    if (o.headless)
        for (const char* windowOnly : {"--screenshot", "--fullscreen", "--width", "--height"})
            if (has(windowOnly)) {
                error = std::string("flag ") + windowOnly + " needs the window, which --headless does not open";
                return false;
            }
    return true;
}

// Built from the same table that the parser checks, so each accepted row appears in the help.
std::string UsageText(std::string_view commandLines) {
    std::ostringstream out;
    out << commandLines << "\nflags:\n";
    for (const FlagHelp& f : KnownFlags()) {
        std::string left = f.flag + (f.value.empty() ? "" : " " + f.value);
        // Pads the left column to 24 characters: "--frames N" has 10 and gets 14 spaces. A longer
        // entry gets a single space, which also keeps the unsigned subtraction from wrapping.
        out << "  " << left << std::string(left.size() < 24 ? 24 - left.size() : 1, ' ') << f.meaning << "\n";
    }
    out << "\nBad flags print one line and exit with code 2. Close the window (or press Ctrl+C) to quit.\n";
    return out.str();
}

}  // namespace qs::app
