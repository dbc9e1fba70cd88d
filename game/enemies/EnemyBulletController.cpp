/*
 * Flies one shot as a single tween sequence. Shoot cuts the path around the target's head into
 * approach, slow part and rest, and appends a move for each part that has points. Between them it
 * hangs the callbacks that slow the animation, broadcast the danger and report to the target. When
 * the sequence completes, Retire hands the bullet to the pool, which calls ResetForShot before the
 * next Shoot. What is flown is also copied into course_ for those who look ahead.
 */
#include "game/enemies/EnemyBulletController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/audio/GameSound.h"
#include "game/data/GameSettings.h"
#include "game/enemies/EnemyBulletPool.h"
#include "game/enemies/TrajectoryUtil.h"

namespace qs {

// Room for a whole shot's path in each part, so that no shot grows them.
void EnemyBulletController::Awake() {
    // Each part gets the room of the whole path, since the other two can be empty and leave it
    // every point.
    constexpr size_t Points = size_t(TrajectoryUtil::Smoothness + 2 + TrajectoryUtil::TailNum);
    for (std::vector<Vec3>* v : {&course_.path, &approach_, &slowPart_, &rest_}) v->reserve(Points);
}

void EnemyBulletController::ResetForShot() {
    flight_ = Sequence();
    dodgeData_ = AutoDodgeData();
    // Clearing keeps the capacity reserved in Awake.
    course_.path.clear();
    course_.approachEnd = course_.slowEnd = 0;
    course_.speed = speed;
    course_.slowSpeed = speed;
    course_.fireTime = 0;
    course_.coin = false;
    SetOwner(nullptr);
    SetIsLast(false);
    target_.reset();
    if (animator) animator->speed = 1.f;
}

// Uses Find, not Current, so that a bullet landing without a pool does not make one.
void EnemyBulletController::Retire() {
    if (EnemyBulletPool* pool = EnemyBulletPool::Find())
        pool->Release(*this);
    else
        Destroy(&gameObject());
}

void EnemyBulletController::Shoot(const std::vector<Vec3>& path, Transform* owner, BulletTarget* target, bool last,
                                  int angle) {
    SetIsLast(last);
    SetOwner(owner);
    GameObject* self = &gameObject();
    target_ = RefOf(target);
    Transform* head = target ? target->Head() : nullptr;

    flight_ = Tweens::NewSequence();
    flight_.SetLink(self);
    if (!head) {
        Debug::LogWarning(
            "EnemyBulletController: the bullet has no target head; it flies its path and reports to no one");
        flight_.Append(GetMoveTween(path, speed));
        flight_.OnComplete([this] { Retire(); });
        return;
    }

    // The split is worked out from this one position, so a head that moves later does not bend the
    // course.
    const Vec3 T = head->position();  // fixed for the whole flight
    const float rate = GameSettings::SlowMotionSpeedRate();
    const float slow = speed * rate;
    // The two ends are indices into path, each one past its part: with 30 points, approachEnd 12
    // and slowEnd 20, the parts get points 0-11, 12-19 and 20-29.
    const TrajectoryUtil::PathSplit split = TrajectoryUtil::SplitPath(path, T, GameSettings::SlowMotionDistance());
    course_.path.assign(path.begin(), path.end());
    course_.approachEnd = split.approachEnd;
    course_.slowEnd = split.slowEnd;
    course_.speed = speed;
    course_.slowSpeed = slow;
    course_.fireTime = Time::time();
    course_.coin = dynamic_cast<const ICoinBullet*>(this) != nullptr;
    const auto begin = path.begin();
    approach_.assign(begin, begin + std::ptrdiff_t(split.approachEnd));
    slowPart_.assign(begin + std::ptrdiff_t(split.approachEnd), begin + std::ptrdiff_t(split.slowEnd));
    rest_.assign(begin + std::ptrdiff_t(split.slowEnd), path.end());
    const std::vector<Vec3>& approach = approach_;
    const std::vector<Vec3>& slowPart = slowPart_;
    const std::vector<Vec3>& rest = rest_;

    if (!approach.empty()) flight_.Append(GetMoveTween(approach, speed));
    if (!slowPart.empty()) {
        // Runs once the approach is done, or at the start when there is none. The animator stays
        // slow through the tail too; ResetForShot brings it back to 1.
        flight_.AppendCallback([this, rate] {
            if (animator) animator->speed = rate;
            GameSound::PlayAt(GameSound::BulletSlow, transform().position(), GameSound::SlowMotionPitch(rate));
        });
        const float dangerDuration = GetPathLength(slowPart) / slow;
        flight_.Append(GetMoveTween(slowPart, slow));
        dodgeData_.angle = angle;
        dodgeData_.range = dodgeRange;
        dodgeData_.risk = 0.2f;
        Tween danger = Tweens::Value(0.f, 1.f, dangerDuration,
                                     [this](float t) {
                                         dodgeData_.range = dodgeRange;
                                         // Risk climbs with the slow part and is full before its
                                         // end: 0.2 at t = 0, 0.7 at 0.5, and 1 from t = 0.8 on.
                                         dodgeData_.risk = std::min(t + 0.2f, 1.f);
                                         if (auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>())
                                             bus->Broadcast(dodgeData_);
                                     })
                           .SetEase(Ease::Linear)
                           .SetLink(self);
        flight_.Join(danger);
        // Queued behind the slow part, so a path without one never reports. The target is looked
        // up again here because it may have gone during the flight.
        flight_.AppendCallback([this] {
            if (BulletTarget* t = target_.get()) t->OnBulletReached(this);
        });
    }
    // The tail keeps the slow speed; full speed does not return after the head.
    if (!rest.empty()) flight_.Append(GetMoveTween(rest, slow));
    flight_.OnComplete([this] { Retire(); });  // the flight is linked to the bullet: it never outlives it
}

}  // namespace qs
