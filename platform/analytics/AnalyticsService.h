#pragma once
// The game's interface to the publisher's analytics service. The operations are named by their role; each
// becomes one AnalyticsEvent that an implementation delivers (JsonLinesAnalytics writes it to a file,
// RecordingAnalytics keeps it for tests).
#include <nlohmann/json.hpp>
#include <optional>
#include <string>
#include <string_view>

namespace qs {

struct AnalyticsEvent {
    static constexpr const char* LevelStartName = "level_start";
    static constexpr const char* LevelCompleteName = "level_complete";
    static constexpr const char* LevelFailName = "level_fail";
    static constexpr const char* LevelRestartName = "level_restart";

    std::string name;
    nlohmann::json params = nlohmann::json::object();  // only the arguments that were given
    bool userAcquisition = false;                      // counted as a user-acquisition event by the back ends
};

class AnalyticsService {
public:
    virtual ~AnalyticsService() = default;

    void LevelStart(int level, int attempt, std::optional<int> score = std::nullopt) {
        Send(LevelEvent(AnalyticsEvent::LevelStartName, level, attempt, score));
    }
    void LevelComplete(int level, int attempt, std::optional<int> score = std::nullopt,
                       std::optional<std::string> reward = std::nullopt) {
        AnalyticsEvent e = LevelEvent(AnalyticsEvent::LevelCompleteName, level, attempt, score);
        if (reward) e.params["reward"] = *reward;
        Send(e);
    }
    void LevelFail(int level, int attempt, std::optional<int> score = std::nullopt) {
        Send(LevelEvent(AnalyticsEvent::LevelFailName, level, attempt, score));
    }
    void LevelRestart(int level, int attempt, std::optional<int> score = std::nullopt) {
        Send(LevelEvent(AnalyticsEvent::LevelRestartName, level, attempt, score));
    }
    // An event of the game's own name, without parameters, for every back end.
    void NamedEvent(std::string_view name, bool userAcquisition) {
        AnalyticsEvent e;
        e.name = std::string(name);
        e.userAcquisition = userAcquisition;
        Send(e);
    }

    virtual void Send(const AnalyticsEvent& event) = 0;

private:
    static AnalyticsEvent LevelEvent(const char* name, int level, int attempt, std::optional<int> score) {
        AnalyticsEvent e;
        e.name = name;
        e.params["level"] = level;
        e.params["attempt"] = attempt;
        if (score) e.params["score"] = *score;
        return e;
    }
};

}  // namespace qs
