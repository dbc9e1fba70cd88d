#include "game/common/AnimationEventTrigger.h"

namespace qs {

void AnimationEventTrigger::AddVoidListener(std::function<void()> listener) {
    if (listener) onVoidEvent_.push_back(std::move(listener));
}

void AnimationEventTrigger::OnVoidEvent() {
    // A listener may add listeners or destroy this object's tree; walk a copy.
    auto listeners = onVoidEvent_;
    for (auto& l : listeners) l();
}

void AnimationEventTrigger::OnAnimationEvent(const std::string& functionName) {
    if (functionName == VoidEventName) OnVoidEvent();
}

}  // namespace qs
