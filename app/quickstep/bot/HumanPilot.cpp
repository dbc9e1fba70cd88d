#include "app/quickstep/bot/HumanPilot.h"

#include <algorithm>
#include <cmath>

#include "app/quickstep/bot/PlannerPilot.h"

namespace qs::app {

namespace {
// Its own stream, apart from the engine's generator that the same seed also starts.
uint64_t PilotSeed(uint64_t seed) { return seed * 0x9E3779B97F4A7C15ull + 0x5DEECE66Dull; }
// Clock sums drift by a few ulps; far less than a frame.
constexpr float ClockSlack = 1e-4f;
}  // namespace

HumanPilot::HumanPilot(SafeLean safeLean, uint64_t seed, HumanTraits traits, Look look)
    : safeLean_(std::move(safeLean)), look_(std::move(look)), traits_(traits), rng_(PilotSeed(seed)) {}

void HumanPilot::BeginDodge(const DodgeView& view) {
    if (look_) look_(view, true);
    // A new stage or a revive: the thumb starts where the body is, with nothing seen yet.
    clock_ = 0;
    seen_.clear();
    seen_.push_back({0, view.lean});
    reaction_ = rng_.Range(traits_.reactionMin, traits_.reactionMax);
    error_ = 0;
    holdUntil_ = 0;
    aim_ = view.lean;
}

Vec2 HumanPilot::PressPoint(const DodgeView& view) {
    // The middle of the start area across, low where the thumb rests: where a player's thumb comes down.
    return Vec2(view.screenWidth * 0.5f, view.screenHeight * 0.3f);
}

float HumanPilot::MaxLeanRate(const HumanTraits& traits, const DodgeView& view) {
    const float pixelsPerDegree = std::abs(view.pixelsPerDegree);
    if (pixelsPerDegree < 1e-6f) return 0;
    return traits.fingerSpeed * view.screenWidth / pixelsPerDegree;
}

float HumanPilot::SeenAgo(float ago) const {
    const float when = clock_ - ago + ClockSlack;
    for (auto it = seen_.rbegin(); it != seen_.rend(); ++it)
        if (it->at <= when) return it->safe;
    return seen_.front().safe;
}

float HumanPilot::WantedLean(const DodgeView& view) {
    if (seen_.empty()) BeginDodge(view);
    if (look_) look_(view, false);
    clock_ += view.dt;
    // Where it should be, looked up from where it meant to be a frame ago; with the thumb stopped at the screen's
    // edge, from where the body is: it knows it got no further.
    const bool atEdge = view.fingerDown && (view.finger.x <= 0.5f || view.finger.x >= view.screenWidth - 1.5f);
    const float safe = safeLean_(atEdge ? view.lean : seen_.back().safe);
    seen_.push_back({clock_, safe});
    while (seen_.size() > 1 && seen_[1].at <= clock_ - traits_.reactionMax - ClockSlack) seen_.pop_front();

    if (!reacting()) aim_ = std::clamp(SeenAgo(reaction_) + error_, -90.f, 90.f);
    // A new danger: the thumb keeps its plan until the reaction time has passed, then the danger as it was first
    // seen reaches it, and what came after follows at the same delay. One seen while the last is still being
    // taken in waits until that one is answered.
    if (!reacting() && std::abs(safe - SeenAgo(reaction_)) > traits_.noticeDegrees) {
        reaction_ = rng_.Range(traits_.reactionMin, traits_.reactionMax);
        error_ = rng_.Range(-traits_.aimError, traits_.aimError);
        holdUntil_ = clock_ + reaction_;
        ++dangers_;
    }

    // The thumb closes on its aim, fast from afar but never faster than its top speed, and eases in at the end.
    const float gap = aim_ - view.lean;
    const float settle = traits_.settleTime > 0 ? 1.f - std::exp(-view.dt / traits_.settleTime) : 1.f;
    const float maxStep = MaxLeanRate(view) * view.dt;
    return view.lean + std::clamp(gap * settle, -maxStep, maxStep);
}

std::unique_ptr<DodgePilot> MakeHumanPilot(uint64_t seed, HumanTraits traits) {
    struct Sight {
        PlannerPilot planner;
        DodgeView view;
        int maxStep = 1;
    };
    auto sight = std::make_shared<Sight>();
    auto safe = [sight](float lean) {
        DodgeView v = sight->view;
        // The plan starts from the lean the person means to have; the finger moves with it.
        v.finger.x += (lean - v.lean) * v.pixelsPerDegree;
        v.lean = lean;
        return sight->planner.PlanFrom(v, sight->maxStep);
    };
    auto look = [sight, traits](const DodgeView& view, bool begins) {
        sight->view = view;
        // The thumb's top speed, as degrees of lean in a frame.
        const float rate = HumanPilot::MaxLeanRate(traits, view);
        sight->maxStep = std::max(1, int(std::lround(rate * std::max(view.dt, dodge::FrameStep))));
        if (begins) sight->planner.BeginDodge(view);
    };
    auto pilot = std::make_unique<HumanPilot>(safe, seed, traits, look);
    return pilot;
}

}  // namespace qs::app
