/*
 * Asks a PlayerAutoDodgeController on a game object of its own for a safe angle, starting from the
 * pose's current lean, and passes the answer on only while the player is alive and dodging.
 */
#include "app/quickstep/bot/DodgeAdvisor.h"

#include "game/core/GameScene.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/bestmove/PlayerAutoDodgeController.h"

namespace qs::app {

DodgeAdvisor::~DodgeAdvisor() {
    if (GameObject* o = listener_.get()) Destroy(o);
}

PlayerAutoDodgeController* DodgeAdvisor::Listener() {
    if (!listener_) {
        GameObject* o = GameObject::Create("DodgeAdvisor");
        o->AddComponent<PlayerAutoDodgeController>();
        listener_ = RefOf(o);
    }
    return listener_->GetComponent<PlayerAutoDodgeController>();
}

std::optional<int> DodgeAdvisor::SafeLean() {
    // Fetched ahead of the checks, so a call outside a dodge still makes the object.
    PlayerAutoDodgeController* listener = Listener();
    PlayerController* player = GameScene::FindPlayerController();
    PlayerPoseController* pose = player ? player->poseCtrl() : nullptr;
    if (!player || !player->isAlive() || !pose || !pose->isDodging()) return std::nullopt;
    return listener->GetSafeAngle(pose->Lean());
}

}  // namespace qs::app
