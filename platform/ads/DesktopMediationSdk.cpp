/*
 * Simulates rewarded video ads inside the engine's frame loop. Public calls only change state or
 * queue work through After; events go out later from Tick, which runs in the Update phase, or from
 * TakePointer, which runs in the Input phase. A unit has to be registered by Initialize, loaded
 * and then shown, and moves from Idle through Loading to Ready and back to Idle when shown. The
 * optional showing_ is the shared switch: while it is set, the overlay draws, time is stopped and
 * no unit counts as ready.
 */
#include "platform/ads/DesktopMediationSdk.h"

#include <algorithm>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/render/DrawList2D.h"

namespace qs {

namespace {
constexpr const char* DefaultNetwork = "House Ads";
// Before the UI dispatcher (order 0), so the game's widgets never see what the overlay took.
constexpr int InputOrder = -100;
}  // namespace

DesktopMediationSdk::DesktopMediationSdk(Engine& engine, DesktopAdSettings settings, AdsMode mode, uint64_t seed)
    : engine_(engine), settings_(std::move(settings)), mode_(mode), random_(seed) {
    // The list must not be empty, since LoadRewardedAd takes an index modulo its size.
    if (settings_.networks.empty()) settings_.networks.push_back(DefaultNetwork);
    updateHook_ = engine_.AddHook(Phase::Update, 0, [this] { Tick(); });
    inputHook_ = engine_.AddHook(Phase::Input, InputOrder, [this] { TakePointer(); });
}

DesktopMediationSdk::~DesktopMediationSdk() {
    engine_.RemoveHook(updateHook_);
    engine_.RemoveHook(inputHook_);
    if (overlayId_) engine_.Service<ScreenOverlay>().Remove(overlayId_);
    // If the SDK goes while a video is up, the game must not stay paused. No hidden event is sent
    // here.
    if (showing_) engine_.time().timeScale = savedTimeScale_;
}

void DesktopMediationSdk::SetSdkKey(const std::string& key) {
    if (verbose_) Debug::Log("Ads: sdk key " + key);
}

void DesktopMediationSdk::SetUserId(const std::string& userId) {
    if (verbose_) Debug::Log("Ads: user id " + userId);
}

double DesktopMediationSdk::Now() const { return engine_.time().unscaledTime; }

// Due times use unscaled time, so queued work still comes due while a video holds the time scale
// at 0. Even a delay of 0 waits for Tick, so the caller never gets the event before its own call
// returns.
void DesktopMediationSdk::After(float seconds, std::function<void()> action) {
    pending_.push_back({Now() + double(seconds), nextOrder_++, std::move(action)});
}

// A rate of 0 returns before drawing a number, so it leaves the seeded random sequence untouched.
// With a rate of 0.25, a draw of 0.1 is a hit and 0.25 itself is not.
bool DesktopMediationSdk::Roll(float rate) {
    return rate > 0 && std::uniform_real_distribution<float>(0.f, 1.f)(random_) < rate;
}

void DesktopMediationSdk::Initialize(const std::vector<std::string>& adUnitIds) {
    // Runs on repeated calls too, so new units can be added later; try_emplace leaves the state of
    // a known unit alone.
    for (auto& id : adUnitIds)
        if (!id.empty()) units_.try_emplace(id);
    if (initializing_ || initialized_) return;
    initializing_ = true;
    After(settings_.initializeSeconds, [this] {
        initializing_ = false;
        initialized_ = true;
        if (verbose_) Debug::Log("Ads: initialized, mode " + std::string(Name(mode_)));
        onInitialized.Invoke(SdkConfiguration{settings_.consentDialogState});
    });
}

void DesktopMediationSdk::LoadRewardedAd(const std::string& adUnitId) {
    auto fail = [this, adUnitId](int code, std::string message) {
        After(0, [this, adUnitId, code, message] { onRewardedAdLoadFailed.Invoke(adUnitId, AdError{code, message}); });
    };
    if (!initialized_) return fail(AdErrorCode::NotInitialized, "the SDK is not initialized");
    auto it = units_.find(adUnitId);
    if (it == units_.end()) return fail(AdErrorCode::InvalidAdUnit, "unknown ad unit \"" + adUnitId + "\"");
    // A repeated request is dropped without an event of its own; the load already under way
    // reports for both.
    if (it->second.state != UnitState::Idle) return;  // a load is under way or a video waits
    it->second.state = UnitState::Loading;
    After(settings_.loadSeconds, [this, adUnitId] {
        Unit& unit = units_[adUnitId];
        // Only the Settings mode rolls the dice; None always fails, and the other modes always
        // fill.
        const bool noFill = mode_ == AdsMode::None || (mode_ == AdsMode::Settings && Roll(settings_.loadFailureRate));
        if (noFill) {
            // Back to Idle before the event, so a handler can ask for another load at once.
            unit.state = UnitState::Idle;
            if (verbose_) Debug::Log("Ads: no fill for " + adUnitId);
            onRewardedAdLoadFailed.Invoke(adUnitId, AdError{AdErrorCode::NoFill, "no fill"});
            return;
        }
        unit.state = UnitState::Ready;
        // The counter is shared by all units and advances only on a filled load. With networks A
        // and B, three fills give A, B, A.
        unit.network = settings_.networks[nextNetwork_++ % settings_.networks.size()];
        onRewardedAdLoaded.Invoke(adUnitId, AdInfo{adUnitId, "", unit.network});
    });
}

bool DesktopMediationSdk::IsRewardedAdReady(const std::string& adUnitId) const {
    auto it = units_.find(adUnitId);
    // Reporting not ready while a video is up also keeps ShowRewardedAd from opening a second one,
    // which would save the paused time scale of 0 as the one to restore.
    return initialized_ && it != units_.end() && it->second.state == UnitState::Ready && !showing_;
}

void DesktopMediationSdk::ShowRewardedAd(const std::string& adUnitId, const std::string& placement) {
    if (!IsRewardedAdReady(adUnitId)) {
        AdInfo info{adUnitId, placement, ""};
        After(0, [this, adUnitId, info] {
            onRewardedAdDisplayFailed.Invoke(adUnitId, AdError{AdErrorCode::NotReady, "no video is ready"}, info);
        });
        return;
    }
    Unit& unit = units_[adUnitId];
    // Set before the failure roll, so a video that fails to display is used up as well and needs a
    // new load.
    unit.state = UnitState::Idle;  // a video plays once
    AdInfo info{adUnitId, placement, unit.network};
    const bool fails = mode_ == AdsMode::Fail || (mode_ == AdsMode::Settings && Roll(settings_.displayFailureRate));
    if (fails) {
        After(0, [this, adUnitId, info] {
            onRewardedAdDisplayFailed.Invoke(
                adUnitId, AdError{AdErrorCode::DisplayFailed, "the video could not be played"}, info);
        });
        return;
    }
    Open(std::move(info));
}

std::vector<MediatedNetwork> DesktopMediationSdk::GetAvailableMediatedNetworks() const {
    std::vector<MediatedNetwork> out;
    for (auto& n : settings_.networks) out.push_back({n});
    return out;
}

void DesktopMediationSdk::Open(AdInfo info) {
    showing_.emplace();
    showing_->info = std::move(info);
    showing_->view.videoSeconds = settings_.videoSeconds;
    showing_->view.closeButtonSeconds = settings_.closeButtonSeconds;
    showing_->view.networkName = showing_->info.networkName;
    savedTimeScale_ = engine_.time().timeScale;
    engine_.time().timeScale = 0;
    // Added anew each time, so it draws after (over) every producer that exists by now, the UI included.
    overlayId_ = engine_.Service<ScreenOverlay>().Add([this](DrawList2D& list, int w, int h) {
        if (showing_) AdOverlay::Draw(list, w, h, showing_->view);
    });
}

// The info is moved out before showing_ is destroyed, and the event comes last, so a handler
// already sees no video, the game's time scale restored and the unit free to load again.
void DesktopMediationSdk::Close() {
    if (!showing_) return;
    AdInfo info = std::move(showing_->info);
    showing_.reset();
    engine_.Service<ScreenOverlay>().Remove(overlayId_);
    overlayId_ = 0;
    engine_.time().timeScale = savedTimeScale_;
    onRewardedAdHidden.Invoke(info.adUnitId, info);
}

void DesktopMediationSdk::Tick() {
    if (showing_) {
        Showing& s = *showing_;
        // The first frame only reports displayed and adds no time, so the video starts counting
        // from 0 on the next one.
        if (!s.displayedSent) {
            s.displayedSent = true;
            const AdInfo info = s.info;
            onRewardedAdDisplayed.Invoke(info.adUnitId, info);
        } else {
            s.view.elapsed += engine_.time().unscaledDeltaTime;
            // The elapsed time keeps growing on the end card, so rewardSent is what limits the
            // reward to one per video.
            if (s.view.ended() && !s.rewardSent) {
                s.rewardSent = true;
                const AdInfo info = s.info;
                onRewardedAdReceivedReward.Invoke(info.adUnitId, AdReward{"coins", 1}, info);
            }
            // A handler may have closed it.
            if (showing_) {
                // With a 15 second video and a 5 second close delay, EarlyClose closes on the
                // first frame at or past 5 seconds, and Reward on the first at or past 15.75.
                const bool viewerCloses =
                    (mode_ == AdsMode::EarlyClose && showing_->view.closeVisible()) ||
                    (mode_ == AdsMode::Reward &&
                     showing_->view.elapsed >= showing_->view.videoSeconds + RewardedViewerCloseSeconds);
                if (viewerCloses) Close();
            }
        }
    }

    if (pending_.empty()) return;
    const double now = Now();
    // Due entries are moved out before any action runs, because an action may call After and grow
    // pending_. What it adds waits for a later Tick, even with a delay of 0.
    std::vector<Pending> due;
    for (auto it = pending_.begin(); it != pending_.end();) {
        if (it->due <= now + 1e-9) {
            due.push_back(std::move(*it));
            it = pending_.erase(it);
        } else {
            ++it;
        }
    }
    // A long frame can make several entries due together. One due at 9.5 runs before one due at 10
    // even if queued later, and equal times keep the order they were queued in.
    std::sort(due.begin(), due.end(),
              [](const Pending& a, const Pending& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
    for (auto& p : due) p.action();
}

void DesktopMediationSdk::TakePointer() {
    if (!showing_) return;
    Input& input = engine_.input();
    // The back key belongs to the ad while it is up: it acts as the close button once that shows and is swallowed
    // before, as a phone's ad activity does. The game never sees it.
    const bool back = input.backPresses() > 0;
    input.TakeBackPresses();
    // Nothing can close or click the ad until Tick has sent displayed, so hidden and clicked
    // always come after it.
    if (!showing_->displayedSent) return;
    if (back && showing_->view.closeVisible()) Close();
    const AdOverlay::Layout layout = AdOverlay::LayoutFor(input.screenWidth(), input.screenHeight());
    using Press = Showing::Press;
    // The close button is tested first and wins where the areas overlap. The state is read at each
    // call, so the result follows what is on screen now.
    auto hit = [&](const Vec2& p) {
        const AdOverlayState& v = showing_->view;
        if (v.closeVisible() && layout.closeButton.Contains(p)) return Press::Close;
        if ((v.ended() ? layout.endCardCallToAction : layout.callToAction).Contains(p)) return Press::Install;
        return Press::None;
    };
    for (const PointerEvent& e : input.frameEvents()) {
        if (!showing_) break;  // closed by the back key or a handler
        if (e.type == PointerEvent::Type::Down) {
            showing_->press = hit(e.position);
        } else if (e.type == PointerEvent::Type::Up) {
            const Press released = hit(e.position);
            const Press pressed = showing_->press;
            showing_->press = Press::None;
            // A click needs press and release on the same button. A finger that goes down on the
            // close button's spot at 4.9 seconds, before the button shows, does not close the ad
            // by lifting at 5.1.
            if (released != pressed) continue;
            if (released == Press::Close) {
                Close();
            } else if (released == Press::Install) {
                const AdInfo info = showing_->info;
                Debug::Log("Ads: install button of \"" + info.networkName + "\"'s video pressed");
                onRewardedAdClicked.Invoke(info.adUnitId, info);
            }
        }
    }
    // The game gets an empty frame with the finger lifted.
    if (input.pointerHeld()) input.Queue({PointerEvent::Type::Up, input.pointerPosition()});
    input.Poll();
}

}  // namespace qs
