#include "game/core/CameraShake.h"

#include <cmath>

#include "engine/core/Engine.h"

namespace qs {

namespace {
// Two unrelated frequencies per axis, so the motion does not read as a circle or a line.
constexpr float TwoPi = 6.2831853f;
constexpr float FreqX = 23.f, FreqY = 31.f;
}  // namespace

void CameraShake::Play(float amplitude, float seconds) {
    if (seconds <= 0 || amplitude <= 0) return;
    if (!playing_) {
        base_ = transform().localPosition();
        placed_ = base_;
    }
    amplitude_ = amplitude;
    duration_ = seconds;
    elapsed_ = 0;
    playing_ = true;
}

// After everything else placed the camera this frame.
void CameraShake::LateUpdate() {
    if (!playing_) return;
    Transform& t = transform();
    if (t.localPosition() != placed_) base_ = t.localPosition();
    elapsed_ += Time::unscaledDeltaTime();
    if (elapsed_ >= duration_) {
        playing_ = false;
        offset_ = Vec3(0);
        t.SetLocalPosition(base_);
        return;
    }
    const float k = 1.f - elapsed_ / duration_;
    const float size = amplitude_ * k * k;
    const float x = std::sin(TwoPi * FreqX * elapsed_) * 0.7f + std::sin(TwoPi * FreqY * 0.5f * elapsed_ + 1.f) * 0.3f;
    const float y = std::sin(TwoPi * FreqY * elapsed_ + 2.f) * 0.7f + std::sin(TwoPi * FreqX * 0.5f * elapsed_) * 0.3f;
    // Across the view: the camera's own right and up, in its parent's space.
    const Quat r = t.localRotation();
    // Each axis stays within one; the pair within the square root of two.
    offset_ = (r * Math::Right * x + r * Math::Up * y) * (size * 0.70710678f);
    placed_ = base_ + offset_;
    t.SetLocalPosition(placed_);
}

}  // namespace qs
