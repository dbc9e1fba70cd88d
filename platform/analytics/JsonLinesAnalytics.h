#pragma once
// The desktop analytics service: every event is appended, as one JSON object per line, to analytics.jsonl in a
// directory (the files directory), so a session's funnel can be read back. A line holds the event's name, its
// parameters, the user-acquisition flag when set, and the UTC time to the millisecond:
//   {"event":"level_start","params":{"attempt":1,"level":302},"utc":"2024-05-01T09:30:12.345Z"}
// Each line is flushed as it is written. When the file cannot be opened or written, one warning is logged and
// the events are dropped; the game goes on.
#include <chrono>
#include <fstream>
#include <functional>
#include <string>

#include "platform/analytics/AnalyticsService.h"

namespace qs {

class JsonLinesAnalytics : public AnalyticsService {
public:
    static constexpr const char* FileName = "analytics.jsonl";
    using Clock = std::function<std::chrono::system_clock::time_point()>;

    explicit JsonLinesAnalytics(const std::string& directory, Clock clock = nullptr);

    void Send(const AnalyticsEvent& event) override;
    const std::string& path() const { return path_; }

    // "YYYY-MM-DDTHH:MM:SS.mmmZ"
    static std::string FormatUtc(std::chrono::system_clock::time_point t);
    static std::string Line(const AnalyticsEvent& event, std::chrono::system_clock::time_point t);

private:
    std::string path_;
    Clock clock_;
    std::ofstream out_;
    bool failed_ = false;
};

}  // namespace qs
