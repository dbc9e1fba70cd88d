#pragma once
// The one place that forms the game's analytics events. Level starts and completions are reported only the first
// time a global stage number reaches them (the highest reported numbers live in save data); failures and
// continues every time. Also the level milestones, the rewarded-video click milestones and the install date and
// days since install.
#include <cstdint>
#include <functional>

namespace qs {

class AnalyticsService;

class AnalyticsUtil {
public:
    static constexpr const char* LevelAchieved10 = "level_achieved_10";
    static constexpr const char* LevelAchieved20 = "level_achieved_20";
    static constexpr const char* CompletedAllLevels = "completed_all_levels";
    static constexpr const char* ClickReward5 = "click_reward_5";
    static constexpr const char* ClickReward15 = "click_reward_15";

    // stage: 1-based within the current level. The first report of a global stage flushes save data.
    static void LogStartLevel(int stage);
    // levelClear: the cleared stage was the level's last; allLevelClear: and the level table is done.
    static void LogAchieveLevel(int stage, bool levelClear, bool allLevelClear);
    static void LogGameOver(int stage);
    static void LogContinue(int stage);
    // Once per launch: records the install time on the first one, else the whole days since it.
    static void LogRetention();

    // The rewarded-ad-clicked event of the ad service: counts the click (kept with the next save) and reports
    // the 5th and the 15th.
    static void OnRewardedAdClicked();

    // The service events go to (not owned; nullptr: events are dropped). The host installs it at start-up.
    static void SetService(AnalyticsService* service);
    static AnalyticsService* Service();

    // UTC now as ticks: 100 ns since 0001-01-01. Replaceable for tests; nullptr restores the system clock.
    using Clock = std::function<int64_t()>;
    static void SetClock(Clock clock);
    static int64_t NowTicks();

    static constexpr int64_t TicksPerSecond = 10'000'000;
    static constexpr int64_t TicksPerDay = TicksPerSecond * 86'400;
    static constexpr int64_t UnixEpochTicks = 621'355'968'000'000'000;  // 1970-01-01 in ticks
};

}  // namespace qs
