#include "game/enemies/EnemyWeaponData.h"

#include <set>

#include "game/data/EnemyWeaponType.h"

namespace qs {

bool ReadAsset(JsonReader& r, ParticleBurstData& out) {
    r.RequiredWithin("Count", out.Count, 0, ParticleBurstData::MaxCount);
    r.Optional("Color", out.Color);
    r.Optional("ColorEnd", out.ColorEnd);
    r.Optional("Speed", out.Speed);
    r.Optional("Size", out.Size);
    r.OptionalWithin("Lifetime", out.Lifetime, 0.f, ParticleBurstData::MaxLifetime);
    r.Optional("Gravity", out.Gravity);
    r.Optional("Angle", out.Angle);
    r.MustNotBeNegative("Count", out.Count);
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
    r.Required("Speed", out.Speed);
    r.Required("DodgeRange", out.DodgeRange);
    r.Optional("Spin", out.Spin);
    r.Optional("SpinAxis", out.SpinAxis);
    r.Optional("HitEffect", out.HitEffect);
    r.Required("Model", out.Model);
    r.MustBePositive("Speed", out.Speed);
    r.MustNotBeNegative("DodgeRange", out.DodgeRange);
    if (out.Spin != 0 && glm::length(out.SpinAxis) < 1e-4f)
        r.FailAt(r.path() + ".SpinAxis", Json::array({out.SpinAxis.x, out.SpinAxis.y, out.SpinAxis.z}),
                 "must not be zero when the bullet spins");
    return r.ok();
}

bool ReadAsset(JsonReader& r, HeldProjectileData& out) {
    r.Optional("Position", out.Position);
    r.Optional("Rotation", out.Rotation);
    r.Optional("Scale", out.Scale);
    return r.ok();
}

bool ReadAsset(JsonReader& r, EnemyWeaponData& out) {
    r.Required("Name", out.Name);
    r.Optional("Model", out.Model);
    r.Required("Muzzle", out.Muzzle);
    r.Optional("MuzzleFlash", out.MuzzleFlash);
    if (r.Has("Held")) {
        out.HeldProjectile = true;
        r.Required("Held", out.Held);
    }
    r.Required("Bullet", out.Bullet);
    bool known = false;
    for (auto& [name, value] : EnemyWeaponTypeExtensions::Names()) known = known || out.Name == name;
    if (!known) r.FailAt(r.path() + ".Name", Json(out.Name), "not an enemy weapon name");
    return r.ok();
}

bool ReadAsset(JsonReader& r, EnemyWeaponMasterData& out) {
    r.Required("data", out.data);
    r.Optional("HitEffects", out.HitEffects);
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
    if (out.Time < 0 || out.Time > 1) r.FailAt(r.path() + ".Time", Json(out.Time), "must be within 0 ... 1");
    return r.ok();
}

bool ReadAsset(JsonReader& r, TrajectoryLineData& out) {
    r.Required("Width", out.Width);
    r.Required("Colors", out.Colors);
    r.Required("HardBonusColors", out.HardBonusColors);
    r.MustBePositive("Width", out.Width);
    return r.ok();
}

}  // namespace qs
