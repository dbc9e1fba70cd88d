/*
 * Appends analytics events to a log file through a plain file descriptor that the first Send
 * opens. Each Send first moves an oversized file aside, then opens one if none is open, then
 * writes the formatted line in a single call. An open or write failure sets a flag that is not
 * cleared, so later calls return at once.
 */
#include "platform/analytics/JsonLinesAnalytics.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>

#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"

namespace qs {

JsonLinesAnalytics::JsonLinesAnalytics(const std::string& directory, Clock clock, size_t maxSize)
    : path_((std::filesystem::path(directory) / FileName).string()), clock_(std::move(clock)), maxSize_(maxSize) {
    if (!clock_) clock_ = [] { return std::chrono::system_clock::now(); };
}

JsonLinesAnalytics::~JsonLinesAnalytics() {
    if (fd_ >= 0) ::close(fd_);
}

std::string JsonLinesAnalytics::FormatUtc(std::chrono::system_clock::time_point t) {
    using namespace std::chrono;
    // Rounding down, not toward zero, keeps the time of day non-negative for moments before 1970:
    // 1.5 s before the epoch gives 1969-12-31T23:59:58.500Z.
    const auto ms = floor<milliseconds>(t);
    const auto day = floor<days>(ms);
    const year_month_day ymd{day};
    const hh_mm_ss<milliseconds> time{ms - day};
    char text[32];
    std::snprintf(text, sizeof text, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", int(ymd.year()), unsigned(ymd.month()),
                  unsigned(ymd.day()), int(time.hours().count()), int(time.minutes().count()),
                  int(time.seconds().count()), int(time.subseconds().count()));
    return text;
}

std::string JsonLinesAnalytics::Line(const AnalyticsEvent& event, std::chrono::system_clock::time_point t) {
    nlohmann::json line;
    line["event"] = event.name;
    line["params"] = event.params;
    if (event.userAcquisition) line["user_acquisition"] = true;
    line["utc"] = FormatUtc(t);
    // Names and parameters are the game's own, but a text that is not UTF-8 must not throw here.
    return line.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void JsonLinesAnalytics::Send(const AnalyticsEvent& event) {
    if (failed_) return;
    // The size is checked before a write, so a file can pass the limit by its last line: with a
    // limit of 100, 90 bytes plus a 30-byte line make 120, and the next Send rotates.
    if (fd_ >= 0 && written_ > maxSize_) {
        ::close(fd_);
        fd_ = -1;
        DurableFile::Rotate(path_);
    }
    if (fd_ < 0) {
        auto fd = DurableFile::OpenAppend(path_);
        if (!fd) {
            failed_ = true;
            Debug::LogWarning("Analytics: " + fd.error + "; events are not recorded");
            return;
        }
        fd_ = *fd.value;
        struct stat st {};
        // Bytes left in the file by an earlier run count towards the limit.
        written_ = ::fstat(fd_, &st) == 0 ? size_t(st.st_size) : 0;
    }
    const std::string line = Line(event, clock_()) + "\n";
    const ssize_t n = ::write(fd_, line.data(), line.size());
    if (n != ssize_t(line.size())) {
        failed_ = true;
        Debug::LogWarning("Analytics: cannot write " + path_ + "; events are not recorded");
        return;
    }
    written_ += line.size();
}

}  // namespace qs
