/*
 * Gives bullets their shared parts: a reference to the shooter, the hit effect and a
 * constant-speed flight along a path. GetMoveTween measures the path with GetPathLength and turns
 * length and speed into the tween's duration.
 */
#include "game/common/BulletController.h"

#include "engine/core/Log.h"
#include "game/common/TagName.h"

namespace qs {

// Checked on each call because the shooter may be destroyed while its bullet still flies.
Transform* BulletController::Owner() const {
    GameObject* o = owner_.get();
    return o ? &o->transform() : nullptr;
}

void BulletController::SetOwner(Transform* owner) { owner_ = owner ? RefOf(&owner->gameObject()) : Ref<GameObject>(); }

GameObject* BulletController::ShowHitEffect(const Vec3& pos, const Quat& rot, Transform* parent) const {
    if (!hitEffect) return nullptr;
    GameObject* effect = Instantiate(hitEffect, nullptr);
    if (!effect) return nullptr;
    effect->transform().SetPositionAndRotation(pos, rot);
    if (effect->CompareTag(TagName::BloodEffect) && parent) effect->transform().SetParent(parent, true);
    return effect;
}

Tween BulletController::GetMoveTween(const std::vector<Vec3>& path, float moveSpeed) {
    float length = GetPathLength(path);
    // Points (0,0,0), (3,4,0), (3,4,5) measure 5 + 5 = 10, so speed 10 takes 1 second. The test
    // avoids dividing by zero.
    float duration = moveSpeed > 0 ? length / moveSpeed : 0.f;
    if (moveSpeed <= 0) Debug::LogWarning("BulletController: a move speed of 0 or less; the move is instant");
    return Tweens::Path(transform(), path, duration).SetEase(Ease::Linear).SetLookAhead(0.001f);
}

float BulletController::GetPathLength(std::span<const Vec3> path) {
    float sum = 0;
    for (size_t i = 1; i < path.size(); ++i) sum += glm::distance(path[i - 1], path[i]);
    return sum;
}

}  // namespace qs
