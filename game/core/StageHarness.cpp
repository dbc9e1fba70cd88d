/*
 * Puts one stage's background and enemies into the current world, makes up whatever a bare world
 * lacks, and plays that stage once against the player. Setup creates the harness component, and
 * Build fills it in before a delayed routine starts play. From then on control comes from events:
 * each enemy's completion raises a shared count, the player's all-avoided event brings up the tap
 * control, and the last completion leads to the coin collection and the cleared flag. The enemy
 * list must be filled before the subscriptions are made and the player is prepared, since both
 * work from it.
 */
#include "game/core/StageHarness.h"

#include <string>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "game/common/LinqExtensions.h"
#include "game/common/TagName.h"
#include "game/core/GameScene.h"
#include "game/core/StageBackgroundLoader.h"
#include "game/enemies/EnemyContent.h"
#include "game/enemies/EnemyController.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/meta/skin/EnemySkinMaster.h"
#include "game/persistence/SaveData.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHelmetController.h"

namespace qs {

namespace {
Ref<StageHarness>& CurrentHarness() {
    static Ref<StageHarness> current;
    return current;
}

// A bonus choice returns straight from its own master and never looks at the level number; only
// None falls through to the level pack. The pointer refers into the loaded master's own data, not
// to a copy. A missing master, pack or level gives null, which Build reports as a stage not found.
const LevelData* FindLevel(const StageHarnessOptions& o) {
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

// A camera and a light when the scene has none, placed as the game scene places them: behind and above the
// player, looking down the arena.
void EnsureCameraAndLight() {
    if (!Camera::main()) {
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = TagName::MainCamera;
        cam->transform().SetPosition(GameScene::CameraPosition);
        cam->transform().LookAt(GameScene::CameraLookAt);
        auto* c = cam->AddComponent<Camera>();
        c->fieldOfView = GameScene::CameraFieldOfView;
        // Fog is set only together with a camera made here, so a scene that brings its own camera
        // keeps its own fog settings.
        auto& fog = RenderSettings::Current().fog;
        fog.enabled = true;
        fog.start = 18;
        fog.end = 45;
    }
    if (Engine::Current().world().FindObjectOfType<Light>() == nullptr) {
        GameObject* light = GameObject::Create("Directional Light");
        light->transform().SetEulerAngles(Vec3(50, -30, 0));
        light->AddComponent<Light>();
    }
}

// The templates the player and the enemies are made of, when the Game scene has not registered them.
void EnsureTemplates() {
    // One missing template out of the three is enough to run the whole registration.
    if (!Template::Find(CharacterTemplates::EnemyTemplateName("Default")) ||
        !Template::Find(CharacterTemplates::PlayerTemplateName("Default")) ||
        !Template::Find(PlayerHelmetController::TemplateName))
        RegisterPlayerTemplates();
}

// The game scene's own lookup comes first, then any player in the world; a new one is built only
// when both find nothing, so a second player isn't added beside an existing one.
PlayerController* FindOrBuildPlayer() {
    if (PlayerController* player = GameScene::FindPlayerController()) return player;
    if (auto* player = Engine::Current().world().FindObjectOfType<PlayerController>()) return player;
    return GameScene::BuildPlayer();
}

// Picks among all skins except Default and Goldman. If the table offers nothing else, Default is
// the fallback, so the random pick never runs on an empty list.
SkinType RandomEnemySkin() {
    std::vector<SkinType> skins;
    for (const SkinData& s : EnemySkinMaster::All())
        if (s.Type != SkinType::Default && s.Type != SkinType::Goldman) skins.push_back(s.Type);
    return skins.empty() ? SkinType::Default : LinqExtensions::RandomAt(skins);
}
}  // namespace

// Enemies whose objects are gone are skipped, so the result can be shorter than enemies_. The
// clear count therefore compares with enemies_.size(), not with the length of this list.
std::vector<EnemyController*> StageHarness::enemies() const {
    std::vector<EnemyController*> out;
    for (auto& e : enemies_)
        if (EnemyController* p = e.get()) out.push_back(p);
    return out;
}

StageHarness* StageHarness::Current() { return CurrentHarness().get(); }

// An unknown name gives nullopt rather than None, so a caller can tell a mistyped flag from no
// bonus.
std::optional<BonusLevelType> StageHarness::BonusFromName(std::string_view name) {
    if (name.empty() || name == "none") return BonusLevelType::None;
    if (name == "normal") return BonusLevelType::Normal;
    if (name == "hard") return BonusLevelType::Hard;
    return std::nullopt;
}

// The old harness goes first, so a failed Setup leaves no harness at all. The new one becomes
// current only after Build succeeds; until then Current() gives null, also for code that Build
// calls.
bool StageHarness::Setup(const StageHarnessOptions& options) {
    if (StageHarness* old = Current()) Destroy(&old->gameObject());
    CurrentHarness().reset();
    GameObject* root = GameObject::Create("StageHarness");
    auto* harness = root->AddComponent<StageHarness>();
    if (!harness->Build(options)) {
        Destroy(root);
        return false;
    }
    CurrentHarness() = RefOf(harness);
    return true;
}

// The stage is looked up before anything else is touched, so a wrong level or stage leaves the
// scene's arena and its bullets as they were.
bool StageHarness::Build(const StageHarnessOptions& options) {
    options_ = options;
    const LevelData* level = FindLevel(options);
    const StageData* stage = level ? level->GetStage(options.stage) : nullptr;
    if (!stage) {
        Debug::LogError("Stage [" + std::to_string(SaveData::LevelStage(options.level, options.stage)) + "] not found !!!");
        return false;
    }
    EnemyContent::Register();
    EnsureTemplates();
    EnsureCameraAndLight();
    // Bullets left from earlier play would still fly at the player and be counted by
    // BulletsInFlight.
    for (GameObject* bullet : GameObject::FindGameObjectsWithTag(TagName::EnemyBullet)) Destroy(bullet);

    // The scene's plain arena makes way for the level's set piece; the stage moves with the arena's root.
    Transform* arenaRoot = &transform();
    if (GameObject* sceneArena = GameObject::Find(GameScene::ArenaObjectName)) {
        // Hidden before the new "Stage" object is created under the same root, otherwise the new
        // arena would be switched off with the old children.
        for (Transform* child : sceneArena->transform().children()) child->gameObject().SetActive(false);
        arenaRoot = &sceneArena->transform();
    }
    GameObject* arena = GameObject::Create("Stage", arenaRoot);
    stage_ = RefOf(arena);
    background_ = arena->AddComponent<StageBackgroundLoader>();
    background_->Load(level->BackgroundShape, level->BackgroundColor);

    PlayerController* player = FindOrBuildPlayer();
    player_ = RefOf(player);

    GameObject* loader = GameObject::Create("EnemyLoader", &arena->transform());
    const Template enemyTemplate = Template::Find(EnemyContent::EnemyTemplate);
    for (const EnemyData& data : stage->Enemies) {
        auto* enemy = Instantiate<EnemyController>(enemyTemplate, &loader->transform());
        // A failed spawn is left out of enemies_, which is why the player is later given
        // enemies_.size() and not the number of records in the stage.
        if (!enemy) continue;
        // In the hard bonus each enemy draws its own skin, so one stage can mix several; otherwise
        // they all wear the saved enemy skin.
        const SkinType skin = options.bonus == BonusLevelType::Hard ? RandomEnemySkin() : SaveData::EnemySkin();
        enemy->Init(data, skin, player);
        enemies_.push_back(RefOf(enemy));
    }
    BuildShootTap();
    WatchStage();
    // Any bonus stage counts as a first stage; in a normal level only stage 1 does. Level 5, stage
    // 2 without a bonus gives false.
    const bool firstStage = options.bonus != BonusLevelType::None || options.stage == 1;
    player->Init(int32_t(enemies_.size()), firstStage);
    StartRoutine(this, StartAfter(options.startDelay));
    return true;
}

// Each enemy's stream has two handlers: the event pays out coins, and the completion counts the
// enemy as done. The handlers hold Refs and check them on every call, because an enemy or the
// harness may be gone by the time they run.
void StageHarness::WatchStage() {
    Ref<StageHarness> self = RefOf(this);
    for (EnemyController* enemy : enemies()) {
        Ref<EnemyController> ref = RefOf(enemy);
        enemy->OnDeadAsObservable()
            .Subscribe(
                [ref] {
                    EnemyController* e = ref.get();
                    // An enemy that ran away, or one worth no coins, spills nothing, yet its
                    // completion still counts towards the clear.
                    if (!e || e->isRunAway() || e->Coin() <= 0) return;
                    if (EnemyDropCoinManager* coins = EnemyDropCoinManager::Current())
                        coins->Drop(e->transform().position(), e->Coin(), e->isGoldman());
                },
                [self] {
                    StageHarness* h = self.get();
                    // With three enemies, the third completion raises the count from 2 to 3, 3 < 3
                    // is false, and the clear check goes on. The null test must stand first, since
                    // the increment goes through h.
                    if (!h || ++h->enemiesDone_ < int(h->enemies_.size())) return;
                    // A player killed by a bullet still in flight gets no clear.
                    if (PlayerController* p = h->player_.get(); p && p->isAlive()) StartRoutine(h, h->ClearStage());
                })
            .AddTo(this);
    }
    PlayerController* player = player_.get();
    player->OnBreakShieldAsObservable().Subscribe([] { SaveData::SetShield(false); }).AddTo(this);
    player->OnAvoidAllAsObservable()
        .Delay(ShootTapDelayMs / 1000.f)
        .Subscribe([self] {
            // The stage can be cleared during the 0.2 s delay; without this check the control
            // would come up after ClearStage had hidden it.
            if (StageHarness* h = self.get(); h && !h->cleared_) h->ShowShootTap(true);
        })
        .AddTo(this);
    player->OnDeadAsObservable()
        .Subscribe([self] {
            Debug::Log("Stage harness: the player died");
            if (StageHarness* h = self.get()) h->ShowShootTap(false);
        })
        .AddTo(this);
}

void StageHarness::BuildShootTap() {
    // A canvas of its own over the whole screen: a tap anywhere is a shot while it is up.
    GameObject* root = GameObject::Create(ShootTapName);
    root->AddComponent<Canvas>()->sortingOrder = -1;  // under every other screen
    GameObject* area = GameObject::Create("TapArea", &root->transform());
    area->AddComponent<ClickableGraphic>()->rectTransform().StretchToParent();
    Ref<StageHarness> self = RefOf(this);
    area->AddComponent<Button>()->onClick.Add([self] {
        StageHarness* h = self.get();
        PlayerController* p = h ? h->player_.get() : nullptr;
        if (!p) return;
        // Counted only when there is a player to shoot, so taps without one don't show in shots().
        ++h->shots_;
        p->Shoot();
    });
    // The control starts hidden; switching the root switches the canvas and the button together.
    root->SetActive(false);
    shootTap_ = RefOf(root);
}

void StageHarness::ShowShootTap(bool shown) {
    if (GameObject* tap = shootTap_.get()) tap->SetActive(shown);
}

bool StageHarness::shootTapShown() const {
    GameObject* tap = shootTap_.get();
    return tap && tap->activeSelf();
}

// The delay is cut to whole milliseconds, so 0.5 s becomes 500. The player starts before the
// enemies, and the enemy list is read after the wait, so one that has gone meanwhile is passed
// over.
Task<> StageHarness::StartAfter(float seconds) {
    co_await Delay(int(seconds * 1000));
    started_ = true;
    if (PlayerController* p = player_.get()) p->GameStart();
    const bool hard = options_.bonus == BonusLevelType::Hard;
    for (EnemyController* e : enemies()) e->Play(hard);
}

Task<> StageHarness::ClearStage() {
    // Moves the rest out of the enemy's completion callback that started this routine.
    co_await NextFrame();
    if (EnemyDropCoinManager* coins = EnemyDropCoinManager::Current()) co_await coins->Collect();
    // Set only after the collection has been awaited, so cleared() also means that the coins were
    // sent. Without a coin manager it follows right after the frame wait.
    cleared_ = true;
    ShowShootTap(false);
    // Level 5, stage 2 is logged as 502.
    Debug::Log("Stage harness: stage " + std::to_string(options_.level * 100 + options_.stage) + " clear");
}

void StageHarness::OnDestroy() {
    // The stage may hang under the scene's arena, and the tap canvas has no parent, so neither
    // would go with the harness object by itself.
    if (GameObject* stage = stage_.get()) Destroy(stage);
    if (GameObject* tap = shootTap_.get()) Destroy(tap);
    // A replaced harness may be torn down after its successor has registered; the comparison keeps
    // it from clearing the new entry.
    if (CurrentHarness().get() == this) CurrentHarness().reset();
}

int StageHarness::Level() { return Current() ? Current()->options_.level : 0; }
int StageHarness::Stage() { return Current() ? Current()->options_.stage : 0; }
// Dead enemies whose objects are still present are not counted, so this can be lower than
// enemies().size().
int StageHarness::EnemiesAlive() {
    StageHarness* h = Current();
    if (!h) return 0;
    int n = 0;
    for (EnemyController* e : h->enemies()) n += e->alive() ? 1 : 0;
    return n;
}
// Counts by tag over the whole world, whichever enemy fired the bullet.
int StageHarness::BulletsInFlight() {
    return Current() ? int(GameObject::FindGameObjectsWithTag(TagName::EnemyBullet).size()) : 0;
}

}  // namespace qs
