/*
 * Plays the ad SDK in two halves that meet in the public fields: the overridden operations record
 * their arguments or answer from those fields, and the Fire methods invoke the event lists, some
 * of them updating the ready list or the initialized flag first. No request leads to an event, so
 * a test drives a whole video itself, for example FireLoaded, ShowRewardedAd, FireDisplayed,
 * FireReward, FireHidden. No order is enforced, so events can also be sent out of turn.
 */
#pragma once
// An SDK for tests: it answers from its public fields, records what it was asked, and sends an event only when
// the test fires one.
#include <string>
#include <vector>

#include "platform/ads/MediationSdk.h"

namespace qs {

class ScriptedMediationSdk : public MediationSdk {
public:
    // Stays false after Initialize, which only records the ad units; FireInitialized or the test
    // itself turns it true.
    bool initialized = false;
    ConsentDialogState consentDialogState = ConsentDialogState::DoesNotApply;
    // A unit may stand here more than once, since every FireLoaded adds it; the display events
    // remove all its copies at once.
    std::vector<std::string> readyUnits;
    std::vector<MediatedNetwork> networks;

    // What was asked.
    std::string sdkKey, userId;
    bool verbose = false;
    std::vector<std::string> initializedWith;
    // Keeps each call in order, so a test can tell consent that was not passed on (empty) from a
    // refusal (one false).
    std::vector<bool> consentSet;
    std::vector<std::string> loads;  // ad unit ids, one per load request
    struct Show {
        std::string adUnitId, placement;
    };
    std::vector<Show> shows;

    void SetSdkKey(const std::string& key) override { sdkKey = key; }
    void SetUserId(const std::string& id) override { userId = id; }
    void SetVerboseLogging(bool v) override { verbose = v; }
    void Initialize(const std::vector<std::string>& adUnitIds) override { initializedWith = adUnitIds; }
    bool IsInitialized() const override { return initialized; }
    ConsentDialogState GetConsentDialogState() const override { return consentDialogState; }
    void SetHasUserConsent(bool consent) override { consentSet.push_back(consent); }
    void LoadRewardedAd(const std::string& adUnitId) override { loads.push_back(adUnitId); }
    bool IsRewardedAdReady(const std::string& adUnitId) const override {
        for (auto& u : readyUnits)
            if (u == adUnitId) return true;
        return false;
    }
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override {
        shows.push_back({adUnitId, placement});
    }
    std::vector<MediatedNetwork> GetAvailableMediatedNetworks() const override { return networks; }

    // Firing events as the SDK would.
    void FireInitialized() {
        initialized = true;
        onInitialized.Invoke(SdkConfiguration{consentDialogState});
    }
    void FireLoaded(const std::string& unit, const std::string& network = "TestNetwork") {
        // Listed before the event goes out, so a subscriber that asks IsRewardedAdReady from its
        // handler already gets true.
        readyUnits.push_back(unit);
        onRewardedAdLoaded.Invoke(unit, AdInfo{unit, "", network});
    }
    void FireLoadFailed(const std::string& unit, int code = AdErrorCode::NoFill) {
        onRewardedAdLoadFailed.Invoke(unit, AdError{code, "no fill"});
    }
    void FireDisplayed(const std::string& unit, const std::string& placement,
                       const std::string& network = "TestNetwork") {
        // The ad is used up before the subscribers hear of it, so a handler sees the unit as not
        // ready.
        std::erase(readyUnits, unit);
        onRewardedAdDisplayed.Invoke(unit, AdInfo{unit, placement, network});
    }
    void FireDisplayFailed(const std::string& unit, const std::string& placement, int code = AdErrorCode::DisplayFailed,
                           const std::string& network = "TestNetwork") {
        // A failed display uses up the ad as well; the unit is not ready until it is listed again.
        std::erase(readyUnits, unit);
        onRewardedAdDisplayFailed.Invoke(unit, AdError{code, "display failed"}, AdInfo{unit, placement, network});
    }
    void FireReward(const std::string& unit, const std::string& placement) {
        onRewardedAdReceivedReward.Invoke(unit, AdReward{"reward", 1}, AdInfo{unit, placement, "TestNetwork"});
    }
    void FireHidden(const std::string& unit, const std::string& placement) {
        onRewardedAdHidden.Invoke(unit, AdInfo{unit, placement, "TestNetwork"});
    }
    void FireClicked(const std::string& unit, const std::string& placement) {
        onRewardedAdClicked.Invoke(unit, AdInfo{unit, placement, "TestNetwork"});
    }
};

}  // namespace qs
