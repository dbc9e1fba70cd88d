#pragma once
// The player character as the rest of the game sees it: the one target enemy bullets fly at, the keeper of its
// life, the judge of what a bullet that reaches it means (a hit, a caught coin, a broken shield or a survived
// shot), the bookkeeper of which enemies may now be shot back, and the driver of the shots on the player's taps.
//
// It owns the skin model (loaded from the saved skin), the equipped weapon (from the saved weapon), the shield
// helmet, and a reference to the best-move ghost; both saved values are watched, so a change at any time rebuilds
// the model or the weapon (a worn helmet is carried over to a new model).
//
// Bookkeeping: `targets` lists the enemies whose last bullet has been dealt with, in that order, each once. A last
// bullet without an owner (a coin thrower that runs away) or whose owner is no target adds an empty entry: it
// counts toward "every enemy is done" but is never shot at. Once the list holds an entry per enemy of the stage,
// the next reached, caught or shield-stopped bullet raises the all-avoided event 0.5 s later, unless the player
// has died in between.
#include <cstdint>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Template.h"
#include "engine/rx/Rx.h"
#include "game/common/BulletTarget.h"
#include "game/common/PlayerWeaponType.h"
#include "game/skin/SkinType.h"

namespace qs {

class BulletController;
class PlayerBestMoveController;
class PlayerHelmetController;
class PlayerHitChecker;
class PlayerPhewChecker;
class PlayerPoseController;
class PlayerWeaponController;
class PlayerWeaponLoader;
class SkinLoader;

// What the scene sets on the player object.
struct PlayerControllerParts {
    SkinLoader* skinLoader = nullptr;  // loads the skin model under itself
    PlayerWeaponLoader* weaponLoader = nullptr;
    Template helmetTemplate;                           // the shield helmet (a PlayerHelmetController on its root)
    PlayerBestMoveController* bestMoveCtrl = nullptr;  // the ghost; none in scenes without it
};

class PlayerController : public BulletTarget {
public:
    static constexpr int AvoidAllDelayMs = 500;

    explicit PlayerController(PlayerControllerParts parts);

    // Prepares the player for a stage: firstStage for the first stage of a level and every bonus level. A dead
    // player comes back (a revive). Returns at once; the task completes once the model's IK is on and a saved
    // shield is worn.
    Task<> Init(int32_t enemyNum, bool firstStage);
    // Play begins: the ghost starts its own dodge, the finger dodge is switched on.
    void GameStart();
    // The run to the next stage, and the arrival.
    void StartRun();
    void StopRun();
    // A new helmet on the head (the worn one, if any, goes).
    void LoadHelmet();
    // One tap: the next waiting target, or every waiting one for the weapons that shoot all. Returns at once; taps
    // during a single-target sequence join its queue.
    Task<> Shoot();
    void SetBestMoveActive(bool active);

    bool isAlive() const { return isAlive_; }

    // Once each time the player dies, in a frame after the death.
    Observable<Unit> OnDeadAsObservable();
    // A coin bullet caught while alive.
    Observable<Unit> OnHitCoinAsObservable();
    // A bullet stopped by the helmet.
    Observable<Unit> OnBreakShieldAsObservable();
    // For each survived bullet that is not a coin bullet: whether it passed close by.
    Observable<bool> OnAvoidAsObservable();
    // Every enemy of the stage is done shooting and the player survived.
    Observable<Unit> OnAvoidAllAsObservable();

    Transform* Head() const override;
    Transform* Body() const override;
    // A bullet passed the player's plane untouched.
    void OnBulletReached(BulletController* bullet) override;

    // Bookkeeping and parts, for the stage and tests.
    int32_t enemyNum() const { return enemyNum_; }
    // Entries in order; an empty or gone one reads null.
    const std::vector<Ref<BulletTarget>>& targets() const { return targets_; }
    size_t shootingTargetCount() const { return shootingTargets_.size(); }
    bool phew() const { return phew_; }
    PlayerPoseController* poseCtrl() const { return poseCtrl_.get(); }
    PlayerWeaponController* weaponCtrl() const { return weaponCtrl_.get(); }
    PlayerHitChecker* hitChecker() const { return hitChecker_.get(); }
    PlayerPhewChecker* phewChecker() const { return phewChecker_.get(); }
    PlayerHelmetController* helmet() const { return helmet_.get(); }
    PlayerBestMoveController* bestMoveCtrl() const { return bestMoveCtrl_.get(); }
    SkinLoader* skinLoader() const { return skinLoader_.get(); }

protected:
    void Awake() override;
    void OnDestroy() override;

private:
    void OnWeaponHit(BulletController* bullet);
    void ChangeSkin(SkinType skinType);
    void ChangeWeapon(PlayerWeaponType weaponType);
    void AddTarget(BulletController* bullet);
    Task<> InitRoutine(int32_t enemyNum, bool firstStage);
    Task<> ShootRoutine();
    Task<> ShootSequence();
    void Die(BulletController* bullet);

    Ref<SkinLoader> skinLoader_;
    Ref<PlayerWeaponLoader> weaponLoader_;
    Template helmetTemplate_;
    Ref<PlayerBestMoveController> bestMoveCtrl_;
    Subject<bool> onAvoid_;
    Subject<Unit> onHitCoin_;
    Subject<Unit> onBreakShield_;
    Subject<Unit> onDead_;
    Subscription deathNotice_;  // the death, told once in the frame's observers step
    std::vector<Ref<BulletTarget>> targets_;
    std::vector<Ref<BulletTarget>> shootingTargets_;
    Ref<PlayerPoseController> poseCtrl_;
    Ref<PlayerWeaponController> weaponCtrl_;
    Ref<PlayerHitChecker> hitChecker_;
    Ref<PlayerPhewChecker> phewChecker_;
    int32_t enemyNum_ = 0;
    CompositeDisposable onCollideDisposable_;
    Ref<PlayerHelmetController> helmet_;
    bool phew_ = false;
    bool isAlive_ = true;
};

}  // namespace qs
