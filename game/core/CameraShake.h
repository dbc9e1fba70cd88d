#pragma once
// A short shake of the camera it sits on, for the player's death: a small offset across the view that decays to
// nothing, added to wherever the camera stands. Someone who moves the camera meanwhile (a framing tween) moves
// the centre of the shake; when it ends the camera is exactly where it was put. Real time, so a stopped game does
// not hold it, and no random numbers, so a seeded run draws the same as without it.
#include "engine/core/Object.h"

namespace qs {

class CameraShake : public Component {
public:
    static constexpr float Amplitude = 0.1f;  // world units, the most it moves (at the start)
    static constexpr float Seconds = 0.4f;

    // Starts the shake, or starts it over from its full size.
    void Play(float amplitude = Amplitude, float seconds = Seconds);
    bool playing() const { return playing_; }
    // The offset added this frame (zero once it has ended).
    Vec3 offset() const { return offset_; }

protected:
    void LateUpdate() override;

private:
    Vec3 base_{0};    // where the camera was put, without the shake
    Vec3 placed_{0};  // where the shake left it last frame
    Vec3 offset_{0};
    float elapsed_ = 0, duration_ = 0, amplitude_ = 0;
    bool playing_ = false;
};

}  // namespace qs
