#pragma once
// The pilot of --autoplay: it plans the whole dodge as the level checker does. When the dodge begins it works out
// the stage's shots from the content and presses where that plan needs room; every frame after it plans again
// from the bullets really in flight (their paths, as the aim lines showed them) and the shots still to come, and
// gives the next frame's lean of that plan. Coin bullets it leans into.
#include <optional>
#include <vector>

#include "app/quickstep/bot/DodgePilot.h"
#include "game/enemies/dodge/StageSolver.h"

namespace qs::app {

class PlannerPilot final : public DodgePilot {
public:
    explicit PlannerPilot(int maxStep = DefaultMaxStep);
    void BeginDodge(const DodgeView& view) override;
    Vec2 PressPoint(const DodgeView& view) override;
    float WantedLean(const DodgeView& view) override;
    bool TakeRepress(Vec2& at) override;

    // The next frame's lean of a plan from the view's lean and finger, at most `maxStep` degrees a frame; the view's
    // lean when nothing in reach lives. Nothing is asked of the finger.
    float PlanFrom(const DodgeView& view, int maxStep) const;

    // The degrees the bot's finger turns the body in one frame at the most.
    static constexpr int DefaultMaxStep = 15;

private:
    dodge::Timeline LiveTimeline(float now) const;
    dodge::PlanLimits ReachOf(const DodgeView& view, int maxStep) const;

    int maxStep_;
    std::optional<dodge::ShotRules> rules_;
    dodge::Body body_;
    float dodgeStart_ = 0;
    float pressX_ = 0;                          // screen pixels
    std::vector<dodge::PlannedShot> expected_;  // the stage's shots as planned when the dodge began
    std::optional<Vec2> repress_;
};

}  // namespace qs::app
