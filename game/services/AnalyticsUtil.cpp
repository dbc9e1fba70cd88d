#include "game/services/AnalyticsUtil.h"

#include <chrono>
#include <climits>
#include <cmath>

#include "game/persistence/SaveData.h"
#include "platform/analytics/AnalyticsService.h"

namespace qs {

namespace {

constexpr int Attempt = 1;  // every level event is reported as the first attempt

AnalyticsService* gService = nullptr;
AnalyticsUtil::Clock gClock;

int64_t SystemTicks() {
    using namespace std::chrono;
    const auto sinceEpoch = duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
    return AnalyticsUtil::UnixEpochTicks + sinceEpoch * 10;
}

void SendNamed(const char* name) {
    if (gService) gService->NamedEvent(name, true);
}

}  // namespace

void AnalyticsUtil::LogStartLevel(int stage) {
    const int32_t n = SaveData::GetLevelStage(stage);
    if (SaveData::PlayedStage() >= n) return;
    if (gService) gService->LevelStart(n, Attempt);
    SaveData::SetPlayedStage(n);
    SaveData::Apply();
}

void AnalyticsUtil::LogAchieveLevel(int stage, bool levelClear, bool allLevelClear) {
    const int32_t n = SaveData::GetLevelStage(stage);
    if (SaveData::ClearedStage() >= n) return;
    if (gService) gService->LevelComplete(n, Attempt);
    SaveData::SetClearedStage(n);
    SaveData::Apply();
    if (levelClear) {
        const int32_t level = SaveData::Level();
        if (level == 10) {
            SendNamed(LevelAchieved10);
        } else if (level == 20) {
            SendNamed(LevelAchieved20);
        }
    }
    if (allLevelClear) SendNamed(CompletedAllLevels);
}

void AnalyticsUtil::LogGameOver(int stage) {
    if (gService) gService->LevelFail(SaveData::GetLevelStage(stage), Attempt);
}

void AnalyticsUtil::LogContinue(int stage) {
    if (gService) gService->LevelRestart(SaveData::GetLevelStage(stage), Attempt);
}

void AnalyticsUtil::LogRetention() {
    const int64_t first = SaveData::FirstLaunch();
    const int64_t now = NowTicks();
    if (first == 0) {
        SaveData::SetFirstLaunch(now);
        return;
    }
    // In floating point: a tampered install time must not overflow the difference (the whole tick range is some
    // 21 million days, well inside int32). A clock set back before the install counts as the install day rather
    // than as negative days.
    const double days = std::floor((double(now) - double(first)) / double(TicksPerDay));
    SaveData::SetRetainedDays(days <= 0 ? 0 : int32_t(days));
}

void AnalyticsUtil::OnRewardedAdClicked() {
    const int32_t count = SaveData::ClickRewardVideoCount();
    if (count == INT32_MAX) return;  // a tampered count stays where it is
    SaveData::SetClickRewardVideoCount(count + 1);
    if (count + 1 == 5) {
        SendNamed(ClickReward5);
    } else if (count + 1 == 15) {
        SendNamed(ClickReward15);
    }
}

void AnalyticsUtil::SetService(AnalyticsService* service) { gService = service; }
AnalyticsService* AnalyticsUtil::Service() { return gService; }

void AnalyticsUtil::SetClock(Clock clock) { gClock = std::move(clock); }
int64_t AnalyticsUtil::NowTicks() { return gClock ? gClock() : SystemTicks(); }

}  // namespace qs
