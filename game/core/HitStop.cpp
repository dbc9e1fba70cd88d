#include "game/core/HitStop.h"

#include "engine/core/Engine.h"

namespace qs {

void HitStop::Play() {
    if (lent_ && Time::timeScale() != saved_ * TimeScale) return;  // paused over our stop
    if (!lent_) {
        const float scale = Time::timeScale();
        if (scale <= 0) return;
        saved_ = scale;
        lent_ = true;
    }
    Time::SetTimeScale(saved_ * TimeScale);
    left_ = Seconds;
    startFrame_ = Time::frameCount();
}

void HitStop::Update() {
    if (!lent_) return;
    if (left_ > 0 && Time::frameCount() != startFrame_) left_ -= Time::unscaledDeltaTime();
    if (left_ <= 0) GiveBack();
}

// Only our own trickle is undone. A pause laid over it (a video) keeps the game still; once the pause hands the
// trickle back, the stop ends at the next frame.
void HitStop::GiveBack() {
    left_ = 0;
    if (Time::timeScale() != saved_ * TimeScale) return;
    Time::SetTimeScale(saved_);
    lent_ = false;
}

void HitStop::OnDestroy() {
    if (lent_) GiveBack();
}

}  // namespace qs
