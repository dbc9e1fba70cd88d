#pragma once
// Start-up of the rewarded videos for the executable: the desktop mediation SDK in the given mode, the consent
// module over the files directory (its region is the SDK's: the settings file's, or `region` when given), the
// engine's ad service started over both with the settings file's record and privacy links, and the no-video
// message template. The service is stopped before the SDK and the consent module go.
#include <cstdint>
#include <memory>
#include <optional>

#include "platform/ads/AdSettings.h"
#include "platform/consent/DesktopConsentModule.h"

namespace qs {

class AdService;
class Engine;
class DesktopMediationSdk;

class AdStartup {
public:
    AdStartup(Engine& engine, AdsMode mode, uint64_t seed, std::optional<ConsentDialogState> region = std::nullopt);
    ~AdStartup();
    AdStartup(const AdStartup&) = delete;
    AdStartup& operator=(const AdStartup&) = delete;

    DesktopMediationSdk& sdk() { return *sdk_; }
    AdService& service() { return service_; }
    DesktopConsentModule& consent() { return consent_; }

private:
    DesktopConsentModule consent_;
    std::unique_ptr<DesktopMediationSdk> sdk_;
    AdService& service_;
};

}  // namespace qs
