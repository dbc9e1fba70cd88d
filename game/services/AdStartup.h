#pragma once
// Start-up of the rewarded videos for the executable: the desktop mediation SDK in the given mode, the game's
// ad provider handed to the publisher suite with the settings file's record, the consent module over the files
// directory (its region is the SDK's: the settings file's, or `region` when given), the rewarded-click counter on
// the SDK's click event, and the no-video message template. Everything is removed again, in reverse order, when it
// goes.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ads/AdSettings.h"
#include "platform/consent/DesktopConsentModule.h"

namespace qs {

class Engine;
class DesktopMediationSdk;
class MediationAdProvider;
class MediationSdk;

class AdStartup {
public:
    AdStartup(Engine& engine, AdsMode mode, uint64_t seed, std::optional<ConsentDialogState> region = std::nullopt);
    ~AdStartup();
    AdStartup(const AdStartup&) = delete;
    AdStartup& operator=(const AdStartup&) = delete;

    DesktopMediationSdk& sdk() { return *sdk_; }
    MediationAdProvider& provider() { return *provider_; }
    DesktopConsentModule& consent() { return consent_; }

    // Counts every rewarded-ad click of sdk for analytics; returns the subscription id.
    static int SubscribeClickCounter(MediationSdk& sdk);

private:
    DesktopConsentModule consent_;
    std::unique_ptr<DesktopMediationSdk> sdk_;
    std::unique_ptr<MediationAdProvider> provider_;
};

}  // namespace qs
