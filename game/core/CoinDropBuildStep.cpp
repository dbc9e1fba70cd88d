// The coin drop joins the Game scene as a build step of its own.
#include "game/core/GameScene.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"

namespace qs {

void RegisterCoinDrop() {
    GameScene::AddBuildStep("CoinDrop", [] { BuildCoinDrop(); });
}

}  // namespace qs
