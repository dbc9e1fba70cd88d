#include "game/services/HapticUtil.h"

#include "game/persistence/SaveData.h"

namespace qs {

void HapticUtil::Play(NativeUtils::FeedbackType type) {
    if (!SaveData::EnableHaptic()) return;
    NativeUtils::HapticFeedback(type);
}

}  // namespace qs
