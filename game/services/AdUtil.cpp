/*
 * Runs one rewarded-video request with UI input off and reports at its close whether the video was
 * shown and rewarded.
 */
#include "game/services/AdUtil.h"

#include <memory>

#include "game/common/EventSystemManager.h"
#include "game/services/AdService.h"
#include "game/services/NoRewardVideoMessageUtil.h"

namespace qs {

void AdUtil::ShowRewardBasedVideo(const std::string& placement, Callback callback) {
    if (!AdService::RewardReady()) {
        NoRewardVideoMessageUtil::Show();
        if (callback) callback(false, false);
        return;
    }
    // Input goes off before the request, because the close callback that turns it on again might
    // run during the call.
    EventSystemManager::SetEnabled(false);
    // Both callbacks outlive this function, so they share the flag on the heap.
    auto rewarded = std::make_shared<bool>(false);
    AdService::ShowReward(
        placement,
        [rewarded, callback](bool success) {
            EventSystemManager::SetEnabled(true);
            if (!success) NoRewardVideoMessageUtil::Show();
            if (callback) callback(success, *rewarded);
        },
        [rewarded] { *rewarded = true; });
}

bool AdUtil::IsRewardBasedVideoLoaded() { return AdService::RewardReady(); }

}  // namespace qs
