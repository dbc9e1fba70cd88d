#pragma once
// The publisher suite's side of advertising: it creates nothing of the game's, but takes the game's ad provider,
// hands it the settings file's record and starts it in its fixed order (pre-initialize, initialize,
// post-initialize). It also holds what the provider reaches through the suite: the consent module and the
// suite's debug level.
#include <string>
#include <vector>

#include "platform/ads/AdSettings.h"

namespace qs {

class ConsentModule;

enum class AdType { Rewarded };  // the game shows no other kind

// An ad network adapter the suite starts. The game's MediationAdProvider is one.
class AdNetworkProvider {
public:
    virtual ~AdNetworkProvider() = default;
    virtual int Priority() const = 0;  // place in the suite's start-up order, lowest first
    virtual void ApplySettings(const MediationAdSettings& settings) = 0;
    virtual const MediationAdSettings& GetSettings() = 0;
    virtual void OnPreInitialize() = 0;
    virtual void OnInitialize() = 0;
    virtual void OnPostInitialize() = 0;
    virtual bool IsInitialized() const = 0;
    virtual void LoadAds() = 0;
    virtual void ShowAd(AdType type, const std::string& placement) = 0;
    virtual bool IsAdReady(AdType type) const = 0;
    virtual std::vector<std::string> GetPrivacyLinks() const = 0;
};

enum class PublisherDebugLevel { Off, Info, Verbose };

class PublisherAds {
public:
    // Applies the settings and runs the provider's three start-up steps. The provider becomes the suite's
    // (not owned) until Stop.
    static void Start(AdNetworkProvider& provider, const MediationAdSettings& settings);
    static void Stop();
    static AdNetworkProvider* Provider();

    // The consent module (not owned; nullptr: none, ads load as outside a consent region).
    static void SetConsent(ConsentModule* consent);
    static ConsentModule* Consent();

    static void SetDebugLevel(PublisherDebugLevel level);
    static PublisherDebugLevel DebugLevel();
};

}  // namespace qs
