#pragma once
// The player's bullets. A targeted bullet flies its path and kills its target on arrival; a straight bullet (the
// machine gun's fillers) flies a line for a while and hits nothing. The katana's cut reaches its target at once;
// the rocket flies to one point and kills every target it was fired at when it explodes there.
#include <span>
#include <vector>

#include "engine/async/Async.h"
#include "game/common/BulletController.h"

namespace qs {

class BulletTarget;
class ParticleEffect;

class PlayerBulletController : public BulletController {
public:
    ParticleEffect* trail = nullptr;  // streams while the bullet flies; left behind to fade when it ends; may be null

    // Places the bullet at path[0] and flies it along path at speed; on arrival the target is reached and the
    // bullet goes. A path of fewer than two points arrives at once.
    virtual void Shoot(const std::vector<Vec3>& path, BulletTarget* target);
    // Flies from pos along dir at speed for duration seconds, then goes.
    void Shoot(const Vec3& pos, const Vec3& dir, float duration);

protected:
    // Destroys the bullet; its trail stays in the world until its particles have faded.
    void Finish();

private:
    Task<> FlyStraight(Vec3 dir, float duration);
};

// The katana's cut: no flight. The hit effect shows once, at the target's body; the target's own reaction gets
// no effect of its own.
class PlayerBulletController_Katana : public PlayerBulletController {
public:
    void Shoot(const std::vector<Vec3>& path, BulletTarget* target) override;
};

// The rocket: flies path and explodes at its last point, killing every target at once, wherever they stand.
class PlayerBulletController_RPG : public PlayerBulletController {
public:
    using PlayerBulletController::Shoot;
    void Shoot(const std::vector<Vec3>& path, std::span<BulletTarget* const> targets);
};

}  // namespace qs
