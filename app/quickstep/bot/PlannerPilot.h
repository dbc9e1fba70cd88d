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
    PlannerPilot();
    void BeginDodge(const DodgeView& view) override;
    Vec2 PressPoint(const DodgeView& view) override;
    float WantedLean(const DodgeView& view) override;
    bool TakeRepress(Vec2& at) override;

    // The degrees a finger turns the body in one frame at the most.
    static constexpr int MaxStep = 15;

private:
    dodge::Timeline LiveTimeline(float now) const;

    std::optional<dodge::ShotRules> rules_;
    dodge::Body body_;
    float dodgeStart_ = 0;
    float pressX_ = 0;  // screen pixels
    std::vector<dodge::PlannedShot> expected_;  // the stage's shots as planned when the dodge began
    std::optional<Vec2> repress_;
};

}  // namespace qs::app
