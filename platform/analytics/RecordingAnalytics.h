/*
 * Lets a test read back what the code under test reported, by count or as a list of names; nothing
 * is filtered, so repeated events appear as often as they were sent.
 */
#pragma once
// Analytics for tests: keeps every event in order.
#include <algorithm>
#include <string_view>
#include <vector>

#include "platform/analytics/AnalyticsService.h"

namespace qs {

class RecordingAnalytics : public AnalyticsService {
public:
    std::vector<AnalyticsEvent> events;

    void Send(const AnalyticsEvent& event) override { events.push_back(event); }

    int Count(std::string_view name) const {
        return int(
            std::count_if(events.begin(), events.end(), [&](const AnalyticsEvent& e) { return e.name == name; }));
    }
    std::vector<std::string> Names() const {
        std::vector<std::string> names;
        for (auto& e : events) names.push_back(e.name);
        return names;
    }
};

}  // namespace qs
