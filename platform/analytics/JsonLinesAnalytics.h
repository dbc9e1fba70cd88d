#pragma once
// The desktop analytics service: every event is appended, as one JSON object per line, to analytics.jsonl in a
// directory (the files directory), so a session's funnel can be read back. A line holds the event's name, its
// parameters, the user-acquisition flag when set, and the UTC time to the millisecond:
//   {"event":"level_start","params":{"attempt":1,"level":302},"utc":"2024-05-01T09:30:12.345Z"}
// Each line is written as it comes. When the file cannot be opened or written (a pipe or folder in its place
// is refused, never waited on), one warning is logged and the events are dropped; the game goes on. A file that
// grows past maxSize is moved aside to analytics.jsonl.1 (replacing the one before) and a new one begun.
#include <chrono>
#include <cstddef>
#include <functional>
#include <string>

#include "platform/analytics/AnalyticsService.h"

namespace qs {

class JsonLinesAnalytics : public AnalyticsService {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    static constexpr size_t DefaultMaxSize = size_t(4) << 20;

    explicit JsonLinesAnalytics(const std::string& directory, Clock clock = nullptr, size_t maxSize = DefaultMaxSize);
    ~JsonLinesAnalytics() override;
    JsonLinesAnalytics(const JsonLinesAnalytics&) = delete;
    JsonLinesAnalytics& operator=(const JsonLinesAnalytics&) = delete;

    void Send(const AnalyticsEvent& event) override;
    const std::string& path() const { return path_; }

    // "YYYY-MM-DDTHH:MM:SS.mmmZ"
    static std::string FormatUtc(std::chrono::system_clock::time_point t);
    static std::string Line(const AnalyticsEvent& event, std::chrono::system_clock::time_point t);

private:
    std::string path_;
    Clock clock_;
    size_t maxSize_;
    int fd_ = -1;
    size_t written_ = 0;  // bytes in the open file
    bool failed_ = false;
};

}  // namespace qs
