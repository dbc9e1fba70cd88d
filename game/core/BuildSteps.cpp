// The parts of the Game scene that join it as build steps of their own: the coin drop, then the arena.
#include "engine/core/Template.h"
#include "engine/render/Renderer.h"
#include "game/core/EnemyLoader.h"
#include "game/core/GameScene.h"
#include "game/core/HitStop.h"
#include "game/core/StageBackgroundLoader.h"
#include "game/core/StageController.h"
#include "game/data/BackgroundMaster.h"
#include "game/enemies/EnemyContent.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"
#include "game/player/PlayerController.h"

namespace qs {

namespace {
constexpr float RunwayWidth = 9.f;
}  // namespace

void RegisterCoinDrop() {
    GameScene::AddBuildStep("CoinDrop", [] { BuildCoinDrop(); });
}

StageController* BuildStage() {
    EnemyContent::Register();
    GameObject* arena = GameObject::Create(GameScene::ArenaObjectName);
    auto* bg = arena->AddComponent<StageBackgroundLoader>();
    auto* stageCtrl = arena->AddComponent<StageController>();
    GameObject* loaderObject = GameObject::Create(GameScene::EnemyLoaderObjectName, &arena->transform());
    auto* loader = loaderObject->AddComponent<EnemyLoader>();
    loader->enemyTemplate = Template::Find(EnemyContent::EnemyTemplate);
    stageCtrl->enemyLoader = RefOf(loader);
    stageCtrl->player = RefOf(GameScene::FindPlayerController());
    stageCtrl->dropMgr = RefOf(EnemyDropCoinManager::Current());
    stageCtrl->hitStop = RefOf(arena->AddComponent<HitStop>());
    // The road behind the set piece: it ends a little under the floor's near edge and reaches far enough back to be
    // under the player when the arena starts its slide in.
    GameObject* road = GameObject::Create("Runway", &arena->transform());
    const float roadLength = StageController::StageMoveFrom.z + 20.f, roadEnd = -5.f;
    road->transform().SetLocalPosition({0, -0.02f, roadEnd - roadLength * 0.5f});
    auto* roadRenderer = road->AddComponent<MeshRenderer>();
    roadRenderer->mesh = MeshBuilder::Plane(RunwayWidth, roadLength);
    roadRenderer->material = Material::Create(Color(1, 1, 1, 1), "Runway");
    roadRenderer->castShadows = false;
    stageCtrl->runway = RefOf(roadRenderer);
    bg->Load(BackgroundShape::Rectangle, BackgroundColor::A);
    return stageCtrl;
}

void RegisterStage() {
    GameScene::AddBuildStep("Stage", [] { BuildStage(); });
}

}  // namespace qs
