/*
 * Plays the game by queueing pointer events, as a finger would. Each Tick picks one activity:
 * steering the lean during a dodge, else answering the screen on top, else tapping to shoot. A
 * press and its release are queued on separate frames, so flags remember which activity holds the
 * finger, and all of them share one finger position. The pilot decides the lean to aim for; the
 * bot turns it into pixels. Screen answers are presses on the controls' centers, followed by a
 * pause before the next answer.
 */
#include "app/quickstep/bot/AutoplayBot.h"

#include <algorithm>
#include <limits>

#include "engine/render/Camera.h"
#include "game/core/GameScene.h"
#include "game/data/GameSettings.h"
#include "game/flow/GameController.h"
#include "game/persistence/SaveData.h"
#include "game/ui/ClearUI.h"
#include "game/ui/ContinueUI.h"
#include "game/ui/GameStartUI.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/UiController.h"
#include "game/ui/dialogs/NewSkinDialog.h"
#include "game/ui/dialogs/NewWeaponDialog.h"
#include "game/ui/dialogs/NewWeaponDialogItem.h"
#include "platform/ads/AdOverlay.h"
#include "platform/ads/DesktopMediationSdk.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPoseController.h"
#include "game/services/ABTestUtil.h"
#include "game/services/AdService.h"
#include "game/services/AdUtil.h"

namespace qs::app {

// The seed fixes the sequence of random claim moments, so runs with the same seed draw the same
// waits.
AutoplayBot::AutoplayBot(AutoplayOptions options, std::unique_ptr<DodgePilot> pilot)
    : options_(options), pilot_(std::move(pilot)), claimRandom_(options.seed) {}

AutoplayBot::~AutoplayBot() = default;

void AutoplayBot::Tick(Input& input) {
    PlayerController* player = GameScene::FindPlayerController();
    PlayerPoseController* pose = player ? player->poseCtrl() : nullptr;
    const bool alive = player && player->isAlive();
    const bool dodging = alive && pose && pose->isDodging();
    // Outside a dodge both are cleared, so the next one starts with BeginDodge and does not press
    // at a point left over from the last.
    if (!dodging) {
        wasDodging_ = false;
        repressAt_.reset();
    }

    // The steering finger is lifted first, and the frame ends there, so a screen or a tap can
    // press only from the next frame on.
    if (down_ && !dodging) {
        input.Queue({PointerEvent::Type::Up, finger_});
        down_ = false;
        return;
    }
    if (dodging && options_.lean) {
        Drag(input);
        return;
    }
    // True means the frame is spoken for, even if nothing was queued, and no shot may be tapped.
    if (Screens(input)) return;
    UiController* ui = UiController::Current();
    if (alive && ui && ui->shootTapShown()) {
        // A held tap is also released when the prompt disappears or the player dies, since Tap is
        // then no longer called to do it.
        Tap(input);
    } else if (tapDown_) {
        input.Queue({PointerEvent::Type::Up, finger_});
        tapDown_ = false;
    }
}

// Call only while dodging: player and pose are used unchecked because Tick has just tested them.
void AutoplayBot::Drag(Input& input) {
    PlayerController* player = GameScene::FindPlayerController();
    PlayerPoseController* pose = player->poseCtrl();
    Camera* camera = Camera::main();
    Transform* head = pose->Head();
    if (!camera || !head) return;
    DodgeView view;
    view.lean = pose->Lean();
    view.screenWidth = float(input.screenWidth());
    view.screenHeight = float(input.screenHeight());
    view.dt = Time::deltaTime();
    view.finger = finger_;
    view.fingerDown = down_;
    // Screen pixels per degree of lean: the dodge turns 45 degrees (times the sensitivity) per world unit of
    // finger motion along x at the head's depth.
    const float degreesPerUnit = 45.f * std::max(ABTestUtil::SwipeSensitivity(), 1e-3f);
    const Vec3 at = head->position();
    // Projects the head and a point one degree's worth of motion beside it, and takes the
    // difference in x. At sensitivity 1 that is 1/45 of a unit. The result is negative when world
    // x runs leftwards on screen, which keeps the steering direction right.
    view.pixelsPerDegree =
        camera->WorldToScreenPoint(at + Vec3(1.f / degreesPerUnit, 0, 0)).x - camera->WorldToScreenPoint(at).x;
    if (!wasDodging_) {
        pilot_->BeginDodge(view);
        wasDodging_ = true;
    }
    // A frame that presses does not steer. A point left by the pilot's last re-press request wins
    // over a fresh PressPoint.
    if (!down_) {
        finger_ = repressAt_ ? *repressAt_ : pilot_->PressPoint(view);
        repressAt_.reset();
        input.Queue({PointerEvent::Type::Down, finger_});
        down_ = true;
        ++presses_;
        return;
    }
    if (std::abs(view.pixelsPerDegree) < 1e-4f) return;
    const float wanted = pilot_->WantedLean(view);
    // The pilot may ask to lift and press elsewhere. The release goes out now and the press on the
    // next dodging frame; wasDodging_ stays set, so BeginDodge is not called again.
    if (Vec2 at; pilot_->TakeRepress(at)) {
        input.Queue({PointerEvent::Type::Up, finger_});
        down_ = false;
        repressAt_ = at;
        return;
    }
    // Moves by the remaining error: wanted 10, lean 4 and 12 pixels per degree shift the finger 72
    // pixels. The clamp keeps it on screen, so a far lean may not be reached in one drag.
    finger_.x = std::clamp(finger_.x + (wanted - view.lean) * view.pixelsPerDegree, 0.f, view.screenWidth - 1);
    input.Queue({PointerEvent::Type::Move, finger_});
}

// The counter runs from press to press. With an interval of 10, the release comes one call after
// the press and the next press ten calls after it.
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

namespace qs::app {

namespace {
bool Shown(const GameObject* o) { return ScreenParts::Visible(o); }
template <class C>
const GameObject* ObjectOf(const Ref<C>& c) {
    const C* p = c.get();
    return p ? &p->gameObject() : nullptr;
}
}  // namespace

// Queues only the press and returns whether it did; false leaves the caller free to try another
// control. Screens releases it on a later call, and settle_ starts to count down only after that
// release.
bool AutoplayBot::Click(Input& input, const GameObject* control, bool video) {
    if (!Shown(control)) return false;
    const auto* rect = control->GetComponent<RectTransform>();
    if (!rect) return false;
    // A control still growing in (its entrance) is left until it has its size.
    if (control->transform().localScale().x < 0.95f) return false;
    finger_ = ScreenParts::ScreenCenter(*rect);
    input.Queue({PointerEvent::Type::Down, finger_});
    clickDown_ = true;
    settle_ = options_.settleFrames;
    ++clicks_;
    if (video) {
        ++videosAsked_;
        // Screens compares this with the current frame to hold back another video request.
        lastVideoFrame_ = Time::frameCount();
    }
    return true;
}

// True while a video covers the game. A press still held from the button that opened it is
// released first, and only then can the close button be pressed.
bool AutoplayBot::CloseVideo(Input& input) {
    const AdService* ads = AdService::Current();
    auto* sdk = dynamic_cast<DesktopMediationSdk*>(ads ? ads->sdk() : nullptr);
    if (!sdk || !sdk->IsShowing()) return false;
    const AdOverlayState* view = sdk->overlay();
    if (options_.closeFinishedVideo && view && view->ended() && !clickDown_) {
        const Rect close = AdOverlay::LayoutFor(input.screenWidth(), input.screenHeight()).closeButton;
        finger_ = close.center();
        input.Queue({PointerEvent::Type::Down, finger_});
        clickDown_ = true;
    } else if (clickDown_) {
        input.Queue({PointerEvent::Type::Up, finger_});
        clickDown_ = false;
    }
    return true;  // the overlay takes every touch while it is up
}

// Returns true to keep Screens from touching the clear screen. claimAt_ is -1 with no moment
// drawn, a frame number while waiting, and the largest int once the claim was pressed.
bool AutoplayBot::ClaimAtItsMoment(Input& input, const GameObject* claim, std::string_view screen) {
    // The moment: anywhere from the screen's first frame to a while after it has settled (about 5 s).
    constexpr int LatestFrame = 6 * 60;
    constexpr int Claimed = std::numeric_limits<int>::max();
    if (screen != "clear" && screen != "skin_dialog") {
        claimAt_ = -1;
        return false;
    }
    // Drawn once per visit: first seen at frame 1000, the moment falls between 1000 and 1360.
    if (claimAt_ < 0) claimAt_ = Time::frameCount() + std::uniform_int_distribution<int>(0, LatestFrame)(claimRandom_);
    // A skin offered meanwhile is answered as always; the claim waits under it.
    if (screen == "skin_dialog" || claimAt_ == Claimed) return false;
    // Until its moment the screen is left alone; then the claim is tapped once its button has grown in and a video
    // is there to watch (after the skin offer's video the next one takes a while to load).
    if (Time::frameCount() >= claimAt_ && AdUtil::IsRewardBasedVideoLoaded() && Click(input, claim, true))
        claimAt_ = Claimed;
    return true;
}

// The order matters: an open video takes every touch, then a held press is released, then the
// pause runs out, and only then is a new control chosen.
bool AutoplayBot::Screens(Input& input) {
    if (CloseVideo(input)) return true;
    if (clickDown_) {
        input.Queue({PointerEvent::Type::Up, finger_});
        clickDown_ = false;
        return true;
    }
    if (settle_ > 0) {
        --settle_;
        return false;
    }
    UiController* ui = UiController::Current();
    if (!ui) return false;
    const std::string_view screen = ui->ScreenName();
    const bool videos = options_.videos;
    if (options_.claimAnyTime && videos && ClaimAtItsMoment(input, ObjectOf(ui->clearUI->claimButton), screen))
        return true;
    if (screen == "weapon_dialog") {
        NewWeaponDialog* d = ui->newWeaponDialog.get();
        NewWeaponDialogItem* first = d->firstItem.get();
        // If the video button cannot be pressed, the offer is declined instead.
        if (videos && Click(input, ObjectOf(first->getByRV), true)) return true;
        return Click(input, ObjectOf(d->loseItButton));  // coins are kept for revives
    }
    if (screen == "enemy_skin_dialog" || screen == "skin_dialog") {
        NewSkinDialog* d = screen == "skin_dialog" ? static_cast<NewSkinDialog*>(ui->clearUI->newSkinDialog.get())
                                                   : static_cast<NewSkinDialog*>(ui->newEnemySkinDialog.get());
        if (videos && Click(input, ObjectOf(d->getButton), true)) return true;
        return Click(input, ObjectOf(d->loseItButton));
    }
    if (screen == "continue") {
        ContinueUI* c = ui->continueUI.get();
        // A stage that keeps killing it is given up after a few revives: the level starts again.
        GameController* game = GameController::Current();
        // Level and stage together identify the place; a change of either starts the revive count
        // anew.
        const int at = game ? SaveData::LevelStage(SaveData::Level(), game->curStage()) : 0;
        if (at != reviveStage_) {
            reviveStage_ = at;
            revives_ = 0;
        }
        if (revives_ < options_.maxRevivesPerStage) {
            // One video per continue screen: a video that brought no reward is not asked for again.
            if (videos && Time::frameCount() - lastVideoFrame_ > 400 && Click(input, ObjectOf(c->freeButton), true))
                return ++revives_, true;
            // Needs twice the price in hand: at a price of 100, at least 200 coins. The count goes
            // up with the press, whether or not a revive follows.
            if (SaveData::Coin() >= 2 * GameSettings::RevivePrice() && Click(input, ObjectOf(c->coinButton)))
                return ++revives_, true;
        }
        return Click(input, ObjectOf(c->noThanksButton));
    }
    if (screen == "clear") {
        ClearUI* c = ui->clearUI.get();
        if (!c->settled()) return false;  // the coins are still flying
        // Within 400 frames of the last video request the claim is skipped and the screen is left
        // through noThanksButton.
        if (videos && Time::frameCount() - lastVideoFrame_ > 400 && Click(input, ObjectOf(c->claimButton), true))
            return true;
        return Click(input, ObjectOf(c->noThanksButton));
    }
    if (screen == "start") {
        GameStartUI* s = ui->gameStartUI.get();
        if (videos && AdUtil::IsRewardBasedVideoLoaded() && Click(input, ObjectOf(s->shieldButton), true)) return true;
        if (Shown(ObjectOf(s->tapToPlay))) {
            if (videos) return Click(input, ObjectOf(s->tapToPlay), true);
            return Click(input, ObjectOf(s->noThanks));
        }
        if (Shown(ObjectOf(s->swipeToStart))) {
            // The press low in the middle, where the thumb rests; the release follows on the next frame.
            const auto* area = s->swipeToStart->gameObject().GetComponent<RectTransform>();
            finger_ = Vec2(float(input.screenWidth()) * 0.5f, float(input.screenHeight()) * 0.3f);
            // Presses only if the point lies inside the swipe area; on a 1080 by 1920 screen it is
            // (540, 576).
            if (!area || !area->ContainsScreenPoint(finger_)) return false;
            input.Queue({PointerEvent::Type::Down, finger_});
            clickDown_ = true;
            settle_ = 2;
            ++presses_;
            return true;
        }
    }
    // Unknown screens, and a start screen with nothing to press, leave the frame to Tick, which
    // may tap to shoot.
    return false;
}

}  // namespace qs::app
