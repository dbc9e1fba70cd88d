#pragma once
// The player model's near-miss volume: a wider trigger around the head than the hit volume. An enemy bullet that
// flies through it passed close by; the stream lets one such event through per 0.2 s.
#include "engine/physics/Collider.h"
#include "engine/rx/Rx.h"

namespace qs {

class PlayerPhewChecker : public Component, public ITriggerReceiver {
public:
    static constexpr const char* ObjectName = "PhewVolume";
    static constexpr float Radius = 0.75f;  // around the head's centre, world units
    static constexpr float ThrottleSeconds = 0.2f;

    // One event per enemy bullet entering the volume, at most one per 0.2 s of game time.
    Observable<Unit> OnPhewAsObservable() const { return onEnter_.AsObservable().ThrottleFirst(ThrottleSeconds); }

    // Builds the volume on a player model of the character rig (around its head, leaning with the body) and returns
    // its checker; the one the model has when it has one. Null (logged) without the rig's pelvis and head.
    static PlayerPhewChecker* AttachTo(GameObject& model);

    void OnTriggerEnter(Collider& other) override;

private:
    Subject<Unit> onEnter_;
};

}  // namespace qs
