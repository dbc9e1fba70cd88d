/*
 * Reads the weapon and aim-line assets from JSON into their structs, checking ranges on the way.
 * Each ReadAsset handles one block and reports through the shared reader; a bad value does not end
 * the function early, so further problems in the same block can still be reported, and the result
 * is the reader's ok(). Checks that span several fields or lists come after the fields they need.
 */
#include "game/enemies/EnemyWeaponData.h"

#include <set>

#include "game/data/EnemyWeaponType.h"

namespace qs {

bool ReadAsset(JsonReader& r, ParticleBurstData& out) {
    using P = ParticleBurstData;
    r.RequiredWithin("Count", out.Count, 0, P::MaxCount);
    r.Optional("Color", out.Color);
    r.Optional("ColorEnd", out.ColorEnd);
    r.OptionalWithin("Speed", out.Speed, 0.f, P::MaxSpeed);
    r.OptionalWithin("Size", out.Size, 0.f, P::MaxSize);
    r.OptionalWithin("Lifetime", out.Lifetime, 0.f, P::MaxLifetime);
    r.OptionalWithin("Gravity", out.Gravity, -P::MaxGravity, P::MaxGravity);
    r.OptionalWithin("Angle", out.Angle, 0.f, 180.f);
    r.MustNotBeNegative("Count", out.Count);
    // Size and lifetime matter only when particles are emitted, so a burst with Count 0 may leave
    // them at zero.
    if (out.Count > 0) {
        r.MustBePositive("Size", out.Size);
        r.MustBePositive("Lifetime", out.Lifetime);
    }
    return r.ok();
}

bool ReadAsset(JsonReader& r, HitEffectData& out) {
    r.Required("Name", out.Name);
    r.Optional("Tag", out.Tag);
    r.Required("Burst", out.Burst);
    return r.ok();
}

bool ReadAsset(JsonReader& r, EnemyBulletData& out) {
    using B = EnemyBulletData;
    r.RequiredWithin("Speed", out.Speed, 0.f, B::MaxSpeed);
    r.RequiredWithin("DodgeRange", out.DodgeRange, 0, B::MaxDodgeRange);
    r.OptionalWithin("Spin", out.Spin, -B::MaxSpin, B::MaxSpin);
    r.OptionalWithin("SpinAxis", out.SpinAxis, Vec3(-1), Vec3(1));
    r.Optional("HitEffect", out.HitEffect);
    r.ListOf("Model", out.Model, PrimitivePartData::MaxParts, true);
    // The range above includes 0, but a bullet at speed 0 would never arrive, so zero is refused
    // separately.
    r.MustBePositive("Speed", out.Speed);
    r.MustNotBeNegative("DodgeRange", out.DodgeRange);
    // A zero axis gives no direction to turn about: Spin 1080 with axis (0, 0, 0) fails, while the
    // same axis with Spin 0 passes.
    if (out.Spin != 0 && glm::length(out.SpinAxis) < 1e-4f)
        r.FailAt(r.path() + ".SpinAxis", Json::array({out.SpinAxis.x, out.SpinAxis.y, out.SpinAxis.z}),
                 "must not be zero when the bullet spins");
    return r.ok();
}

bool ReadAsset(JsonReader& r, HeldProjectileData& out) {
    constexpr float Reach = PrimitivePartData::MaxReach, Turn = PrimitivePartData::MaxRotation;
    r.OptionalWithin("Position", out.Position, Vec3(-Reach), Vec3(Reach));
    r.OptionalWithin("Rotation", out.Rotation, Vec3(-Turn), Vec3(Turn));
    r.OptionalWithin("Scale", out.Scale, 0.f, HeldProjectileData::MaxScale);
    return r.ok();
}

bool ReadAsset(JsonReader& r, EnemyWeaponData& out) {
    r.Required("Name", out.Name);
    constexpr float Reach = PrimitivePartData::MaxReach;
    r.ListOf("Model", out.Model, PrimitivePartData::MaxParts, false);
    r.RequiredWithin("Muzzle", out.Muzzle, Vec3(-Reach), Vec3(Reach));
    r.Optional("MuzzleFlash", out.MuzzleFlash);
    // The presence of the block is itself the switch: even an empty "Held" marks the weapon as
    // showing its projectile in the hand, with the default placement.
    if (r.Has("Held")) {
        out.HeldProjectile = true;
        r.Required("Held", out.Held);
    }
    r.Required("Bullet", out.Bullet);
    bool known = false;
    // The name must match an entry of the weapon type table exactly, since weapons are looked up
    // by that name.
    for (auto& [name, value] : EnemyWeaponTypeExtensions::Names()) known = known || out.Name == name;
    if (!known) r.FailAt(r.path() + ".Name", Json(out.Name), "not an enemy weapon name");
    return r.ok();
}

bool ReadAsset(JsonReader& r, EnemyWeaponMasterData& out) {
    r.ListOf("data", out.data, EnemyWeaponMasterData::MaxEntries, true);
    r.ListOf("HitEffects", out.HitEffects, EnemyWeaponMasterData::MaxEntries, false);
    // Both lists are read before names are compared, so their order in the file does not matter.
    // An empty effect name means none and passes; an unknown one in the third weapon is reported
    // at data[2].Bullet.HitEffect.
    std::set<std::string> effects;
    for (auto& e : out.HitEffects) effects.insert(e.Name);
    for (size_t i = 0; i < out.data.size(); ++i) {
        const std::string& effect = out.data[i].Bullet.HitEffect;
        if (!effect.empty() && !effects.count(effect))
            r.FailAt(r.path() + "data[" + std::to_string(i) + "].Bullet.HitEffect", Json(effect),
                     "no hit effect of that name");
    }
    return r.ok();
}

bool ReadAsset(JsonReader& r, GradientKeyData& out) {
    r.Required("Time", out.Time);
    r.Required("Color", out.Color);
    // Key times are fractions of the line's length, with both ends allowed.
    if (out.Time < 0 || out.Time > 1) r.FailAt(r.path() + ".Time", Json(out.Time), "must be within 0 ... 1");
    return r.ok();
}

bool ReadAsset(JsonReader& r, TrajectoryLineData& out) {
    using T = TrajectoryLineData;
    r.RequiredWithin("Width", out.Width, 0.f, T::MaxWidth);
    r.ListOf("Colors", out.Colors, T::MaxColorKeys, true);
    r.ListOf("HardBonusColors", out.HardBonusColors, T::MaxColorKeys, true);
    // Width 0 lies inside the range above but would draw no line.
    r.MustBePositive("Width", out.Width);
    return r.ok();
}

}  // namespace qs
