#pragma once
// The bullet base shared by the enemies' and the player's bullets: full speed, its own animation, the hit effect,
// who fired it and whether it is its shooter's last.
#include <span>
#include <vector>

#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"
#include "engine/tween/Tween.h"

namespace qs {

class Animator;

class BulletController : public Component {
public:
    Animator* animator = nullptr;  // the bullet's own animation (a spinning axe), part of the bullet's object tree
    float speed = 10.f;            // world units per second
    Template hitEffect;            // shown where the bullet strikes; empty for none

    // The object that fired it; nullptr when there is none or it is gone.
    Transform* Owner() const;
    bool isLast() const { return isLast_; }

    // Makes the hit effect at pos with rotation rot. A blood effect (tagged "BloodEffect") becomes a child of
    // parent, so it follows the hit body part; other effects stay where they were made.
    GameObject* ShowHitEffect(const Vec3& pos, const Quat& rot, Transform* parent) const;

    // A linear path tween of this bullet through path, from wherever the bullet is when the tween starts, facing
    // along its travel; it lasts GetPathLength(path) / moveSpeed seconds (the step to the first point is not counted).
    Tween GetMoveTween(const std::vector<Vec3>& path, float moveSpeed);
    // Sum of the distances between consecutive points; 0 for fewer than two.
    static float GetPathLength(std::span<const Vec3> path);

protected:
    void SetOwner(Transform* owner);
    void SetIsLast(bool last) { isLast_ = last; }

private:
    Ref<GameObject> owner_;
    bool isLast_ = false;
};

}  // namespace qs
