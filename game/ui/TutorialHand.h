#pragma once
// The drawn hands that teach the two gestures: over the start area a hand swipes from side to side along a
// track (the dodge is a sideways drag), and over the shoot control a hand taps with a ring spreading from its
// fingertip. Both move in real time, so they keep going over a paused game, and stop with their objects.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace qs {

namespace TutorialHand {
inline constexpr float HandSize = 210.f;
inline constexpr float SwipeHalfWidth = 280.f;  // how far the hand travels either side of its centre
inline constexpr float SwipeSeconds = 0.9f;     // one way
inline constexpr float TapSeconds = 0.45f;      // the press, then the release

// The swipe hint: the track and the hand moving along it, centred at pos under parent.
GameObject* CreateSwipe(Transform* parent, Vec2 pos);
// The tap hint: the hand pressing down at pos and the ring under its fingertip.
GameObject* CreateTap(Transform* parent, Vec2 pos);
}  // namespace TutorialHand

// On the shoot control: the first time the control appears, the tap hint and "Tap To Shoot" show over it until the
// first tap; the preferences remember that it has been shown, so it never comes again.
class ShootTapTutorial : public Component {
public:
    static constexpr const char* ShownKey = "tutorial_shoot_tap_shown";
    static constexpr const char* Caption = "Tap To Shoot";

    Ref<GameObject> hint;

    // The hint, hidden, on the control's object (which must be inactive, so its first showing is seen).
    static ShootTapTutorial* AddTo(GameObject& control);
    bool hintShown() const;

protected:
    void OnEnable() override;
};

}  // namespace qs
