/*
 * Delivers each message to stderr, the log file and the registered sinks, using one process-wide
 * state behind a mutex. The level functions all forward to Write, which does its output under the
 * lock and calls the sinks after releasing it. LogCapture is a client of the same mechanism: it
 * registers a sink for its lifetime and stores what arrives.
 */
#include "engine/core/Log.h"

#include <cstdio>
#include <mutex>

namespace qs {
namespace {
struct LogState {
    std::mutex mutex;
    std::vector<std::pair<int, Debug::Sink>> sinks;
    int nextId = 1;
    std::FILE* file = nullptr;
    bool echo = true;
};
LogState& State() {
    // Built on first use, so code that logs during static initialization finds a ready state.
    static LogState state;
    return state;
}
const char* Prefix(LogLevel level) {
    switch (level) {
        case LogLevel::Debug: return "debug: ";
        case LogLevel::Warning: return "warning: ";
        case LogLevel::Error: return "error: ";
        default: return "";
    }
}
}  // namespace

namespace Debug {
void Write(LogLevel level, std::string_view message) {
    auto& s = State();
    std::vector<std::pair<int, Sink>> sinks;
    {
        std::lock_guard lock(s.mutex);
        // The explicit length is needed because a string_view need not end in a null character.
        if (s.echo && level != LogLevel::Debug) std::fprintf(stderr, "%s%.*s\n", Prefix(level), int(message.size()), message.data());
        if (s.file) {
            std::fprintf(s.file, "%s%.*s\n", Prefix(level), int(message.size()), message.data());
            // Flushed per message, so the lines written so far survive a crash of the program.
            std::fflush(s.file);
        }
        // Sinks run from a copy, outside the lock: one that logs or calls AddSink or RemoveSink
        // would otherwise lock the mutex a second time on the same thread.
        sinks = s.sinks;
    }
    for (auto& [id, sink] : sinks) sink(level, message);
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
bool SetLogFile(const std::string& path) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    if (s.file) std::fclose(s.file);
    s.file = path.empty() ? nullptr : std::fopen(path.c_str(), "a");
    return path.empty() || s.file != nullptr;
}
void SetEchoToStderr(bool echo) {
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.echo = echo;
}
}  // namespace Debug

LogCapture::LogCapture(bool silenceStderr) : silenced_(silenceStderr) {
    // The sink holds this, so the capture must stay at its address while registered. The text is
    // copied because the view is only good during the call.
    sinkId_ = Debug::AddSink([this](LogLevel level, std::string_view m) { entries_.push_back({level, std::string(m)}); });
    if (silenced_) Debug::SetEchoToStderr(false);
}
LogCapture::~LogCapture() {
    Debug::RemoveSink(sinkId_);
    if (silenced_) Debug::SetEchoToStderr(true);
}
bool LogCapture::Contains(std::string_view fragment) const { return Count(fragment) > 0; }
// Counts entries, not occurrences: a message containing the fragment twice adds 1, and an empty
// fragment matches each entry.
int LogCapture::Count(std::string_view fragment) const {
    int n = 0;
    for (auto& e : entries_)
        if (e.message.find(fragment) != std::string::npos) ++n;
    return n;
}

}  // namespace qs
