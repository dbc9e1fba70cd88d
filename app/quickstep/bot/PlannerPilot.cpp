#include "app/quickstep/bot/PlannerPilot.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/common/TagName.h"
#include "game/core/GameScene.h"
#include "game/core/StageController.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPoseController.h"

namespace qs::app {

namespace {
// A shot is taken for fired this long before the plan expects it; from then on its bullet speaks for it.
constexpr float FiredSlack = 0.05f;
}  // namespace

PlannerPilot::PlannerPilot(int maxStep) : maxStep_(maxStep) {}

void PlannerPilot::BeginDodge(const DodgeView& view) {
    dodgeStart_ = Time::time();
    expected_.clear();
    pressX_ = view.screenWidth * 0.5f;
    if (!rules_) rules_ = dodge::ShotRules::FromContent();
    PlayerController* player = GameScene::FindPlayerController();
    PlayerPoseController* pose = player ? player->poseCtrl() : nullptr;
    if (pose && pose->Pelvis() && pose->Head()) {
        body_.pivot = pose->Pelvis()->position();
        body_.headHeight = glm::length(pose->Head()->position() - body_.pivot);
    }
    const StageController* stage = StageController::Current();
    const StageData* data = stage ? stage->stageData() : nullptr;
    if (!data || std::abs(view.pixelsPerDegree) < 1e-4f) return;
    // The press that the whole stage's plan needs, in this screen's pixels (a finger toward +x leans toward +).
    dodge::PressRules press;
    press.screenWidth = view.screenWidth;
    press.degreesPerPixel = 1.f / std::abs(view.pixelsPerDegree);
    press.maxStep = maxStep_;
    const dodge::StageVerdict verdict = dodge::SolveStage(*data, *rules_, body_, press);
    expected_ = verdict.shots;
    const bool mirrored = view.pixelsPerDegree < 0;
    pressX_ = mirrored ? view.screenWidth - verdict.pressX : verdict.pressX;
}

Vec2 PlannerPilot::PressPoint(const DodgeView& view) { return Vec2(pressX_, view.screenHeight * 0.3f); }

dodge::Timeline PlannerPilot::LiveTimeline(float now) const {
    dodge::Timeline timeline;
    for (GameObject* object : GameObject::FindGameObjectsWithTag(TagName::EnemyBullet)) {
        const auto* bullet = object->GetComponent<EnemyBulletController>();
        if (!bullet || bullet->course().path.empty()) continue;
        dodge::Flight flight = bullet->course();
        flight.fireTime -= Time::time();
        timeline.Add(flight, body_);
    }
    for (const dodge::PlannedShot& shot : expected_) {
        const float at = shot.flight.fireTime - now;
        if (at < FiredSlack) continue;
        dodge::Flight flight = shot.flight;
        flight.fireTime = at;
        timeline.Add(flight, body_);
    }
    return timeline;
}

dodge::PlanLimits PlannerPilot::ReachOf(const DodgeView& view, int maxStep) const {
    // What the finger still reaches from where it is.
    const float toLeft = -view.finger.x / view.pixelsPerDegree;
    const float toRight = (view.screenWidth - 1 - view.finger.x) / view.pixelsPerDegree;
    dodge::PlanLimits limits;
    limits.startLean = int(std::lround(view.lean));
    limits.lowest = int(std::ceil(view.lean + std::min(toLeft, toRight)));
    limits.highest = int(std::floor(view.lean + std::max(toLeft, toRight)));
    limits.maxStep = maxStep;
    return limits;
}

namespace {
struct Candidate {
    dodge::Plan plan;
};
dodge::Plan BestPlan(const dodge::Timeline& timeline, dodge::PlanLimits limits) {
    return dodge::BestHold([&](int hold) {
               limits.holdFrames = hold;
               return Candidate{dodge::PlanLeans(timeline, limits)};
           })
        .plan;
}
float NextLean(const dodge::Plan& plan) { return float(plan.leans.size() > 1 ? plan.leans[1] : plan.leans[0]); }
}  // namespace

float PlannerPilot::PlanFrom(const DodgeView& view, int maxStep) const {
    if (std::abs(view.pixelsPerDegree) < 1e-4f) return view.lean;
    const dodge::Plan plan = BestPlan(LiveTimeline(Time::time() - dodgeStart_), ReachOf(view, maxStep));
    return plan.survives ? NextLean(plan) : view.lean;
}

float PlannerPilot::WantedLean(const DodgeView& view) {
    if (std::abs(view.pixelsPerDegree) < 1e-4f) return view.lean;
    const dodge::Timeline timeline = LiveTimeline(Time::time() - dodgeStart_);
    dodge::PlanLimits limits = ReachOf(view, maxStep_);
    const dodge::Plan best = BestPlan(timeline, limits);
    if (best.survives) return NextLean(best);
    // Out of room on one side: a plan with the whole lean says which way; lift and go down again where the
    // finger has that room (a new press takes up the lean from where it is).
    limits.lowest = -dodge::MaxLean;
    limits.highest = dodge::MaxLean;
    limits.holdFrames = 0;
    const dodge::Plan free = dodge::PlanLeans(timeline, limits);
    if (!free.survives) return view.lean;  // nothing lives: hold still rather than swing at random
    const float middle = 0.5f * float(free.lowest + free.highest);
    const float x = view.screenWidth * 0.5f + (view.lean - middle) * view.pixelsPerDegree;
    repress_ = Vec2(std::clamp(x, 0.f, view.screenWidth - 1), view.finger.y);
    return view.lean;
}

bool PlannerPilot::TakeRepress(Vec2& at) {
    if (!repress_) return false;
    at = *repress_;
    repress_.reset();
    return true;
}

}  // namespace qs::app
