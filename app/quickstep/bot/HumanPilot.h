#pragma once
// The --autoplay-human pilot: a stand-in for a new player, to measure how hard the levels are for a person rather
// than for a machine. It presses where a thumb rests (the middle of the screen across, low) and follows the lean
// the best-move ghost would show, but the way a person would:
// - it sees a new danger (the safe lean moved away from the one it last answered) and answers only after a
//   reaction time drawn for that danger;
// - its thumb has a top speed across the screen, so a wide swing takes time;
// - it aims a few degrees off, a miss drawn for each answer.
// Every draw comes from its own generator seeded from the run's seed: a run is reproducible, and the game's own
// random stream is the same as under the plain bot.
#include <cstdint>
#include <functional>
#include <optional>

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
    float aimError = 4.f;  // the miss of each answer is drawn within +-this many degrees
    // A change of the safe lean smaller than this (degrees) goes unnoticed; above the aim error, so that the
    // pilot's own miss is never taken for a new danger.
    float noticeDegrees = 6.f;
};

class HumanPilot final : public DodgePilot {
public:
    // The safe lean as the ghost would show it, from a given lean of the player.
    using SafeLean = std::function<float(float lean)>;

    HumanPilot(SafeLean safeLean, uint64_t seed, HumanTraits traits = {});

    void BeginDodge(const DodgeView& view) override;
    Vec2 PressPoint(const DodgeView& view) override;
    float WantedLean(const DodgeView& view) override;

    // What the pilot is after, for tests and traces.
    float aim() const { return aim_; }               // the lean the thumb heads for now
    bool reacting() const { return pending_.has_value(); }  // a danger seen, not answered yet
    float lastReaction() const { return lastReaction_; }   // seconds, the delay drawn for the last danger seen
    float lastError() const { return lastError_; }          // degrees, the miss drawn for the last answer
    int answers() const { return answers_; }

    // The fastest the lean can follow the thumb, degrees per second, for a view's screen and gain.
    float MaxLeanRate(const DodgeView& view) const;

private:
    struct Pending {
        float at;        // the time the answer starts
        float stimulus;  // the safe lean that was seen
    };

    SafeLean safeLean_;
    HumanTraits traits_;
    Random rng_;
    float clock_ = 0;
    float answered_ = 0;  // the safe lean the current aim answers
    float aim_ = 0;
    std::optional<Pending> pending_;
    float lastReaction_ = 0;
    float lastError_ = 0;
    int answers_ = 0;
};

}  // namespace qs::app
