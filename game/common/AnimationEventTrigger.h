#pragma once
// Relays the animation event "OnVoidEvent" of the animator on the same object to listeners without arguments.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"

namespace qs {

class AnimationEventTrigger : public Component, public IAnimationEventReceiver {
public:
    static constexpr const char* VoidEventName = "OnVoidEvent";

    void AddVoidListener(std::function<void()> listener);
    // Calls every listener, in the order added; listeners added meanwhile are called from the next event on.
    void OnVoidEvent();

    void OnAnimationEvent(const std::string& functionName) override;
    size_t listenerCount() const { return onVoidEvent_.size(); }

private:
    std::vector<std::function<void()>> onVoidEvent_;
};

}  // namespace qs
