/*
 * Takes a stage from spawning to its clear. Load replaces the old stage and watches the new
 * enemies' deaths, and GameStart sets the player and the enemies going. Once the last death is in,
 * OnAllEnemiesDone starts ReportClear, which has the coins collected before it emits the clear.
 * Load must come before GameStart, with GoNextStage between them when the arena should slide in. A
 * game over is not tracked here: it is the player's own death stream passed on.
 */
#include "game/core/StageController.h"

#include "engine/core/Log.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Tween.h"
#include "game/audio/GameSound.h"
#include "game/common/TagName.h"
#include "game/common/TweenExtensions.h"
#include "game/core/EnemyLoader.h"
#include "game/core/HitStop.h"
#include "game/core/StageBackgroundLoader.h"
#include "game/data/BackgroundMaster.h"
#include "game/data/GameSettings.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"
#include "game/player/PlayerController.h"

namespace qs {

namespace {
Ref<StageController>& CurrentController() {
    static Ref<StageController> current;
    return current;
}
}  // namespace

StageController* StageController::Current() { return CurrentController().get(); }

void StageController::Awake() {
    bgLoader_ = RefOf(gameObject().GetComponent<StageBackgroundLoader>());
    // A loader already on the object is kept; one is added only when there is none.
    if (!bgLoader_) bgLoader_ = RefOf(gameObject().AddComponent<StageBackgroundLoader>());
    CurrentController() = RefOf(this);
}

void StageController::OnDestroy() {
    stageClearDisposable_.Dispose();
    // Another controller may have registered itself in the meantime; its entry must stay.
    if (CurrentController().get() == this) CurrentController().reset();
}

void StageController::Load(const LevelData& levelData, const StageData& stageData, BonusLevelType bonusType) {
    // enemies() returns a separate list of those still present, so destroying them cannot disturb
    // this loop.
    for (EnemyController* enemy : enemies()) Destroy(&enemy->gameObject());
    enemies_.clear();
    // Bullets still in flight, or lying where they fell, belong to the stage that is going.
    for (GameObject* bullet : GameObject::FindGameObjectsWithTag(TagName::EnemyBullet)) Destroy(bullet);

    if (StageBackgroundLoader* bg = bgLoader_.get()) bg->Load(levelData.BackgroundShape, levelData.BackgroundColor);
    const BackgroundColorData* colors = BackgroundColorExtensions::GetColorData(levelData.BackgroundColor);
    // The runway is not part of the set piece, so the background loader's tint does not reach it.
    // Without a colour scheme it keeps the colour it had.
    if (MeshRenderer* road = runway.get(); road && colors) road->SetColorOverride(colors->Floor);

    playing_ = false;
    levelData_ = &levelData;
    stageData_ = &stageData;
    bonusType_ = bonusType;
    stageNumber_ = levelData.GetStageNumber(&stageData);
    // Has to run before the player's Init below, which is given the number of enemies spawned.
    LoadEnemies(stageData, stageNumber_, bonusType);

    PlayerController* p = player.get();
    if (!p) {
        Debug::LogError("StageController: no player in the scene; the stage cannot be played");
        return;
    }
    // A bonus stage counts as a first stage whatever its number. Stage 3 of a normal level gives
    // false; stage 1, or any stage with a bonus type, gives true.
    const bool firstStage = bonusType != BonusLevelType::None || stageNumber_ == 1;
    p->Init(int32_t(enemies_.size()), firstStage);
}

// Each enemy's death is subscribed to twice: once here for the hit-stop and the coins, and once
// through the merged stream that tells when the stage is done.
void StageController::LoadEnemies(const StageData& stageData, int32_t stageNumber, BonusLevelType bonusType) {
    std::vector<Observable<Unit>> deaths;
    if (EnemyLoader* loader = enemyLoader.get()) {
        for (EnemyController* enemy : loader->Load(stageData, stageNumber, bonusType, player.get())) {
            enemies_.push_back(RefOf(enemy));
            deaths.push_back(enemy->OnDeadAsObservable());
            // A kill stops the game for a moment. A runaway enemy, and one worth nothing, spill no coins.
            Ref<EnemyController> ref = RefOf(enemy);
            Ref<StageController> self = RefOf(this);
            enemy->OnDeadAsObservable()
                .Subscribe([ref, self] {
                    EnemyController* e = ref.get();
                    StageController* s = self.get();
                    // A runaway leaves before the hit-stop, so it gets neither the stop nor coins.
                    // An enemy with Coin() of 0 still triggers the stop and returns just after it.
                    if (!e || !s || e->isRunAway()) return;
                    if (HitStop* stop = s->hitStop.get()) stop->Play();
                    if (e->Coin() <= 0) return;
                    if (EnemyDropCoinManager* coins = s->dropMgr.get())
                        coins->Drop(e->transform().position(), e->Coin(), e->isGoldman());
                })
                .AddTo(&enemy->gameObject());
        }
    } else {
        Debug::LogError("StageController: no enemy loader in the scene; the stage has no enemies");
    }

    // Dropped before the early return below, so the previous stage's watch ends even when the new
    // stage has no enemies.
    stageClearDisposable_.Dispose();
    emptyStageArmed_ = deaths.empty();
    if (emptyStageArmed_) return;  // done once play starts (GameStart)
    // Single deaths go to the empty first handler; only the completion counts. With three enemies,
    // the first two deaths do nothing here and the third leads to OnAllEnemiesDone.
    Ref<StageController> self = RefOf(this);
    // Each death stream completes right after its one event, so the merge completes with the last death.
    stageClearDisposable_ = Merge(std::move(deaths))
                                .Subscribe([] {},
                                           [self] {
                                               if (StageController* s = self.get()) s->OnAllEnemiesDone();
                                           });
    stageClearDisposable_.AddTo(this);
}

void StageController::OnAllEnemiesDone() {
    // A player killed by a bullet still in flight before the last enemy died gets no clear: the death has
    // already taken the game-over path.
    if (!isPlayerAlive()) return;
    StartRoutine(this, ReportClear());
}

// The player's life is checked again at the end because the frame's wait and the collecting take
// time, in which the player can still die. Without a coin manager the clear follows after the one
// frame.
Task<> StageController::ReportClear() {
    // Lets the rest of the last death's frame play out before the coins are collected.
    co_await NextFrame();
    if (EnemyDropCoinManager* coins = dropMgr.get()) co_await coins->Collect();
    // Both a clear and a game over for one stage would send the flow down two paths at once.
    if (!isPlayerAlive()) {
        Debug::Log("StageController: the player died while the coins were collected; no stage clear");
        co_return;
    }
    GameSound::Play(GameSound::StageClear);
    onStageClear_.OnNext();
}

void StageController::GameStart(bool isHardBonus) {
    playing_ = true;
    // The player goes first, so the dodge is on before any enemy starts to play.
    if (PlayerController* p = player.get()) p->GameStart();
    for (EnemyController* enemy : enemies()) enemy->Play(isHardBonus);
    if (emptyStageArmed_) {
        // Reset before reporting, so a second GameStart without a new Load does not report the
        // empty stage again.
        emptyStageArmed_ = false;
        OnAllEnemiesDone();
    }
}

void StageController::Shoot() {
    if (PlayerController* p = player.get()) p->Shoot();
}

void StageController::AddShield() {
    if (PlayerController* p = player.get()) p->LoadHelmet();
}

void StageController::SetBestMoveActive(bool active) {
    if (PlayerController* p = player.get()) p->SetBestMoveActive(active);
}

// The move is started here and runs whether or not the caller awaits the returned task, which
// stands for the same move.
Task<> StageController::GoNextStage() {
    Task<> move = Move();
    StartRoutine(this, move);
    return move;
}

Task<> StageController::Move() {
    // A move still under way ends now (its caller goes on) and this one starts from the far end.
    Tweens::KillTweensOf(&transform(), true);
    // The earlier move ends by clearing moving_ and stopping the run, so it is finished off before
    // this one starts the run and sets the flag.
    if (PlayerController* p = player.get()) p->StartRun();
    GameSound::Play(GameSound::StageRun);
    moving_ = true;
    // The arena starts at z 50 and moves at constant speed: halfway through the duration it is at
    // z 25.
    transform().SetPosition(StageMoveFrom);
    Tween slide = Tweens::Move(transform(), Vec3(0), GameSettings::StageChangeDuration())
                      .SetEase(Ease::Linear)
                      .SetLink(&gameObject());
    co_await TweenExtensions::ToAsync(slide);
    moving_ = false;
    if (PlayerController* p = player.get()) p->StopRun();
}

// A missing player counts as not alive, so a scene without one never reports a clear.
bool StageController::isPlayerAlive() const {
    PlayerController* p = player.get();
    return p && p->isAlive();
}

namespace {
// A stream of the player's, or one that never emits when the scene has no player.
template <class T>
Observable<T> PlayerStream(PlayerController* p, Observable<T> (PlayerController::*stream)()) {
    // The player is read once, at the call. A stream taken while there is no player stays silent
    // even if one is set later, so subscribe after the scene is wired.
    return p ? (p->*stream)() : Observable<T>();
}
}  // namespace

Observable<Unit> StageController::OnPlayerHitCoinAsObservable() {
    return PlayerStream(player.get(), &PlayerController::OnHitCoinAsObservable);
}
Observable<Unit> StageController::OnPlayerBreakShieldAsObservable() {
    return PlayerStream(player.get(), &PlayerController::OnBreakShieldAsObservable);
}
Observable<bool> StageController::OnPlayerAvoidAsObservable() {
    return PlayerStream(player.get(), &PlayerController::OnAvoidAsObservable);
}
Observable<Unit> StageController::OnPlayerAvoidAllAsObservable() {
    return PlayerStream(player.get(), &PlayerController::OnAvoidAllAsObservable);
}
// The death is forwarded as it comes, whatever the state of playing_ or of a clear being reported;
// ReportClear does its own check to keep the two apart.
Observable<Unit> StageController::OnGameOverAsObservable() {
    return PlayerStream(player.get(), &PlayerController::OnDeadAsObservable);
}

// Skips enemies whose objects are gone, so the result can be shorter than enemies_, while the
// spawn order is kept.
std::vector<EnemyController*> StageController::enemies() const {
    std::vector<EnemyController*> out;
    out.reserve(enemies_.size());
    for (const auto& e : enemies_)
        if (EnemyController* p = e.get()) out.push_back(p);
    return out;
}

// Counts fewer than enemies() when a dead enemy's object is still there. Of four spawned, with one
// gone and one dead but present, enemies() returns three and this returns 2.
int StageController::EnemiesAlive() const {
    int n = 0;
    for (const auto& e : enemies_)
        if (EnemyController* p = e.get(); p && p->alive()) ++n;
    return n;
}

}  // namespace qs
