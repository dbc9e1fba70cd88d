#pragma once
// The rewarded video, from the SDK's start-up to the caller's callbacks: one instance per engine, started by the
// host with the mediation SDK, the consent module and the settings file's record. It configures and initializes
// the SDK, loads the rewarded video and loads it again after every show and (a second later, without limit) after
// every failed load, answers whether one is ready, shows it, routes the video's events to the caller, counts the
// rewarded-ad clicks and reports the ad events to the publisher's analytics. Only the settings' rewarded ad unit
// is loaded, shown and reported.
//
// The caller's side: at most one pending close callback and one pending reward callback (hidden -> close(true),
// display failed -> close(false), reward received -> reward). Each is cleared when it is called; a new ShowReward
// replaces both, and Stop drops them uncalled.
//
// Consent: while the consent question is still open (the module has not completed, its status is known, it can show
// its dialog and the SDK's region is known), loads wait for the dialog to close. The SDK's region sets the module's
// status when the SDK comes up, and every change of the ad consent is handed to the SDK.
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "platform/ads/AdSettings.h"

namespace qs {

class ConsentModule;
class MediationSdk;

class AdService : public EngineService {
public:
    // Where the user id handed to the SDK is kept in the preferences.
    static constexpr const char* UserIdPreferenceKey = "mediation_user_id";
    // Between a failed load and the next try, in real time: a paused game does not hold it back.
    static constexpr int RetryDelayMilliseconds = 1000;

    // Ad network display name -> its privacy-policy address, in the order the consent dialog lists them.
    using PrivacyLinkTable = std::vector<std::pair<std::string, std::string>>;
    enum class SdkLogging { Normal, Verbose };

    explicit AdService(Engine&) {}
    ~AdService() override;
    AdService(const AdService&) = delete;
    AdService& operator=(const AdService&) = delete;

    // The service of the current engine; nullptr when there is no engine or nobody created one.
    static AdService* Current();
    // The consent module of the current engine's started service, if any.
    static ConsentModule* CurrentConsent();

    // Subscribes to the consent module and the SDK, configures the SDK (key, user id, logging) and initializes it
    // with the rewarded ad unit. A started service is stopped first. Neither sdk nor consent is owned: stop the
    // service before they go (one that has gone first is no longer called). consent may be null: videos load as
    // outside a consent region.
    void Start(MediationSdk& sdk, ConsentModule* consent, MediationAdSettings settings,
               PrivacyLinkTable privacyLinks = {}, SdkLogging logging = SdkLogging::Normal);
    // Unsubscribes, and drops the pending callbacks, the actions waiting for the SDK and the retries uncalled.
    void Stop();

    // The SDK is up and has the rewarded video ready (never with rewarded ads disabled).
    bool RewardReady() const;
    // With a video ready, stores the callbacks (replacing earlier ones) and shows it for placement; else calls
    // onClose(false) at once. Either callback may be empty.
    void ShowReward(const std::string& placement, std::function<void(bool)> onClose, std::function<void()> onRewarded);
    // The SDK has finished initializing.
    bool Initialized() const;
    // Runs action when the SDK reports that it has initialized (not at once if it already has); dropped when the
    // service is not started.
    void WhenInitialized(std::function<void()> action);
    // Asks the SDK for the rewarded video, unless rewarded ads are disabled or the consent question is open.
    void LoadAds();

    // The privacy addresses of the SDK's available networks (names compared in any case), in the table's order.
    std::vector<std::string> PrivacyLinks() const;
    // nullptr when not started (or gone).
    MediationSdk* sdk() const;
    ConsentModule* consent() const;
    const MediationAdSettings& settings() const { return settings_; }

    // The preferences' user id; the device's identifier, stored and saved, when there is none yet.
    static std::string UserId();

private:
    struct Subscriptions {
        int initialized = 0, loaded = 0, loadFailed = 0, displayed = 0, displayFailed = 0, hidden = 0, reward = 0,
            clicked = 0;
    };

    void Subscribe(MediationSdk& sdk);
    void OnSdkInitialized(const SdkConfiguration& configuration);
    bool IsRewardedUnit(const std::string& adUnitId) const;
    void OnLoaded(const std::string& adUnitId, const AdInfo& info);
    void OnLoadFailed(const std::string& adUnitId, const AdError& error);
    void OnDisplayed(const std::string& adUnitId, const AdInfo& info);
    void OnDisplayFailed(const std::string& adUnitId, const AdError& error, const AdInfo& info);
    void OnHidden(const std::string& adUnitId);
    void OnRewarded();
    void Close(bool success);
    void RetryLoadLater();
    bool ConsentHoldsLoad() const;

    MediationSdk* sdk_ = nullptr;
    std::weak_ptr<const void> sdkLifetime_;
    ConsentModule* consent_ = nullptr;
    std::weak_ptr<const void> consentLifetime_;
    MediationAdSettings settings_;
    PrivacyLinkTable privacyLinks_;
    Subscriptions sdkSubscriptions_;
    int consentClosedId_ = 0, consentUpdatedId_ = 0;

    std::function<void(bool)> onClose_;
    std::function<void()> onRewarded_;
    std::vector<std::function<void()>> whenInitialized_;
    std::shared_ptr<bool> retries_;  // renewed by Stop, so the retries of an earlier start find it gone
};

}  // namespace qs
