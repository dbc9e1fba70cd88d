/*
 * Runs the rewarded video as a loop of load, show and reload driven by SDK events, and passes the
 * outcome to the caller that asked for the video. Start subscribes before it initializes the SDK;
 * the initialized event then asks for the first load and settles the consent status. Later a
 * hidden or failed show asks for the next load directly, and a failed load does so after a delay,
 * through LoadAds, which checks consent and settings each time. The SDK and consent pointers are
 * paired with lifetime tokens, so read them through sdk() and consent().
 */
#include "game/services/AdService.h"

#include <algorithm>
#include <cctype>
#include <optional>

#include "engine/async/Async.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Preferences.h"
#include "game/services/AnalyticsUtil.h"
#include "platform/ads/ConsentModule.h"
#include "platform/ads/DeviceIdentifier.h"
#include "platform/ads/MediationSdk.h"
#include "platform/analytics/AnalyticsService.h"

namespace qs {

namespace {

std::string Lower(std::string s) {
    // std::tolower is undefined for most negative values, which a plain char can hold, hence the
    // cast.
    for (char& c : s) c = char(std::tolower(static_cast<unsigned char>(c)));
    return s;
}

// The publisher's rewarded-video events; none of them carries a level.
void Report(const char* name, const std::string& placement, const std::string& network, std::optional<int> reason) {
    AnalyticsService* service = AnalyticsUtil::Service();
    if (!service) return;
    AnalyticsEvent e;
    e.name = name;
    e.params["placement"] = placement;
    e.params["network"] = network;
    if (reason) e.params["reason"] = *reason;
    service->Send(e);
}

// The token decides whether service may still be used: Stop, and with it the destructor, releases
// the only strong reference, so a retry that wakes afterwards ends without touching the pointer.
// Both parameters are taken by value because the coroutine outlives the call.
Task<> LoadAfterDelay(std::weak_ptr<bool> started, AdService* service) {
    co_await Delay(AdService::RetryDelayMilliseconds, TimeKind::Real);
    if (!started.expired()) service->LoadAds();
}

}  // namespace

AdService::~AdService() { Stop(); }

AdService* AdService::Current() {
    Engine* engine = Engine::TryCurrent();
    return engine ? engine->TryService<AdService>() : nullptr;
}

ConsentModule* AdService::CurrentConsent() {
    AdService* service = Current();
    return service ? service->consent() : nullptr;
}

// A token that was never set counts as expired, so this is null before Start, after Stop and after
// the SDK's destruction alike.
MediationSdk* AdService::sdk() const { return sdkLifetime_.expired() ? nullptr : sdk_; }
ConsentModule* AdService::consent() const { return consentLifetime_.expired() ? nullptr : consent_; }

void AdService::Start(MediationSdk& sdk, ConsentModule* consent, MediationAdSettings settings,
                      PrivacyLinkTable privacyLinks, SdkLogging logging) {
    // This also clears whenInitialized_, so actions must be registered after Start, not before it.
    Stop();
    settings_ = std::move(settings);
    privacyLinks_ = std::move(privacyLinks);
    retries_ = std::make_shared<bool>(true);
    if (consent) {
        consent_ = consent;
        consentLifetime_ = consent->lifetime();
        consentClosedId_ = consent->onDialogClosed.Add([this] { LoadAds(); });
    }
    sdk_ = &sdk;
    sdkLifetime_ = sdk.lifetime();
    // The handlers go in before Initialize, so an SDK that reports during that call is heard as
    // well.
    Subscribe(sdk);
    sdk.SetSdkKey(settings_.sdkKey);
    sdk.SetUserId(UserId());
    if (logging == SdkLogging::Verbose) sdk.SetVerboseLogging(true);
    sdk.Initialize({settings_.rewardedAdUnitIdAndroid});
}

void AdService::Subscribe(MediationSdk& sdk) {
    // Each handler asks for the SDK again: a handler may stop the service.
    sdkSubscriptions_ = {
        .initialized = sdk.onInitialized.Add([this](const SdkConfiguration& c) {
            if (!this->sdk()) return;
            OnSdkInitialized(c);
            // Taken out of the member first: an action may register another or call Stop, which
            // would change the list during the loop. An action added meanwhile waits for the next
            // initialized event.
            auto actions = std::move(whenInitialized_);
            whenInitialized_.clear();
            for (auto& action : actions) action();
        }),
        .loaded = sdk.onRewardedAdLoaded.Add([this](const std::string& u, const AdInfo& i) { OnLoaded(u, i); }),
        .loadFailed =
            sdk.onRewardedAdLoadFailed.Add([this](const std::string& u, const AdError& e) { OnLoadFailed(u, e); }),
        .displayed =
            sdk.onRewardedAdDisplayed.Add([this](const std::string& u, const AdInfo& i) { OnDisplayed(u, i); }),
        .displayFailed = sdk.onRewardedAdDisplayFailed.Add(
            [this](const std::string& u, const AdError& e, const AdInfo& i) { OnDisplayFailed(u, e, i); }),
        .hidden = sdk.onRewardedAdHidden.Add([this](const std::string& u, const AdInfo&) { OnHidden(u); }),
        .reward = sdk.onRewardedAdReceivedReward.Add(
            [this](const std::string&, const AdReward&, const AdInfo&) { OnRewarded(); }),
        .clicked = sdk.onRewardedAdClicked.Add(
            [](const std::string&, const AdInfo&) { AnalyticsUtil::OnRewardedAdClicked(); }),
    };
}

void AdService::Stop() {
    if (MediationSdk* sdk = this->sdk()) {
        sdk->onInitialized.Remove(sdkSubscriptions_.initialized);
        sdk->onRewardedAdLoaded.Remove(sdkSubscriptions_.loaded);
        sdk->onRewardedAdLoadFailed.Remove(sdkSubscriptions_.loadFailed);
        sdk->onRewardedAdDisplayed.Remove(sdkSubscriptions_.displayed);
        sdk->onRewardedAdDisplayFailed.Remove(sdkSubscriptions_.displayFailed);
        sdk->onRewardedAdHidden.Remove(sdkSubscriptions_.hidden);
        sdk->onRewardedAdReceivedReward.Remove(sdkSubscriptions_.reward);
        sdk->onRewardedAdClicked.Remove(sdkSubscriptions_.clicked);
    }
    if (ConsentModule* consent = this->consent()) {
        if (consentClosedId_) consent->onDialogClosed.Remove(consentClosedId_);
        if (consentUpdatedId_) consent->onAdConsentUpdated.Remove(consentUpdatedId_);
    }
    sdk_ = nullptr;
    sdkLifetime_.reset();
    consent_ = nullptr;
    consentLifetime_.reset();
    sdkSubscriptions_ = {};
    consentClosedId_ = consentUpdatedId_ = 0;
    onClose_ = nullptr;
    onRewarded_ = nullptr;
    whenInitialized_.clear();
    // Expires the tokens held by waiting retries. A later Start makes a new token, so the old
    // retries do not come back to life.
    retries_.reset();
}

void AdService::OnSdkInitialized(const SdkConfiguration& configuration) {
    MediationSdk* sdk = this->sdk();
    if (!sdk->IsInitialized()) {
        Debug::LogError("AdService: the mediation SDK failed to initialize");
        return;
    }
    // Remembered before Initialize changes the status, to tell below whether this first load was
    // held back; if it was not, no second one is asked for.
    const bool heldForConsent = ConsentHoldsLoad();
    LoadAds();
    if (ConsentModule* consent = this->consent()) {
        // Added once even if the SDK reports again, and before Initialize below, so that a consent
        // change raised there reaches the SDK.
        if (!consentUpdatedId_)
            consentUpdatedId_ = consent->onAdConsentUpdated.Add([this] {
                MediationSdk* sdk = this->sdk();
                ConsentModule* consent = this->consent();
                if (sdk && consent) sdk->SetHasUserConsent(consent->AdConsent());
            });
        switch (configuration.consentDialogState) {
            case ConsentDialogState::Applies: consent->Initialize(ConsentStatus::Applies); break;
            case ConsentDialogState::DoesNotApply: consent->Initialize(ConsentStatus::DoesNotApply); break;
            case ConsentDialogState::Unknown:
                consent->Initialize(ConsentStatus::Unknown);
                sdk->SetHasUserConsent(consent->AdConsent());
                break;
        }
        // The load above found the consent question not yet asked and waited for the dialog to close. Where
        // consent does not apply no dialog ever opens, so that wait would hold every video back: load now.
        if (heldForConsent && !ConsentHoldsLoad()) LoadAds();
    }
    Debug::Log("AdService: initialization complete, consent dialog state " +
               std::string(Name(configuration.consentDialogState)));
}

bool AdService::Initialized() const {
    MediationSdk* sdk = this->sdk();
    return sdk && sdk->IsInitialized();
}

void AdService::WhenInitialized(std::function<void()> action) {
    if (sdk() && action) whenInitialized_.push_back(std::move(action));
}

// A load that is held back is dropped, not queued, so whoever lifts the hold has to call again, as
// the dialog-closed handler does.
void AdService::LoadAds() {
    MediationSdk* sdk = this->sdk();
    if (!sdk || ConsentHoldsLoad() || settings_.rewardedAdsDisabled) return;
    sdk->LoadRewardedAd(settings_.rewardedAdUnitIdAndroid);
}

// Every condition must hold, so without a consent module, or with an unknown status or region,
// nothing is held back. With a known region, an uncompleted module whose status is Applies and
// whose dialog can be shown holds the loads.
bool AdService::ConsentHoldsLoad() const {
    const ConsentModule* consent = this->consent();
    const MediationSdk* sdk = this->sdk();
    return consent && sdk && !consent->IsCompleted() && consent->Status() != ConsentStatus::Unknown &&
           consent->CanShowDialog() && sdk->GetConsentDialogState() != ConsentDialogState::Unknown;
}

bool AdService::RewardReady() const {
    // Initialized() comes first because it proves that sdk() is not null.
    return Initialized() && !settings_.rewardedAdsDisabled &&
           sdk()->IsRewardedAdReady(settings_.rewardedAdUnitIdAndroid);
}

void AdService::ShowReward(const std::string& placement, std::function<void(bool)> onClose,
                           std::function<void()> onRewarded) {
    // A refused call leaves the callbacks of an earlier show in place.
    if (!RewardReady()) {
        if (onClose) onClose(false);
        return;
    }
    onClose_ = std::move(onClose);
    onRewarded_ = std::move(onRewarded);
    sdk()->ShowRewardedAd(settings_.rewardedAdUnitIdAndroid, placement);
}

void AdService::Close(bool success) {
    // Emptied before the call, so that a callback which calls ShowReward sets a new onClose_ that
    // is not wiped afterwards. The explicit null is needed because a moved-from std::function has
    // no specified content. onRewarded_ is left alone here: a reward reported after the close
    // still reaches it.
    auto callback = std::move(onClose_);
    onClose_ = nullptr;
    if (callback) callback(success);
}

void AdService::OnRewarded() {
    auto callback = std::move(onRewarded_);
    onRewarded_ = nullptr;
    if (callback) callback();
}

std::vector<std::string> AdService::PrivacyLinks() const {
    std::vector<std::string> available;
    if (const MediationSdk* sdk = this->sdk())
        for (auto& n : sdk->GetAvailableMediatedNetworks()) available.push_back(Lower(n.name));
    std::vector<std::string> links;
    // Walks the table, not the SDK's list, to keep the table's order; an available network without
    // a table row adds nothing.
    for (auto& [name, url] : privacyLinks_)
        if (std::find(available.begin(), available.end(), Lower(name)) != available.end()) links.push_back(url);
    return links;
}

std::string AdService::UserId() {
    std::string id = Preferences::GetString(UserIdPreferenceKey);
    // Stored on first use, so later runs hand the SDK the same id without asking the device again.
    if (id.empty()) {
        id = DeviceUniqueIdentifier();
        Preferences::SetString(UserIdPreferenceKey, id);
        Preferences::Save();
    }
    return id;
}

bool AdService::IsRewardedUnit(const std::string& adUnitId) const {
    return !adUnitId.empty() && adUnitId == settings_.rewardedAdUnitIdAndroid;
}

void AdService::OnLoaded(const std::string& adUnitId, const AdInfo& info) {
    if (!IsRewardedUnit(adUnitId)) return;
    Report("rewarded_video_load", info.placement, info.networkName, std::nullopt);
}

void AdService::OnLoadFailed(const std::string& adUnitId, const AdError& error) {
    if (!IsRewardedUnit(adUnitId)) return;
    Report("rewarded_video_load_fail", "no_placement", "no_network", error.code);
    RetryLoadLater();
}

void AdService::OnDisplayed(const std::string& adUnitId, const AdInfo& info) {
    if (!IsRewardedUnit(adUnitId)) return;
    Audio::SetDucked(true);  // the video covers the game; its music steps back until the video goes
    Report("rewarded_video_show", info.placement, info.networkName, std::nullopt);
}

// The caller hears of the close after the reload has been asked for, whatever the ad unit.
void AdService::OnDisplayFailed(const std::string& adUnitId, const AdError& error, const AdInfo& info) {
    if (IsRewardedUnit(adUnitId)) {
        Audio::SetDucked(false);
        Report("rewarded_video_show_fail", info.placement, info.networkName, error.code);
        LoadAds();
    }
    Close(false);
}

void AdService::OnHidden(const std::string& adUnitId) {
    if (IsRewardedUnit(adUnitId)) {
        Audio::SetDucked(false);
        LoadAds();
    }
    // True means the video was shown and closed, not that the reward was earned; that comes
    // separately through OnRewarded.
    Close(true);
}

void AdService::RetryLoadLater() {
    // The token is null after Stop, so a stopped service schedules nothing. One failed load starts
    // one wait of 1000 ms, and a failure of that next load starts another.
    if (retries_) LoadAfterDelay(retries_, this);
}

}  // namespace qs
