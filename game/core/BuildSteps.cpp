// The parts of the Game scene that join it as build steps of their own: the coin drop, then the arena.
#include "engine/core/Template.h"
#include "game/core/EnemyLoader.h"
#include "game/core/GameScene.h"
#include "game/core/StageBackgroundLoader.h"
#include "game/core/StageController.h"
#include "game/core/data/BackgroundMaster.h"
#include "game/enemies/EnemyContent.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"
#include "game/player/PlayerController.h"

namespace qs {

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
    bg->Load(BackgroundShape::Rectangle, BackgroundColor::A);
    return stageCtrl;
}

void RegisterStage() {
    GameScene::AddBuildStep("Stage", [] { BuildStage(); });
}

}  // namespace qs
