#pragma once
// The rewarded-video service: it keeps at most one pending close callback and one pending reward callback and
// routes the SDK's rewarded-video events to them (hidden -> close(true), display failed -> close(false), reward
// received -> reward). Each pending slot is cleared when it is called; a new ShowReward replaces both.
#include <functional>
#include <string>

namespace qs {

class AdService {
public:
    // The provider has a rewarded video ready.
    static bool RewardReady();
    // With a video ready, stores the callbacks (replacing earlier ones) and asks the provider to show it; else
    // calls onClose(false) at once. Either callback may be empty.
    static void ShowReward(const std::string& placement, std::function<void(bool)> onClose,
                           std::function<void()> onRewarded);
    // The SDK has finished initializing.
    static bool Initialized();
    // Runs action when the SDK reports that it has initialized (not at once if it already has).
    static void WhenInitialized(std::function<void()> action);
};

}  // namespace qs
