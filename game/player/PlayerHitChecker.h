#pragma once
// The player model's hit volume: a trigger around the upper body and the head, inside the skin model, that reports
// every enemy bullet entering it. It leans with the body (it hangs from the pelvis).
#include "engine/physics/Collider.h"
#include "engine/rx/Rx.h"

namespace qs {

class BulletController;

class PlayerHitChecker : public Component, public ITriggerReceiver {
public:
    static constexpr const char* ObjectName = "HitVolume";
    // Radii of the volume, world units: the body from the pelvis up to the neck, and the head. A little inside
    // the drawn figure, so that a bullet that visibly grazes the outline is not yet a hit.
    static constexpr float BodyRadius = 0.15f;
    static constexpr float HeadRadius = 0.2f;

    // Bullets (objects tagged "EnemyBullet") entering the volume: the BulletController on the entering object or
    // its nearest ancestor that has one; an entering object without one is passed on as nullptr.
    Observable<BulletController*> OnHitAsObservable() const { return onHit_.AsObservable(); }

    // Builds the volume on a player model of the character rig (under its pelvis) and returns its checker; the one
    // the model has when it has one. Null (logged) on a model without the rig's pelvis and head.
    static PlayerHitChecker* AttachTo(GameObject& model);

    void OnTriggerEnter(Collider& other) override;

private:
    Subject<BulletController*> onHit_;
};

}  // namespace qs
