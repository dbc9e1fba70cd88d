#pragma once
// Short vibrations that accompany shots and escapes. Each one first checks the player's haptic switch in save
// data and does nothing while it is off.
#include "platform/native/NativeUtils.h"

namespace qs {

class HapticUtil {
public:
    static void ImpactLight() { Play(NativeUtils::FeedbackType::ImpactLight); }
    static void ImpactMedium() { Play(NativeUtils::FeedbackType::ImpactMedium); }
    static void ImpactHeavy() { Play(NativeUtils::FeedbackType::ImpactHeavy); }
    static void NotificationSuccess() { Play(NativeUtils::FeedbackType::NotificationSuccess); }
    static void NotificationWarning() { Play(NativeUtils::FeedbackType::NotificationWarning); }
    static void NotificationError() { Play(NativeUtils::FeedbackType::NotificationError); }
    static void Selection() { Play(NativeUtils::FeedbackType::Selection); }

    // The settings panel's switch: flips the stored switch (written with the next save) and confirms with a
    // light pulse only when it turns on. Returns the new state.
    static bool ToggleEnabled();

private:
    static void Play(NativeUtils::FeedbackType type);
};

}  // namespace qs
