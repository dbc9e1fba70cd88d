#pragma once
// One enemy of a stage: it waits its first shot's time, drops and/or runs to its firing place, faces the player,
// aims (its lines drawn), fires on its shoot animation's event, and dies when a player bullet reaches it, or, as a
// coin thrower that runs away, leaves the arena.
#include <functional>
#include <optional>

#include "engine/anim/Animator.h"
#include "engine/async/Async.h"
#include "engine/rx/Subject.h"
#include "game/common/BulletTarget.h"
#include "game/data/LevelData.h"
#include "game/skin/SkinType.h"

namespace qs {

class SkinLoader;
class EnemyWeaponLoader;
class EnemyMoveController;
class EnemyAimController;
class EnemySkinController;
class EnemyWeaponController;

class EnemyController : public BulletTarget {
public:
    // Set in the template.
    SkinLoader* skinLoader = nullptr;
    EnemyWeaponLoader* weaponLoader = nullptr;
    EnemyMoveController* moveCtrl = nullptr;
    EnemyAimController* aimCtrl = nullptr;

    void Init(const EnemyData& data, SkinType skinType, BulletTarget* target);
    void Play(bool isHardBonus);
    // The first shot event starts the weapon; later ones are ignored.
    void Shoot();
    // A runaway coin thrower leaves the arena and then counts as gone.
    void RunAway();
    void ChangeSkin(SkinType skinType);

    Transform* Head() const override;
    Transform* Body() const override;
    // Killed by a player bullet.
    void OnBulletReached(BulletController* bullet) override;

    // Once when the enemy is (or becomes) dead or gone, then completion.
    Observable<Unit> OnDeadAsObservable() const;

    const std::optional<EnemyData>& data() const { return data_; }
    BulletTarget* target() const { return target_.get(); }
    bool alive() const { return isAlive.Value(); }
    bool shooted() const { return shooted_; }
    Animator* animator() const { return animator_.get(); }
    EnemySkinController* skinCtrl() const;
    EnemyWeaponController* weaponCtrl() const;
    int Coin() const { return data_ ? data_->Coin : 0; }
    bool isGoldman() const { return data_ && data_->isGoldman(); }
    bool isRunAway() const { return data_ && data_->RunAway; }

    ReactiveProperty<bool> isAlive{true};

    // The stream of the saved enemy skin (its value at subscription, then each change), so that enemies re-skin
    // when it changes; the inventory's unless replaced (tools, tests). An empty source: enemies keep the skin they
    // were given.
    static void SetSavedSkinSource(std::function<Observable<SkinType>()> source);

protected:
    void Awake() override;

private:
    Task<> Timeline(bool isHardBonus);
    Task<> RunAwayRoutine();
    std::string WeaponName() const;

    std::optional<EnemyData> data_;
    Ref<BulletTarget> target_;
    bool shooted_ = false;
    Ref<Animator> animator_;
    Ref<EnemySkinController> skinCtrl_;
    Ref<EnemyWeaponController> weaponCtrl_;
    Routine fireRoutine_;
};

}  // namespace qs
