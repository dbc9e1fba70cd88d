#include "game/meta/weapon/PlayerWeaponData.h"

namespace qs {

bool ReadAsset(JsonReader& r, WeaponPlacementData& out) {
    r.Optional("Position", out.Position);
    r.Optional("Rotation", out.Rotation);
    return r.ok();
}

bool ReadAsset(JsonReader& r, WeaponParticleData& out) {
    r.OptionalWithin("Count", out.Count, 0, WeaponParticleData::MaxCount);
    r.OptionalWithin("Rate", out.Rate, 0.f, WeaponParticleData::MaxRate);
    r.Optional("Color", out.Color);
    r.Optional("ColorEnd", out.ColorEnd);
    r.Optional("Speed", out.Speed);
    r.Optional("Size", out.Size);
    r.Optional("EndSize", out.EndSize);
    r.OptionalWithin("Lifetime", out.Lifetime, 0.f, WeaponParticleData::MaxLifetime);
    r.Optional("Gravity", out.Gravity);
    r.Optional("Drag", out.Drag);
    r.Optional("Angle", out.Angle);
    r.Optional("Spin", out.Spin);
    r.Optional("Bounce", out.Bounce);
    r.Optional("Additive", out.Additive);
    r.Optional("Model", out.Model);
    r.Optional("At", out.At);
    r.MustNotBeNegative("Count", out.Count);
    r.MustNotBeNegative("Rate", out.Rate);
    if (!out.empty()) {
        r.MustBePositive("Size", out.Size);
        r.MustBePositive("Lifetime", out.Lifetime);
    }
    return r.ok();
}

bool ReadAsset(JsonReader& r, WeaponSlashData& out) {
    r.Optional("Radius", out.Radius);
    r.Optional("Width", out.Width);
    r.Optional("Arc", out.Arc);
    r.Optional("Tilt", out.Tilt);
    r.Optional("Duration", out.Duration);
    r.Optional("Color", out.Color);
    r.Optional("EdgeColor", out.EdgeColor);
    r.Optional("Sparks", out.Sparks);
    r.MustBePositive("Radius", out.Radius);
    r.MustBePositive("Width", out.Width);
    r.MustBePositive("Duration", out.Duration);
    if (!(out.Arc > 0 && out.Arc <= 360)) r.FailAt(r.path() + ".Arc", Json(out.Arc), "must be within 0 ... 360");
    return r.ok();
}

bool ReadAsset(JsonReader& r, PlayerBulletLookData& out) {
    r.Required("Speed", out.Speed);
    r.Optional("Model", out.Model);
    r.Optional("Glow", out.Glow);
    r.Optional("Trail", out.Trail);
    r.Optional("HitEffect", out.HitEffect);
    r.Optional("HitEffectTag", out.HitEffectTag);
    r.MustBePositive("Speed", out.Speed);
    return r.ok();
}

bool ReadAsset(JsonReader& r, PlayerWeaponLook& out) {
    r.Required("Model", out.Model);
    r.Optional("Glow", out.Glow);
    r.Required("Muzzle", out.Muzzle);
    r.Optional("Idle", out.Idle);
    r.Optional("Shoot", out.Shoot);
    r.Optional("MuzzleFlash", out.MuzzleFlash);
    r.Optional("Aura", out.Aura);
    r.Optional("Shell", out.Shell);
    r.Optional("ShellPort", out.ShellPort);
    r.Optional("Rocket", out.Rocket);
    r.Optional("Slash", out.Slash);
    r.Required("Bullet", out.Bullet);
    r.Optional("BulletSpace", out.BulletSpace);
    r.Optional("BulletDelay", out.BulletDelay);
    r.Optional("HideTime", out.HideTime);
    r.Optional("ThumbnailRoll", out.ThumbnailRoll);
    r.MustBePositive("BulletSpace", out.BulletSpace);
    r.MustNotBeNegative("BulletDelay", out.BulletDelay);
    r.MustNotBeNegative("HideTime", out.HideTime);
    return r.ok();
}

bool ReadAsset(JsonReader& r, PlayerWeaponData& out) {
    r.Enum("Type", out.Type, PlayerWeaponTypeExtensions::Names());
    r.Required("Template", out.Template);
    r.Required("Thumbnail", out.Thumbnail);
    r.Required("Name", out.Name);
    r.Required("CoinPrice", out.CoinPrice);
    r.Required("Look", out.Look);
    return r.ok();
}

}  // namespace qs
