#include "game/app/QSASceneManager.h"

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/app/RuntimeData.h"
#include "game/player/bestmove/OutlineEffectController.h"

namespace qs {

namespace {

// The outline pass is a global switch; left on, it would outline the next scene's models too.
void DisableOutline() {
    Engine* engine = Engine::TryCurrent();
    if (!engine) return;
    if (auto* outline = engine->world().FindObjectOfType<OutlineEffectController>()) outline->Disable();
}

}  // namespace

void QSASceneManager::Load(const std::string& sceneName) { SceneManager::Load(sceneName); }

void QSASceneManager::LoadRoom(RoomInitializeType roomInit) {
    RuntimeData::Instance().SetRoomInit(roomInit);
    DisableOutline();
    Load(RoomSceneName);
}

void QSASceneManager::LoadGame() {
    DisableOutline();
    Load(GameSceneName);
}

}  // namespace qs
