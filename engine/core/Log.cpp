/*
 * Sends messages to stderr, an optional log file and registered sinks, all held in one
 * process-wide state behind a mutex. The level functions and the problem lists end in Write, which
 * prints and writes the file under the lock, then calls the sinks after releasing it. The file is
 * rotated when it is opened too large or when a write takes it past its limit. LogCapture is a
 * sink tied to an object's lifetime.
 */
#include "engine/core/Log.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <mutex>

#include "engine/core/DurableFile.h"

namespace qs {
namespace {
// The mutex guards the other fields. path and maxSize outlive the call that set them because Write
// needs them to rotate the file later. Ids start at 1, so 0 matches no sink.
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Debug::Sink>> sinks;
    int nextId = 1;
    std::FILE* file = nullptr;
    std::string path;
    size_t maxSize = Debug::DefaultMaxLogFileSize;
    size_t written = 0;  // bytes in the open file
    bool echo = true;
};

// A single message is cut to this in the file and on stderr, so that one line cannot flood them either.
constexpr size_t MaxLineSize = 4096;

// A missing path or anything but a regular file counts as 0 bytes, so SetLogFile does not ask for
// a rotation there.
size_t FileSize(const std::string& path) {
    struct stat st {};
    return ::stat(path.c_str(), &st) == 0 && S_ISREG(st.st_mode) ? size_t(st.st_size) : 0;
}

// Moves a full log to "<path>.1" and opens a fresh one; with the lock held. Something other than a regular
// file at the path (a pipe would block the game) leaves the log without a file.
void OpenLogFile(LogState& s, bool rotate) {
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    if (rotate) DurableFile::Rotate(s.path);
    auto fd = DurableFile::OpenAppend(s.path);
    if (fd) {
        // On success the stream owns the descriptor and fclose closes it; on failure it is still
        // ours to close.
        s.file = ::fdopen(*fd.value, "a");
        if (!s.file) ::close(*fd.value);
    } else if (s.echo) {
        // Printed directly, since Write would lock the mutex the caller already holds.
        std::fprintf(stderr, "warning: no log file: %s\n", fd.error.c_str());
    }
    // Appending keeps what the file already holds, so counting starts from its size rather than
    // from 0.
    s.written = s.file ? FileSize(s.path) : 0;
}
// Built on first use, so code that logs during static initialization finds it ready.
LogState& State() {
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        case LogLevel::Debug: return "debug: ";
        default: return "";
    }
}
}  // namespace

namespace Debug {
// Sinks get the whole message, while stderr and the file get the cut line. They run on a copy of
// the list with the lock released, so a sink may itself log, or add and remove sinks, without a
// deadlock.
void Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<std::pair<int, Sink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        // An empty cut means the message fits: Excerpt of a longer one at least carries the length
        // note. A 5000-byte message keeps up to 4096 of its bytes, followed by "... (5000 bytes)".
        const std::string cut = message.size() > MaxLineSize ? Excerpt(message, MaxLineSize) : std::string();
        const std::string_view line = cut.empty() ? message : std::string_view(cut);
        if (s.echo && level != LogLevel::Debug)
            std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(line.size()), line.data());
        if (s.file) {
            int n = std::fprintf(s.file, "%s%.*s\n", Prefix(level), int(line.size()), line.data());
            // Flushed per message, so the lines before a crash are already out of the process.
            std::fflush(s.file);
            if (n > 0) s.written += size_t(n);
            // Checked after the write, so a file may pass maxSize by its last line, and the next
            // message starts the new one.
            if (s.written > s.maxSize) OpenLogFile(s, true);
        }
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(level, message);
}
// Problems "a", "b", "c" with consequence "skipped" give "a (and 2 more); skipped".
std::string Summary(const std::vector<std::string>& problems, std::string_view consequence) {
    if (problems.empty()) return {};
    std::string line = problems[0];
    if (problems.size() > 1) line += " (and " + std::to_string(problems.size() - 1) + " more)";
    if (!consequence.empty()) line.append("; ").append(consequence);
    return line;
}
namespace {
// Details start at index 1 because the summary already shows problem 0. Of 25 problems, one is in
// the summary, 20 follow as debug messages and the last 4 are only counted.
void LogProblems(LogLevel level, const std::vector<std::string>& problems, std::string_view consequence) {
    if (problems.empty()) return;
    Write(level, Summary(problems, consequence));
    // The next few in detail, for the log file only.
    for (size_t i = 1; i < problems.size() && i <= MaxDetailedErrors; ++i) LogDebug(problems[i]);
}
}  // namespace
void LogErrors(const std::vector<std::string>& errors, std::string_view consequence) {
    LogProblems(LogLevel::Error, errors, consequence);
}
void LogWarnings(const std::vector<std::string>& problems, std::string_view consequence) {
    LogProblems(LogLevel::Warning, problems, consequence);
}
void LogDebug(std::string_view message) { Write(LogLevel::Debug, message); }
void Log(std::string_view message) { Write(LogLevel::Info, message); }
void LogWarning(std::string_view message) { Write(LogLevel::Warning, message); }
void LogError(std::string_view message) { Write(LogLevel::Error, message); }

int AddSink(Sink sink) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    int id = s.nextId++;
    s.sinks.emplace_back(id, std::move(sink));
    return id;
}
void RemoveSink(int id) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    std::erase_if(s.sinks, [id](auto& p) { return p.first == id; });
}
bool SetLogFile(const std::string& path, size_t maxSize) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = nullptr;
    s.path = path;
    s.maxSize = maxSize;
    if (path.empty()) return true;
    // A file exactly at maxSize is still appended to; one byte more rotates it first.
    OpenLogFile(s, FileSize(path) > maxSize);
    return s.file != nullptr;
}

// max counts bytes of value before escaping, so the result can be longer: a line break becomes two
// characters, and byte 0x1B becomes the four of \x1b.
std::string Excerpt(std::string_view value, size_t max) {
    size_t end = value.size();
    if (end > max) {
        end = max;
        while (end > 0 && (static_cast<unsigned char>(value[end]) & 0xC0) == 0x80) --end;
    }
    std::string out;
    // The length note takes 12 characters plus the digits, so 24 covers it; escapes may still make
    // the string grow.
    out.reserve(end + 24);
    for (char c : value.substr(0, end)) {
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass for control
        // characters.
        const auto u = static_cast<unsigned char>(c);
        if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else if (c == '\t')
            out += "\\t";
        else if (u < 0x20 || u == 0x7F) {
            static const char hex[] = "0123456789abcdef";
            out += "\\x";
            out += hex[u >> 4];
            out += hex[u & 15];
        } else {
            out += c;
        }
    }
    if (end < value.size()) out += "... (" + std::to_string(value.size()) + " bytes)";
    return out;
}
void SetEchoToStderr(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}
}  // namespace Debug

LogCapture::LogCapture(bool silenceStderr) : silenced_(silenceStderr) {
    // The sink holds this, so the object must stay at its address, and the destructor must remove
    // the sink.
    sinkId_ = Debug::AddSink([this](LogLevel level, std::string_view m) {
        entries_.push_back({level, std::string(m)});
    });
    if (silenced_) Debug::SetEchoToStderr(false);
}
LogCapture::~LogCapture() {
    Debug::RemoveSink(sinkId_);
    if (silenced_) Debug::SetEchoToStderr(true);
}
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }
// Counts messages, not occurrences: one that holds the fragment twice adds 1.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.message.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace qs
