#pragma once
// An enemy's moves: waiting in the air, the drop to the ground, the run to its firing place, running away, turning
// toward the player, and its shadows. Positions are local to the enemy's parent (the stage's enemy loader).
#include "engine/async/Async.h"
#include "engine/core/Math.h"

namespace qs {

class Animator;

class EnemyMoveController : public Component {
public:
    static constexpr Vec3 RunAwayPos{0, 0, 40};

    // Places the enemy; one waiting in the air casts no shadow until its drop begins.
    void Init(const Vec3& localPos);
    // Drops from the current height to the ground at EnemyFallSpeed and plays the landing to its end; nothing
    // when from.y <= 0.
    Task<> Fall(Animator* animator, Vec3 from);
    // Runs to `to` at EnemyRunSpeed, facing the way; nothing when already there.
    Task<> Move(Animator* animator, Vec3 to);
    // Runs to RunAwayPos.
    Task<> RunAway(Animator* animator);
    // Turns about the vertical axis toward a world point.
    void LookAt(const Vec3& target);
    // Shadow casting of every mesh renderer below the enemy, inactive ones included.
    void SetCastShadow(bool enable);

private:
    Task<> RunTo(Ref<Animator> animator, Vec3 to);
};

}  // namespace qs
