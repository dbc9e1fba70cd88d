#include "game/enemies/EnemyCoinAnimationEventTrigger.h"

namespace qs {

void EnemyCoinAnimationEventTrigger::OnAnimationEvent(const std::string& functionName) {
    if (functionName == ShootEventName)
        OnShootEvent();
    else if (functionName == RunAwayEventName)
        OnRunAwayEvent();
}

void EnemyCoinAnimationEventTrigger::Invoke(const std::vector<std::function<void()>>& listeners) {
    auto copy = listeners;  // a listener may change the lists or destroy this object's tree
    for (auto& l : copy)
        if (l) l();
}

}  // namespace qs
