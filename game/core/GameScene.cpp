/*
 * Assembles the game scene and holds the lookups into it. RegisterGameScene puts the templates and
 * the named build steps in place and hands SceneManager a builder that calls Build. Build sets the
 * look, makes the camera, the sun and the player, then runs the steps, which can therefore find
 * the camera and the player. The templates have to be registered before Build, because the
 * player's ghost and helmet are looked up by template name.
 */
#include "game/core/GameScene.h"

#include <utility>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "game/core/FallenBodyFraming.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/common/TagName.h"
#include "game/core/CameraShake.h"
#include "game/enemies/EnemySkinController.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/skin/SkinLoader.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerHelmetController.h"
#include "game/player/PlayerHitChecker.h"
#include "game/player/PlayerPhewChecker.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/bestmove/PlayerBestMoveController.h"
#include "game/player/bestmove/PlayerBestMoveTemplates.h"
#include "game/player/weapons/PlayerWeaponLoader.h"
#include "game/player/weapons/PlayerWeaponTemplates.h"

namespace qs {

namespace {

// Shared by the fog and the camera's clear colour, so distant geometry fades into the background
// without an edge. StageBackgroundLoader::Load replaces both with the level's own colours.
const Color SkyColor{0.99f, 0.86f, 0.74f};

// The name is the key under which a later registration replaces this step.
struct BuildStep {
    std::string name;
    std::function<void()> run;
};
// The list is created on first use, so a step can be added at any point of start-up. It outlives
// the scene: each Build runs the same steps again.
std::vector<BuildStep>& BuildSteps() {
    static std::vector<BuildStep> steps;
    return steps;
}

void BuildLook() {
    RenderSettings& look = RenderSettings::Current();
    look.ambientLight = Color(0.6f, 0.58f, 0.64f);
    look.fog = {true, SkyColor, 16.f, 42.f};
}

GameObject* BuildCamera() {
    GameObject* o = GameObject::Create(GameScene::CameraObjectName);
    o->tag = TagName::MainCamera;
    o->transform().SetPosition(GameScene::CameraPosition);
    // The aim is worked out from where the camera stands, so the position has to be set first.
    o->transform().LookAt(GameScene::CameraLookAt);
    auto* camera = o->AddComponent<Camera>();
    camera->fieldOfView = GameScene::CameraFieldOfView;
    camera->backgroundColor = SkyColor;
    camera->nearClipPlane = 0.3f;
    camera->farClipPlane = 80.f;
    o->AddComponent<FallenBodyFraming>();
    return o;
}

void BuildSun() {
    GameObject* o = GameObject::Create("Directional Light");
    o->transform().SetRotation(Math::Euler(52.f, -32.f, 0.f));
    auto* light = o->AddComponent<Light>();
    light->intensity = 0.65f;
    light->shadowStrength = 0.5f;
    light->shadowDistance = 40.f;
}

}  // namespace

namespace GameScene {

void Build() {
    BuildLook();
    GameObject* camera = BuildCamera();
    BuildSun();
    PlayerController* player = GameScene::BuildPlayer();
    // The player's death shakes the view.
    Ref<CameraShake> shake = RefOf(camera->AddComponent<CameraShake>());
    // The handler holds a Ref and checks it, so a death that arrives once the shake is gone does
    // nothing. AddTo ties the subscription to the camera object.
    player->OnDeadAsObservable()
        .Subscribe([shake] {
            if (CameraShake* s = shake.get()) s->Play();
        })
        .AddTo(camera);
    // A step must not add a new name from inside this loop: push_back can move the vector's
    // elements while they are being walked.
    for (auto& step : BuildSteps())
        if (step.run) step.run();
}

// A replaced step keeps its place in the order. After adding A, then B, then A again, the new A
// still runs before B.
void AddBuildStep(std::string name, std::function<void()> step) {
    for (auto& existing : BuildSteps())
        if (existing.name == name) {
            existing.run = std::move(step);  // registering again replaces, so a step never runs twice
            return;
        }
    BuildSteps().push_back({std::move(name), std::move(step)});
}

// The loaders go on first because PlayerController receives them ready-made in its parts. A
// missing ghost or model is logged and the player is still returned.
PlayerController* BuildPlayer() {
    GameObject* player = GameObject::Create(PlayerObjectName);
    player->tag = TagName::Player;
    PlayerControllerParts parts;
    parts.skinLoader = player->AddComponent<SkinLoader>();
    parts.weaponLoader = player->AddComponent<PlayerWeaponLoader>();
    parts.helmetTemplate = Template::Find(PlayerHelmetController::TemplateName);
    // The ghost stands with the player; its own loader puts its model under it.
    parts.bestMoveCtrl = Instantiate<PlayerBestMoveController>(Template::Find(PlayerBestMoveTemplates::PlayerBestMove),
                                                               &player->transform());
    // Checked before the parts are moved into the controller; afterwards they can no longer be
    // relied on.
    if (!parts.bestMoveCtrl) Debug::LogError("Game scene: no best-move ghost (template \"PlayerBestMove\")");
    auto* ctrl = player->AddComponent<PlayerController>(std::move(parts));
    if (!ctrl->poseCtrl()) Debug::LogError("Game scene: the player has no model; the dodge has nothing to lean");
    return ctrl;
}

GameObject* FindPlayer() { return GameObject::Find(PlayerObjectName); }

PlayerController* FindPlayerController() {
    GameObject* player = FindPlayer();
    return player ? player->GetComponent<PlayerController>() : nullptr;
}

// When a PlayerController exists its answer is final, even if null. The search through the
// children serves only a player object that has no controller.
PlayerPoseController* FindPlayerPose() {
    if (PlayerController* ctrl = FindPlayerController()) return ctrl->poseCtrl();
    GameObject* player = FindPlayer();
    return player ? player->GetComponentInChildren<PlayerPoseController>() : nullptr;
}

// Empty rather than 0 when there is no pose, since 0 is a real lean: upright.
std::optional<float> CurrentLean() {
    PlayerPoseController* pose = FindPlayerPose();
    if (!pose) return std::nullopt;
    return pose->Lean();
}

}  // namespace GameScene

// The pose, hit and phew components go on the model, not on the player object, so they belong to
// whichever skin model is in use.
void RegisterCharacterModelTemplates() {
    CharacterTemplateHooks hooks;
    hooks.player = [](GameObject& model, CharacterRig&) {
        PlayerPoseController::AttachTo(model);
        PlayerHitChecker::AttachTo(model);
        PlayerPhewChecker::AttachTo(model);
    };
    hooks.enemy = [](GameObject& model, CharacterRig& rig) { EnemySkinController::Attach(model, rig); };
    RegisterCharacterTemplates(hooks);
}

void RegisterPlayerTemplates() {
    RegisterCharacterModelTemplates();
    RegisterPlayerWeaponTemplates();
    RegisterPlayerBestMoveTemplates();
    RegisterPlayerHelmetTemplate();
}

// The coin drop is registered before the stage because steps run in the order added and the arena
// is wired to the coin drop.
void RegisterGameScene() {
    RegisterPlayerTemplates();
    RegisterCoinDrop();
    RegisterStage();
    SceneManager::Register(GameScene::SceneName, [] { GameScene::Build(); });
}

}  // namespace qs
