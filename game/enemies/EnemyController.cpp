/*
 * Runs one stage enemy from spawn to death. Init stores the enemy's data and dresses it, and
 * ChangeSkin builds the model together with what hangs on it: animator, event listeners and
 * weapon. Play then starts Timeline, a routine that waits, drops, runs, aims and starts the shoot
 * animation, whose event comes back through Shoot to start the weapon's own routine. isAlive is
 * the state they share: a player bullet or a finished escape sets it to false, and Timeline reads
 * it after its waits. Init must come before Play, since both Play and ChangeSkin do nothing useful
 * without data_.
 */
#include "game/enemies/EnemyController.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/rx/Rx.h"
#include "game/audio/GameSound.h"
#include "game/common/AnimationEventTrigger.h"
#include "game/common/BulletController.h"
#include "game/enemies/EnemyAimController.h"
#include "game/enemies/EnemyAnimation.h"
#include "game/enemies/EnemyCoinAnimationEventTrigger.h"
#include "game/enemies/EnemyMoveController.h"
#include "game/enemies/EnemySkinController.h"
#include "game/enemies/EnemyWeaponController.h"
#include "game/enemies/EnemyBulletPool.h"
#include "game/enemies/EnemyWeaponLoader.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/SkinLoader.h"
#include "game/persistence/SaveData.h"
#include "game/progress/Inventory.h"

namespace qs {

namespace {
// The source lives in a function-local static, so it is built on first use whatever the order of
// static initialisation, and the returned reference lets the setter replace it.
std::function<Observable<SkinType>()>& SavedSkinSource() {
    static std::function<Observable<SkinType>()> source = [] { return Inventory::EnemySkinAsObservable(); };
    return source;
}
}  // namespace

// Awake asks for the source once per enemy, so a replacement reaches only enemies that awake
// afterwards; those already subscribed keep their old stream.
void EnemyController::SetSavedSkinSource(std::function<Observable<SkinType>()> source) {
    SavedSkinSource() = std::move(source);
}

void EnemyController::Awake() {
    auto source = SavedSkinSource();
    if (!source) return;
    // The filter drops values that arrive before Init has stored the data, including one delivered
    // at subscription; Init passes its own skin instead. A Goldman never reacts, because its skin
    // is fixed.
    source()
        .Where([this](SkinType) { return data_.has_value() && !data_->isGoldman(); })
        .Subscribe([this](SkinType skin) { ChangeSkin(skin); })
        .AddTo(this);
}

EnemySkinController* EnemyController::skinCtrl() const { return skinCtrl_.get(); }
EnemyWeaponController* EnemyController::weaponCtrl() const { return weaponCtrl_.get(); }

std::string EnemyController::WeaponName() const {
    return data_ ? std::string(EnemyWeaponTypeExtensions::Name(data_->Weapon)) : std::string();
}

Transform* EnemyController::Head() const {
    EnemySkinController* s = skinCtrl_.get();
    return s ? s->Head() : nullptr;
}

Transform* EnemyController::Body() const {
    EnemySkinController* s = skinCtrl_.get();
    return s ? s->Body() : nullptr;
}

// The order matters: ChangeSkin returns at once without data_, and it sizes the bullet pool from
// data_->shoots, so the rapid-fire replacement has to be stored first. Later steps read data_, not
// the data passed in.
void EnemyController::Init(const EnemyData& data, SkinType skinType, BulletTarget* target) {
    data_ = EnemyWeaponTypeExtensions::isRapidShoot(data.Weapon) ? GetRapidShootEnemyData(data) : data;
    target_ = RefOf(target);
    ChangeSkin(skinType);
    if (moveCtrl) {
        moveCtrl->Init(data_->From);
        // Turning comes after placing, because LookAt measures the direction from the enemy's
        // current position.
        if (Transform* head = target ? target->Head() : nullptr) moveCtrl->LookAt(head->position());
    }
}

// Safe to repeat: each call loads a model and then fetches the animator, listeners and weapon
// again, since all of them belong to that model. A Goldman ignores the requested skin.
void EnemyController::ChangeSkin(SkinType skinType) {
    if (!data_) return;
    const SkinType skin = data_->isGoldman() ? SkinType::Goldman : skinType;
    if (!skinLoader) {
        Debug::LogError("EnemyController: no skin loader on " + gameObject().name);
        return;
    }
    const SkinData* row = EnemySkinMaster::Get(skin);
    if (!row && skin != SkinType::Default) {
        // A saved skin number the catalogue does not know (a tampered or newer save): without a model the enemy
        // would never fire nor die, and the stage could not be cleared.
        Debug::LogError("EnemyController: enemy skin " + std::to_string(int32_t(skin)) +
                        " is not in the catalogue; the default skin is worn");
        row = EnemySkinMaster::Get(SkinType::Default);
    }
    GameObject* model = skinLoader->Load(row);
    skinCtrl_ = model ? RefOf(EnemySkinController::Of(*model)) : Ref<EnemySkinController>();
    animator_ = model ? RefOf(model->GetComponentInChildren<Animator>(true)) : Ref<Animator>();
    if (!model) {
        Debug::LogError("EnemyController: no model for enemy skin [" + std::string(SkinTypeExtensions::Name(skin)) +
                        "]");
        // Without a model there is no hand to hold a weapon. With the reference empty, Timeline
        // skips aiming and Shoot ends with a warning.
        weaponCtrl_.reset();
        return;
    }
    const std::string weapon = WeaponName();
    if (Animator* a = animator_.get()) {
        a->Play(weapon + "Idle");
        // The listeners sit on the animator's own object, where its clip events arrive. A Goldman
        // gets both triggers, and shooted_ lets only the first call to Shoot through.
        auto* trigger = a->gameObject().AddComponent<AnimationEventTrigger>();
        trigger->AddVoidListener([this] { Shoot(); });
        if (data_->isGoldman()) {
            auto* coin = a->gameObject().GetOrAddComponent<EnemyCoinAnimationEventTrigger>();
            coin->onShootEvent.push_back([this] { Shoot(); });
            coin->onRunAwayEvent.push_back([this] { RunAway(); });
        }
    } else {
        Debug::LogWarning("EnemyController: the model of enemy skin [" + std::string(SkinTypeExtensions::Name(skin)) +
                          "] has no animator");
    }
    EnemySkinController* s = skinCtrl_.get();
    weaponCtrl_ = weaponLoader ? RefOf(weaponLoader->Load(data_->Weapon, s ? s->RightWeapon() : nullptr))
                               : Ref<EnemyWeaponController>();
    // Its bullets and aim lines are made with the stage, not as it aims and fires.
    if (EnemyWeaponController* w = weaponCtrl_.get()) {
        // One bullet is requested per shot, so an enemy with three shots asks for three.
        EnemyBulletPool::Current().Prewarm(w->bulletTemplate, int(data_->shoots.size()));
        if (aimCtrl) aimCtrl->Prewarm(*data_, w->Muzzle());
    }
}

void EnemyController::Play(bool isHardBonus) {
    if (!data_) {
        Debug::LogError("EnemyController: Play before Init on " + gameObject().name);
        return;
    }
    StartRoutine(this, Timeline(isHardBonus));
}

// Every stage of the routine can outlast the enemy's life, hence the alive() test after each wait.
// Without it a dead enemy would start its next animation over the death.
Task<> EnemyController::Timeline(bool isHardBonus) {
    if (data_->shoots.empty()) {
        Debug::LogError("EnemyController: an enemy without shots does nothing");
        co_return;
    }
    if (!moveCtrl) {
        Debug::LogError("EnemyController: no move controller on " + gameObject().name);
        co_return;
    }
    // A player bullet ends the enemy in whatever state it is: a dead one goes no further.
    co_await Delay(EnemyAnimation::Milliseconds(data_->shoots[0].Time));
    if (!alive()) co_return;
    GameSound::PlayAt(GameSound::EnemyArrive, transform().position());
    co_await moveCtrl->Fall(animator_.get(), data_->From);
    // Only a real drop needs the death replayed: with From.y at or below 0, Fall returns at once
    // and plays nothing. Move needs no such repair, because it starts its run animation before
    // waiting and plays nothing afterwards.
    if (!alive()) {
        // The drop ends with its landing motion, which replaced the death.
        if (data_->From.y > 0) EnemyAnimation::Play(animator_.get(), "Die");
        co_return;
    }
    co_await moveCtrl->Move(animator_.get(), data_->To);
    if (!alive()) co_return;
    const std::string weapon = WeaponName();
    EnemyAnimation::Play(animator_.get(), weapon + "Idle");
    BulletTarget* target = target_.get();
    Transform* head = target ? target->Head() : nullptr;
    if (head) moveCtrl->LookAt(head->position());
    if (!data_->isGoldman()) {
        // The moment of the shot event within the shoot clip goes to Aim, as the bullet leaves
        // that much later than the animation starts.
        const float shootTime = EnemyAnimation::GetShootAnimationEventTime(animator_.get(), weapon);
        EnemyWeaponController* w = weaponCtrl_.get();
        if (w && aimCtrl)
            co_await aimCtrl->Aim(*data_, head, w->Muzzle(), shootTime, isHardBonus);
        else
            Debug::LogWarning("EnemyController: no weapon to aim with on " + gameObject().name);
    }
    if (!alive()) {
        if (aimCtrl) aimCtrl->HideTrajectory();
        co_return;
    }
    // From here the clip's event calls Shoot through the listener added in ChangeSkin; this
    // routine does not wait for it.
    EnemyAnimation::Play(animator_.get(), weapon + "Shoot");
    // Without a shot event in the clip nothing would ever fire: the shot leaves as the animation starts.
    if (!EnemyAnimation::HasShootEvent(animator_.get(), weapon)) {
        Debug::LogWarning("EnemyController: the clip " + EnemyAnimation::ShootClipName(weapon) +
                          " is missing or has no shot event; the shot leaves as it starts");
        Shoot();
    }
}

// The weapon replays the shoot animation for later shots, which raises the same event again;
// shooted_ keeps those events from starting a second routine. It is set before the weapon and
// target are checked, so a failed attempt is not repeated either.
void EnemyController::Shoot() {
    if (shooted_ || !data_ || !alive()) return;
    shooted_ = true;
    if (aimCtrl) aimCtrl->HideTrajectory();
    EnemyWeaponController* w = weaponCtrl_.get();
    BulletTarget* target = target_.get();
    if (!w || !target) {
        Debug::LogWarning("EnemyController: nothing to fire with or at on " + gameObject().name);
        return;
    }
    const float shootTime = EnemyAnimation::GetShootAnimationEventTime(animator_.get(), WeaponName());
    // The routine is kept so that OnBulletReached can stop a burst halfway.
    fireRoutine_ =
        StartRoutine(this, w->Shoot(animator_.get(), *data_, &transform(), target, target->Head(), shootTime));
}

void EnemyController::RunAway() {
    if (!data_ || !data_->RunAway) return;
    StartRoutine(this, RunAwayRoutine());
}

// Clearing isAlive only after the run makes observers count the enemy as gone once it has reached
// the exit. Without a move controller that happens at once.
Task<> EnemyController::RunAwayRoutine() {
    if (moveCtrl) co_await moveCtrl->RunAway(animator_.get());
    isAlive.SetValue(false);
}

// isAlive goes first, so a shot event arriving later is refused by Shoot. The effect is attached
// to the head and needs both a head and a bullet; the death itself needs neither.
void EnemyController::OnBulletReached(BulletController* bullet) {
    isAlive.SetValue(false);
    // The rest of its burst dies with it; bullets already in flight fly on.
    if (fireRoutine_) fireRoutine_.Stop();
    EnemyAnimation::Play(animator_.get(), "Die");
    if (Transform* head = Head(); head && bullet) bullet->ShowHitEffect(head->position(), Math::Euler(0, 180, 0), head);
}

Observable<Unit> EnemyController::OnDeadAsObservable() const {
    return isAlive.AsObservable().Where([](bool alive) { return !alive; }).First().AsUnit();
}

}  // namespace qs
