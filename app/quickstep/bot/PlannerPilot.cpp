#include "app/quickstep/bot/PlannerPilot.h"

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

PlannerPilot::PlannerPilot() = default;

void PlannerPilot::BeginDodge(const DodgeView& view) {
    dodgeStart_ = Time::time();
    expected_.clear();
    pressX_ = view.screenWidth * 0.5f;
    if (!rules_) {
        std::vector<std::string> problems;
        rules_ = dodge::ShotRules::FromContent(problems);
        for (auto& p : problems) Debug::LogWarning("PlannerPilot: " + p);
    }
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
    press.maxStep = MaxStep;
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

float PlannerPilot::WantedLean(const DodgeView& view) {
    if (std::abs(view.pixelsPerDegree) < 1e-4f) return view.lean;
    const dodge::Timeline timeline = LiveTimeline(Time::time() - dodgeStart_);
    // What the finger still reaches from where it is.
    const float toLeft = -view.finger.x / view.pixelsPerDegree;
    const float toRight = (view.screenWidth - 1 - view.finger.x) / view.pixelsPerDegree;
    dodge::PlanLimits limits;
    limits.startLean = int(std::lround(view.lean));
    limits.lowest = int(std::ceil(view.lean + std::min(toLeft, toRight)));
    limits.highest = int(std::floor(view.lean + std::max(toLeft, toRight)));
    limits.maxStep = MaxStep;
    for (int hold : dodge::HoldSteps) {
        limits.holdFrames = hold;
        const dodge::Plan plan = dodge::PlanLeans(timeline, limits);
        if (plan.survives) return float(plan.leans.size() > 1 ? plan.leans[1] : plan.leans[0]);
    }
    return view.lean;  // nothing in reach lives: hold still rather than swing at random
}

}  // namespace qs::app
