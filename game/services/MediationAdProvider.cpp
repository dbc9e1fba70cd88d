/*
 * Keeps a rewarded video loaded through the mediation SDK and reports loads, shows and failures to
 * analytics. OnPreInitialize hooks the close of the consent dialog, OnInitialize subscribes to the
 * SDK and starts it, and OnSdkInitialized makes the first load and sets up consent. From then on a
 * closed video or a failed display loads the next one at once, while a failed load is tried again
 * after a delay. All of these go through LoadAds, which holds back while the consent question is
 * open.
 */
#include "game/services/MediationAdProvider.h"

#include <algorithm>
#include <cctype>

#include "engine/async/Async.h"
#include "engine/core/Log.h"
#include "engine/resources/Preferences.h"
#include "game/services/AnalyticsUtil.h"
#include "platform/ads/ConsentModule.h"
#include "platform/ads/DeviceIdentifier.h"
#include "platform/ads/MediationSdk.h"
#include "platform/analytics/AnalyticsService.h"

namespace qs {

namespace {

// Stored beside each subscription id, since the id alone does not tell the destructor which event
// to remove it from.
enum SdkEvent { Initialized, Loaded, LoadFailed, Displayed, DisplayFailed, Hidden };

std::string Lower(std::string s) {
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
    // The parameter is left out when there is no error, so a missing reason cannot be confused
    // with code 0.
    if (reason) e.params["reason"] = *reason;
    service->Send(e);
}

// The arguments are taken by value so that they live in the coroutine across the wait. The
// provider may be destroyed meanwhile; its alive_ token expires with it, and the raw pointer is
// used only after that check.
Task<> LoadAfterDelay(std::weak_ptr<bool> alive, MediationAdProvider* provider) {
    // Real time: a pause of the game must not hold the next try back.
    co_await Delay(MediationAdProvider::RetryDelayMilliseconds, TimeKind::Real);
    if (!alive.expired()) provider->LoadAds();
}

}  // namespace

MediationAdProvider::MediationAdProvider(std::vector<std::pair<std::string, std::string>> privacyLinks)
    : privacyLinks_(std::move(privacyLinks)) {}

MediationAdProvider::~MediationAdProvider() {
    // The SDK may already be gone (replaced) by now; only the one subscribed to is told.
    MediationSdk* sdk = MediationSdk::Current();
    // sdk_ may dangle here, so it is only compared and never followed. The serial guards against a
    // new SDK at the same address, where these ids could belong to other subscribers.
    if (sdk && sdk == sdk_ && sdk->serial() == sdkSerial_) {
        for (auto [event, id] : sdkSubscriptions_) {
            switch (event) {
                case Initialized: sdk->onInitialized.Remove(id); break;
                case Loaded: sdk->onRewardedAdLoaded.Remove(id); break;
                case LoadFailed: sdk->onRewardedAdLoadFailed.Remove(id); break;
                case Displayed: sdk->onRewardedAdDisplayed.Remove(id); break;
                case DisplayFailed: sdk->onRewardedAdDisplayFailed.Remove(id); break;
                case Hidden: sdk->onRewardedAdHidden.Remove(id); break;
            }
        }
    }
    if (ConsentModule* consent = PublisherAds::Consent()) {
        // A zero id means there is no subscription to remove. The handlers capture this, so one
        // left behind would call into a destroyed provider.
        if (consentClosedId_) consent->onDialogClosed.Remove(consentClosedId_);
        if (consentUpdatedId_) consent->onAdConsentUpdated.Remove(consentUpdatedId_);
    }
    // If another provider has taken over, it must keep running.
    if (PublisherAds::Provider() == this) PublisherAds::Stop();
}

const MediationAdSettings& MediationAdProvider::GetSettings() {
    // Created at the first call, which OnInitialize makes. IsAdReady and IsRewardedUnit are const
    // and read settings_ directly, so both answer false until then.
    if (!settings_) settings_.emplace();
    return *settings_;
}

void MediationAdProvider::OnPreInitialize() {
    // Hooked before the SDK starts, because a load held back for consent relies on this close to
    // be made at all.
    if (ConsentModule* consent = PublisherAds::Consent())
        consentClosedId_ = consent->onDialogClosed.Add([this] { LoadAds(); });
}

void MediationAdProvider::OnInitialize() {
    sdk_ = MediationSdk::Current();
    if (!sdk_) {
        Debug::LogError("MediationAdProvider: no mediation SDK; rewarded videos are unavailable");
        return;
    }
    sdkSerial_ = sdk_->serial();
    // Subscribed before Initialize below, so an event raised during that call is not missed.
    sdkSubscriptions_ = {
        {Initialized, sdk_->onInitialized.Add([this](SdkConfiguration c) { OnSdkInitialized(c); })},
        {Loaded, sdk_->onRewardedAdLoaded.Add([this](std::string u, AdInfo i) { OnLoaded(u, i); })},
        {LoadFailed, sdk_->onRewardedAdLoadFailed.Add([this](std::string u, AdError e) { OnLoadFailed(u, e); })},
        {Displayed, sdk_->onRewardedAdDisplayed.Add([this](std::string u, AdInfo i) { OnDisplayed(u, i); })},
        {DisplayFailed,
         sdk_->onRewardedAdDisplayFailed.Add([this](std::string u, AdError e, AdInfo i) { OnDisplayFailed(u, e, i); })},
        {Hidden, sdk_->onRewardedAdHidden.Add([this](std::string u, AdInfo) { OnHidden(u); })},
    };
    const MediationAdSettings& settings = GetSettings();
    // The key and the user id are set before Initialize so that the SDK has them when it starts.
    sdk_->SetSdkKey(settings.sdkKey);
    sdk_->SetUserId(UserId());
    if (PublisherAds::DebugLevel() == PublisherDebugLevel::Verbose) sdk_->SetVerboseLogging(true);
    sdk_->Initialize({settings.rewardedAdUnitIdAndroid});
}

void MediationAdProvider::OnSdkInitialized(const SdkConfiguration& configuration) {
    // The event alone does not mean success. On failure nothing is loaded and the consent module
    // is not initialized from here.
    if (!sdk_->IsInitialized()) {
        Debug::LogError("MediationAdProvider: the mediation SDK failed to initialize");
        return;
    }
    // Taken before consent->Initialize, which can change the answer. If it goes from true to
    // false, the LoadAds in between did nothing and a second one is due; if it was already false,
    // that load went through and another would repeat it.
    const bool heldForConsent = ConsentHoldsLoad();
    LoadAds();
    if (ConsentModule* consent = PublisherAds::Consent()) {
        // Keeps a repeated initialized event from adding a second handler.
        if (!consentUpdatedId_)
            consentUpdatedId_ = consent->onAdConsentUpdated.Add([this, consent] {
                if (sdk_) sdk_->SetHasUserConsent(consent->AdConsent());
            });
        switch (configuration.consentDialogState) {
            case ConsentDialogState::Applies: consent->Initialize(ConsentStatus::Applies); break;
            case ConsentDialogState::DoesNotApply: consent->Initialize(ConsentStatus::DoesNotApply); break;
            case ConsentDialogState::Unknown:
                consent->Initialize(ConsentStatus::Unknown);
                // With the region unknown, the SDK is given the current consent value right away,
                // without waiting for an update event.
                sdk_->SetHasUserConsent(consent->AdConsent());
                break;
        }
        // The load above found the consent question not yet asked and waited for the dialog to close. Where
        // consent does not apply no dialog ever opens, so that wait would hold every video back: load now.
        if (heldForConsent && !ConsentHoldsLoad()) LoadAds();
    }
    Debug::Log("MediationAdProvider: initialization complete, consent dialog state " +
               std::string(Name(configuration.consentDialogState)));
}

bool MediationAdProvider::IsInitialized() const { return sdk_ && sdk_->IsInitialized(); }

void MediationAdProvider::LoadAds() {
    if (!sdk_) return;
    // While the consent question is still open, the dialog's close loads instead.
    if (ConsentHoldsLoad()) return;
    const MediationAdSettings& settings = GetSettings();
    if (settings.rewardedAdsDisabled) return;
    sdk_->LoadRewardedAd(settings.rewardedAdUnitIdAndroid);
}

// Holds only while every condition is true, so a missing consent module, a finished question, a
// dialog that cannot be shown or an Unknown on either side lets the load go ahead. For example,
// status Applies with a dialog that can be shown and is not completed holds, provided the SDK's
// own state is known.
bool MediationAdProvider::ConsentHoldsLoad() const {
    ConsentModule* consent = PublisherAds::Consent();
    return consent && sdk_ && !consent->IsCompleted() && consent->Status() != ConsentStatus::Unknown &&
           consent->CanShowDialog() && sdk_->GetConsentDialogState() != ConsentDialogState::Unknown;
}

bool MediationAdProvider::IsAdReady(AdType type) const {
    if (type != AdType::Rewarded || !sdk_ || !settings_ || settings_->rewardedAdsDisabled) return false;
    return sdk_->IsRewardedAdReady(settings_->rewardedAdUnitIdAndroid);
}

void MediationAdProvider::ShowAd(AdType type, const std::string& placement) {
    // IsAdReady has also checked settings_, so it can be dereferenced below.
    if (!IsInitialized() || !IsAdReady(type)) return;
    sdk_->ShowRewardedAd(settings_->rewardedAdUnitIdAndroid, placement);
}

std::vector<std::string> MediationAdProvider::GetPrivacyLinks() const {
    std::vector<std::string> available;
    if (sdk_)
        for (auto& n : sdk_->GetAvailableMediatedNetworks()) available.push_back(Lower(n.name));
    std::vector<std::string> links;
    // Names match regardless of case, and the links keep the order of privacyLinks_. With no SDK,
    // no network counts as available and the result is empty.
    for (auto& [name, url] : privacyLinks_)
        if (std::find(available.begin(), available.end(), Lower(name)) != available.end()) links.push_back(url);
    return links;
}

std::string MediationAdProvider::UserId() {
    std::string id = Preferences::GetString(UserIdPreferenceKey);
    if (id.empty()) {
        id = DeviceUniqueIdentifier();
        // Stored at first use and saved at once, so later launches send the same id even if the
        // device identifier changes.
        Preferences::SetString(UserIdPreferenceKey, id);
        Preferences::Save();
    }
    return id;
}

bool MediationAdProvider::IsRewardedUnit(const std::string& adUnitId) const {
    // The empty check keeps an event without a unit id from matching a unit that is not
    // configured.
    return !adUnitId.empty() && settings_ && adUnitId == settings_->rewardedAdUnitIdAndroid;
}

void MediationAdProvider::OnLoaded(const std::string& adUnitId, const AdInfo& info) {
    if (!IsRewardedUnit(adUnitId)) return;
    Report("rewarded_video_load", info.placement, info.networkName, std::nullopt);
}

void MediationAdProvider::OnLoadFailed(const std::string& adUnitId, const AdError& error) {
    if (!IsRewardedUnit(adUnitId)) return;
    // A failed load comes without an AdInfo, so fixed texts fill the placement and the network.
    Report("rewarded_video_load_fail", "no_placement", "no_network", error.code);
    // Waiting keeps a lasting failure, such as no connection, from turning into a tight loop of
    // requests.
    RetryLoadLater();
}

void MediationAdProvider::OnDisplayed(const std::string& adUnitId, const AdInfo& info) {
    if (!IsRewardedUnit(adUnitId)) return;
    Report("rewarded_video_show", info.placement, info.networkName, std::nullopt);
}

void MediationAdProvider::OnDisplayFailed(const std::string& adUnitId, const AdError& error, const AdInfo& info) {
    if (!IsRewardedUnit(adUnitId)) return;
    Report("rewarded_video_show_fail", info.placement, info.networkName, error.code);
    LoadAds();
}

void MediationAdProvider::OnHidden(const std::string& adUnitId) {
    if (!IsRewardedUnit(adUnitId)) return;
    // The video just closed is used up, so the next one is requested now, whether or not a reward
    // was given.
    LoadAds();
}

// There is no limit on tries: a retry that fails comes back through OnLoadFailed and starts the
// next wait.
void MediationAdProvider::RetryLoadLater() { LoadAfterDelay(alive_, this); }

}  // namespace qs
