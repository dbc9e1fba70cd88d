/*
 * Puts the game's flow together inside an open scene. The registered build step calls
 * BuildGameFlow, which takes the scene's stage controller, creates the UI hub and attaches a
 * GameController whose public fields it fills in. Those fields have to be set before the component
 * starts, because its Start refuses to play without a stage and a UI.
 */
#include "game/flow/GameFlowScene.h"

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/app/QSASceneManager.h"
#include "game/core/GameScene.h"
#include "game/core/StageController.h"
#include "game/data/LevelData.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"
#include "game/flow/GameController.h"
#include "game/ui/CoinUI.h"
#include "game/ui/GameStartUI.h"
#include "game/ui/UiController.h"

namespace qs {

GameController* BuildGameFlow() {
    // Checked before anything is created, so a scene without a stage controller is left without a
    // stray UI or controller object.
    StageController* stage = StageController::Current();
    if (!stage) {
        Debug::LogError("GameController: the scene has no stage controller");
        return nullptr;
    }
    UiController* ui = CreateGameUi();
    GameObject* o = GameObject::Create("GameController");
    auto* game = o->AddComponent<GameController>();
    game->levelMasterPack = Resources::Load<LevelMasterPack>(LevelMasterPack::ResourceName);
    game->bonusLevelMaster = Resources::Load<BonusLevelMaster>(BonusLevelMaster::NormalResourceName);
    game->hardBonusMaster = Resources::Load<BonusLevelMaster>(BonusLevelMaster::HardResourceName);
    game->stageCtrl = stage;
    // The controller holds the hub through a Ref, while the stage is handed over as a plain
    // pointer.
    game->uiCtrl = RefOf(ui);
    return game;
}

UiController* CreateGameUi() {
    UiController* ui = UiController::Create();
    // Spilled coins fly to the HUD's counter.
    if (EnemyDropCoinManager* coins = EnemyDropCoinManager::Current(); coins && ui->coinUI && ui->coinUI->icon)
        coins->target = RefOf(&ui->coinUI->icon->gameObject());
    ui->gameStartUI->changeRoomScene = [](RoomInitializeType roomInit) { QSASceneManager::LoadRoom(roomInit); };
    return ui;
}

void RegisterGameFlow() {
    GameScene::AddBuildStep("GameFlow", [] { BuildGameFlow(); });
}

}  // namespace qs
