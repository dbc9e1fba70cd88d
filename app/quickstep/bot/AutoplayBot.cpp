#include "app/quickstep/bot/AutoplayBot.h"

#include <algorithm>

#include "engine/render/Camera.h"
#include "game/core/GameScene.h"
#include "game/core/StageSequenceDriver.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/bestmove/PlayerAutoDodgeController.h"
#include "game/services/ABTestUtil.h"

namespace qs::app {

AutoplayBot::AutoplayBot(AutoplayOptions options) : options_(options) {}

AutoplayBot::~AutoplayBot() {
    if (GameObject* o = dodgeObject_.get()) Destroy(o);
}

PlayerAutoDodgeController* AutoplayBot::Dodge() {
    // Made in the open scene on first use, and again after a scene change took it away.
    if (!dodgeObject_) {
        GameObject* o = GameObject::Create("AutoplayBot");
        o->AddComponent<PlayerAutoDodgeController>();
        dodgeObject_ = RefOf(o);
    }
    return dodgeObject_->GetComponent<PlayerAutoDodgeController>();
}

void AutoplayBot::Tick(Input& input) {
    Dodge();  // listening from the first frame, so the table is warm when the finger goes down
    PlayerController* player = GameScene::FindPlayerController();
    PlayerPoseController* pose = player ? player->poseCtrl() : nullptr;
    const bool alive = player && player->isAlive();
    const bool dodging = alive && pose && pose->IsDodging();

    if (down_ && !dodging) {
        input.Queue({PointerEvent::Type::Up, finger_});
        down_ = false;
        return;
    }
    if (dodging && options_.lean) {
        Drag(input);
        return;
    }
    StageSequenceDriver* stage = StageSequenceDriver::Current();
    if (alive && stage && stage->shootTapShown()) {
        Tap(input);
    } else if (tapDown_) {
        input.Queue({PointerEvent::Type::Up, finger_});
        tapDown_ = false;
    }
}

void AutoplayBot::Drag(Input& input) {
    PlayerController* player = GameScene::FindPlayerController();
    PlayerPoseController* pose = player->poseCtrl();
    Camera* camera = Camera::main();
    Transform* head = pose->Head();
    if (!camera || !head) return;
    const float w = float(input.screenWidth()), h = float(input.screenHeight());
    if (!down_) {
        // The press: low in the middle of the screen, under the player, where a thumb rests.
        finger_ = Vec2(w * 0.5f, h * 0.3f);
        input.Queue({PointerEvent::Type::Down, finger_});
        down_ = true;
        ++presses_;
        return;
    }
    const float lean = pose->Lean();
    const int safe = Dodge()->GetSafeAngle(lean);
    const float wanted = float(safe) + (lean - float(safe)) * options_.followKeep;
    // Screen pixels per degree of lean: the dodge turns 45 degrees (times the sensitivity) per world unit of
    // finger motion along x at the head's depth.
    const float degreesPerUnit = 45.f * std::max(ABTestUtil::SwipeSensitivity(), 1e-3f);
    const Vec3 at = head->position();
    const float pixelsPerDegree =
        camera->WorldToScreenPoint(at + Vec3(1.f / degreesPerUnit, 0, 0)).x - camera->WorldToScreenPoint(at).x;
    if (std::abs(pixelsPerDegree) < 1e-4f) return;
    finger_.x = std::clamp(finger_.x + (wanted - lean) * pixelsPerDegree, 0.f, w - 1);
    input.Queue({PointerEvent::Type::Move, finger_});
}

void AutoplayBot::Tap(Input& input) {
    ++framesSinceTap_;
    if (tapDown_) {
        input.Queue({PointerEvent::Type::Up, finger_});
        tapDown_ = false;
        return;
    }
    if (framesSinceTap_ < options_.tapIntervalFrames) return;
    finger_ = Vec2(float(input.screenWidth()) * 0.5f, float(input.screenHeight()) * 0.5f);
    input.Queue({PointerEvent::Type::Down, finger_});
    tapDown_ = true;
    framesSinceTap_ = 0;
    ++taps_;
}

}  // namespace qs::app
