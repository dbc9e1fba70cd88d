#pragma once
// The root component of every player weapon object: where its bullets start, the bullet it fires, and the visible
// model, which sits at idleRoot while idle or running and at shootRoot in the shooting pose. Each weapon answers one
// of the three Shoot forms (the player calls the one its weapon's traits name); the other forms do nothing.
#include <span>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace qs {

class BulletTarget;

class PlayerWeaponController : public Component {
public:
    Transform* muzzle = nullptr;     // where bullets start; part of this weapon's tree
    Template bulletTemplate;         // one instance per bullet; its object carries a PlayerBulletController
    Transform* model = nullptr;      // the visible model, moved between the weapon's own root and the two mounts
    Transform* idleRoot = nullptr;   // where the model sits while idle or running
    Transform* shootRoot = nullptr;  // where the model sits in the shooting pose

    Transform* Muzzle() const { return muzzle; }

    // When the weapon is loaded and at the start of a level and of each run to the next stage.
    virtual void Init();
    // Model to shootRoot.
    virtual void SetShootPose();
    // Pistol-like weapons: one bullet from muzzlePos at the target's head.
    virtual void Shoot(BulletTarget* target, Transform* targetHead, const Vec3& muzzlePos);
    // Single-target weapons that need no aim (the katana).
    virtual void Shoot(BulletTarget* target);
    // Weapons that fire at every waiting target at once.
    virtual void Shoot(std::span<BulletTarget* const> targets);

    // Model back under the weapon's own root.
    void ResetPose();
    // Model to idleRoot.
    void SetIdlePose();

protected:
    // Puts the model under parent with no local offset, rotation or scale; nothing without a model or parent.
    void PlaceModel(Transform* parent);
};

}  // namespace qs
