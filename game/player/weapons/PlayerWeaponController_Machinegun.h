#pragma once
// The machine gun: one tap sweeps a burst across every waiting target, from the leftmost (most negative x) to the
// rightmost, one aimed bullet per target and evenly spaced filler bullets between neighbours, one shot every
// bulletDelay milliseconds; the whole character turns with the sweep.
#include <vector>

#include "engine/async/Async.h"
#include "game/player/weapons/PlayerWeaponController.h"

namespace qs {

class IKParticleEmitter;
class ParticleEffect;

class PlayerWeaponController_Machinegun : public PlayerWeaponController {
public:
    ParticleEffect* muzzleFlash = nullptr;          // on the weapon, played at each shot; may be null
    IKParticleEmitter* cartridgeEffect = nullptr;   // the ejected shell; may be null
    float bulletSpace = 6.f;                        // degrees between filler bullets
    int32_t bulletDelay = 40;                       // milliseconds between successive shots
    static constexpr float FillerFlightTime = 1.f;  // seconds a filler bullet flies before it goes

    using PlayerWeaponController::Shoot;
    void Shoot(std::span<BulletTarget* const> targets) override;

    // Indices of heads in sweep order: ascending x of the unit horizontal direction from `from` to each head; equal
    // keys keep their order.
    static std::vector<size_t> SweepOrder(const Vec3& from, std::span<const Vec3> heads);
    // Filler bullets between two heads: the angle between their positions (seen from the world origin) divided by
    // space, rounded down; none when space is not positive.
    static int FillerCount(const Vec3& headA, const Vec3& headB, float space);

protected:
    void Start() override;

private:
    Task<> Burst(std::vector<Ref<BulletTarget>> targets);
    // The shot's flash, shell and pulse, and the character turned toward dir.
    void ShotEffects(Transform* skinRoot, Vec3 dir);
    Vec3 MuzzlePosition() const;
};

}  // namespace qs
