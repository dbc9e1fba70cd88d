#pragma once
// Whether an enemy bullet is flying the slow stretch of its path near the player in this frame. Every such bullet
// sends its danger message once per frame while it does; the watch notes the frame of the last one. Read it after
// the frame's tweens have run (in LateUpdate). It holds its place on the bus, so it neither copies nor moves.
#include "engine/core/Engine.h"
#include "game/player/AutoDodgeMessageBus.h"

namespace qs {

class SlowZoneWatch {
public:
    SlowZoneWatch() {
        if (auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>()) bus->Connect(Handler());
    }
    ~SlowZoneWatch() {
        if (auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>()) bus->Disconnect(Handler());
    }
    SlowZoneWatch(const SlowZoneWatch&) = delete;
    SlowZoneWatch& operator=(const SlowZoneWatch&) = delete;

    bool BulletInZoneThisFrame() const { return lastFrame_ >= 0 && lastFrame_ == Time::frameCount(); }

private:
    MessageHandler<AutoDodgeData> Handler() { return MessageHandler<AutoDodgeData>(this, &SlowZoneWatch::OnDanger); }
    void OnDanger(const AutoDodgeData&) { lastFrame_ = Time::frameCount(); }

    int lastFrame_ = -1;
};

}  // namespace qs
