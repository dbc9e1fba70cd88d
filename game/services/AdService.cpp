/*
 * Ties the SDK's rewarded-video events to the callbacks of the latest show request. ShowReward
 * parks both callbacks in file-level slots, and the handlers added by EnsureRouting empty and call
 * them as events arrive. Every public method makes sure of that routing first, ShowReward by way
 * of RewardReady.
 */
#include "game/services/AdService.h"

#include <cstdint>

#include "platform/ads/MediationSdk.h"
#include "platform/ads/PublisherAds.h"

namespace qs {

namespace {

std::function<void(bool)> gOnCloseRewarded;
std::function<void()> gOnRewarded;
uint64_t gRoutedSdk = 0;  // serial of the SDK whose events are routed

void Close(bool success) {
    // The slot is emptied before the call, so a callback that starts another video can fill it
    // again without losing the new one. A moved-from std::function has an unspecified state, hence
    // the explicit nullptr.
    auto callback = std::move(gOnCloseRewarded);
    gOnCloseRewarded = nullptr;
    if (callback) callback(success);
}

// Registered once for the SDK in use (again only if the SDK object is replaced, as in tests).
void EnsureRouting() {
    MediationSdk* sdk = MediationSdk::Current();
    // The serial is compared, not the address, since a replacement SDK could be allocated where
    // the old one was.
    if (!sdk || sdk->serial() == gRoutedSdk) return;
    gRoutedSdk = sdk->serial();
    sdk->onRewardedAdHidden.Add([](const std::string&, const AdInfo&) { Close(true); });
    sdk->onRewardedAdDisplayFailed.Add([](const std::string&, const AdError&, const AdInfo&) { Close(false); });
    sdk->onRewardedAdReceivedReward.Add([](const std::string&, const AdReward&, const AdInfo&) {
        auto callback = std::move(gOnRewarded);
        gOnRewarded = nullptr;
        if (callback) callback();
    });
}

}  // namespace

bool AdService::RewardReady() {
    EnsureRouting();
    AdNetworkProvider* provider = PublisherAds::Provider();
    return provider && provider->IsAdReady(AdType::Rewarded);
}

void AdService::ShowReward(const std::string& placement, std::function<void(bool)> onClose,
                           std::function<void()> onRewarded) {
    if (!RewardReady()) {
        if (onClose) onClose(false);
        return;
    }
    // Both slots are filled before ShowAd, so an event raised during that call already finds them.
    gOnCloseRewarded = std::move(onClose);
    gOnRewarded = std::move(onRewarded);
    PublisherAds::Provider()->ShowAd(AdType::Rewarded, placement);
}

bool AdService::Initialized() {
    EnsureRouting();
    MediationSdk* sdk = MediationSdk::Current();
    return sdk && sdk->IsInitialized();
}

void AdService::WhenInitialized(std::function<void()> action) {
    EnsureRouting();
    MediationSdk* sdk = MediationSdk::Current();
    if (!sdk || !action) return;
    sdk->onInitialized.Add([action = std::move(action)](const SdkConfiguration&) { action(); });
}

}  // namespace qs
