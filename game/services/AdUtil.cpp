/*
 * Joins the ad service's separate reward and close callbacks into one answer given at the close,
 * with UI input blocked in between.
 */
#include "game/services/AdUtil.h"

#include <memory>

#include "game/common/EventSystemManager.h"
#include "game/services/AdService.h"
#include "game/services/NoRewardVideoMessageUtil.h"

namespace qs {

void AdUtil::ShowRewardBasedVideo(const std::string& placement, Callback callback) {
    AdService* service = AdService::Current();
    if (!service || !service->RewardReady()) {
        NoRewardVideoMessageUtil::Show();
        if (callback) callback(false, false);
        return;
    }
    EventSystemManager::SetEnabled(false);
    // Shared because both callbacks outlive this call: the reward sets it, the close reads it. A
    // close without an earlier reward gives (true, false).
    auto rewarded = std::make_shared<bool>(false);
    service->ShowReward(
        placement,
        [rewarded, callback](bool success) {
            EventSystemManager::SetEnabled(true);
            if (!success) NoRewardVideoMessageUtil::Show();
            if (callback) callback(success, *rewarded);
        },
        [rewarded] { *rewarded = true; });
}

bool AdUtil::IsRewardBasedVideoLoaded() {
    AdService* service = AdService::Current();
    return service && service->RewardReady();
}

}  // namespace qs
