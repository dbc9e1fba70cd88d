#pragma once
// The --autoplay-human pilot: a stand-in for a new player, to measure how hard the levels are for a person rather
// than for a machine. It presses where a thumb rests (the middle of the screen across, low) and follows the lean
// the best-move ghost would show, but the way a person would:
// - it sees the safe lean with a delay, its reaction time; when the safe lean jumps (a new danger) it draws a
//   new reaction time and holds its thumb's plan until that time has passed, so it never moves toward a new
//   danger early;
// - its thumb has a top speed across the screen, so a wide swing takes time;
// - it aims a few degrees off, a miss drawn for each new danger.
// The safe lean is looked up from the pilot's own idea of where it should be, not from where its body is: its
// miss would otherwise feed back into what it sees and walk the body away. Only a thumb stuck at the screen's edge
// makes it look from where the body got to.
// Every draw comes from its own generator seeded from the run's seed: a run is reproducible, and the pilot takes
// nothing from the game's own generator.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>

#include "app/quickstep/bot/DodgePilot.h"
#include "engine/core/Random.h"

namespace qs::app {

struct HumanTraits {
    float reactionMin = 0.15f;  // seconds from seeing a new danger to starting to move
    float reactionMax = 0.35f;
    // The thumb's top speed, in screen widths per second (a controlled drag, not a flick).
    float fingerSpeed = 1.5f;
    // How fast the thumb settles on its aim once near it: the time constant of the approach, seconds.
    float settleTime = 0.06f;
    float aimError = 4.f;  // the miss of each new danger is drawn within +-this many degrees
    // A jump of the safe lean by more than this (degrees) is a new danger, answered with a new reaction time and
    // a new miss; smaller drifts are followed with the current ones.
    float noticeDegrees = 6.f;
};

class HumanPilot final : public DodgePilot {
public:
    // The safe lean as the ghost would show it, from a given lean.
    using SafeLean = std::function<float(float lean)>;

    // `look` sees each frame's view (and whether a dodge begins) before the safe lean is asked.
    using Look = std::function<void(const DodgeView& view, bool begins)>;
    HumanPilot(SafeLean safeLean, uint64_t seed, HumanTraits traits = {}, Look look = {});

    void BeginDodge(const DodgeView& view) override;
    Vec2 PressPoint(const DodgeView& view) override;
    float WantedLean(const DodgeView& view) override;

    // What the pilot is after, for tests.
    float aim() const { return aim_; }                     // the lean the thumb heads for now
    bool reacting() const { return clock_ < holdUntil_; }  // a new danger seen, not answered yet
    float reaction() const { return reaction_; }           // seconds, the delay drawn for the last new danger
    float error() const { return error_; }                 // degrees, the miss drawn for the last new danger
    int dangers() const { return dangers_; }               // new dangers seen since the dodge began

    // The fastest the lean can follow the thumb, degrees per second, for a view's screen and gain.
    float MaxLeanRate(const DodgeView& view) const { return MaxLeanRate(traits_, view); }
    static float MaxLeanRate(const HumanTraits& traits, const DodgeView& view);

private:
    struct Seen {
        float at;    // seconds since the dodge began
        float safe;  // the safe lean then
    };
    // The safe lean as it was `ago` seconds back (the oldest one known when the dodge is younger).
    float SeenAgo(float ago) const;

    SafeLean safeLean_;
    Look look_;
    HumanTraits traits_;
    Random rng_;
    float clock_ = 0;
    std::deque<Seen> seen_;  // the last reactionMax seconds of it
    float reaction_ = 0;
    float error_ = 0;
    float holdUntil_ = 0;
    float aim_ = 0;
    int dangers_ = 0;
};

// The person who knows what to do but not at once: the safe lean it sees, late, slowly and a little off, is the
// next lean of the planning bot's plan at the thumb's own speed, from where the finger really is.
std::unique_ptr<DodgePilot> MakeHumanPilot(uint64_t seed, HumanTraits traits = {});

}  // namespace qs::app
