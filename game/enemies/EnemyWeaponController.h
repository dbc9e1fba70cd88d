#pragma once
// An enemy's weapon: fires one bullet per authored shot along the shot's curve, and times every shot after the
// first so that it leaves on the shot moment of the replayed shoot animation (machine guns: a fixed pause).
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Template.h"
#include "engine/rx/Subject.h"
#include "game/data/LevelData.h"

namespace qs {

class Animator;
class BulletTarget;
class EnemyBulletController;
class ParticleSystem;

class EnemyWeaponController : public Component {
public:
    Template bulletTemplate;                // one instance per shot; its object carries an EnemyBulletController
    Ref<GameObject> bulletModel;            // the projectile shown in the hand, hidden while it is thrown; may be empty
    Transform* muzzle = nullptr;            // where bullets start and the aim lines hang; part of this weapon's tree
    ParticleSystem* muzzleFlash = nullptr;  // played at each shot; part of this weapon's tree, may be null

    Transform* Muzzle() const { return muzzle; }

    // Fires data's shots at target (a routine: the caller binds it to the enemy). The first bullet leaves at once;
    // shootTime is the shot's moment within the shoot animation. It ends after the last shot, or early if this
    // weapon or the target's head goes.
    Task<> Shoot(Animator* animator, EnemyData data, Transform* owner, BulletTarget* target, Transform* targetHead,
                 float shootTime);

    // Every bullet as it is fired.
    Observable<EnemyBulletController*> OnShotAsObservable() const { return onShot_.AsObservable(); }

private:
    EnemyBulletController* FireOne(const EnemyData& data, size_t index, Transform* owner, BulletTarget* target,
                                   Transform& head);
    void ShowBulletModel(bool show);
    Subject<EnemyBulletController*> onShot_;
    std::vector<Vec3> path_;  // the shot being fired's path, storage kept from shot to shot
};

}  // namespace qs
