/*
 * Runs the player character: it swaps model and weapon, judges bullets that hit or pass, and
 * queues the shots fired back. Skin and weapon changes arrive from the inventory streams and
 * refill the references to the model's parts; those references can go empty, so they are tested
 * before use. Bullets that pass, hit, hand over a coin or break the helmet feed a list of targets,
 * and once that list reaches the stage's enemy number a delayed event readies the shooting pose.
 * Shoot then draws from the same list. The alive flag gates most of the streams, and Init must run
 * before a stage to set the enemy number, empty the list and revive a dead player.
 */
#include "game/player/PlayerController.h"

#include <algorithm>
#include <string>

#include "engine/core/Log.h"
#include "game/audio/GameSound.h"
#include "game/common/BulletController.h"
#include "game/common/ICoinBullet.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/skin/SkinLoader.h"
#include "game/progress/Inventory.h"
#include "game/progress/PowerUps.h"
#include "game/progress/Wallet.h"
#include "game/player/PlayerHelmetController.h"
#include "game/player/PlayerHitChecker.h"
#include "game/player/PlayerPhewChecker.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/bestmove/PlayerBestMoveController.h"
#include "game/player/weapons/PlayerWeaponController.h"
#include "game/player/weapons/PlayerWeaponLoader.h"

namespace qs {

namespace {
bool IsCoinBullet(BulletController* bullet) { return dynamic_cast<ICoinBullet*>(bullet) != nullptr; }

// Waits for a task of one of the character's parts; false when the part went first (a skin or weapon change in the
// middle of a shot), which would otherwise leave the wait, and the tap queue behind it, pending for good.
template <class T>
Task<bool> AwaitPart(Task<T> task, Ref<Component> part) {
    // The part's reference is polled along with the task because a coroutine that belonged to a
    // destroyed part would never complete.
    co_await WaitUntil([&] { return task.IsCompleted() || !part; });
    // Completion wins: if the task finished and the part went before the same check, the result is
    // still true.
    co_return task.IsCompleted();
}
}  // namespace

PlayerController::PlayerController(PlayerControllerParts parts)
    : skinLoader_(RefOf(parts.skinLoader)), weaponLoader_(RefOf(parts.weaponLoader)),
      helmetTemplate_(std::move(parts.helmetTemplate)), bestMoveCtrl_(RefOf(parts.bestMoveCtrl)) {}

void PlayerController::Awake() {
    if (!skinLoader_) Debug::LogError("PlayerController: no skin loader; the player has no model");
    if (!weaponLoader_) Debug::LogError("PlayerController: no weapon loader; the player has no weapon");
    Inventory::PlayerSkinAsObservable().Subscribe([this](SkinType skin) { ChangeSkin(skin); }).AddTo(this);
    Inventory::WeaponAsObservable().Subscribe([this](PlayerWeaponType weapon) { ChangeWeapon(weapon); }).AddTo(this);
    // Subscribes to this object's own delayed stream: with the stage's bullets dealt with, the
    // ghost is no longer needed and body and weapon both go into the shooting pose.
    OnAvoidAllAsObservable()
        .Subscribe([this] {
            if (auto* ghost = bestMoveCtrl_.get()) ghost->SetActive(false);
            if (auto* pose = poseCtrl_.get()) pose->SetShootPose(Inventory::Weapon());
            if (auto* weapon = weaponCtrl_.get()) weapon->SetShootPose();
        })
        .AddTo(this);
}

// ---- Model and weapon ----------------------------------------------------------------------------------------

void PlayerController::ChangeSkin(SkinType skinType) {
    // Read before the load, since the helmet hangs on the old model and its reference may be empty
    // once that model is gone.
    const bool hadHelmet = bool(helmet_);
    SkinLoader* loader = skinLoader_.get();
    const SkinData* skin = PlayerSkinMaster::Get(skinType);
    // Declared outside the block because skin may point at it, and it has to live until the loader
    // has used it.
    SkinData fallback;
    if (!skin) {
        // A save from another version, or a broken catalogue: the player still needs a body to dodge with.
        Debug::LogError("PlayerController: skin [" + std::string(SkinTypeExtensions::Name(skinType)) +
                        "] is not in the skin table; the player wears the default model");
        skin = PlayerSkinMaster::Get(SkinType::Default);
        if (!skin) {
            fallback.Type = SkinType::Default;
            fallback.Template = CharacterTemplates::PlayerTemplateName("Default");
            skin = &fallback;
        }
    }
    GameObject* model = loader ? loader->Load(skin) : nullptr;
    if (!model) return;  // the old model is gone with its parts; the references are kept, and read empty soon

    poseCtrl_ = RefOf(model->GetComponent<PlayerPoseController>());
    hitChecker_ = RefOf(model->GetComponentInChildren<PlayerHitChecker>(true));
    phewChecker_ = RefOf(model->GetComponentInChildren<PlayerPhewChecker>(true));
    if (!poseCtrl_) Debug::LogError("PlayerController: the skin model " + model->name + " has no pose controller");

    // Drops the subscriptions to the previous model's checkers, so that only the current model can
    // report hits and near misses.
    onCollideDisposable_.Clear();
    if (auto* hit = hitChecker_.get())
        onCollideDisposable_.Add(hit->OnHitAsObservable().Subscribe([this](BulletController* bullet) {
            // Once a hit has killed the player, further bullets touching the body are ignored, so
            // one death is handled once.
            if (isAlive_) OnWeaponHit(bullet);
        }));
    if (auto* near = phewChecker_.get())
        onCollideDisposable_.Add(near->OnPhewAsObservable().Subscribe([this] {
            // Only a flag is set here; OnBulletReached turns it into the sound and the event, then
            // clears it.
            if (isAlive_) phew_ = true;
        }));

    // The weapon is mounted on the model's hands, so a new model needs it loaded again. This must
    // follow the new poseCtrl_, which supplies the mounts.
    ChangeWeapon(Inventory::Weapon());
    if (hadHelmet) LoadHelmet();
}

void PlayerController::ChangeWeapon(PlayerWeaponType weaponType) {
    PlayerPoseController* pose = poseCtrl_.get();
    if (!pose) return;
    PlayerWeaponLoader* loader = weaponLoader_.get();
    if (!loader) return;
    // Left is at index 0 and right at index 1, so each hold is a slice: {mounts, 1} is left alone,
    // {mounts + 1, 1} right alone and {mounts, 2} both. The span views this local array and is
    // valid only during this call.
    Transform* mounts[2] = {pose->LeftWeaponRoot(), pose->RightWeaponRoot()};
    std::span<Transform* const> parents;
    switch (PlayerWeaponTypeExtensions::GetHoldHand(weaponType)) {
        case PlayerWeaponHoldHand::Left: parents = {mounts, 1}; break;
        case PlayerWeaponHoldHand::Right: parents = {mounts + 1, 1}; break;
        case PlayerWeaponHoldHand::Both: parents = {mounts, 2}; break;
    }
    weaponCtrl_ = RefOf(loader->Load(weaponType, parents));
}

void PlayerController::LoadHelmet() {
    // Any helmet still worn is removed first, so calling this twice never leaves two on the head.
    if (PlayerHelmetController* worn = helmet_.get()) Destroy(&worn->gameObject());
    helmet_.reset();
    PlayerPoseController* pose = poseCtrl_.get();
    Transform* mount = pose ? pose->HelmetRoot() : nullptr;
    if (!mount) {
        Debug::LogError("PlayerController: no helmet mount on the model; the shield is not shown");
        return;
    }
    auto* helmet = Instantiate<PlayerHelmetController>(helmetTemplate_, mount);
    if (!helmet) {
        Debug::LogError("PlayerController: the helmet template makes no PlayerHelmetController");
        return;
    }
    helmet->transform().SetLocalPosition(Vec3(0));
    helmet_ = RefOf(helmet);
}

// ---- Stage ---------------------------------------------------------------------------------------------------

Task<> PlayerController::Init(int32_t enemyNum, bool firstStage) {
    // The same task is started on this object and returned, so the caller can wait for the player
    // to be ready.
    Task<> task = InitRoutine(enemyNum, firstStage);
    StartRoutine(this, task);
    return task;
}

Task<> PlayerController::InitRoutine(int32_t enemyNum, bool firstStage) {
    enemyNum_ = enemyNum;
    // Targets left from the previous stage would otherwise count towards the new enemy number and
    // end the dodging early.
    targets_.clear();
    if (firstStage) {
        if (auto* pose = poseCtrl_.get()) pose->ResetShootPose(true);
        if (auto* weapon = weaponCtrl_.get()) {
            weapon->Init();
            weapon->SetIdlePose();
        }
    }
    // Revival path. Setting the flag also silences a death notice still pending, because that
    // notice checks it before telling anyone.
    if (!isAlive_) {
        isAlive_ = true;
        if (auto* pose = poseCtrl_.get()) pose->PlayIdle();
        if (auto* ghost = bestMoveCtrl_.get()) ghost->SetActive(PowerUps::BestMove());
    }
    // The IK comes on once "Idle" is the body's state; the helmet and the first dodge wait for that.
    co_await WaitUntil([this] {
        // Looked up afresh at each check, so a skin change during the wait moves it on to the new
        // model.
        PlayerPoseController* pose = poseCtrl_.get();
        return pose && pose->isEnableIK();
    });
    // A helmet that is still whole is kept; a new one is made only when the power-up is on and
    // none is worn.
    if (PowerUps::Shield() && !helmet_) LoadHelmet();
}

void PlayerController::GameStart() {
    if (auto* ghost = bestMoveCtrl_.get()) ghost->StartMove();
    if (auto* pose = poseCtrl_.get()) pose->BeginDodge();
}

void PlayerController::StartRun() {
    if (auto* weapon = weaponCtrl_.get()) {
        weapon->Init();
        weapon->SetIdlePose();
    }
    if (auto* pose = poseCtrl_.get()) pose->StartRun();
}

void PlayerController::StopRun() {
    if (auto* ghost = bestMoveCtrl_.get()) ghost->SetActive(PowerUps::BestMove());
    if (auto* pose = poseCtrl_.get()) pose->StopRun();
}

void PlayerController::SetBestMoveActive(bool active) {
    if (auto* ghost = bestMoveCtrl_.get()) ghost->SetActive(active);
}

Transform* PlayerController::Head() const {
    PlayerPoseController* pose = poseCtrl_.get();
    return pose ? pose->Head() : nullptr;
}

Transform* PlayerController::Body() const {
    PlayerPoseController* pose = poseCtrl_.get();
    return pose ? pose->Pelvis() : nullptr;
}

// ---- Bullets -------------------------------------------------------------------------------------------------

void PlayerController::AddTarget(BulletController* bullet) {
    // Bullets not marked as last add nothing, so an enemy counts only when its last bullet has
    // been dealt with.
    if (!bullet || !bullet->isLast()) return;
    Transform* owner = bullet->Owner();
    BulletTarget* target = owner ? owner->gameObject().GetComponent<BulletTarget>() : nullptr;
    // An enemy is listed once, however many of its bullets get here: two from A and one from B
    // give a count of 2.
    if (target && std::any_of(targets_.begin(), targets_.end(), [target](auto& t) { return t.get() == target; }))
        return;
    // When the owner is gone or has no BulletTarget, an empty entry is added. It still counts
    // towards the enemy number, and ShootRoutine skips it when it reaches the front.
    targets_.push_back(RefOf(target));
}

void PlayerController::OnBulletReached(BulletController* bullet) {
    if (!isAlive_ || !bullet) return;
    // Must come before the event, since OnAvoidAllAsObservable compares the list's size at the
    // moment the event passes.
    AddTarget(bullet);
    // A coin bullet is no danger: it sends no close-escape message, so it makes no close-escape sound either.
    if (phew_ && !IsCoinBullet(bullet)) GameSound::PlayAt(GameSound::Phew, bullet->transform().position());
    // The value is false for a coin bullet: OnAvoidAsObservable drops it, while
    // OnAvoidAllAsObservable ignores the value and counts the bullet as avoided.
    onAvoid_.OnNext(!IsCoinBullet(bullet));
    phew_ = false;  // after the event: its subscribers read the flag of this bullet
}

void PlayerController::OnWeaponHit(BulletController* bullet) {
    if (!bullet) return;  // something tagged as a bullet without being one
    Transform* head = Head();
    const Vec3 at = head ? head->position() : transform().position();
    // Coins are tested before the helmet, so catching one never costs the shield.
    if (auto* coin = dynamic_cast<ICoinBullet*>(bullet)) {
        Wallet::Pocket(coin->Coin());
        AddTarget(bullet);
        GameSound::PlayAt(GameSound::CoinCatch, at);
        onHitCoin_.OnNext(Unit{});
        bullet->ShowHitEffect(at, Math::Identity, nullptr);
    } else if (PlayerHelmetController* helmet = helmet_.get()) {
        StartRoutine(&helmet->gameObject(), helmet->Break());
        // Let go at once, while the break routine still runs on the helmet's own object. A second
        // bullet in the same frame therefore finds no shield and kills.
        helmet_.reset();
        GameSound::PlayAt(GameSound::HelmetBreak, at);
        AddTarget(bullet);
        onBreakShield_.OnNext(Unit{});
    } else {
        Die(bullet);
    }
    // Last, because each branch above still uses the bullet, for its owner or its hit effect.
    Destroy(&bullet->gameObject());
}

void PlayerController::Die(BulletController* bullet) {
    phew_ = false;
    isAlive_ = false;
    // Told with the frame's other per-frame streams, and not at all when the player is revived before then.
    deathNotice_.Dispose();
    if (FrameClock* clock = FrameClock::Current("PlayerController")) {
        // The clock's callback may run after this object is destroyed, so it holds a reference it
        // can test instead of this.
        Ref<PlayerController> self = RefOf(this);
        deathNotice_ = clock->Add(FrameClock::Step::Update, [self] {
            if (PlayerController* p = self.get(); p && !p->isAlive_) p->onDead_.OnNext(Unit{});
            return false;
        });
    }
    if (auto* ghost = bestMoveCtrl_.get()) ghost->SetActive(false);
    PlayerPoseController* pose = poseCtrl_.get();
    if (pose) pose->Die();
    Transform* head = Head();
    GameSound::PlayAt(GameSound::BodyHit, head ? head->position() : transform().position());
    GameSound::Play(GameSound::Death);
    // Blood sticks to the head bone, so it follows the falling body.
    bullet->ShowHitEffect(head ? head->position() : transform().position(), Math::Identity,
                          pose ? pose->ModelHead() : nullptr);
}

// ---- Streams -------------------------------------------------------------------------------------------------

Observable<Unit> PlayerController::OnDeadAsObservable() { return onDead_.AsObservable(); }

void PlayerController::OnDestroy() {
    deathNotice_.Dispose();
    onDead_.OnCompleted();
}

Observable<Unit> PlayerController::OnHitCoinAsObservable() {
    Ref<PlayerController> self = RefOf(this);
    return onHitCoin_.AsObservable().Where([self](const Unit&) { return self && self->isAlive_; });
}

Observable<Unit> PlayerController::OnBreakShieldAsObservable() { return onBreakShield_.AsObservable(); }

Observable<bool> PlayerController::OnAvoidAsObservable() {
    Ref<PlayerController> self = RefOf(this);
    return onAvoid_.AsObservable()
        .Where([self](bool showMessage) { return showMessage && self && self->isAlive_; })
        .Select([self](bool) { return self && self->phew_; });
}

Observable<Unit> PlayerController::OnAvoidAllAsObservable() {
    Ref<PlayerController> self = RefOf(this);
    // The count is tested before the delay and the player's life after it. With an enemy number of
    // 3, the event that brings the list to 3 starts the delay, and a death during the delay
    // cancels the result. The casts keep the comparison signed.
    return Merge(onAvoid_.AsObservable().AsUnit(), OnHitCoinAsObservable(), onBreakShield_.AsObservable())
        .Where([self](const Unit&) { return self && int64_t(self->targets_.size()) >= int64_t(self->enemyNum_); })
        .Delay(AvoidAllDelayMs / 1000.f)
        .Where([self](const Unit&) { return self && self->isAlive_; });
}

// ---- Shooting back -------------------------------------------------------------------------------------------

Task<> PlayerController::Shoot() {
    Task<> task = ShootRoutine();
    StartRoutine(this, task);
    return task;
}

Task<> PlayerController::ShootRoutine() {
    while (!targets_.empty() && !targets_.front()) targets_.erase(targets_.begin());
    if (targets_.empty()) co_return;
    const PlayerWeaponType weapon = Inventory::Weapon();

    if (PlayerWeaponTypeExtensions::isShootAll(weapon)) {
        std::vector<Ref<BulletTarget>> all;
        // Takes the whole list before the first wait, so a second tap during the shot finds no
        // targets and ends at once.
        all.swap(targets_);
        if (PlayerPoseController* pose = poseCtrl_.get())
            if (!co_await AwaitPart(pose->Shoot(weapon), RefOf<Component>(pose))) co_return;
        // Plain pointers are collected only after the wait, as a target may have been destroyed
        // while the pose played.
        std::vector<BulletTarget*> alive;
        for (auto& t : all)
            if (BulletTarget* p = t.get()) alive.push_back(p);
        if (PlayerWeaponController* w = weaponCtrl_.get()) w->Shoot(std::span<BulletTarget* const>(alive));
        co_return;
    }

    shootingTargets_.push_back(targets_.front());
    targets_.erase(targets_.begin());
    // The target being shot stays at the front until its turn ends, so the size tells whether a
    // sequence is running. The first tap makes it 1 and starts the loop; a tap during that shot
    // makes it 2 and returns, and the loop takes that target next. The second call's task thus
    // ends before its shot is fired.
    if (shootingTargets_.size() >= 2) co_return;  // the running sequence reaches it
    co_await ShootSequence();
}

Task<> PlayerController::ShootSequence() {
    while (!shootingTargets_.empty()) {
        // Read anew for each target, so a weapon change applies from the next queued shot.
        const PlayerWeaponType weapon = Inventory::Weapon();
        BulletTarget* target = shootingTargets_.front().get();
        PlayerPoseController* pose = poseCtrl_.get();
        Transform* head = target ? target->Head() : nullptr;
        if (target && head && pose) {
            Ref<BulletTarget> targetRef = RefOf(target);
            Ref<Component> poseRef = RefOf<Component>(pose);
            if (PlayerWeaponTypeExtensions::EnableIK(weapon)) {
                bool fired = co_await AwaitPart(pose->AimTarget(head->position()), poseRef);
                pose = poseCtrl_.get();
                // The shot is skipped when aiming was cut short, as && stops before starting the
                // second wait.
                fired = fired && pose && co_await AwaitPart(pose->Shoot(weapon), poseRef);
                pose = poseCtrl_.get();
                // Every pointer from before the waits is fetched again, since the target, model or
                // weapon may have gone meanwhile. The head is also read again, so the shot goes to
                // where it is now, not where the aim began.
                target = targetRef.get();
                head = target ? target->Head() : nullptr;
                PlayerWeaponController* w = weaponCtrl_.get();
                Transform* muzzle = pose ? pose->Muzzle() : nullptr;
                if (fired && w && target && head && muzzle) w->Shoot(target, head, muzzle->position());
            } else {
                const bool fired = co_await AwaitPart(pose->Shoot(weapon), poseRef);
                target = targetRef.get();
                if (PlayerWeaponController* w = weaponCtrl_.get(); fired && w && target) w->Shoot(target);
            }
        }
        // A target that went, or a model that changed in the middle of the shot, uses up its turn.
        if (!shootingTargets_.empty()) shootingTargets_.erase(shootingTargets_.begin());
    }
}

}  // namespace qs
