/*
 * Turns a run into a text of JSON lines and back. ReplayRecorder writes a start line, one line per
 * frame and an end line with the frame count; ReadReplayFile loads such a file and ParseReplayText
 * checks it line by line into a Replay, which ReplayPlayer then feeds to Input frame by frame.
 * Pointer positions are stored in reference coordinates and converted by Input on both ways. Open
 * comes first and Finish last: a text without its end line is refused as truncated.
 */
#include "app/quickstep/replay/Replay.h"

#include "engine/compat/CharConv.h"
#include <algorithm>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>

#include "engine/core/DurableFile.h"
#include "engine/core/JsonText.h"
#include "platform/ads/AdSettings.h"

namespace qs::app {

namespace {

using Json = nlohmann::json;

constexpr int MaxScreenSide = 16384;
constexpr double MaxCoordinate = 1e6;  // a held pointer dragged far outside the window still reads
constexpr size_t MaxRemoteEntries = 1024;
constexpr size_t MaxRemoteText = 64 * 1024;
constexpr size_t MaxSceneName = 64;

constexpr char Base64Digits[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";

// Packs three bytes into 24 bits and cuts them into four digits of 6 bits. Bytes missing from the
// last group count as zero and their digits become '='. The single byte 0x4D gives n = 0x4D0000,
// so digits 19 and 16, and the text "TQ==".
std::string ToBase64(const Bytes& bytes) {
    std::string out;
    // Each started group of three bytes takes four characters: 4 bytes give (4 + 2) / 3 * 4 = 8.
    out.reserve((bytes.size() + 2) / 3 * 4);
    for (size_t i = 0; i < bytes.size(); i += 3) {
        const uint32_t n = uint32_t(bytes[i]) << 16 | (i + 1 < bytes.size() ? uint32_t(bytes[i + 1]) << 8 : 0) |
                           (i + 2 < bytes.size() ? uint32_t(bytes[i + 2]) : 0);
        out += Base64Digits[n >> 18 & 63];
        out += Base64Digits[n >> 12 & 63];
        out += i + 1 < bytes.size() ? Base64Digits[n >> 6 & 63] : '=';
        out += i + 2 < bytes.size() ? Base64Digits[n & 63] : '=';
    }
    return out;
}

// The strict inverse of ToBase64: line breaks, foreign characters and a length that is not a
// multiple of four all give nothing. An empty text gives an empty list of bytes, which is a valid
// result and not a failure.
std::optional<Bytes> FromBase64(const std::string& text) {
    if (text.size() % 4 != 0) return std::nullopt;
    Bytes out;
    out.reserve(text.size() / 4 * 3);
    for (size_t i = 0; i < text.size(); i += 4) {
        uint32_t n = 0;
        int pad = 0;
        for (size_t k = 0; k < 4; ++k) {
            const char c = text[i + k];
            // strchr also finds the terminating null of the table, so without the test on c a null
            // character in the text would count as digit 64.
            const char* at = c ? std::strchr(Base64Digits, c) : nullptr;
            // Padding is accepted only in the last two places of the last group; anywhere else '='
            // is not in the table and is refused below.
            if (c == '=' && i + 4 == text.size() && k >= 2) {
                ++pad;
                // The shift keeps the real digits at their place in the 24 bits, so the bytes come
                // out of the same positions with or without padding.
                n <<= 6;
                continue;
            }
            // A digit after padding, as in "TQ=A", is refused too.
            if (!at || pad) return std::nullopt;
            n = n << 6 | uint32_t(at - Base64Digits);
        }
        // One '=' leaves two bytes of the group and two leave one.
        out.push_back(uint8_t(n >> 16));
        if (pad < 2) out.push_back(uint8_t(n >> 8));
        if (pad < 1) out.push_back(uint8_t(n));
    }
    return out;
}

// A save file's name: the 64 hexadecimal digits of its key's hash.
bool IsSaveFileName(const std::string& name) {
    return name.size() == 64 && name.find_first_not_of("0123456789abcdef") == std::string::npos;
}

const char* TypeName(PointerEvent::Type type) {
    switch (type) {
        case PointerEvent::Type::Down: return "down";
        case PointerEvent::Type::Move: return "move";
        case PointerEvent::Type::Up: return "up";
    }
    // Reached only by a value that is none of the enumerators.
    return "move";
}

std::optional<PointerEvent::Type> TypeFromName(const std::string& name) {
    if (name == "down") return PointerEvent::Type::Down;
    if (name == "move") return PointerEvent::Type::Move;
    if (name == "up") return PointerEvent::Type::Up;
    return std::nullopt;
}

// Reads one line's fields; the first problem found is kept, with the line it was on.
class LineReader {
public:
    // Keeps references, so both strings must outlive the reader. The error must be empty at the
    // start, because Fail writes only into an empty one.
    LineReader(const std::string& name, std::string& error) : name_(name), error_(error) {}
    void SetLine(size_t line) { line_ = line; }
    // The result is false every time, so a check can report and leave in one return statement.
    bool Fail(const std::string& why) {
        if (error_.empty()) error_ = "--replay: " + name_ + " line " + std::to_string(line_) + ": " + why;
        return false;
    }
    // Reads a required whole number within lo..hi. A number written as 2.0 is a floating-point
    // value to the parser and is refused. On failure out may already hold the refused value.
    bool Int(const Json& j, const char* key, long long lo, long long hi, long long& out) {
        auto it = j.find(key);
        if (it == j.end() || !it->is_number_integer())
            return Fail(std::string("\"") + key + "\" is not a whole number");
        out = it->get<long long>();
        // A value above the signed range wraps in the conversion: 18446744073709551615 becomes -1,
        // which a negative lo would let through. Setting hi + 1 makes the range check refuse it,
        // so hi must stay below the largest long long.
        if (it->is_number_unsigned() && it->get<unsigned long long>() > (unsigned long long)(hi)) out = hi + 1;
        if (out < lo || out > hi)
            return Fail(std::string("\"") + key + "\" is " + it->dump() + ", not in " + std::to_string(lo) + ".." +
                        std::to_string(hi));
        return true;
    }
    bool Number(const Json& j, double lo, double hi, const std::string& what, double& out) {
        if (!j.is_number()) return Fail(what + " is not a number");
        out = j.get<double>();
        // A NaN would pass both comparisons, hence the separate test for a finite value.
        if (!std::isfinite(out) || out < lo || out > hi) return Fail(what + " is " + j.dump() + ", out of range");
        return true;
    }
    bool Text(const Json& j, const std::string& what, size_t maxSize, std::string& out) {
        if (!j.is_string()) return Fail(what + " is not a string");
        out = j.get<std::string>();
        if (out.size() > maxSize) return Fail(what + " is longer than " + std::to_string(maxSize) + " characters");
        return true;
    }
    // Refuses a field the reader does not know instead of playing the run without it. A missing
    // field is not noticed here; the callers look for those they need.
    bool OnlyKeys(const Json& j, std::initializer_list<const char*> keys) {
        for (auto it = j.begin(); it != j.end(); ++it) {
            bool known = false;
            for (const char* k : keys) known = known || it.key() == k;
            if (!known) return Fail("unknown field \"" + it.key() + "\"");
        }
        return true;
    }

private:
    const std::string& name_;
    std::string& error_;
    size_t line_ = 0;
};

// Only the version and the seed are required; other fields may be absent and then leave s as it
// was. On failure s may be half filled, which does no harm because ParseReplayText drops its whole
// Replay.
bool ReadStart(const Json& j, LineReader& r, ReplayStart& s) {
    if (!r.OnlyKeys(j, {"version", "seed", "level", "stage", "bonus", "scene", "ads", "remote", "save"})) return false;
    auto version = j.find("version");
    if (version == j.end()) return r.Fail("not a replay: the first line has no \"version\"");
    // Compared as JSON values, so a version that is a text or a list ends in this message as well,
    // with no conversion that could throw.
    if (*version != Json(ReplayVersion))
        return r.Fail("version " + version->dump() + " is not one this game reads (" + std::to_string(ReplayVersion) +
                      ")");
    auto seed = j.find("seed");
    // The seed may use all 64 bits, which the signed bounds of Int cannot express, so it is
    // checked by its type: a negative or fractional number is not unsigned.
    if (seed == j.end() || !seed->is_number_unsigned()) return r.Fail("\"seed\" is not a whole number of at least 0");
    s.seed = seed->get<uint64_t>();
    for (auto [key, field] : {std::pair{"level", &s.level}, std::pair{"stage", &s.stage}}) {
        auto it = j.find(key);
        // The recorder writes null for a level or stage that was not set, so null and an absent
        // field mean the same.
        if (it == j.end() || it->is_null()) continue;
        long long n = 0;
        if (!r.Int(j, key, 1, 1000000, n)) return false;
        *field = int(n);
    }
    if (auto it = j.find("bonus"); it != j.end()) {
        if (!r.Text(*it, "\"bonus\"", 16, s.bonus)) return false;
        if (!s.bonus.empty() && s.bonus != "normal" && s.bonus != "hard")
            return r.Fail("\"bonus\" is \"" + s.bonus + "\", not \"\", \"normal\" or \"hard\"");
    }
    if (auto it = j.find("scene"); it != j.end() && !r.Text(*it, "\"scene\"", MaxSceneName, s.scene)) return false;
    if (auto it = j.find("ads"); it != j.end()) {
        if (!r.Text(*it, "\"ads\"", 16, s.ads)) return false;
        if (!s.ads.empty() && !ParseAdsMode(s.ads)) return r.Fail("\"ads\" is \"" + s.ads + "\", not an --ads mode");
    }
    if (auto it = j.find("remote"); it != j.end()) {
        if (!it->is_array()) return r.Fail("\"remote\" is not a list");
        if (it->size() > MaxRemoteEntries)
            return r.Fail("\"remote\" has more than " + std::to_string(MaxRemoteEntries) + " values");
        for (const Json& kv : *it) {
            std::string key, text;
            if (!kv.is_array() || kv.size() != 2) return r.Fail("a \"remote\" entry is not [key, text]");
            if (!r.Text(kv[0], "a remote key", 256, key) || !r.Text(kv[1], "a remote value", MaxRemoteText, text))
                return false;
            // The entries are pairs in a list rather than fields of an object, which keeps their
            // order and any repeated key.
            s.remote.emplace_back(std::move(key), std::move(text));
        }
    }
    if (auto it = j.find("save"); it != j.end()) {
        if (!it->is_object()) return r.Fail("\"save\" is not an object of save files");
        if (it->size() > MaxReplaySaveFiles)
            return r.Fail("\"save\" has more than " + std::to_string(MaxReplaySaveFiles) + " files");
        // The parser's object keeps its keys sorted, so the files arrive in name order, as
        // ReadSaveFiles returns them.
        for (auto file = it->begin(); file != it->end(); ++file) {
            std::string text;
            if (!IsSaveFileName(file.key()))
                return r.Fail("\"save\" names \"" + file.key().substr(0, 80) + "\", not a save file");
            // The limit is that of the encoded text: n bytes take four characters per started
            // group of three, and the 4 covers the rounding. For n = 100 the text has 136
            // characters and the limit would be 133 + 4 = 137.
            if (!r.Text(file.value(), "a save file", MaxReplaySaveFileBytes * 4 / 3 + 4, text)) return false;
            std::optional<Bytes> bytes = FromBase64(text);
            if (!bytes) return r.Fail("the save file " + file.key() + " is not base64");
            s.save.push_back({file.key(), std::move(*bytes)});
        }
    }
    return true;
}

// Appends one frame and its events to out. The events go in before the frame does, so a failure
// can leave events that belong to no frame; the caller must then discard out.
bool ReadFrame(const Json& j, LineReader& r, Replay& out) {
    if (!r.OnlyKeys(j, {"f", "dt", "screen", "e"})) return false;
    long long f = 0;
    if (!r.Int(j, "f", 1, 1LL << 40, f)) return false;
    // Frames count from 1 without gaps, so a lost, doubled or swapped line shows up here.
    if (f != (long long)(out.frames.size()) + 1)
        return r.Fail("frame " + std::to_string(f) + " where frame " + std::to_string(out.frames.size() + 1) +
                      " was due");
    ReplayFrame frame;
    auto dt = j.find("dt");
    double step = 0;
    if (dt == j.end()) return r.Fail("the frame has no \"dt\"");
    if (!r.Number(*dt, 0, 10, "\"dt\"", step)) return false;
    // The recorder writes nine significant digits, which lie nearer to the recorded float than to
    // its neighbours, so narrowing the double gives back the same step.
    frame.dt = float(step);
    if (auto screen = j.find("screen"); screen != j.end()) {
        if (!screen->is_array() || screen->size() != 2 || !(*screen)[0].is_number_integer() ||
            !(*screen)[1].is_number_integer())
            return r.Fail("\"screen\" is not [width, height]");
        long long w = (*screen)[0].get<long long>(), h = (*screen)[1].get<long long>();
        // A width too big for long long wraps to a negative number and is caught by the lower
        // bound.
        if (w < 1 || h < 1 || w > MaxScreenSide || h > MaxScreenSide)
            return r.Fail("\"screen\" " + screen->dump() + " is out of range");
        frame.screenWidth = int(w);
        frame.screenHeight = int(h);
    } else if (out.frames.empty()) {
        return r.Fail("the first frame has no \"screen\"");
    } else {
        // A frame line names the screen only when its size changed; otherwise the size of the
        // frame before carries on.
        frame.screenWidth = out.frames.back().screenWidth;
        frame.screenHeight = out.frames.back().screenHeight;
    }
    // The events of all frames share one list and a frame keeps only its range in it. Frames with
    // 2, 0 and 3 events start at 0, 2 and 2.
    frame.firstEvent = uint32_t(out.events.size());
    if (auto events = j.find("e"); events != j.end()) {
        if (!events->is_array()) return r.Fail("\"e\" is not a list");
        if (events->size() > MaxReplayEventsPerFrame)
            return r.Fail("more than " + std::to_string(MaxReplayEventsPerFrame) + " events in one frame");
        for (const Json& e : *events) {
            if (!e.is_array() || e.size() != 3 || !e[0].is_string()) return r.Fail("an event is not [type, x, y]");
            auto type = TypeFromName(e[0].get<std::string>());
            if (!type) return r.Fail("event type " + e[0].dump() + " is not down, move or up");
            double x = 0, y = 0;
            if (!r.Number(e[1], -MaxCoordinate, MaxCoordinate, "an event's x", x) ||
                !r.Number(e[2], -MaxCoordinate, MaxCoordinate, "an event's y", y))
                return false;
            out.events.push_back({*type, Vec2(float(x), float(y))});
        }
    }
    frame.eventCount = uint32_t(out.events.size() - frame.firstEvent);
    out.frames.push_back(frame);
    return true;
}

}  // namespace

bool ParseReplayText(const std::string& text, const std::string& name, Replay& out, std::string& error) {
    error.clear();
    Replay replay;
    LineReader r(name, error);
    size_t lineNumber = 0;
    bool ended = false;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        const bool lastPiece = end == std::string::npos;
        // The last piece has no line break. Its end is then the end of the text, and start moves
        // past it, which stops the loop.
        if (lastPiece) end = text.size();
        std::string_view line(text.data() + start, end - start);
        start = end + 1;
        r.SetLine(++lineNumber);
        // Line ends of the form CR LF are accepted as well.
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (line.find_first_not_of(" \t") == std::string_view::npos) continue;
        if (ended) return r.Fail("text after the end line");
        // Nesting is bounded as in every other reader, before the parser builds anything.
        if (JsonText::NestingDepth(line) > JsonText::MaxDepth)
            return r.Fail("nested more than " + std::to_string(JsonText::MaxDepth) + " deep");
        // The false turns exceptions off; broken text comes back as a discarded value.
        Json j = Json::parse(line, nullptr, false);
        // The recorder ends each line with a line break, so a broken piece without one is taken
        // for a write that stopped midway.
        if (j.is_discarded() || !j.is_object())
            return r.Fail(lastPiece ? "the line is cut off (the file is truncated)" : "not a JSON object");
        if (lineNumber == 1) {
            if (!ReadStart(j, r, replay.start)) return false;
        } else if (auto endField = j.find("end"); endField != j.end()) {
            long long frames = 0;
            if (!r.OnlyKeys(j, {"end"}) || !r.Int(j, "end", 0, 1LL << 40, frames)) return false;
            // ReadFrame finds gaps between frames, but only this count finds frames missing just
            // before the end line.
            if (frames != (long long)(replay.frames.size()))
                return r.Fail("the end line counts " + std::to_string(frames) + " frames but the file has " +
                              std::to_string(replay.frames.size()));
            ended = true;
        } else if (!ReadFrame(j, r, replay)) {
            return false;
        }
    }
    if (lineNumber == 0) {
        error = "--replay: " + name + " is empty";
        return false;
    }
    if (!ended) {
        error = "--replay: " + name + " is truncated: no end line after frame " + std::to_string(replay.frames.size()) +
                " (the recording did not finish)";
        return false;
    }
    out = std::move(replay);
    return true;
}

bool ReadReplayFile(const std::string& path, Replay& out, std::string& error) {
    std::error_code ec;
    // status follows links, so a link to a regular file is accepted, while a directory or a pipe
    // is refused before it is opened.
    const auto status = std::filesystem::status(path, ec);
    if (ec || !std::filesystem::exists(status)) {
        error = "--replay: cannot read " + path + ": no such file";
        return false;
    }
    if (!std::filesystem::is_regular_file(status)) {
        error = "--replay: " + path + " is not a regular file";
        return false;
    }
    const uintmax_t size = std::filesystem::file_size(path, ec);
    if (ec || size > MaxReplayFileBytes) {
        error = "--replay: " + path +
                (ec ? " cannot be read" : " is larger than " + std::to_string(MaxReplayFileBytes >> 20) + " MiB");
        return false;
    }
    std::ifstream in(path, std::ios::binary);
    // A file that shrank since its size was taken makes the read fail. An empty one reads zero
    // bytes with success, and ParseReplayText reports it.
    std::string text(size_t(size), '\0');
    // Read at most the size seen above, so a file that grows meanwhile cannot make the read unbounded.
    if (!in || !in.read(text.data(), std::streamsize(size))) {
        error = "--replay: cannot read " + path;
        return false;
    }
    return ParseReplayText(text, path, out, error);
}

// Collects the files of saveDir that bear a save file's name. A directory that cannot be opened
// gives an empty list, and a file that cannot be read is left out without an error.
std::vector<ReplaySaveFile> ReadSaveFiles(const std::string& saveDir) {
    std::vector<ReplaySaveFile> files;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(saveDir, ec)) {
        const std::string name = entry.path().filename().string();
        if (!IsSaveFileName(name) || files.size() >= MaxReplaySaveFiles) continue;
        auto bytes = DurableFile::ReadAll(entry.path().string(), nullptr, MaxReplaySaveFileBytes);
        if (bytes) files.push_back({name, std::move(*bytes.value)});
    }
    // A directory lists its entries in no fixed order; sorting makes the list independent of it.
    std::sort(files.begin(), files.end(), [](const auto& a, const auto& b) { return a.name < b.name; });
    return files;
}

// ---- recording ----

ReplayRecorder::~ReplayRecorder() {
    // Closes the file without an end line, so a recording that never reached Finish is reported as
    // truncated when read.
    if (file_) std::fclose(file_);
}

bool ReplayRecorder::Open(const std::string& path, const ReplayStart& start, std::string& error) {
    file_ = std::fopen(path.c_str(), "wb");
    if (!file_) {
        error = "--record: cannot write " + path + ": " + std::strerror(errno);
        return false;
    }
    // Must come before the first write to the stream. With 64 KiB of buffer most frames cost no
    // system call, but a full disk may then show only at a later write or at the close.
    std::setvbuf(file_, nullptr, _IOFBF, 1 << 16);
    path_ = path;
    // The ordered kind keeps the fields as they are added, with the version in front; the plain
    // one would sort them by name.
    nlohmann::ordered_json head{{"version", ReplayVersion}, {"seed", start.seed}};
    head["level"] = start.level ? Json(*start.level) : Json();
    head["stage"] = start.stage ? Json(*start.stage) : Json();
    head["bonus"] = start.bonus;
    head["scene"] = start.scene;
    head["ads"] = start.ads;
    head["remote"] = Json::array();
    for (auto& [key, text] : start.remote) head["remote"].push_back({key, text});
    head["save"] = Json::object();
    for (const ReplaySaveFile& file : start.save) head["save"][file.name] = ToBase64(file.bytes);
    // Remote texts come from outside: replace bytes that are not UTF-8 rather than fail the recording.
    std::string line = head.dump(-1, ' ', false, Json::error_handler_t::replace) + "\n";
    Write(line.data(), line.size());
    return !failed_;
}

// A failure is remembered and not reported at once: recording goes on, and Finish tells the
// caller.
void ReplayRecorder::Write(const char* text, size_t size) {
    if (file_ && std::fwrite(text, 1, size, file_) != size) failed_ = true;
}

namespace {
// Nine significant digits: a float reads back as the same float.
char* PutFloat(char* p, char* end, float v) {
    // to_chars ignores the locale, so the decimal point stays a point, and it adds no terminating
    // null. When the room is too small p comes back unchanged and the number is left out.
    auto result = std::to_chars(p, end, v, std::chars_format::general, 9);
    return result.ec == std::errc() ? result.ptr : p;
}
char* PutText(char* p, char* end, const char* text) {
    // Text that does not fit is cut at the end of the buffer, so callers must see to enough room
    // beforehand.
    size_t n = std::min(std::strlen(text), size_t(end - p));
    std::memcpy(p, text, n);
    return p + n;
}
char* PutInt(char* p, char* end, long long v) {
    auto result = std::to_chars(p, end, v);
    return result.ec == std::errc() ? result.ptr : p;
}
}  // namespace

// Builds the line by hand in the member buffer line_, without a JSON object per frame. Its fields
// must stay those ReadFrame accepts.
void ReplayRecorder::RecordFrame(float dt, const Input& input) {
    if (!file_) return;
    // Counted up first, so the first frame gets number 1, as ReadFrame expects; Finish writes the
    // last value as the total.
    ++frames_;
    char* p = line_;
    char* end = line_ + sizeof line_;
    p = PutText(p, end, "{\"f\":");
    p = PutInt(p, end, frames_);
    p = PutText(p, end, ",\"dt\":");
    p = PutFloat(p, end, dt);
    if (input.screenWidth() != width_ || input.screenHeight() != height_) {
        width_ = input.screenWidth();
        height_ = input.screenHeight();
        p = PutText(p, end, ",\"screen\":[");
        p = PutInt(p, end, width_);
        p = PutText(p, end, ",");
        p = PutInt(p, end, height_);
        p = PutText(p, end, "]");
    }
    const auto& events = input.frameEvents();
    // The events go out in pieces: a frame may poll more of them than one line buffer holds.
    for (size_t i = 0; i < events.size(); ++i) {
        // One event takes at most 46 characters: 8 to open the list, 4 for the type, 15 for each
        // number and 4 for the marks between and after. With 80 free, the closing "]}" and line
        // break always fit behind it too.
        if (end - p < 80) {
            Write(line_, size_t(p - line_));
            p = line_;
        }
        const Vec2 r = input.ToReference(events[i].position);
        // The first event also opens the list. A frame without events has no "e" field at all,
        // which reads back as zero events.
        p = PutText(p, end, i == 0 ? ",\"e\":[[\"" : ",[\"");
        p = PutText(p, end, TypeName(events[i].type));
        p = PutText(p, end, "\",");
        p = PutFloat(p, end, r.x);
        p = PutText(p, end, ",");
        p = PutFloat(p, end, r.y);
        p = PutText(p, end, "]");
    }
    p = PutText(p, end, events.empty() ? "}\n" : "]}\n");
    Write(line_, size_t(p - line_));
}

// Writes the end line and closes the file; true when no file is open. A failure of any earlier
// write is reported here, even if the end line itself went out.
bool ReplayRecorder::Finish(std::string& error) {
    if (!file_) return true;
    char* p = line_;
    char* end = line_ + sizeof line_;
    p = PutText(p, end, "{\"end\":");
    p = PutInt(p, end, frames_);
    p = PutText(p, end, "}\n");
    Write(line_, size_t(p - line_));
    // Closing flushes what is still buffered, so its result counts as a write like the others.
    if (std::fclose(file_) != 0) failed_ = true;
    // Keeps the destructor from closing the file a second time and turns later calls of
    // RecordFrame into no-ops.
    file_ = nullptr;
    if (failed_) error = "--record: writing " + path_ + " failed; the recording is incomplete";
    return !failed_;
}

// ---- playing back ----

float ReplayPlayer::Feed(int frame, Input& input) const {
    // Frames are numbered from 1 as in the file. The caller must stay within 1 and the number of
    // frames, as nothing is checked here.
    const ReplayFrame& f = replay_.frames[size_t(frame - 1)];
    // The size goes in before the events: the recorder converted their positions while the input
    // had this size, and FromReference has to undo that under the same one.
    input.SetScreenSize(f.screenWidth, f.screenHeight);
    for (uint32_t i = 0; i < f.eventCount; ++i) {
        const ReplayEvent& e = replay_.events[f.firstEvent + i];
        input.Queue({e.type, input.FromReference(e.reference)});
    }
    // The caller gets the recorded step, to advance the game by the same time as in the recording.
    return f.dt;
}

}  // namespace qs::app
