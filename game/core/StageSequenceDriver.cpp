/*
 * Runs a level's stages in order on an existing stage controller, from the asked stage to the
 * last. Setup finds the controller and hands it to Begin, which subscribes once, loads the first
 * stage and schedules the start of play. After that the controller's events drive everything: a
 * clear either ends the level or advances the stage number, loads that stage, waits for the arena
 * to arrive and starts play again. The stage number is shared state that loading, logging and the
 * end-of-level test all read, so it must change before the next load.
 */
#include "game/core/StageSequenceDriver.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/audio/GameSound.h"
#include "game/core/StageController.h"
#include "game/persistence/SaveData.h"

namespace qs {

namespace {
Ref<StageSequenceDriver>& CurrentDriver() {
    static Ref<StageSequenceDriver> current;
    return current;
}

// Turns a level and stage pair into the single stage number that the log messages show.
std::string GlobalStage(int level, int stage) { return std::to_string(SaveData::LevelStage(level, stage)); }
}  // namespace

StageSequenceDriver* StageSequenceDriver::Current() { return CurrentDriver().get(); }

std::optional<BonusLevelType> StageSequenceDriver::BonusFromName(std::string_view name) {
    if (name.empty() || name == "none") return BonusLevelType::None;
    if (name == "normal") return BonusLevelType::Normal;
    if (name == "hard") return BonusLevelType::Hard;
    return std::nullopt;
}

// The level number matters only without a bonus. The result points into the loaded master's data,
// and the driver keeps that pointer for the whole run.
const LevelData* StageSequenceDriver::FindLevel(const StageSequenceOptions& o) {
    switch (o.bonus) {
        case BonusLevelType::Normal:
            if (auto* m = Resources::Load<BonusLevelMaster>(BonusLevelMaster::NormalResourceName)) return &m->BonusLevel;
            return nullptr;
        case BonusLevelType::Hard:
            if (auto* m = Resources::Load<BonusLevelMaster>(BonusLevelMaster::HardResourceName)) return &m->BonusLevel;
            return nullptr;
        case BonusLevelType::None: break;
    }
    const auto* pack = Resources::Load<LevelMasterPack>(LevelMasterPack::ResourceName);
    const LevelMaster* master = pack ? pack->Get() : nullptr;
    return master ? master->GetLevel(o.level) : nullptr;
}

// The previous driver is destroyed before the scene is checked, so a failed call leaves no driver
// running. The new one is registered only once Begin has succeeded.
bool StageSequenceDriver::Setup(const StageSequenceOptions& options) {
    if (StageSequenceDriver* old = Current()) Destroy(&old->gameObject());
    CurrentDriver().reset();
    StageController* stageCtrl = StageController::Current();
    if (!stageCtrl) {
        Debug::LogError("StageSequenceDriver: the open scene has no stage controller (is it the Game scene?)");
        return false;
    }
    GameObject* root = GameObject::Create("StageSequenceDriver");
    auto* driver = root->AddComponent<StageSequenceDriver>();
    if (!driver->Begin(options, *stageCtrl)) {
        Destroy(root);
        return false;
    }
    CurrentDriver() = RefOf(driver);
    return true;
}

// The controller reference must be set before Subscribe, which uses it unchecked, and the
// subscriptions are made before the first load so that no event of that stage is missed.
bool StageSequenceDriver::Begin(const StageSequenceOptions& options, StageController& stageCtrl) {
    options_ = options;
    levelData_ = FindLevel(options);
    if (!levelData_ || !levelData_->GetStage(options.stage)) {
        Debug::LogError("Stage [" + GlobalStage(options.level, options.stage) + "] not found !!!");
        return false;
    }
    stageCtrl_ = RefOf(&stageCtrl);
    stage_ = options.stage;
    BuildShootTap();
    Subscribe();
    LoadStage();
    StartRoutine(this, StartAfter(options.startDelay));
    return true;
}

// Loads whatever stage_ names at the moment, so callers set stage_ first. A stage number without a
// record is logged and the controller is left as it was.
void StageSequenceDriver::LoadStage() {
    const StageData* data = levelData_->GetStage(stage_);
    if (!data) {
        Debug::LogError("Stage [" + GlobalStage(options_.level, stage_) + "] not found !!!");
        return;
    }
    if (StageController* s = stageCtrl_.get()) s->Load(*levelData_, *data, options_.bonus);
}

// Done once for the whole run, not per stage: the streams belong to the controller, which stays
// while stages change, and the handlers read the current stage number when they fire.
void StageSequenceDriver::Subscribe() {
    StageController* s = stageCtrl_.get();
    Ref<StageSequenceDriver> self = RefOf(this);
    s->OnPlayerBreakShieldAsObservable().Subscribe([] { SaveData::SetShield(false); }).AddTo(this);
    s->OnPlayerAvoidAllAsObservable()
        .Delay(ShootTapDelayMs / 1000.f)
        .Subscribe([self] {
            // The player may be hit during the 0.2 s delay; the alive check keeps the control from
            // appearing over a dead player.
            if (StageSequenceDriver* d = self.get(); d && d->stageCtrl_ && d->stageCtrl_->isPlayerAlive())
                d->ShowShootTap(true);
        })
        .AddTo(this);
    s->OnStageClearAsObservable()
        .Subscribe([self] {
            // The driver owns this routine, since the clear goes on over several waits.
            if (StageSequenceDriver* d = self.get()) StartRoutine(d, d->StageClear());
        })
        .AddTo(this);
    s->OnGameOverAsObservable()
        .Subscribe([self] {
            StageSequenceDriver* d = self.get();
            if (!d) return;
            Debug::Log("Stage " + GlobalStage(d->options_.level, d->stage_) + ": the player died");
            d->ShowShootTap(false);
        })
        .AddTo(this);
}

// Covers only the first stage; later ones are started at the end of StageClear, as soon as the
// arena has arrived.
Task<> StageSequenceDriver::StartAfter(float seconds) {
    co_await Delay(int(seconds * 1000));
    started_ = true;
    if (StageController* s = stageCtrl_.get()) s->GameStart(options_.bonus == BonusLevelType::Hard);
}

Task<> StageSequenceDriver::StageClear() {
    ShowShootTap(false);
    ++stagesCleared_;
    Debug::Log("Stage " + GlobalStage(options_.level, stage_) + " clear");
    // With three stages, a clear of stage 1 gives 1 >= 3, false, and the run goes on; a clear of
    // stage 3 ends the level. A bonus level ends after one clear whatever its stage count.
    const bool levelClear = stage_ >= levelData_->StageNum() || options_.bonus != BonusLevelType::None;
    if (levelClear) {
        levelCleared_ = true;
        Debug::Log("Level " + std::to_string(options_.level) + " clear");
        GameSound::Play(GameSound::LevelClear);
        // Raised after levelCleared_ is set, so a subscriber that asks the driver already sees the
        // level as cleared.
        onLevelClear_.OnNext();
        co_return;
    }
    co_await Delay(NextStageDelayMs);
    // Fetched only after the wait, as the controller may have gone with its scene in that second;
    // it is read again after the slide for the same reason.
    StageController* s = stageCtrl_.get();
    if (!s) co_return;
    ++stage_;
    // The next stage's enemies are placed at once, in the arena that is about to slide in.
    LoadStage();
    // The load has to come first, because the slide carries the newly placed enemies and
    // background in with the arena. Play waits for the slide to complete.
    co_await s->GoNextStage();
    if (StageController* arrived = stageCtrl_.get()) arrived->GameStart(options_.bonus == BonusLevelType::Hard);
}

void StageSequenceDriver::BuildShootTap() {
    // A canvas of its own over the whole screen: a tap anywhere is a shot while it is up.
    GameObject* root = GameObject::Create(ShootTapName);
    root->AddComponent<Canvas>()->sortingOrder = -1;  // under every other screen
    GameObject* area = GameObject::Create("TapArea", &root->transform());
    area->AddComponent<ClickableGraphic>()->rectTransform().StretchToParent();
    Ref<StageSequenceDriver> self = RefOf(this);
    area->AddComponent<Button>()->onClick.Add([self] {
        StageSequenceDriver* d = self.get();
        StageController* s = d ? d->stageCtrl_.get() : nullptr;
        if (!s) return;
        // Counts taps passed on to the controller over all stages of the run; it is not reset
        // between stages.
        ++d->shots_;
        s->Shoot();
    });
    root->SetActive(false);
    shootTap_ = RefOf(root);
}

void StageSequenceDriver::ShowShootTap(bool shown) {
    if (GameObject* tap = shootTap_.get()) tap->SetActive(shown);
}

bool StageSequenceDriver::shootTapShown() const {
    GameObject* tap = shootTap_.get();
    return tap && tap->activeSelf();
}

void StageSequenceDriver::OnDestroy() {
    // The tap canvas is created without a parent, so destroying the driver's object alone would
    // leave it on screen.
    if (GameObject* tap = shootTap_.get()) Destroy(tap);
    // Clears the entry only if it is still this driver, so a late teardown can't remove a
    // successor.
    if (CurrentDriver().get() == this) CurrentDriver().reset();
}

}  // namespace qs
