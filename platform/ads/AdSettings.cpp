/*
 * Reads the ad settings from JSON into plain records and translates the ads mode flag between text
 * and enum. AdSettingsAsset::Load fetches the whole record through Resources; the ReadAsset
 * overloads fill its parts, and the small range readers reject values the desktop SDK could not
 * time or roll with. A reader returns false once any part is bad, and checks between fields run
 * only after each field has passed on its own.
 */
#include "platform/ads/AdSettings.h"

#include <array>

#include "engine/resources/JsonReader.h"
#include "engine/resources/Resources.h"
#include "platform/native/StoreSettings.h"

namespace qs {

namespace {

constexpr size_t MaxNetworks = 64;       // (ours: 4)
constexpr size_t MaxPrivacyLinks = 256;  // a row each in the consent dialog (ours: 17)
// The error text in Seconds spells this limit out, so change both together.
constexpr float MaxSeconds = 600.f;

struct PrivacyLink {
    std::string network;
    std::string url;
};
bool ReadAsset(JsonReader& r, PrivacyLink& out) {
    if (!r.Required("network", out.network) || !r.Required("url", out.url)) return false;
    if (out.network.empty()) return r.Fail("network is empty");
    // These addresses end up in the consent dialog, which opens them.
    if (!IsOpenableStoreUrl(out.url)) return r.Fail("url \"" + out.url + "\" is not an http(s) address");
    return true;
}

// Both ends of the range are allowed, so a delay of 0 is valid. The test is written as a negated
// "inside" check so that NaN, which compares false with everything, fails too.
bool Seconds(JsonReader& r, const char* key, float& out) {
    if (!r.Optional(key, out)) return false;
    if (!(out >= 0.f && out <= MaxSeconds)) return r.Fail(std::string(key) + " is not within 0..600 seconds");
    return true;
}

bool Rate(JsonReader& r, const char* key, float& out) {
    if (!r.Optional(key, out)) return false;
    if (!(out >= 0.f && out <= 1.f)) return r.Fail(std::string(key) + " is not within 0..1");
    return true;
}

}  // namespace

bool ReadAsset(JsonReader& r, DesktopAdSettings& out) {
    bool good = Seconds(r, "initializeSeconds", out.initializeSeconds);
    // The read stands left of "&& good", so it still runs after an earlier failure and a file with
    // several bad keys has each of them checked. Swapping the operands would skip the rest.
    good = Seconds(r, "loadSeconds", out.loadSeconds) && good;
    good = Rate(r, "loadFailureRate", out.loadFailureRate) && good;
    good = Rate(r, "displayFailureRate", out.displayFailureRate) && good;
    good = Seconds(r, "videoSeconds", out.videoSeconds) && good;
    good = Seconds(r, "closeButtonSeconds", out.closeButtonSeconds) && good;
    good = r.Enum("consentDialogState", out.consentDialogState,
                  {{"unknown", ConsentDialogState::Unknown},
                   {"applies", ConsentDialogState::Applies},
                   {"does_not_apply", ConsentDialogState::DoesNotApply}},
                  false) &&
           good;
    good = r.ListOf("networks", out.networks, MaxNetworks, false) && good;
    if (!good) return false;
    if (out.videoSeconds <= 0.f) return r.Fail("videoSeconds must be above 0");
    // Equal values pass: with a 15 second video, 15 is accepted and 15.5 is refused.
    if (out.closeButtonSeconds > out.videoSeconds) return r.Fail("closeButtonSeconds is after the video's end");
    for (auto& n : out.networks)
        if (n.empty()) return r.Fail("a network name is empty");
    return true;
}

bool ReadAsset(JsonReader& r, AdSettingsAsset& out) {
    bool good = r.Optional("sdkKey", out.provider.sdkKey);
    good = r.Optional("rewardedAdsDisabled", out.provider.rewardedAdsDisabled) && good;
    good = r.Optional("rewardedAdUnitIdAndroid", out.provider.rewardedAdUnitIdAndroid) && good;
    std::vector<PrivacyLink> links;
    good = r.ListOf("privacyLinks", links, MaxPrivacyLinks, false) && good;
    for (auto& l : links) out.privacyLinks.emplace_back(std::move(l.network), std::move(l.url));
    good = r.Optional("desktop", out.desktop) && good;
    return good;
}

// Returns a copy, so the caller may change its record without touching the loaded asset.
AdSettingsAsset AdSettingsAsset::Load() {
    const AdSettingsAsset* asset = Resources::Load<AdSettingsAsset>(ResourceName);
    return asset ? *asset : AdSettingsAsset{};
}

namespace {
// Settings has no row because it means that no flag was given. The array size must match the rows:
// a larger one would leave null names for ParseAdsMode to compare with.
constexpr std::array<std::pair<const char*, AdsMode>, 5> ModeNames{{
    {"ready", AdsMode::Ready},
    {"none", AdsMode::None},
    {"fail", AdsMode::Fail},
    {"early-close", AdsMode::EarlyClose},
    {"reward", AdsMode::Reward},
}};
}  // namespace

// The match is exact and case-sensitive. "settings" gives nullopt like any unknown word, although
// Name can return it.
std::optional<AdsMode> ParseAdsMode(std::string_view text) {
    for (auto& [name, mode] : ModeNames)
        if (text == name) return mode;
    return std::nullopt;
}

// The views point at string literals, so they stay valid after the call.
std::string_view Name(AdsMode mode) {
    for (auto& [name, m] : ModeNames)
        if (m == mode) return name;
    return "settings";
}

}  // namespace qs
