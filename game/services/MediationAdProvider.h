#pragma once
// The ad adapter the publisher suite starts: it configures the mediation SDK, loads the rewarded video and loads
// it again after every show and (a second later) after every failed load, answers whether one is ready, shows it,
// and reports the ad events to the publisher's analytics. Only the rewarded ad unit of the settings is handled.
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/ads/PublisherAds.h"

namespace qs {

class MediationSdk;
struct AdInfo;
struct AdError;
struct SdkConfiguration;

class MediationAdProvider : public AdNetworkProvider {
public:
    // Where the user id handed to the SDK is kept in the preferences.
    static constexpr const char* UserIdPreferenceKey = "mediation_user_id";
    // Seconds between a failed load and the next try; there is no limit to the tries.
    static constexpr int RetryDelayMilliseconds = 1000;

    // privacyLinks: ad network display name -> its privacy-policy address, in the order the consent dialog lists
    // them.
    explicit MediationAdProvider(std::vector<std::pair<std::string, std::string>> privacyLinks);
    ~MediationAdProvider() override;

    int Priority() const override { return 0; }
    void ApplySettings(const MediationAdSettings& settings) override { settings_ = settings; }
    const MediationAdSettings& GetSettings() override;
    void OnPreInitialize() override;
    void OnInitialize() override;
    void OnPostInitialize() override {}
    bool IsInitialized() const override;
    void LoadAds() override;
    void ShowAd(AdType type, const std::string& placement) override;
    bool IsAdReady(AdType type) const override;
    std::vector<std::string> GetPrivacyLinks() const override;

    // The preferences' user id; the device's identifier, stored and saved, when there is none yet.
    static std::string UserId();

private:
    void OnSdkInitialized(const SdkConfiguration& configuration);
    bool IsRewardedUnit(const std::string& adUnitId) const;
    void OnLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnLoadFailed(const std::string& adUnitId, const AdError& error);
    void OnDisplayed(const std::string& adUnitId, const AdInfo& info);
    void OnDisplayFailed(const std::string& adUnitId, const AdError& error, const AdInfo& info);
    void OnHidden(const std::string& adUnitId);
    void RetryLoadLater();
    bool ConsentHoldsLoad() const;

    std::vector<std::pair<std::string, std::string>> privacyLinks_;
    std::optional<MediationAdSettings> settings_;
    MediationSdk* sdk_ = nullptr;
    uint64_t sdkSerial_ = 0;
    std::vector<std::pair<int, int>> sdkSubscriptions_;  // (event, id)
    int consentClosedId_ = 0, consentUpdatedId_ = 0;
    std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);  // for the delayed retries
};

}  // namespace qs
