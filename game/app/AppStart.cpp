/*
 * Registers the start-up hook and the loading scene, and picks the first scene; a scene named by
 * flag wins over a requested stage.
 */
#include "game/app/AppStart.h"

#include "game/app/AppInitializer.h"
#include "game/app/AppLoading.h"
#include "game/app/QSASceneManager.h"

namespace qs::AppStart {

void Install() {
    AppInitializer::Register();
    RegisterLoadingScene();
}

std::string FirstScene(const std::string& sceneFlag, bool stageAsked) {
    if (!sceneFlag.empty()) return sceneFlag;
    return stageAsked ? QSASceneManager::GameSceneName : QSASceneManager::LoadingSceneName;
}

}  // namespace qs::AppStart
