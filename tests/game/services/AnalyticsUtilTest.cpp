// The game's analytics events: level starts and completions once per global stage, failures and continues every
// time, the level and click milestones, and the install date and days since install on an injected clock.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "tests/support/ScratchSaveDir.h"
#include "game/persistence/SaveData.h"
#include "game/services/AnalyticsUtil.h"
#include "platform/analytics/RecordingAnalytics.h"

namespace qs {
namespace {

using Names = std::vector<std::string>;

// Points AnalyticsUtil at a recording service and at a clock that reads the member `now`, so a
// test moves time by assigning to it. The tests call the static log methods, then compare the
// events recorded with the values SaveData holds.
class AnalyticsUtilTest : public ::testing::Test {
protected:
    void SetUp() override {
        AnalyticsUtil::SetService(&analytics);
        // The lambda reads `now` on each call, so a later assignment takes effect without setting
        // the clock again.
        AnalyticsUtil::SetClock([this] { return now; });
    }
    // Both hooks refer to members of this fixture and would dangle once it is destroyed, so they
    // are cleared while it still exists.
    void TearDown() override {
        AnalyticsUtil::SetService(nullptr);
        AnalyticsUtil::SetClock(nullptr);
    }

    // The level number of the event at index i.
    int LevelOf(size_t i) const { return analytics.events.at(i).params.at("level").get<int>(); }

    // A scratch directory for each test keeps stages and counts saved by one test from suppressing
    // events in the next.
    test::ScratchSaveDir dir;
    RecordingAnalytics analytics;
    // 1.7 billion seconds after the Unix epoch, a moment in November 2023, counted in ticks since
    // year one. Being fixed, it keeps the results independent of the machine's date.
    int64_t now = AnalyticsUtil::UnixEpochTicks + 1'700'000'000LL * AnalyticsUtil::TicksPerSecond;
};

}  // namespace

TEST_F(AnalyticsUtilTest, AReplayedStageSendsNoSecondStartOrCompleteButFailsAndContinuesEveryTime) {
    SaveData::SetLevel(3);
    // Only the first pass sends level_start, because stage 302 is then marked as played. The fail
    // and continue calls look at no such mark, so three passes give one start and three
    // fail/restart pairs.
    for (int attempt = 0; attempt < 3; ++attempt) {
        AnalyticsUtil::LogStartLevel(2);
        AnalyticsUtil::LogGameOver(2);
        AnalyticsUtil::LogContinue(2);
    }
    AnalyticsUtil::LogAchieveLevel(2, false, false);
    AnalyticsUtil::LogStartLevel(2);
    AnalyticsUtil::LogAchieveLevel(2, false, false);

    EXPECT_EQ(analytics.Names(), (Names{"level_start", "level_fail", "level_restart", "level_fail", "level_restart",
                                        "level_fail", "level_restart", "level_complete"}));
    for (size_t i = 0; i < analytics.events.size(); ++i) {
        // The reported level is level * 100 + stage, so stage 2 of level 3 is 302.
        EXPECT_EQ(LevelOf(i), 302) << i;
        // Stays 1 even on the third failure: it does not count the replays.
        EXPECT_EQ(analytics.events[i].params.at("attempt"), 1) << i;
        EXPECT_FALSE(analytics.events[i].params.contains("score")) << i;
        EXPECT_FALSE(analytics.events[i].userAcquisition) << i;
    }
}

TEST_F(AnalyticsUtilTest, FirstReportsFlushSaveDataSoTheyStayReportedAfterARelaunch) {
    SaveData::SetLevel(4);
    AnalyticsUtil::LogStartLevel(1);
    AnalyticsUtil::LogAchieveLevel(1, false, false);
    // Drops whatever was not written to disk, so the values read next can only come from a flush
    // made by the two log calls.
    test::ScratchSaveDir::Relaunch();
    EXPECT_EQ(SaveData::PlayedStage(), 401);
    EXPECT_EQ(SaveData::ClearedStage(), 401);
    EXPECT_EQ(SaveData::Level(), 4);  // written by the same flush

    AnalyticsUtil::LogStartLevel(1);
    AnalyticsUtil::LogAchieveLevel(1, false, false);
    EXPECT_EQ(analytics.Names(), (Names{"level_start", "level_complete"}));
    // An earlier stage than the highest reported is not reported either.
    SaveData::SetLevel(3);
    // Level 3, stage 5 is 305, below the 401 already recorded, so both calls stay silent and the
    // event count remains 2.
    AnalyticsUtil::LogStartLevel(5);
    AnalyticsUtil::LogAchieveLevel(5, true, false);
    EXPECT_EQ(analytics.events.size(), 2u);
}

TEST_F(AnalyticsUtilTest, MilestonesFollowTheFirstCompletionOfTheLevelsLastStage) {
    struct Case {
        const char* what;
        int level;
        // levelClear says the stage was its level's last and allLevelClear that the level was the
        // table's last. clearedBefore marks the stage as already reported before the call, which
        // must then send nothing, milestones included.
        bool levelClear, allLevelClear, clearedBefore;
        Names expected;
    };
    const Case cases[] = {
        {"level 10 cleared", 10, true, false, false, {"level_complete", "level_achieved_10"}},
        {"level 20 cleared", 20, true, false, false, {"level_complete", "level_achieved_20"}},
        {"a stage of level 10 that is not its last", 10, false, false, false, {"level_complete"}},
        {"level 11 cleared", 11, true, false, false, {"level_complete"}},
        {"the table's last level", 30, true, true, false, {"level_complete", "completed_all_levels"}},
        {"level 20 as the table's last",
         20,
         true,
         true,
         false,
         {"level_complete", "level_achieved_20", "completed_all_levels"}},
        {"level 10 cleared again", 10, true, true, true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case needs empty save data, because only a stage above the highest cleared one is
        // reported. Without it the 2003 left by the level 20 case would silence the next one,
        // whose stage is 1003.
        test::ScratchSaveDir fresh;
        analytics.events.clear();
        SaveData::SetLevel(c.level);
        // Must follow SetLevel: GetLevelStage takes only the stage and combines it with the
        // current level, giving 1003 for level 10.
        if (c.clearedBefore) SaveData::SetClearedStage(SaveData::GetLevelStage(3));
        AnalyticsUtil::LogAchieveLevel(3, c.levelClear, c.allLevelClear);
        EXPECT_EQ(analytics.Names(), c.expected);
        // Milestones differ from level_complete in two ways: they are flagged for user acquisition
        // and carry no parameters.
        for (auto& e : analytics.events)
            if (e.name != "level_complete") {
                EXPECT_TRUE(e.userAcquisition) << e.name;
                EXPECT_TRUE(e.params.empty()) << e.name;
            }
    }
}

TEST_F(AnalyticsUtilTest, RetentionRecordsTheInstallThenCountsWholeDaysWithoutFlushing) {
    const int64_t install = now;
    AnalyticsUtil::LogRetention();
    EXPECT_EQ(SaveData::FirstLaunch(), install);
    EXPECT_EQ(SaveData::RetainedDays(), 0);
    // LogRetention leaves the install time in memory only. Without this save the first Relaunch
    // below would lose it, and the next call would record a new install.
    ASSERT_TRUE(SaveData::Apply());  // the next save writes it

    struct Step {
        double hoursAfterInstall;
        int32_t days;
    };
    // Part days are dropped: 36 hours are 1.5 days and count as 1, and 9605 hours are 400 days and
    // 5 hours. A clock set to before the install gives 0, not a negative count.
    const Step steps[] = {{36, 1}, {47.99, 1}, {48, 2}, {24 * 400 + 5, 400}, {-3, 0}};
    for (const Step& s : steps) {
        SCOPED_TRACE(s.hoursAfterInstall);
        // Also discards the previous step's day count, so the value checked is the one this step
        // computed.
        test::ScratchSaveDir::Relaunch();
        now = install + int64_t(s.hoursAfterInstall * 3600.0 * double(AnalyticsUtil::TicksPerSecond));
        AnalyticsUtil::LogRetention();
        EXPECT_EQ(SaveData::FirstLaunch(), install);
        EXPECT_EQ(SaveData::RetainedDays(), s.days);
    }
    test::ScratchSaveDir::Relaunch();
    EXPECT_EQ(SaveData::RetainedDays(), 0);  // never flushed by itself
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(AnalyticsUtilTest, ATamperedInstallTimeGivesABoundedDayCount) {
    SaveData::SetFirstLaunch(INT64_MIN);  // some 29,000 years before year one
    AnalyticsUtil::LogRetention();
    // The true difference, about 9.9e18 ticks, does not fit in an int64_t. Even if limited to
    // INT64_MAX it is over 10.6 million days of 864,000,000,000 ticks, hence the lower bound here.
    EXPECT_GT(SaveData::RetainedDays(), 10'000'000);
    // An install time far in the future counts as day 0, like a clock that was set back.
    SaveData::SetFirstLaunch(INT64_MAX);
    AnalyticsUtil::LogRetention();
    EXPECT_EQ(SaveData::RetainedDays(), 0);
}

TEST_F(AnalyticsUtilTest, TheSystemClockIsInTicksSinceYearOne) {
    // With no clock injected, NowTicks falls back to the system clock.
    AnalyticsUtil::SetClock(nullptr);
    const int64_t ticks = AnalyticsUtil::NowTicks();
    // After 2024-01-01 (638396640000000000) and before 2100-01-01 (662380416000000000).
    EXPECT_GT(ticks, 638396640000000000LL);
    EXPECT_LT(ticks, 662380416000000000LL);
}

TEST_F(AnalyticsUtilTest, TheFifthAndFifteenthRewardedClicksAreReported) {
    for (int click = 1; click <= 20; ++click) {
        // Names() returns the whole history, so the position before the click is kept in order to
        // compare only what this click added.
        const size_t before = analytics.events.size();
        AnalyticsUtil::OnRewardedAdClicked();
        EXPECT_EQ(SaveData::ClickRewardVideoCount(), click);
        const Names expected = click == 5 ? Names{"click_reward_5"} : click == 15 ? Names{"click_reward_15"} : Names{};
        const Names all = analytics.Names();
        EXPECT_EQ(Names(all.begin() + ptrdiff_t(before), all.end()), expected) << click;
    }
    EXPECT_TRUE(analytics.events[0].userAcquisition);
    // Kept with the next save only.
    test::ScratchSaveDir::Relaunch();
    EXPECT_EQ(SaveData::ClickRewardVideoCount(), 0);
}

TEST_F(AnalyticsUtilTest, ACountAtItsLimitStaysThere) {
    // One more click would overflow the int32_t. The count must stay put, and no event may be
    // sent.
    SaveData::SetClickRewardVideoCount(INT32_MAX);
    AnalyticsUtil::OnRewardedAdClicked();
    EXPECT_EQ(SaveData::ClickRewardVideoCount(), INT32_MAX);
    EXPECT_TRUE(analytics.events.empty());
}

TEST_F(AnalyticsUtilTest, WithoutAServiceTheBookkeepingStillHolds) {
    AnalyticsUtil::SetService(nullptr);
    AnalyticsUtil::LogStartLevel(1);
    AnalyticsUtil::LogAchieveLevel(1, true, true);
    AnalyticsUtil::LogGameOver(1);
    AnalyticsUtil::OnRewardedAdClicked();
    // No test step sets a level, so 101 also shows that new save data starts at level 1. The stage
    // marks are made whether or not a service receives the events.
    EXPECT_EQ(SaveData::PlayedStage(), 101);
    EXPECT_EQ(SaveData::ClearedStage(), 101);
    EXPECT_EQ(SaveData::ClickRewardVideoCount(), 1);
}

}  // namespace qs
