#pragma once
// The ad settings file ("MediationAdSettings" in content): the record the game's rewarded-video service is
// started with, the privacy addresses of the mediated networks, and how the desktop SDK behaves (its delays, failure
// rates and video). `--ads` overrides the behaviour for tests and the bot.
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "platform/ads/MediationSdk.h"

namespace qs {

class JsonReader;

// What the rewarded-video service is started with.
struct MediationAdSettings {
    std::string sdkKey;
    bool rewardedAdsDisabled = false;
    std::string rewardedAdUnitIdAndroid;
};

// How the desktop SDK behaves. Seconds are real time: the game is paused while a video plays.
struct DesktopAdSettings {
    float initializeSeconds = 1.5f;  // from Initialize to the initialized event
    float loadSeconds = 2.f;         // from a load request to loaded or load failed
    float loadFailureRate = 0.f;     // 0..1, chance that a load fails (no fill)
    float displayFailureRate = 0.f;  // 0..1, chance that showing fails
    float videoSeconds = 15.f;       // the video's length; the reward comes at its end
    float closeButtonSeconds = 5.f;  // when the close button appears (before the end: closing then forfeits)
    ConsentDialogState consentDialogState = ConsentDialogState::DoesNotApply;
    std::vector<std::string> networks;  // the mediated networks that fill the slot, in turn
};
bool ReadAsset(JsonReader& r, DesktopAdSettings& out);

// The whole file.
struct AdSettingsAsset {
    static constexpr const char* ResourceName = "MediationAdSettings";
    MediationAdSettings provider;
    std::vector<std::pair<std::string, std::string>> privacyLinks;  // network name -> address, in file order
    DesktopAdSettings desktop;

    // The file's record; the defaults (logged) when it is missing or broken.
    static AdSettingsAsset Load();
};
bool ReadAsset(JsonReader& r, AdSettingsAsset& out);

// `--ads`: what the desktop SDK does whatever the settings say.
enum class AdsMode {
    Settings,    // as the settings file says (no flag)
    Ready,       // every load succeeds and every video plays; the viewer closes it
    None,        // no video is ever available: every load fails with no fill
    Fail,        // videos load, but showing one fails
    EarlyClose,  // the viewer closes the video as soon as the close button appears, before the reward
    Reward,      // the viewer watches to the end, is rewarded and closes the video
};
std::optional<AdsMode> ParseAdsMode(std::string_view text);
std::string_view Name(AdsMode mode);

}  // namespace qs
