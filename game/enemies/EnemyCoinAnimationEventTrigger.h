#pragma once
// Relays the coin thrower's two animation events, "OnShootEvent" (the coin leaves) and "OnRunAwayEvent" (it turns
// to run), to their listeners.
#include <functional>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"

namespace qs {

class EnemyCoinAnimationEventTrigger : public Component, public IAnimationEventReceiver {
public:
    static constexpr const char* ShootEventName = "OnShootEvent";
    static constexpr const char* RunAwayEventName = "OnRunAwayEvent";

    std::vector<std::function<void()>> onShootEvent;
    std::vector<std::function<void()>> onRunAwayEvent;

    void OnShootEvent() { Invoke(onShootEvent); }
    void OnRunAwayEvent() { Invoke(onRunAwayEvent); }
    void OnAnimationEvent(const std::string& functionName) override;

private:
    static void Invoke(const std::vector<std::function<void()>>& listeners);
};

}  // namespace qs
