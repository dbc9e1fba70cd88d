#pragma once
// Whether a stage can be lived through with one finger: the shots of the stage (StageShots), the leans they touch
// (DodgeModel) and a lean over time within the reach of one press (LeanPlanner). Tries the press across the
// middle third of the screen from the centre outward, and the widest timing slack first.
#include <vector>

#include "game/enemies/dodge/LeanPlanner.h"
#include "game/enemies/dodge/StageShots.h"

namespace qs::dodge {

struct PressRules {
    float screenWidth = 1080;        // reference pixels
    float degreesPerPixel = 0.105f;  // lean per pixel of finger motion at sensitivity 1
    float sensitivity = 1;
    int maxStep = 10;  // degrees of lean a finger turns in one frame
    // Where a press may go, as parts of the screen's width: the middle third.
    float fairLeft = 1.f / 3.f, fairRight = 2.f / 3.f;
    // What a fair stage leaves a thumb: the miss in degrees and the time out of the way before and after.
    int fairMargin = 2;
    float fairSlack = 0.1f;

    PlanLimits LimitsFor(float pressX, int startLean = 0) const;
};

struct StageVerdict {
    bool survivable = false;      // with a press in the middle third
    bool needsWidePress = false;  // survivable only with a press outside it
    float pressX = 0;             // the press that works best, reference pixels
    float holdSeconds = 0;        // the timing slack of that plan
    Plan plan;
    std::vector<PlannedShot> shots;
    std::vector<int> fatalShots;  // indices into shots: what touches every lean in reach when it cannot be lived
    float fatalSeconds = -1;      // when that is, for a press at the centre
    std::vector<int> tightShots;  // indices into shots: what the plan misses by the least
};

// Timing slacks tried, widest first, in frames.
inline constexpr int HoldSteps[] = {18, 12, 6, 3, 0};
// A plan that misses every bullet by this much is taken at the widest slack it survives; below it, the slack
// with the widest miss wins.
inline constexpr int ComfortableMargin = 4;

// The plan for the limits at the best slack: the widest slack whose plan misses comfortably, else the plan with
// the widest miss; `build` makes the plan for one slack in frames.
template <class Build>
auto BestHold(Build build) -> decltype(build(0)) {
    decltype(build(0)) best{};
    int bestHold = -1;
    for (int hold : HoldSteps) {
        auto candidate = build(hold);
        if (!candidate.plan.survives) continue;
        if (candidate.plan.marginDegrees >= ComfortableMargin) return candidate;
        if (bestHold < 0 || candidate.plan.marginDegrees > best.plan.marginDegrees) {
            best = std::move(candidate);
            bestHold = hold;
        }
    }
    return best;
}

StageVerdict SolveStage(const StageData& stage, const ShotRules& rules, const Body& body, const PressRules& press);

// The shots and the plan for one press, the auto-aimed shots following the plan's own lean.
struct PressPlan {
    Plan plan;
    std::vector<PlannedShot> shots;
    Timeline timeline;
    int holdFrames = 0;
};
PressPlan PlanForPress(const StageData& stage, const ShotRules& rules, const Body& body, const PlanLimits& limits);

}  // namespace qs::dodge
