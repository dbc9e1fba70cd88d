/*
 * Holds the suite's process-wide provider, consent module and debug level, and runs the provider
 * through its start-up steps.
 */
#include "platform/ads/PublisherAds.h"

namespace qs {

namespace {
AdNetworkProvider* gProvider = nullptr;
ConsentModule* gConsent = nullptr;
PublisherDebugLevel gDebugLevel = PublisherDebugLevel::Info;
}  // namespace

void PublisherAds::Start(AdNetworkProvider& provider, const MediationAdSettings& settings) {
    // Set before the steps run, so code that calls Provider() during start-up already finds this
    // provider; the settings are in place before the first step.
    gProvider = &provider;
    provider.ApplySettings(settings);
    provider.OnPreInitialize();
    provider.OnInitialize();
    provider.OnPostInitialize();
}

void PublisherAds::Stop() { gProvider = nullptr; }
AdNetworkProvider* PublisherAds::Provider() { return gProvider; }

void PublisherAds::SetConsent(ConsentModule* consent) { gConsent = consent; }
ConsentModule* PublisherAds::Consent() { return gConsent; }

void PublisherAds::SetDebugLevel(PublisherDebugLevel level) { gDebugLevel = level; }
PublisherDebugLevel PublisherAds::DebugLevel() { return gDebugLevel; }

}  // namespace qs
