#pragma once
// The bot's dodge, apart from its way through the screens: a pilot says where the finger goes down when the dodge
// begins and which lean the finger should give each frame; AutoplayBot turns that into pointer events.
#include "engine/core/Math.h"

namespace qs::app {

// What a pilot sees each frame of the dodge.
struct DodgeView {
    float lean = 0;         // the player's lean now, degrees (positive: the finger moved toward +x)
    float screenWidth = 0;  // screen pixels
    float screenHeight = 0;
    float pixelsPerDegree = 0;  // finger motion along +x, in screen pixels, per degree of lean
    float dt = 0;               // this frame's game time step, seconds
    Vec2 finger{0};             // where the finger is (screen pixels, origin bottom-left), when it is down
    bool fingerDown = false;
};

class DodgePilot {
public:
    virtual ~DodgePilot() = default;
    // The dodge has just switched on (a new stage, a revive): forget the last one.
    virtual void BeginDodge(const DodgeView& /*view*/) {}
    // Where the finger goes down for the dodge (screen pixels, origin bottom-left).
    virtual Vec2 PressPoint(const DodgeView& view) = 0;
    // The lean the finger should give by the end of this frame.
    virtual float WantedLean(const DodgeView& view) = 0;
    // After WantedLean: true when the finger should lift now and go down again at `at` on the next frame (to get
    // room on one side that the first press does not give).
    virtual bool TakeRepress(Vec2& /*at*/) { return false; }
};

}  // namespace qs::app
