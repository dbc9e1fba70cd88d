#pragma once
// On the first levels the start screen's swipe hand comes back once during play: when the first bullet nears the
// player (reaches the slow stretch of its path) and the player has not dragged since the dodge came on. It goes as
// soon as the player drags, or once no bullet has been near for a moment, and comes back no more until the dodge
// comes on again. A drag is the finger moving sideways while down, measured on the reference screen.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "game/player/SlowZoneWatch.h"

namespace qs {

class SwipeHintReminder : public Component {
public:
    static constexpr float DragThreshold = 40.f;  // reference pixels (of 1080) of sideways motion
    static constexpr float LingerSeconds = 0.5f;  // real time after the last bullet left its slow stretch

    Ref<GameObject> hint;  // shown and hidden; starts hidden

    // The reminder on its own object, which must stay active; hint is a child of it.
    static SwipeHintReminder* AddTo(GameObject& holder, GameObject* hint);

    // The dodge comes on: watch for the first bullet, counting drags from now.
    void Arm();
    // Back to the start screen: the hand goes, and nothing is watched until the next Arm.
    void Disarm();
    bool armed() const { return armed_; }
    bool hintShown() const;

protected:
    void LateUpdate() override;

private:
    void SetHintShown(bool shown);
    // True once the finger has moved sideways past the threshold since it went down (or since Arm).
    bool FingerDragged();

    SlowZoneWatch watch_;
    bool armed_ = false;    // waiting for the first near bullet
    bool dragged_ = false;  // a drag since Arm
    bool tracking_ = false;
    float fingerFromX_ = 0;
    float sinceNear_ = 0;
};

}  // namespace qs
