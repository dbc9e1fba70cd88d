#include "game/enemies/EnemyBulletController.h"

#include <algorithm>

#include "engine/anim/Animator.h"
#include "engine/core/Log.h"
#include "game/audio/GameSound.h"
#include "game/data/GameSettings.h"
#include "game/enemies/TrajectoryUtil.h"

namespace qs {

void EnemyBulletController::Shoot(const std::vector<Vec3>& path, Transform* owner, BulletTarget* target, bool last,
                                  int angle) {
    SetIsLast(last);
    SetOwner(owner);
    GameObject* self = &gameObject();
    Ref<BulletTarget> targetRef = RefOf(target);
    Transform* head = target ? target->Head() : nullptr;

    flight_ = Tweens::NewSequence();
    flight_.SetLink(self);
    if (!head) {
        Debug::LogWarning(
            "EnemyBulletController: the bullet has no target head; it flies its path and reports to no one");
        flight_.Append(GetMoveTween(path, speed));
        flight_.OnComplete([self] { Destroy(self); });
        return;
    }

    const Vec3 T = head->position();  // fixed for the whole flight
    const float rate = GameSettings::SlowMotionSpeedRate();
    const float slow = speed * rate;
    const TrajectoryUtil::PathSplit split = TrajectoryUtil::SplitPath(path, T, GameSettings::SlowMotionDistance());
    course_ = {path,
               split.approachEnd,
               split.slowEnd,
               speed,
               slow,
               Time::time(),
               dynamic_cast<const ICoinBullet*>(this) != nullptr};
    const auto begin = path.begin();
    std::vector<Vec3> approach(begin, begin + std::ptrdiff_t(split.approachEnd));
    std::vector<Vec3> slowPart(begin + std::ptrdiff_t(split.approachEnd), begin + std::ptrdiff_t(split.slowEnd));
    std::vector<Vec3> rest(begin + std::ptrdiff_t(split.slowEnd), path.end());

    if (!approach.empty()) flight_.Append(GetMoveTween(approach, speed));
    if (!slowPart.empty()) {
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
                                         dodgeData_.risk = std::min(t + 0.2f, 1.f);
                                         if (auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>())
                                             bus->Broadcast(dodgeData_);
                                     })
                           .SetEase(Ease::Linear)
                           .SetLink(self);
        flight_.Join(danger);
        flight_.AppendCallback([this, targetRef] {
            if (BulletTarget* t = targetRef.get()) t->OnBulletReached(this);
        });
    }
    if (!rest.empty()) flight_.Append(GetMoveTween(rest, slow));
    flight_.OnComplete([self] { Destroy(self); });
}

}  // namespace qs
