#include "app/quickstep/Options.h"

#include <algorithm>
#include <charconv>
#include <sstream>

#include "platform/ads/AdSettings.h"

namespace qs::app {

const std::vector<std::string>& KnownTraceKeys() {
    static const std::vector<std::string> keys{"frame", "t", "scene", "lean", "level", "stage", "coins",
                                               "alive", "enemies", "bullets", "screen", "bonus"};
    return keys;
}

namespace {
template <class T>
bool ParseNumber(const std::string& text, T& out) {
    auto [p, ec] = std::from_chars(text.data(), text.data() + text.size(), out);
    return ec == std::errc() && p == text.data() + text.size() && !text.empty();
}
}  // namespace

bool ParseOptions(const std::vector<std::string>& args, Options& o, std::string& error) {
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        auto value = [&](std::string& v) {
            if (i + 1 >= args.size() || args[i + 1].rfind("--", 0) == 0) {
                error = "flag " + a + " needs a value";
                return false;
            }
            v = args[++i];
            return true;
        };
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
            o.autoplay = true;
            o.autoplayLean = false;
        } else if (a == "--frames") {
            int n = 0;
            if (!positive(n, 0)) return false;
            o.frames = n;
        } else if (a == "--input") {
            if (!value(o.inputFile)) return false;
        } else if (a == "--trace") {
            if (!value(v)) return false;
            size_t start = 0;
            while (start <= v.size()) {
                size_t comma = std::min(v.find(',', start), v.size());
                std::string key = v.substr(start, comma - start);
                start = comma + 1;
                const auto& known = KnownTraceKeys();
                if (std::find(known.begin(), known.end(), key) == known.end()) {
                    error = "flag --trace: unknown key \"" + key + "\"";
                    return false;
                }
                o.traceKeys.push_back(key);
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
            if (eq == std::string::npos || eq == 0) {
                error = "flag --ab: \"" + v + "\" is not key=value";
                return false;
            }
            o.abValues.emplace_back(v.substr(0, eq), v.substr(eq + 1));
        } else if (a == "--seed") {
            if (!value(v)) return false;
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
            if (!ParseAdsMode(o.ads)) {
                error = "flag --ads: \"" + o.ads + "\" is not ready, none, fail, early-close or reward";
                return false;
            }
        } else if (a == "--scene") {
            if (!value(o.scene)) return false;
        } else {
            error = "unknown flag \"" + a + "\"";
            return false;
        }
    }
    if (o.stage && !o.level && o.bonus.empty()) {
        error = "flag --stage needs --level or --bonus";
        return false;
    }
    return true;
}

std::string UsageText() {
    return "usage: quickstep [--headless] [--frames N] [--input FILE] [--autoplay|--autoplay-still] [--trace KEYS] [--data-dir DIR]\n"
           "                 [--ab key=value]... [--seed N] [--screenshot FILE] [--fullscreen] [--width W --height H]\n"
           "                 [--level L [--stage S]] [--bonus normal|hard] [--ads ready|none|fail|early-close|reward]\n"
           "       quickstep save dump|set KEY=VALUE [--data-dir DIR]\n"
           "       quickstep levels check|fmt\n";
}

}  // namespace qs::app
