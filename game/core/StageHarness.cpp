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
#include "game/enemies/EnemySkinController.h"
#include "game/meta/character/CharacterRig.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/meta/skin/EnemySkinMaster.h"
#include "game/persistence/SaveData.h"
#include "game/player/PlayerPoseController.h"

namespace qs {

namespace {
Ref<StageHarness>& CurrentHarness() {
    static Ref<StageHarness> current;
    return current;
}

constexpr float kBodyRadius = 0.3f;  // the stand-in's body capsule, around the line from the hips to the head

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

void EnsureCharacterTemplates() {
    if (Template::Find(CharacterTemplates::EnemyTemplateName("Default"))) return;
    CharacterTemplateHooks hooks;
    hooks.enemy = [](GameObject& model, CharacterRig& rig) { EnemySkinController::Attach(model, rig); };
    RegisterCharacterTemplates(hooks);
}

// The head sphere the aim lines stop at, as a marker on the aim point itself.
void EnsureHeadSphere(GameObject& head) {
    if (head.GetComponent<CharacterColliderMarker>()) return;
    head.AddComponent<CharacterColliderMarker>()->radius = CharacterRigData::Get().headColliderRadius;
}

HarnessTarget* TargetOnRig(GameObject& owner, Transform* head, Transform* body) {
    if (!head || !body) return nullptr;
    auto* t = owner.AddComponent<HarnessTarget>();
    t->head = RefOf(&head->gameObject());
    t->body = RefOf(&body->gameObject());
    EnsureHeadSphere(head->gameObject());
    return t;
}

// A player figure at the origin facing +z: the default player model when its template exists, else a capsule
// and a ball.
HarnessTarget* BuildStandIn(Transform* parent) {
    GameObject* root = GameObject::Create("HarnessPlayer", parent);
    root->tag = TagName::Player;
    if (Template t = Template::Find(CharacterTemplates::PlayerTemplateName("Default"))) {
        if (GameObject* model = Instantiate(t, &root->transform()))
            if (auto* rig = model->GetComponent<CharacterRig>()) return TargetOnRig(*root, rig->head, rig->pelvis);
    }
    GameObject* body = GameObject::Create("Body", &root->transform());
    body->transform().SetLocalPosition(Vec3(0, 1.0f, 0));
    auto* bodyMesh = GameObject::Create("BodyMesh", &body->transform())->AddComponent<MeshRenderer>();
    bodyMesh->mesh = MeshBuilder::Capsule(0.28f, 1.3f, 12, Color(0.25f, 0.55f, 0.95f, 1));
    bodyMesh->material = Material::Create(Color(1, 1, 1, 1), "StandIn");
    bodyMesh->transform().SetLocalPosition(Vec3(0, -0.25f, 0));
    GameObject* head = GameObject::Create("Head", &body->transform());
    head->transform().SetLocalPosition(Vec3(0, 0.65f, 0));
    auto* headMesh = head->AddComponent<MeshRenderer>();
    headMesh->mesh = MeshBuilder::Sphere(0.25f, 12, 8, Color(0.98f, 0.8f, 0.65f, 1));
    headMesh->material = bodyMesh->material;
    return TargetOnRig(*root, &head->transform(), &body->transform());
}

BulletTarget* FindOrBuildTarget(Transform* parent) {
    World& world = Engine::Current().world();
    for (BulletTarget* t : world.FindObjectsOfType<BulletTarget>())
        if (!dynamic_cast<EnemyController*>(t)) return t;
    if (auto* pose = world.FindObjectOfType<PlayerPoseController>())
        if (auto* t = TargetOnRig(pose->gameObject(), pose->Head(), pose->Pelvis())) return t;
    return BuildStandIn(parent);
}

SkinType RandomEnemySkin() {
    std::vector<SkinType> skins;
    for (const SkinData& s : EnemySkinMaster::All())
        if (s.Type != SkinType::Default && s.Type != SkinType::Goldman) skins.push_back(s.Type);
    return skins.empty() ? SkinType::Default : LinqExtensions::RandomAt(skins);
}
}  // namespace

void HarnessTarget::OnBulletReached(BulletController*) {
    if (StageHarness* h = StageHarness::Current()) ++h->reached_;
}

std::vector<EnemyController*> StageHarness::enemies() const {
    std::vector<EnemyController*> out;
    for (auto& e : enemies_)
        if (EnemyController* p = e.get()) out.push_back(p);
    return out;
}

StageHarness* StageHarness::Current() { return CurrentHarness().get(); }

std::optional<BonusLevelType> StageHarness::BonusFromName(std::string_view name) {
    if (name.empty() || name == "none") return BonusLevelType::None;
    if (name == "normal") return BonusLevelType::Normal;
    if (name == "hard") return BonusLevelType::Hard;
    return std::nullopt;
}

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

bool StageHarness::Build(const StageHarnessOptions& options) {
    options_ = options;
    const LevelData* level = FindLevel(options);
    const StageData* stage = level ? level->GetStage(options.stage) : nullptr;
    if (!stage) {
        Debug::LogError("Stage [" + std::to_string(SaveData::LevelStage(options.level, options.stage)) + "] not found !!!");
        return false;
    }
    EnemyContent::Register();
    EnsureCharacterTemplates();
    EnsureCameraAndLight();

    // The scene's plain arena makes way for the level's set piece; the stage moves with the arena's root.
    Transform* arenaRoot = &transform();
    if (GameObject* sceneArena = GameObject::Find(GameScene::ArenaObjectName)) {
        for (Transform* child : sceneArena->transform().children()) child->gameObject().SetActive(false);
        arenaRoot = &sceneArena->transform();
    }
    GameObject* arena = GameObject::Create("Stage", arenaRoot);
    stage_ = RefOf(arena);
    background_ = arena->AddComponent<StageBackgroundLoader>();
    background_->Load(level->BackgroundShape, level->BackgroundColor);

    BulletTarget* target = FindOrBuildTarget(&transform());
    target_ = RefOf(target);

    GameObject* loader = GameObject::Create("EnemyLoader", &arena->transform());
    const Template enemyTemplate = Template::Find(EnemyContent::EnemyTemplate);
    for (const EnemyData& data : stage->Enemies) {
        auto* enemy = Instantiate<EnemyController>(enemyTemplate, &loader->transform());
        if (!enemy) continue;
        const SkinType skin = options.bonus == BonusLevelType::Hard ? RandomEnemySkin() : SaveData::EnemySkin();
        enemy->Init(data, skin, target);
        enemies_.push_back(RefOf(enemy));
    }
    StartRoutine(this, StartAfter(options.startDelay));
    return true;
}

Task<> StageHarness::StartAfter(float seconds) {
    co_await Delay(int(seconds * 1000));
    started_ = true;
    const bool hard = options_.bonus == BonusLevelType::Hard;
    for (EnemyController* e : enemies()) e->Play(hard);
}

void StageHarness::LateUpdate() {
    BulletTarget* t = target_.get();
    Transform* head = t ? t->Head() : nullptr;
    Transform* body = t ? t->Body() : nullptr;
    if (!head || !body) return;
    const Vec3 h = head->position();
    const Vec3 b = body->position();
    const float headRadius = CharacterRigData::Get().headColliderRadius;
    for (GameObject* bullet : GameObject::FindGameObjectsWithTag(TagName::EnemyBullet)) {
        if (touchedIds_.count(bullet->instanceId())) continue;
        const Vec3 p = bullet->transform().position();
        // Distance to the segment from the body centre to the head.
        const Vec3 seg = h - b;
        const float k = Math::Clamp01(glm::dot(p - b, seg) / std::max(glm::dot(seg, seg), 1e-6f));
        const bool onBody = glm::distance(p, b + seg * k) <= kBodyRadius;
        if (glm::distance(p, h) <= headRadius || onBody) {
            touchedIds_.insert(bullet->instanceId());
            ++touched_;
        }
    }
}

void StageHarness::OnDestroy() {
    if (GameObject* stage = stage_.get()) Destroy(stage);
    if (CurrentHarness().get() == this) CurrentHarness().reset();
}

int StageHarness::Level() { return Current() ? Current()->options_.level : 0; }
int StageHarness::Stage() { return Current() ? Current()->options_.stage : 0; }
int StageHarness::EnemiesAlive() {
    StageHarness* h = Current();
    if (!h) return 0;
    int n = 0;
    for (EnemyController* e : h->enemies()) n += e->alive() ? 1 : 0;
    return n;
}
int StageHarness::BulletsInFlight() {
    return Current() ? int(GameObject::FindGameObjectsWithTag(TagName::EnemyBullet).size()) : 0;
}
int StageHarness::BulletsReached() { return Current() ? Current()->reached_ : 0; }
int StageHarness::BulletsTouched() { return Current() ? Current()->touched_ : 0; }

}  // namespace qs
