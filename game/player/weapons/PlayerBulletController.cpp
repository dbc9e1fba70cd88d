/*
 * Flies the player's bullets and ends them. A targeted shot runs a tween along its path, a
 * straight shot runs a frame-by-frame routine, and the katana's cut has no flight. Whichever way a
 * bullet ends, it goes through Finish, which frees the trail before destroying the object. Targets
 * are told of the hit before that, while the bullet passed to them is still whole.
 */
#include "game/player/weapons/PlayerBulletController.h"

#include "engine/core/Engine.h"
#include "game/common/BulletTarget.h"
#include "game/player/weapons/ParticleEffect.h"
#include "game/services/HapticUtil.h"

namespace qs {

void PlayerBulletController::Shoot(const std::vector<Vec3>& path, BulletTarget* target) {
    if (!path.empty()) transform().SetPosition(path.front());
    GameObject* self = &gameObject();
    // The target may be gone by the time the bullet arrives, so the callback asks the Ref again
    // and merely finishes when it yields null.
    Ref<BulletTarget> targetRef = RefOf(target);
    Sequence flight = Tweens::NewSequence();
    flight.SetLink(self);
    flight.Append(GetMoveTween(path, speed));
    flight.OnComplete([this, targetRef] {
        if (BulletTarget* t = targetRef.get()) t->OnBulletReached(this);
        Finish();
    });
}

void PlayerBulletController::Shoot(const Vec3& pos, const Vec3& dir, float duration) {
    const float len = glm::length(dir);
    // Normalised so that speed alone sets the pace, however long dir is; a near-zero dir flies
    // forward instead of dividing by zero.
    const Vec3 unit = len > 1e-6f ? dir / len : Math::Forward;
    transform().SetPositionAndRotation(pos, Math::LookRotation(unit));
    StartRoutine(&gameObject(), FlyStraight(unit, duration));
}

Task<> PlayerBulletController::FlyStraight(Vec3 dir, float duration) {
    const double start = Engine::Current().time().time;
    while (Engine::Current().time().time - start < double(duration)) {
        transform().Translate(dir * speed * Engine::Current().time().deltaTime);
        co_await NextFrame();
    }
    Finish();
}

void PlayerBulletController::Finish() {
    if (trail) {
        // The trail must leave the bullet's tree before the bullet is destroyed, or it would go
        // with it. From here destroyWhenDone lets it remove itself once its last particles fade.
        trail->transform().SetParent(nullptr, true);
        trail->destroyWhenDone = true;
        trail->Stop();
        trail = nullptr;
    }
    Destroy(&gameObject());
}

void PlayerBulletController_Katana::Shoot(const std::vector<Vec3>&, BulletTarget* target) {
    if (target) {
        if (Transform* body = target->Body()) ShowHitEffect(body->position(), Math::Identity, nullptr);
        // Cleared after the effect is shown and before the target is told, so the target finds no
        // effect on the bullet to show a second time.
        hitEffect = {};
        target->OnBulletReached(this);
    }
    Finish();
}

void PlayerBulletController_RPG::Shoot(const std::vector<Vec3>& path, std::span<BulletTarget* const> targets) {
    if (!path.empty()) transform().SetPosition(path.front());
    std::vector<Ref<BulletTarget>> refs;
    refs.reserve(targets.size());
    for (BulletTarget* t : targets) refs.push_back(RefOf(t));
    // Taken now because path belongs to the caller and may not outlive the flight. With an empty
    // path the rocket explodes where it stands.
    const Vec3 end = path.empty() ? transform().position() : path.back();
    Sequence flight = Tweens::NewSequence();
    flight.SetLink(&gameObject());
    flight.Append(GetMoveTween(path, speed));
    flight.OnComplete([this, refs = std::move(refs), end] {
        ShowHitEffect(end, Math::Identity, nullptr);
        hitEffect = {};
        HapticUtil::ImpactHeavy();
        for (const Ref<BulletTarget>& r : refs)
            if (BulletTarget* t = r.get()) t->OnBulletReached(this);
        Finish();
    });
}

}  // namespace qs
