#include "app/quickstep/bot/HumanPilot.h"

#include <algorithm>
#include <cmath>

namespace qs::app {

namespace {
// Its own stream, apart from the engine's generator that the same seed also starts.
uint64_t PilotSeed(uint64_t seed) { return seed * 0x9E3779B97F4A7C15ull + 0x5DEECE66Dull; }
}  // namespace

HumanPilot::HumanPilot(SafeLean safeLean, uint64_t seed, HumanTraits traits)
    : safeLean_(std::move(safeLean)), traits_(traits), rng_(PilotSeed(seed)) {}

void HumanPilot::BeginDodge(const DodgeView& view) {
    // A new stage or a revive: the thumb starts where the body is, with nothing seen yet.
    clock_ = 0;
    answered_ = view.lean;
    aim_ = view.lean;
    pending_.reset();
}

Vec2 HumanPilot::PressPoint(const DodgeView& view) {
    // The middle of the start area across, low where the thumb rests: where a player's thumb comes down.
    return Vec2(view.screenWidth * 0.5f, view.screenHeight * 0.3f);
}

float HumanPilot::MaxLeanRate(const DodgeView& view) const {
    const float pixelsPerDegree = std::abs(view.pixelsPerDegree);
    if (pixelsPerDegree < 1e-6f) return 0;
    return traits_.fingerSpeed * view.screenWidth / pixelsPerDegree;
}

float HumanPilot::WantedLean(const DodgeView& view) {
    clock_ += view.dt;
    const float safe = safeLean_(view.lean);
    if (pending_ && clock_ >= pending_->at) {
        answered_ = pending_->stimulus;
        lastError_ = rng_.Range(-traits_.aimError, traits_.aimError);
        aim_ = std::clamp(answered_ + lastError_, -90.f, 90.f);
        pending_.reset();
        ++answers_;
    }
    // A danger that moved the safe lean while the last one was being answered is seen now, and waits its own turn.
    if (!pending_ && std::abs(safe - answered_) > traits_.noticeDegrees) {
        lastReaction_ = rng_.Range(traits_.reactionMin, traits_.reactionMax);
        pending_ = Pending{clock_ + lastReaction_, safe};
    }

    // The thumb closes on its aim, fast from afar but never faster than its top speed, and eases in at the end.
    const float gap = aim_ - view.lean;
    const float settle = traits_.settleTime > 0 ? 1.f - std::exp(-view.dt / traits_.settleTime) : 1.f;
    const float maxStep = MaxLeanRate(view) * view.dt;
    return view.lean + std::clamp(gap * settle, -maxStep, maxStep);
}

}  // namespace qs::app
