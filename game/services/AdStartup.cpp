/*
 * Builds the rewarded-video services in order of dependence and takes them down in reverse. The
 * SDK and the consent module are registered before the provider starts, because the provider finds
 * both through those registrations.
 */
#include "game/services/AdStartup.h"

#include "engine/core/Paths.h"
#include "game/services/AnalyticsUtil.h"
#include "game/services/MediationAdProvider.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "platform/ads/DesktopMediationSdk.h"
#include "platform/ads/PublisherAds.h"

namespace qs {

int AdStartup::SubscribeClickCounter(MediationSdk& sdk) {
    return sdk.onRewardedAdClicked.Add([](const std::string&, const AdInfo&) { AnalyticsUtil::OnRewardedAdClicked(); });
}

AdStartup::AdStartup(Engine& engine, AdsMode mode, uint64_t seed, std::optional<ConsentDialogState> region)
    : consent_(Paths::PersistentDataPath()) {
    NoRewardVideoMessageUtil::Register();
    AdSettingsAsset settings = AdSettingsAsset::Load();
    // The region has to be replaced before the SDK is built from these settings.
    if (region) settings.desktop.consentDialogState = *region;
    sdk_ = std::make_unique<DesktopMediationSdk>(engine, settings.desktop, mode, seed);
    MediationSdk::SetCurrent(sdk_.get());
    SubscribeClickCounter(*sdk_);
    PublisherAds::SetConsent(&consent_);
    provider_ = std::make_unique<MediationAdProvider>(settings.privacyLinks);
    PublisherAds::Start(*provider_, settings.provider);
}

AdStartup::~AdStartup() {
    // The provider's destructor unsubscribes from the current SDK and consent module, so it must
    // run while both are still registered.
    provider_.reset();
    PublisherAds::SetConsent(nullptr);
    MediationSdk::SetCurrent(nullptr);
    sdk_.reset();
}

}  // namespace qs
