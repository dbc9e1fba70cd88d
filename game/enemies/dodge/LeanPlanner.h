#pragma once
// A lean over time that the finger can make and that no hurting bullet touches: a search over every frame and
// every whole-degree lean. Among the leans that survive it catches as many coin bullets as it can, then keeps
// its tightest moment as far from danger as it can (up to a comfortable miss, beyond which it leans no farther),
// and moves as early as it may.
#include <array>
#include <vector>

#include "game/enemies/dodge/DodgeModel.h"

namespace qs::dodge {

struct PlanLimits {
    int startLean = 0;                         // the lean when the plan starts (frame 0)
    int lowest = -MaxLean, highest = MaxLean;  // what the finger reaches from where it went down
    int maxStep = 12;                          // degrees the finger can turn the body in one frame
    int holdFrames = 0;                        // each frame's danger is held this many frames before and after
};

struct Plan {
    bool survives = false;
    std::vector<int> leans;  // one per frame from frame 0; empty when it does not survive
    int lowest = 0, highest = 0;
    int marginDegrees = 0;   // the nearest the plan comes to a touched lean; MaxLean + 1 when nothing is near
    int tightestFrame = -1;  // where that is
    int coins = 0;           // coin bullets caught
    int deadFrame = -1;      // when it does not survive: the first frame that no lean in reach lives through
};

Plan PlanLeans(const Timeline& timeline, const PlanLimits& limits);

// The danger of every frame widened to the frames around it: a plan that survives it is out of the way that much
// sooner and comes back that much later.
std::vector<LeanMask> HoldDanger(const std::vector<LeanMask>& hits, int holdFrames);

// For each lean, how many degrees it is from the nearest lean in the mask (MaxLean + 1 for an empty mask).
void DistanceToMask(const LeanMask& mask, std::array<int, LeanCount>& out);

}  // namespace qs::dodge
