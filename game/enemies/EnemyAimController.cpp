/*
 * Shows where an enemy is about to shoot, with lines that start off target and close in on it. Aim
 * takes lines from a pool, gives them scattered starting points and starts a tween that calls
 * Slide until they meet the shots' aim points. Prewarm can fill the pool beforehand, and
 * HideTrajectory puts the current lines back. The arrays trajectories, starts_ and shots_ share
 * the shot's index, so they must be resized together.
 */
#include "game/enemies/EnemyAimController.h"

#include <algorithm>
#include <cmath>

#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/tween/Tween.h"
#include "game/audio/GameSound.h"
#include "game/enemies/EnemyAnimation.h"
#include "game/enemies/TrajectoryUtil.h"

namespace qs {

Vec3 EnemyAimController::GetShootPos(const ShootData& shot, const Transform& target) {
    return shot.AutoAim ? target.position() : TrajectoryUtil::GetRotatePos(target, float(shot.Angle));
}

// Only the opening volley is drawn: with shot times 1, 1 and 2 the first two shots get lines. The
// times are compared exactly, so nearly equal ones do not count.
bool EnemyAimController::IsShown(const EnemyData& data, size_t index) {
    return index == 0 || (index < data.shoots.size() && data.shoots[index].Time == data.shoots[0].Time);
}

// Switching a line off is also what frees it, because TakeLine hands out the inactive ones.
void EnemyAimController::HideTrajectory() {
    for (auto& t : trajectories)
        if (TrajectoryController* line = t.get()) line->gameObject().SetActive(false);
}

TrajectoryController* EnemyAimController::TakeLine(Transform* root) {
    // Lines destroyed from outside (with the muzzle they hung on, or by hand) leave the pool.
    std::erase_if(lines_, [](const Ref<TrajectoryController>& l) { return !l || l->gameObject().IsDestroyed(); });
    for (const Ref<TrajectoryController>& l : lines_) {
        TrajectoryController* line = l.get();
        GameObject& o = line->gameObject();
        if (o.activeSelf()) continue;
        // A pooled line may still hang on the muzzle of an earlier aim, so it is moved to this
        // root and its local placement cleared before it is shown.
        if (o.transform().parent() != root) o.transform().SetParent(root, false);
        o.transform().SetLocalPosition(Vec3(0));
        o.transform().SetLocalRotation(Math::Identity);
        line->Reset();
        o.SetActive(true);
        return line;
    }
    // No line is free, so the pool grows by one; the new line joins it already in use.
    GameObject* o = Instantiate(trajectoryTemplate, root);
    auto* line = o ? o->GetComponent<TrajectoryController>() : nullptr;
    if (!line) {
        Debug::LogError("EnemyAimController: the trajectory template makes no TrajectoryController");
        if (o) Destroy(o);
        return nullptr;
    }
    lines_.push_back(RefOf(line));
    return line;
}

void EnemyAimController::Prewarm(const EnemyData& data, Transform* root) {
    if (!root) return;
    size_t wanted = 0;
    // IsShown adds 1 or 0, so wanted is the number of lines Aim will take for this data.
    for (size_t i = 0; i < data.shoots.size(); ++i) wanted += IsShown(data, i);
    for (size_t n = size_t(pooled()); n < wanted; ++n) {
        GameObject* o = Instantiate(trajectoryTemplate, root);
        auto* line = o ? o->GetComponent<TrajectoryController>() : nullptr;
        if (!line) {
            if (o) Destroy(o);
            return;  // Aim reports it
        }
        // Left inactive, so it stays unseen and TakeLine can find it as free.
        o->SetActive(false);
        lines_.push_back(RefOf(line));
    }
}

// Each shown line's aim point t of the way from its start to the shot's aim point now, its curve built from the
// line's own place.
void EnemyAimController::Slide(float t) {
    GameObject* head = target_.get();
    if (!head) return;
    const float k = Math::Clamp01(t);
    for (size_t i = 0; i < trajectories.size() && i < shots_.size(); ++i) {
        TrajectoryController* line = trajectories[i].get();
        if (!line) continue;
        const ShootData& shot = shots_[i];
        // Worked out anew on each call, so the line follows a moving head. At k = 0.5 the aim is
        // halfway from its start, and at 1 it has reached the shot's current aim point.
        const Vec3 end = GetShootPos(shot, head->transform());
        const Vec3 aim = starts_[i] + (end - starts_[i]) * k;
        line->Build(line->transform().position(), aim, shot.Pitch, shot.Roll, &head->transform(), hardBonus_);
    }
}

Task<> EnemyAimController::Aim(EnemyData data, Transform* targetPtr, Transform* root, float shootTime,
                               bool isHardBonus) {
    if (!targetPtr || !root) {
        Debug::LogWarning("EnemyAimController: nothing to aim at or no muzzle; no lines are drawn");
        co_return;
    }
    // A new aim ends the last one: its slide stops and its lines go back to the pool.
    slide_.Kill();
    // Goes through the whole pool and not just trajectories, which is about to be overwritten.
    for (auto& l : lines_)
        if (TrajectoryController* line = l.get()) line->gameObject().SetActive(false);
    const size_t count = data.shoots.size();
    // One entry per shot, shown or not. A shot without a line keeps an empty Ref, which Slide and
    // HideTrajectory skip.
    trajectories.assign(count, Ref<TrajectoryController>());
    starts_.assign(count, Vec3(0));
    shots_.assign(data.shoots.begin(), data.shoots.end());
    for (size_t i = 0; i < count; ++i) {
        if (!IsShown(data, i)) continue;
        TrajectoryController* line = TakeLine(root);
        if (!line) continue;
        trajectories[i] = RefOf(line);
        // The start lies one unit from the aim point in a random direction in the xy plane; a
        // theta of 90 degrees puts it one unit above.
        const float theta = Random::RangeFloat(0.f, 360.f) * Math::Deg2Rad;
        starts_[i] = GetShootPos(data.shoots[i], *targetPtr) + Vec3(std::cos(theta), std::sin(theta), 0);
    }

    // One sound covers all the lines, and none plays if no line could be made.
    if (std::any_of(trajectories.begin(), trajectories.end(),
                    [](const Ref<TrajectoryController>& t) { return bool(t); }))
        GameSound::PlayAt(GameSound::AimLine, root->position());
    // The slide takes at least one second, even when shootTime is shorter.
    const float duration = std::max(1.f, shootTime);
    // Held as a Ref because the head may be destroyed while the slide runs; Slide then leaves the
    // lines as they are.
    target_ = RefOf(&targetPtr->gameObject());
    hardBonus_ = isHardBonus;
    // Only this is captured: the slide's state is the controller's, and the tween goes with its object.
    slide_ = Tweens::Value(0.f, 1.f, duration, [this](float t) { Slide(t); }).SetLink(&gameObject());

    // Waits only for the part of the slide that exceeds shootTime: 0.4 gives a slide of 1 second
    // and a wait of 0.6, while 2.5 gives no wait. Either way the slide has shootTime left to run
    // when the wait ends.
    co_await Delay(EnemyAnimation::Milliseconds(std::max(duration - shootTime, 0.f)));
}

}  // namespace qs
