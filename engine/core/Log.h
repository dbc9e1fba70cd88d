#pragma once
// The engine's log: messages go to stderr, to an optional log file, and to any registered sinks.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace qs {

// Debug messages go to the log file and the sinks but not to stderr: frequent traces and details nobody can act
// on at the terminal.
enum class LogLevel { Debug, Info, Warning, Error };

namespace Debug {
void LogDebug(std::string_view message);
void Log(std::string_view message);
void LogWarning(std::string_view message);
void LogError(std::string_view message);
void Write(LogLevel level, std::string_view message);

// The problems of one file as one line: the first, then how many more there were ("... (and 37 more)"); then,
// after "; ", what became of the file when that is given. Empty when there is no problem.
std::string Summary(const std::vector<std::string>& problems, std::string_view consequence = {});
// The problems of one refused file as one error line (Summary). The next MaxDetailedErrors of them follow as
// debug messages (the log file's, not the terminal's).
inline constexpr size_t MaxDetailedErrors = 20;
void LogErrors(const std::vector<std::string>& errors, std::string_view consequence = {});
// The same as a warning, for a file read with its bad parts skipped.
void LogWarnings(const std::vector<std::string>& problems, std::string_view consequence = {});

using Sink = std::function<void(LogLevel, std::string_view)>;
int AddSink(Sink sink);
void RemoveSink(int id);
// The log file is kept below this size: when it grows past it (found at opening, or while writing), it is
// renamed to "<path>.1", replacing the one before, and a new file is begun.
inline constexpr size_t DefaultMaxLogFileSize = size_t(1) << 20;
// Opens (appending) a log file; an empty path closes it.
bool SetLogFile(const std::string& path, size_t maxSize = DefaultMaxLogFileSize);

// A value from outside (a remote value, a file's key, a flag) as a log message shows it: at most max bytes,
// cut at a character boundary and marked with its full length when cut, line breaks and other control
// characters escaped so that the message stays on one line.
std::string Excerpt(std::string_view value, size_t max = 64);
// Silences stderr output (tests and tools that print their own output on stdout keep stderr clean).
void SetEchoToStderr(bool echo);
}  // namespace Debug

// Collects log messages while alive; for tests and tools that need to inspect what was logged.
class LogCapture {
public:
    struct Entry {
        LogLevel level;
        std::string message;
    };
    explicit LogCapture(bool silenceStderr = true);
    ~LogCapture();
    LogCapture(const LogCapture&) = delete;
    LogCapture& operator=(const LogCapture&) = delete;

    const std::vector<Entry>& entries() const { return entries_; }
    bool Contains(std::string_view fragment) const;
    int Count(std::string_view fragment) const;
    void Clear() { entries_.clear(); }

private:
    std::vector<Entry> entries_;
    int sinkId_ = 0;
    bool silenced_ = false;
};

}  // namespace qs
