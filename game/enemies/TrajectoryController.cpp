/*
 * Keeps one shot's curve in two lengths and picks between them every frame. Build fills both from
 * the same shot, and LateUpdate draws the short one while CheckHit holds, else the long one. Awake
 * has to run first, since it creates the point buffers and keeps the colours that Reset restores.
 */
#include "game/enemies/TrajectoryController.h"

#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "game/enemies/TrajectoryUtil.h"
#include "game/meta/character/CharacterRig.h"

namespace qs {

void TrajectoryController::Awake() {
    lineRenderer_ = GetComponent<LineRenderer>();
    if (!lineRenderer_) Debug::LogError("TrajectoryController: no line renderer on " + gameObject().name);
    path_ = TrajectoryUtil::CreatePath(true);
    noTailPath_ = TrajectoryUtil::CreatePath(false);
    if (lineRenderer_) colors_ = lineRenderer_->colorGradient;
}

void TrajectoryController::Reset() {
    to_ = Vec3(0);
    target_.reset();
    targetRadius_ = 0;
    if (!lineRenderer_) return;
    lineRenderer_->colorGradient = colors_;  // the storage is reused: the same number of keys
    lineRenderer_->SetPositionCount(0);
}

float TrajectoryController::ReadTargetRadius(const Transform& target) {
    GameObject& o = const_cast<GameObject&>(target.gameObject());
    if (auto* sphere = o.GetComponent<SphereCollider>()) return sphere->radius;
    // Models whose hit volume is still only marked carry the marker on the aim point or just below it.
    auto* marker = o.GetComponentInChildren<CharacterColliderMarker>(true);
    return marker ? marker->radius : 0.f;
}

void TrajectoryController::Build(const Vec3& from, const Vec3& to, float pitch, float roll, Transform* target,
                                 bool isHardBonus) {
    to_ = to;
    target_ = target ? RefOf(&target->gameObject()) : Ref<GameObject>();
    targetRadius_ = target ? ReadTargetRadius(*target) : 0.f;
    TrajectoryUtil::BuildPath(from, to, pitch, roll, path_, true);
    TrajectoryUtil::BuildPath(from, to, pitch, roll, noTailPath_, false);
    // Build only ever switches to the bonus colours, so a line reused for a normal level needs
    // Reset first to get its own back.
    if (isHardBonus && lineRenderer_) lineRenderer_->colorGradient = hardBonusColor;
}

bool TrajectoryController::CheckHit() const {
    GameObject* t = target_.get();
    if (!t || !lineRenderer_) return false;
    // The aim point is fixed at Build while the target's position is read now, so a target moving
    // away ends the hit. With a radius of 0.2 and a start width of 0.1, the line touches up to
    // 0.25 away.
    return glm::distance(t->transform().position(), to_) <= targetRadius_ + lineRenderer_->startWidth * 0.5f;
}

void TrajectoryController::LateUpdate() {
    if (!target_ || !lineRenderer_) return;
    const std::vector<Vec3>& shown = CheckHit() ? noTailPath_ : path_;
    lineRenderer_->SetPositionCount(int(shown.size()));
    lineRenderer_->SetPositions(shown);
}

}  // namespace qs
