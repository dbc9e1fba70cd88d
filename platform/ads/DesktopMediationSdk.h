#pragma once
// The desktop mediation SDK: rewarded videos in the game window, behaving like the real kind.
//   - Initialize reports initialized after the settings' delay.
//   - A load ends after the load delay in loaded or (by the failure rate, or always with --ads none) load failed
//     with no fill; the mediated networks fill the slot in turn.
//   - Showing a ready video consumes it. It either fails (display failed, by the rate or always with --ads fail)
//     or opens the full-screen overlay: displayed on its first frame, reward received when the video reaches its
//     end, hidden when the viewer closes it. The close button appears after the close delay; closing before the
//     end forfeits the reward. The install button reports clicked.
//   - While the overlay is up the game is paused (time scale 0, restored on close) and gets no pointer input:
//     the overlay takes the frame's pointer events, as an ad activity covering the game would. The back key (Escape)
//     is the close button while that shows and does nothing before; the game never sees it meanwhile.
// All timing is real time, clocked by the engine's frames, and every event is sent from the frame loop.
// --ads early-close and --ads reward stand in for a viewer who closes at once or watches to the end.
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "platform/ads/AdOverlay.h"
#include "platform/ads/AdSettings.h"
#include "platform/ads/MediationSdk.h"

namespace qs {

class Engine;

class DesktopMediationSdk : public MediationSdk {
public:
    // How long a rewarded viewer of --ads reward looks at the end card before closing it.
    static constexpr float RewardedViewerCloseSeconds = 0.75f;

    DesktopMediationSdk(Engine& engine, DesktopAdSettings settings, AdsMode mode, uint64_t seed);
    ~DesktopMediationSdk() override;

    void SetSdkKey(const std::string& key) override;
    void SetUserId(const std::string& userId) override;
    void SetVerboseLogging(bool verbose) override { verbose_ = verbose; }
    void Initialize(const std::vector<std::string>& adUnitIds) override;
    bool IsInitialized() const override { return initialized_; }
    ConsentDialogState GetConsentDialogState() const override { return settings_.consentDialogState; }
    void SetHasUserConsent(bool consent) override { hasUserConsent_ = consent; }
    void LoadRewardedAd(const std::string& adUnitId) override;
    bool IsRewardedAdReady(const std::string& adUnitId) const override;
    void ShowRewardedAd(const std::string& adUnitId, const std::string& placement) override;
    std::vector<MediatedNetwork> GetAvailableMediatedNetworks() const override;

    AdsMode mode() const { return mode_; }
    const DesktopAdSettings& settings() const { return settings_; }
    std::optional<bool> HasUserConsent() const { return hasUserConsent_; }
    // The video on screen, if any.
    bool IsShowing() const { return showing_.has_value(); }
    const AdOverlayState* overlay() const { return showing_ ? &showing_->view : nullptr; }

private:
    enum class UnitState { Idle, Loading, Ready };
    struct Unit {
        UnitState state = UnitState::Idle;
        std::string network;
    };
    struct Showing {
        AdInfo info;
        AdOverlayState view;
        bool displayedSent = false;
        bool rewardSent = false;
        enum class Press { None, Close, Install } press = Press::None;
    };
    struct Pending {
        double due;
        uint64_t order;
        std::function<void()> action;
    };

    void After(float seconds, std::function<void()> action);
    void Tick();
    void TakePointer();
    void Open(AdInfo info);
    void Close();
    bool Roll(float rate);
    double Now() const;

    Engine& engine_;
    DesktopAdSettings settings_;
    AdsMode mode_;
    std::mt19937_64 random_;
    bool verbose_ = false;
    bool initializing_ = false;
    bool initialized_ = false;
    std::optional<bool> hasUserConsent_;
    std::map<std::string, Unit> units_;
    size_t nextNetwork_ = 0;
    std::vector<Pending> pending_;
    uint64_t nextOrder_ = 0;
    std::optional<Showing> showing_;
    float savedTimeScale_ = 1;
    int updateHook_ = 0;
    int inputHook_ = 0;
    int overlayId_ = 0;
};

}  // namespace qs
