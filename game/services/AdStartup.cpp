/*
 * Builds the parts behind the rewarded video in the order they depend on each other and takes them
 * down again.
 */
#include "game/services/AdStartup.h"

#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "game/services/AdService.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "platform/ads/DesktopMediationSdk.h"

namespace qs {

AdStartup::AdStartup(Engine& engine, AdsMode mode, uint64_t seed, std::optional<ConsentDialogState> region)
    : consent_(Paths::PersistentDataPath()), service_(engine.Service<AdService>()) {
    NoRewardVideoMessageUtil::Register();
    AdSettingsAsset settings = AdSettingsAsset::Load();
    // Has to precede the SDK, which is built from these settings.
    if (region) settings.desktop.consentDialogState = *region;
    sdk_ = std::make_unique<DesktopMediationSdk>(engine, settings.desktop, mode, seed);
    service_.Start(*sdk_, &consent_, settings.provider, settings.privacyLinks);
}

AdStartup::~AdStartup() {
    // Unsubscribes while both objects still exist; consent_ goes after this body, as a member.
    service_.Stop();
    sdk_.reset();
}

}  // namespace qs
