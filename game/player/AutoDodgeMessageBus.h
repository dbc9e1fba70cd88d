#pragma once
// The per-frame danger message of an enemy bullet, for the auto-dodge of the best-move ghost.
#include "game/player/MessageBus.h"

namespace qs {

struct AutoDodgeData {
    int angle = 0;     // lean angle (degrees) at which the bullet would strike
    int range = 0;     // half-width of the danger in degrees; 0 or less means no danger
    float risk = 0.f;  // 0...1, raised as the bullet approaches
};

class AutoDodgeMessageBus : public MessageBus<AutoDodgeData> {
public:
    AutoDodgeMessageBus() : MessageBus(MessageBusOptions::GetForType<AutoDodgeMessageBus>().ConnectionsCapacity) {}
};

}  // namespace qs
