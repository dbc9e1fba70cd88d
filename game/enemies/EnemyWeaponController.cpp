/*
 * Fires an enemy's shots one after another. Shoot is the routine that spaces them, and FireOne
 * does the work of a single shot: it works out the curve, takes a bullet from the pool, places it
 * and sends it off. Later shots are timed by delays that match the replayed animation, not by the
 * clip's events. The hand-held projectile is hidden as a bullet leaves and shown again when the
 * animation restarts.
 */
#include "game/enemies/EnemyWeaponController.h"

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "engine/render/ParticleSystem.h"
#include "game/audio/GameSound.h"
#include "game/common/BulletTarget.h"
#include "game/common/ICoinBullet.h"
#include "game/common/TagName.h"
#include "game/data/GameSettings.h"
#include "game/enemies/EnemyAnimation.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/enemies/EnemyBulletPool.h"
#include "game/enemies/TrajectoryUtil.h"

namespace qs {

void EnemyWeaponController::ShowBulletModel(bool show) {
    if (GameObject* m = bulletModel.get()) m->SetActive(show);
}

EnemyBulletController* EnemyWeaponController::FireOne(const EnemyData& data, size_t index, Transform* owner,
                                                      BulletTarget* target, Transform& head) {
    const ShootData& shot = data.shoots[index];
    ShowBulletModel(false);
    const Vec3 from = muzzle ? muzzle->position() : transform().position();
    // An auto-aimed shot reads the head's position and lean at the moment of firing, so it follows
    // a player who has moved since the aim; any other shot uses its authored angle.
    const Vec3 to = shot.AutoAim ? head.position() : TrajectoryUtil::GetRotatePos(head, float(shot.Angle));
    const int angle = shot.AutoAim ? TrajectoryUtil::GetLeanAngle(head) : shot.Angle;
    // The buffer is created once and refilled by BuildPath for each shot.
    if (path_.empty()) path_ = TrajectoryUtil::CreatePath(true);
    std::vector<Vec3>& path = path_;
    TrajectoryUtil::BuildPath(from, to, shot.Pitch, shot.Roll, path, true);

    GameObject* object = EnemyBulletPool::Current().Take(bulletTemplate);
    if (!object) {
        Debug::LogError("EnemyWeaponController: weapon [" + gameObject().name + "] has no bullet template");
        return nullptr;
    }
    auto* bullet = object->GetComponent<EnemyBulletController>();
    if (!bullet) {
        Debug::LogError("EnemyWeaponController: the bullet of weapon [" + gameObject().name +
                        "] has no EnemyBulletController");
        Destroy(object);
        return nullptr;
    }
    object->tag = TagName::EnemyBullet;
    Vec3 dir = to - from;
    // With muzzle and goal at the same point there is no direction to face, so the bullet stays
    // unrotated.
    Quat facing = glm::length(dir) > 1e-6f ? Math::LookRotation(dir) : Math::Identity;
    object->transform().SetPositionAndRotation(from, facing);
    // Roll is added after the facing, which would otherwise overwrite it.
    object->transform().Rotate(Vec3(0, 0, shot.Roll));
    object->SetActive(true);  // a pooled bullet shows where it leaves from

    Transform* passedOwner = owner;
    if (auto* coin = dynamic_cast<ICoinBullet*>(bullet)) {
        coin->SetCoin(data.ThrowCoin);
        // A coin thrower that runs away leaves no one to shoot back at.
        if (data.RunAway) passedOwner = nullptr;
    }
    // The flag marks the last shot: of three, only index 2 gives true.
    bullet->Shoot(path, passedOwner, target, index + 1 >= data.shoots.size(), angle);
    if (muzzleFlash) muzzleFlash->Play(false);  // one system, no children to look for
    GameSound::PlayAt(GameSound::EnemyShot(data.Weapon), from);
    onShot_.OnNext(bullet);
    return bullet;
}

Task<> EnemyWeaponController::Shoot(Animator* animatorPtr, EnemyData data, Transform* ownerPtr, BulletTarget* targetPtr,
                                    Transform* headPtr, float shootTime) {
    // The pointers are turned into Refs because weapon, target or owner may be destroyed during a
    // wait; data is taken by value so it lasts as long as the routine.
    Ref<EnemyWeaponController> self = RefOf(this);
    Ref<Animator> animator = RefOf(animatorPtr);
    Ref<BulletTarget> target = RefOf(targetPtr);
    Ref<GameObject> owner = ownerPtr ? RefOf(&ownerPtr->gameObject()) : Ref<GameObject>();
    Ref<GameObject> head = headPtr ? RefOf(&headPtr->gameObject()) : Ref<GameObject>();
    const size_t count = data.shoots.size();
    const std::string shootState = std::string(EnemyWeaponTypeExtensions::Name(data.Weapon)) + "Shoot";
    const bool rapid = EnemyWeaponTypeExtensions::isRapidShoot(data.Weapon);

    for (size_t i = 0; i < count; ++i) {
        if (!self) co_return;
        if (!head) {
            Debug::LogWarning("EnemyWeaponController: the target's head is gone; firing stops");
            co_return;
        }
        FireOne(data, i, owner ? &owner->transform() : nullptr, target.get(), head->transform());
        if (i + 1 >= count) co_return;

        // Rapid weapons ignore the authored times and pause equally between shots.
        if (rapid) {
            co_await Delay(EnemyAnimation::Milliseconds(GameSettings::EnemyRapidShootDuration()));
            continue;
        }
        const float delta = data.shoots[i + 1].Time - data.shoots[i].Time;
        if (Math::Approximately(delta, 0.f)) continue;  // a volley: the next one leaves in the same frame
        // Too little time for the whole wind-up, so the clip starts part-way in. With shootTime
        // 0.5 and shots at 2.0 and 2.3, delta is 0.3: the clip starts at 0.2 and reaches its shot
        // moment 0.3 later.
        if (delta < shootTime) {
            EnemyAnimation::PlayAt(animator.get(), shootState, shootTime - delta);
            ShowBulletModel(true);
            co_await Delay(EnemyAnimation::Milliseconds(delta));
        } else {
            // Enough time for a full wind-up: with shootTime 0.5 and a delta of 1.5, it waits 1.0,
            // plays from the start and fires 0.5 later.
            co_await Delay(EnemyAnimation::Milliseconds(delta - shootTime));
            // The weapon may have gone during the wait, and ShowBulletModel touches its members.
            // The wait below is covered by the test at the top of the loop.
            if (!self) co_return;
            EnemyAnimation::PlayAt(animator.get(), shootState, 0.f);
            ShowBulletModel(true);
            co_await Delay(EnemyAnimation::Milliseconds(shootTime));
        }
    }
}

}  // namespace qs
