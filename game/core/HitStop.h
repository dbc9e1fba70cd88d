#pragma once
// The hit-stop of a kill: game time all but stops for a few frames when the player's shot lands, so the blow
// reads. It counts real time, so it lasts the same at any frame rate and the fixed steps of a headless run repeat
// it exactly. It only lends the time scale: what it found comes back when it ends (or when it goes with its scene),
// and a time scale someone else set meanwhile (a video's pause) is left to them.
#include "engine/core/Object.h"

namespace qs {

class HitStop : public Component {
public:
    static constexpr float Seconds = 0.065f;   // about four frames at 60 fps
    static constexpr float TimeScale = 0.05f;  // a trickle rather than zero: nothing waits on a frozen clock

    // Starts the stop, or starts it over while one runs. Nothing while the game is paused.
    void Play();
    bool playing() const { return left_ > 0; }

protected:
    void Update() override;
    void OnDestroy() override;

private:
    void GiveBack();

    float left_ = 0;       // real seconds of the stop still to run
    float saved_ = 1;      // the time scale found when it started
    bool lent_ = false;    // the time scale is ours to give back
    int startFrame_ = -1;  // the frame of Play: its own time was not slowed
};

}  // namespace qs
