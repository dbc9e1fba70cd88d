/*
 * Shows a hint once per Arm, when the watch reports a bullet in the zone, and hides it after a
 * sideways drag or once the zone has been empty for LingerSeconds. A drag made first uses up the
 * arming without showing the hint.
 */
#include "game/ui/SwipeHintReminder.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Input.h"
#include "game/ui/Theme.h"

namespace qs {

SwipeHintReminder* SwipeHintReminder::AddTo(GameObject& holder, GameObject* hintObject) {
    auto* reminder = holder.AddComponent<SwipeHintReminder>();
    reminder->hint = RefOf(hintObject);
    reminder->SetHintShown(false);
    return reminder;
}

void SwipeHintReminder::Arm() {
    armed_ = true;
    dragged_ = false;
    tracking_ = false;  // a finger already down counts from where it is now
    SetHintShown(false);
}

void SwipeHintReminder::Disarm() {
    armed_ = false;
    SetHintShown(false);
}

bool SwipeHintReminder::hintShown() const {
    GameObject* h = hint.get();
    return h && h->activeSelf();
}

void SwipeHintReminder::SetHintShown(bool shown) {
    GameObject* h = hint.get();
    // Repeated calls with the same state end here, so the pop-in plays only on a real change.
    if (!h || h->activeSelf() == shown) return;
    h->SetActive(shown);
    if (shown) Theme::PopIn(h->transform(), Theme::PopInSeconds, 0.8f);
}

bool SwipeHintReminder::FingerDragged() {
    if (!Input::GetMouseButton(0) && !Input::GetMouseButtonDown(0)) {
        tracking_ = false;
        return false;
    }
    // Reference units keep the threshold independent of the screen's resolution.
    const float x = Input::Current().ToReference(Input::mousePosition()).x;
    if (!tracking_ || Input::GetMouseButtonDown(0)) {
        tracking_ = true;
        fingerFromX_ = x;
        return false;
    }
    // Net sideways distance from the starting point counts, so small moves back and forth don't
    // add up.
    return std::abs(x - fingerFromX_) >= DragThreshold;
}

// After the frame's tweens, so this frame's danger messages have come.
void SwipeHintReminder::LateUpdate() {
    // Showing the hint clears armed_, so a visible hint must keep this running until it is hidden.
    if (!armed_ && !hintShown()) return;
    if (!dragged_ && FingerDragged()) dragged_ = true;
    if (dragged_) {
        armed_ = false;
        SetHintShown(false);
        return;
    }
    const bool near = watch_.BulletInZoneThisFrame();
    if (armed_ && near) {
        armed_ = false;  // once
        sinceNear_ = 0;
        SetHintShown(true);
        return;
    }
    if (!hintShown()) return;
    // Any frame with a bullet near restarts the wait, which runs in unscaled time.
    sinceNear_ = near ? 0.f : sinceNear_ + Time::unscaledDeltaTime();
    if (sinceNear_ >= LingerSeconds) SetHintShown(false);
}

}  // namespace qs
