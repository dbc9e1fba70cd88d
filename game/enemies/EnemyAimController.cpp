#include "game/enemies/EnemyAimController.h"

#include <algorithm>
#include <cmath>
#include <memory>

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

bool EnemyAimController::IsShown(const EnemyData& data, size_t index) {
    return index == 0 || (index < data.shoots.size() && data.shoots[index].Time == data.shoots[0].Time);
}

void EnemyAimController::HideTrajectory() {
    for (auto& t : trajectories)
        if (TrajectoryController* line = t.get()) line->gameObject().SetActive(false);
}

Task<> EnemyAimController::Aim(EnemyData data, Transform* targetPtr, Transform* root, float shootTime,
                               bool isHardBonus) {
    if (!targetPtr || !root) {
        Debug::LogWarning("EnemyAimController: nothing to aim at or no muzzle; no lines are drawn");
        co_return;
    }
    const size_t count = data.shoots.size();
    trajectories.assign(count, Ref<TrajectoryController>());
    auto starts = std::make_shared<std::vector<Vec3>>(count, Vec3(0));
    for (size_t i = 0; i < count; ++i) {
        if (!IsShown(data, i)) continue;
        GameObject* line = Instantiate(trajectoryTemplate, root);
        auto* ctrl = line ? line->GetComponent<TrajectoryController>() : nullptr;
        if (!ctrl) {
            Debug::LogError("EnemyAimController: the trajectory template makes no TrajectoryController");
            if (line) Destroy(line);
            continue;
        }
        trajectories[i] = RefOf(ctrl);
        const float theta = Random::RangeFloat(0.f, 360.f) * Math::Deg2Rad;
        (*starts)[i] = GetShootPos(data.shoots[i], *targetPtr) + Vec3(std::cos(theta), std::sin(theta), 0);
    }

    if (std::any_of(trajectories.begin(), trajectories.end(),
                    [](const Ref<TrajectoryController>& t) { return bool(t); }))
        GameSound::PlayAt(GameSound::AimLine, root->position());
    const float duration = std::max(1.f, shootTime);
    Ref<GameObject> target = RefOf(&targetPtr->gameObject());
    auto shots = std::make_shared<std::vector<ShootData>>(data.shoots);
    auto lines = trajectories;  // the tween keeps its own handles; a later aim may replace the slots
    Tweens::Value(0.f, 1.f, duration, [target, shots, starts, lines, isHardBonus](float t) {
        GameObject* head = target.get();
        if (!head) return;
        const float k = Math::Clamp01(t);
        for (size_t i = 0; i < lines.size(); ++i) {
            TrajectoryController* line = lines[i].get();
            if (!line) continue;
            const ShootData& shot = (*shots)[i];
            const Vec3 end = GetShootPos(shot, head->transform());
            const Vec3 aim = (*starts)[i] + (end - (*starts)[i]) * k;
            line->Build(line->transform().position(), aim, shot.Pitch, shot.Roll, &head->transform(), isHardBonus);
        }
    }).SetLink(&gameObject());

    co_await Delay(EnemyAnimation::Milliseconds(std::max(duration - shootTime, 0.f)));
}

}  // namespace qs
