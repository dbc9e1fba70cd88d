/*
 * Fires a burst that walks across the targets over time. Shoot keeps the targets that have a head,
 * sorts them with SweepOrder and starts Burst, which puts the fillers counted by FillerCount
 * between aimed bullets and sends each shot through ShotEffects. Burst holds the targets as Refs
 * and fetches their heads anew after a wait, since a target may be gone by then.
 */
#include "game/player/weapons/PlayerWeaponController_Machinegun.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numeric>

#include "game/audio/GameSound.h"
#include "game/common/BulletTarget.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/weapons/IKParticleEmitter.h"
#include "game/player/weapons/ParticleEffect.h"
#include "game/player/weapons/PlayerBulletController.h"
#include "game/player/weapons/PlayerWeaponEffects.h"
#include "game/services/HapticUtil.h"

namespace qs {

namespace {
// A direction with almost no horizontal part, such as straight up, gives zero instead of a
// division by nearly nothing; ShotEffects then leaves the character's facing as it is.
Vec3 Horizontal(Vec3 v) {
    v.y = 0;
    const float len = glm::length(v);
    return len > 1e-6f ? v / len : Vec3(0);
}
Transform* HeadOf(const Ref<BulletTarget>& target) {
    BulletTarget* t = target.get();
    return t ? t->Head() : nullptr;
}
}  // namespace

void PlayerWeaponController_Machinegun::Start() { PlayerWeaponEffects::LandShellsOnRoot(cartridgeEffect, transform()); }

std::vector<size_t> PlayerWeaponController_Machinegun::SweepOrder(const Vec3& from, std::span<const Vec3> heads) {
    std::vector<size_t> order(heads.size());
    std::iota(order.begin(), order.end(), size_t(0));
    // With the muzzle at the origin, heads at (3, 0, 4) and (-6, 0, 8) have keys 0.6 and -0.6, so
    // the second is shot first; distance plays no part.
    std::stable_sort(order.begin(), order.end(),
                     [&](size_t a, size_t b) { return Horizontal(heads[a] - from).x < Horizontal(heads[b] - from).x; });
    return order;
}

int PlayerWeaponController_Machinegun::FillerCount(const Vec3& headA, const Vec3& headB, float space) {
    if (!(space > 0)) return 0;
    const float la = glm::length(headA), lb = glm::length(headB);
    if (la < 1e-6f || lb < 1e-6f) return 0;
    // Rounding can push the cosine slightly past 1, where acos gives NaN, hence the clamp. Heads
    // 20 degrees apart with a space of 6 give floor(3.33) = 3 fillers.
    const double cosine = std::clamp(double(glm::dot(headA, headB)) / (double(la) * double(lb)), -1.0, 1.0);
    const double n = std::floor(std::acos(cosine) * double(Math::Rad2Deg) / double(space));
    // A tiny space can give a count too large for int, and converting such a double is undefined,
    // so it is capped first.
    return int(std::min(n, double(std::numeric_limits<int>::max())));
}

void PlayerWeaponController_Machinegun::Shoot(std::span<BulletTarget* const> targets) {
    std::vector<Ref<BulletTarget>> refs;
    std::vector<Vec3> heads;
    for (BulletTarget* t : targets) {
        Transform* head = t ? t->Head() : nullptr;
        if (!head) continue;
        refs.push_back(RefOf(t));
        heads.push_back(head->position());
    }
    std::vector<Ref<BulletTarget>> ordered;
    for (size_t i : SweepOrder(MuzzlePosition(), heads)) ordered.push_back(refs[i]);
    StartRoutine(this, Burst(std::move(ordered)));
}

Task<> PlayerWeaponController_Machinegun::Burst(std::vector<Ref<BulletTarget>> targets) {
    PlayerPoseController* pose = PlayerWeaponEffects::HoldingPose(transform());
    Transform* skinRoot = pose ? &pose->transform() : nullptr;
    for (size_t i = 0; i < targets.size(); ++i) {
        if (Transform* head = HeadOf(targets[i])) {
            const Vec3 from = MuzzlePosition();
            PlayerWeaponEffects::FireAt(bulletTemplate, from, targets[i].get(), *head);
            ShotEffects(skinRoot, head->position() - from);
        }
        if (i + 1 >= targets.size()) break;
        co_await Delay(bulletDelay);
        // Either target may have moved or gone during the wait. If one is missing the fillers are
        // skipped, and the loop goes on to the next target without waiting again.
        Transform* head = HeadOf(targets[i]);
        Transform* next = HeadOf(targets[i + 1]);
        if (!head || !next) continue;
        const Vec3 a = head->position(), b = next->position();
        const int n = FillerCount(a, b, bulletSpace);
        for (int j = 1; j <= n; ++j) {
            // Dividing by n + 1 keeps the fillers strictly between the heads: with n = 3 they aim
            // 1/4, 1/2 and 3/4 of the way, and the two aimed shots end up four delays apart.
            const Vec3 aim = glm::mix(a, b, float(j) / float(n + 1));
            const Vec3 from = MuzzlePosition();
            if (PlayerBulletController* bullet = PlayerWeaponEffects::MakeBullet(bulletTemplate))
                bullet->Shoot(from, aim - from, FillerFlightTime);
            ShotEffects(skinRoot, aim - from);
            co_await Delay(bulletDelay);
        }
    }
    // ShotEffects has been turning the model's root, so the shooting pose is set again once the
    // sweep ends.
    if (pose) pose->SetShootPose(PlayerWeaponType::Machinegun);
}

void PlayerWeaponController_Machinegun::ShotEffects(Transform* skinRoot, Vec3 dir) {
    if (muzzleFlash) muzzleFlash->Play();
    if (cartridgeEffect) cartridgeEffect->Emit();
    GameSound::PlayAt(GameSound::ShotMachinegun, MuzzlePosition());
    HapticUtil::ImpactLight();
    const Vec3 facing = Horizontal(dir);
    if (skinRoot && facing != Vec3(0)) skinRoot->SetRotation(Math::LookRotation(facing));
}

Vec3 PlayerWeaponController_Machinegun::MuzzlePosition() const {
    return muzzle ? muzzle->position() : transform().position();
}

}  // namespace qs
