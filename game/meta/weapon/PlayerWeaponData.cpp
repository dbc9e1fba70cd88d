/*
 * Reads the weapon table's rows and their nested looks from JSON, checking numbers against the
 * limits declared beside each struct. Each overload fills one struct and reports through the
 * reader's own state: results of single calls are not looked at, reading goes on after a bad
 * field, and r.ok() gives the verdict at the end. Range checks come first, then the rules a closed
 * range cannot express, such as a value having to be strictly above zero.
 */
#include "game/meta/weapon/PlayerWeaponData.h"

namespace qs {

// The limits are those of primitive parts, applied to each axis in both directions, so a weapon
// can be placed no farther out than a part of its model.
bool ReadAsset(JsonReader& r, WeaponPlacementData& out) {
    constexpr float Reach = PrimitivePartData::MaxReach, Turn = PrimitivePartData::MaxRotation;
    r.OptionalWithin("Position", out.Position, Vec3(-Reach), Vec3(Reach));
    r.OptionalWithin("Rotation", out.Rotation, Vec3(-Turn), Vec3(Turn));
    return r.ok();
}

// Reads one particle layer; the ceilings bound the work a single layer can cause per frame.
bool ReadAsset(JsonReader& r, WeaponParticleData& out) {
    using P = WeaponParticleData;
    r.OptionalWithin("Count", out.Count, 0, P::MaxCount);
    r.OptionalWithin("Rate", out.Rate, 0.f, P::MaxRate);
    r.Optional("Color", out.Color);
    r.Optional("ColorEnd", out.ColorEnd);
    r.OptionalWithin("Speed", out.Speed, 0.f, P::MaxSpeed);
    r.OptionalWithin("Size", out.Size, 0.f, P::MaxSize);
    // EndSize is a factor on Size, not a length, though both share one ceiling: Size 0.1 with
    // EndSize 0.4 ends at 0.04.
    r.OptionalWithin("EndSize", out.EndSize, 0.f, P::MaxSize);
    r.OptionalWithin("Lifetime", out.Lifetime, 0.f, P::MaxLifetime);
    r.OptionalWithin("Gravity", out.Gravity, -P::MaxGravity, P::MaxGravity);
    r.OptionalWithin("Drag", out.Drag, 0.f, P::MaxDrag);
    // This is a half-angle, so 180 already covers every direction a cone could open to.
    r.OptionalWithin("Angle", out.Angle, 0.f, 180.f);
    r.OptionalWithin("Spin", out.Spin, -P::MaxSpin, P::MaxSpin);
    r.OptionalWithin("Bounce", out.Bounce, 0.f, 1.f);
    r.Optional("Additive", out.Additive);
    r.ListOf("Model", out.Model, PrimitivePartData::MaxParts, false);
    r.Optional("At", out.At);
    r.MustNotBeNegative("Count", out.Count);
    r.MustNotBeNegative("Rate", out.Rate);
    // A layer with neither Count nor Rate above zero emits nothing, so its Size and Lifetime may
    // be zero. With Count 10, a zero in either is an error.
    if (!out.empty()) {
        r.MustBePositive("Size", out.Size);
        r.MustBePositive("Lifetime", out.Lifetime);
    }
    return r.ok();
}

// Reads the blade's crescent. Radius, Width and Duration may not be zero, although their ranges
// start there.
bool ReadAsset(JsonReader& r, WeaponSlashData& out) {
    using S = WeaponSlashData;
    r.OptionalWithin("Radius", out.Radius, 0.f, S::MaxReach);
    r.OptionalWithin("Width", out.Width, 0.f, S::MaxReach);
    r.Optional("Arc", out.Arc);
    r.OptionalWithin("Tilt", out.Tilt, -180.f, 180.f);
    r.OptionalWithin("Duration", out.Duration, 0.f, S::MaxDuration);
    r.Optional("Color", out.Color);
    r.Optional("EdgeColor", out.EdgeColor);
    r.Optional("Sparks", out.Sparks);
    r.MustBePositive("Radius", out.Radius);
    r.MustBePositive("Width", out.Width);
    r.MustBePositive("Duration", out.Duration);
    // Written as a negated test so that NaN, which fails every comparison, is rejected too. An Arc
    // of 0 fails and a full 360 passes. The error names the field by its full path.
    if (!(out.Arc > 0 && out.Arc <= 360)) r.FailAt(r.path() + ".Arc", Json(out.Arc), "must be within 0 ... 360");
    return r.ok();
}

// Reads the bullet's speed, model and effects. Speed must be present and, by the last check, above
// zero, so a bullet cannot stand still.
bool ReadAsset(JsonReader& r, PlayerBulletLookData& out) {
    r.RequiredWithin("Speed", out.Speed, 0.f, PlayerBulletLookData::MaxSpeed);
    r.ListOf("Model", out.Model, PrimitivePartData::MaxParts, false);
    r.Optional("Glow", out.Glow);
    r.Optional("Trail", out.Trail);
    r.ListOf("HitEffect", out.HitEffect, PlayerBulletLookData::MaxHitLayers, false);
    r.Optional("HitEffectTag", out.HitEffectTag);
    r.MustBePositive("Speed", out.Speed);
    return r.ok();
}

// Reads everything about how a weapon looks and fires. Model, Muzzle and Bullet are the core of a
// look; effects such as Aura, Shell and Slash belong to some weapons only.
bool ReadAsset(JsonReader& r, PlayerWeaponLook& out) {
    using L = PlayerWeaponLook;
    constexpr float Reach = PrimitivePartData::MaxReach;
    r.ListOf("Model", out.Model, PrimitivePartData::MaxParts, true);
    r.Optional("Glow", out.Glow);
    r.RequiredWithin("Muzzle", out.Muzzle, Vec3(-Reach), Vec3(Reach));
    r.Optional("Idle", out.Idle);
    r.Optional("Shoot", out.Shoot);
    r.ListOf("MuzzleFlash", out.MuzzleFlash, L::MaxFlashLayers, false);
    r.Optional("Aura", out.Aura);
    r.Optional("Shell", out.Shell);
    r.OptionalWithin("ShellPort", out.ShellPort, Vec3(-Reach), Vec3(Reach));
    r.ListOf("Rocket", out.Rocket, PrimitivePartData::MaxParts, false);
    r.Optional("Slash", out.Slash);
    r.Required("Bullet", out.Bullet);
    // The lower limit matters as much as the upper: a 60 degree sweep has room for about 60 filler
    // bullets at 1 degree, but for thousands at 0.01.
    r.OptionalWithin("BulletSpace", out.BulletSpace, L::MinBulletSpace, L::MaxBulletSpace);
    r.OptionalWithin("BulletDelay", out.BulletDelay, 0, L::MaxBulletDelay);
    r.OptionalWithin("HideTime", out.HideTime, 0.f, L::MaxHideTime);
    r.OptionalWithin("ThumbnailRoll", out.ThumbnailRoll, -180.f, 180.f);
    r.MustBePositive("BulletSpace", out.BulletSpace);
    r.MustNotBeNegative("BulletDelay", out.BulletDelay);
    r.MustNotBeNegative("HideTime", out.HideTime);
    return r.ok();
}

// Reads one table row. Type is matched against the names of the weapon enum, so a new weapon needs
// its enum name before it can appear in the asset.
bool ReadAsset(JsonReader& r, PlayerWeaponData& out) {
    r.Enum("Type", out.Type, PlayerWeaponTypeExtensions::Names());
    r.Required("Template", out.Template);
    r.Required("Thumbnail", out.Thumbnail);
    r.Required("Name", out.Name);
    // The range admits -1 as well as 0, and IsVideoUnlock treats both as unlocked by video.
    r.RequiredWithin("CoinPrice", out.CoinPrice, -1, PlayerWeaponData::MaxCoinPrice);
    r.Required("Look", out.Look);
    return r.ok();
}

}  // namespace qs
