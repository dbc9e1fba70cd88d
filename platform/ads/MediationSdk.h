#pragma once
// The game's interface to the ad-mediation SDK: the operations and events the rewarded-video path needs.
// Implementations: DesktopMediationSdk (videos as a full-screen overlay in the game window) and
// ScriptedMediationSdk (tests fire the events by hand). Every event is delivered on the main thread.
//
// Events of one rewarded video, in the order a real SDK sends them:
//   load:  loaded | load failed
//   show:  displayed, [clicked...], [reward received], hidden   |   display failed
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/ui/Callbacks.h"
#include "platform/ads/Lifetime.h"

namespace qs {

struct AdInfo {
    std::string adUnitId;
    std::string placement;    // empty until the ad is shown for a placement
    std::string networkName;  // the mediated network that filled the slot
};

struct AdError {
    int code = 0;
    std::string message;
};

struct AdReward {
    std::string label;
    int amount = 0;
};

enum class ConsentDialogState { Unknown, Applies, DoesNotApply };
std::string_view Name(ConsentDialogState state);

struct SdkConfiguration {
    ConsentDialogState consentDialogState = ConsentDialogState::Unknown;
};

struct MediatedNetwork {
    std::string name;
};

// Error codes the SDK reports.
namespace AdErrorCode {
inline constexpr int NoFill = 204;
inline constexpr int NotInitialized = -5601;
inline constexpr int InvalidAdUnit = -5603;
inline constexpr int NotReady = -24;
inline constexpr int DisplayFailed = -4205;
}  // namespace AdErrorCode

class MediationSdk {
public:
    MediationSdk() = default;
    virtual ~MediationSdk() = default;
    MediationSdk(const MediationSdk&) = delete;
    MediationSdk& operator=(const MediationSdk&) = delete;

    virtual void SetSdkKey(const std::string& key) = 0;
    virtual void SetUserId(const std::string& userId) = 0;
    virtual void SetVerboseLogging(bool verbose) = 0;
    // Starts initializing; onInitialized follows (at once or later).
    virtual void Initialize(const std::vector<std::string>& adUnitIds) = 0;
    virtual bool IsInitialized() const = 0;
    virtual ConsentDialogState GetConsentDialogState() const = 0;
    virtual void SetHasUserConsent(bool consent) = 0;

    virtual void LoadRewardedAd(const std::string& adUnitId) = 0;
    virtual bool IsRewardedAdReady(const std::string& adUnitId) const = 0;
    virtual void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) = 0;

    virtual std::vector<MediatedNetwork> GetAvailableMediatedNetworks() const = 0;

    // Event lists; the first argument of the ad events is the ad unit id.
    CallbackList<SdkConfiguration> onInitialized;
    CallbackList<std::string, AdInfo> onRewardedAdLoaded;
    CallbackList<std::string, AdError> onRewardedAdLoadFailed;
    CallbackList<std::string, AdInfo> onRewardedAdDisplayed;
    CallbackList<std::string, AdError, AdInfo> onRewardedAdDisplayFailed;
    CallbackList<std::string, AdInfo> onRewardedAdHidden;
    CallbackList<std::string, AdReward, AdInfo> onRewardedAdReceivedReward;
    CallbackList<std::string, AdInfo> onRewardedAdClicked;

    // Expires when this SDK object goes (see Lifetime).
    std::weak_ptr<const void> lifetime() const { return lifetime_.Watch(); }

private:
    Lifetime lifetime_;
};

}  // namespace qs
