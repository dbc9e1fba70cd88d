#pragma once
// What a test of the room does before it opens the room scene: a plain room start on a phone-sized screen, the
// player's models, the room scene, a stand-in game scene that leaves a "GameMarker" object, and the "no video"
// message.
#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "game/app/QSASceneManager.h"
#include "game/app/RuntimeData.h"
#include "game/core/GameScene.h"
#include "game/room/RoomScene.h"
#include "game/services/NoRewardVideoMessageUtil.h"

namespace qs::test {

inline void RegisterRoomSceneUnderTest(Engine& engine) {
    RuntimeData::Instance().SetRoomInit(RoomInitializeType::None);
    engine.input().SetScreenSize(1080, 1920);
    RegisterPlayerTemplates();
    RegisterRoomScene();
    SceneManager::Register(QSASceneManager::GameSceneName, [] { GameObject::Create("GameMarker"); });
    NoRewardVideoMessageUtil::Register();
}

}  // namespace qs::test
