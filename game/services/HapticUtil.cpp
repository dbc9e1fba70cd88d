/*
 * Passes vibrations on only while the saved haptic switch is on.
 */
#include "game/services/HapticUtil.h"

#include "game/persistence/SaveData.h"

namespace qs {

void HapticUtil::Play(NativeUtils::FeedbackType type) {
    if (!SaveData::EnableHaptic()) return;
    NativeUtils::HapticFeedback(type);
}

bool HapticUtil::ToggleEnabled() {
    const bool enabled = !SaveData::EnableHaptic();
    SaveData::SetEnableHaptic(enabled);
    // The switch is stored first, since Play reads it and would otherwise drop this pulse.
    if (enabled) ImpactLight();
    return enabled;
}

}  // namespace qs
