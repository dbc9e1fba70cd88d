#pragma once
// The enemy weapons as content, the "EnemyWeaponMaster" asset: for each weapon its held model, its muzzle and
// flash, and its bullet (speed, dodge range, spin, model, hit effect); plus the hit effects the bullets name.
// Models are put together from the unit solids of the set pieces.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/JsonReader.h"
#include "game/data/PrimitivePart.h"

namespace qs {

// One solid of a model, placed in the model's frame (weapons: origin at the grip, +z along the barrel or blade,
// +y toward the weapon's top; bullets: +z along the flight).
using ModelPartData = PrimitivePartData;

// A one-shot burst of particles (muzzle flashes and hit effects). Count 0 means none.
struct ParticleBurstData {
    // Far above any effect of ours; a count from a broken file must not cost seconds per frame.
    static constexpr int32_t MaxCount = 1000;
    static constexpr float MaxLifetime = 30.f;
    static constexpr float MaxSpeed = 1000.f;   // world units a second (ours: 5)
    static constexpr float MaxSize = 100.f;     // world units (ours: 0.3)
    static constexpr float MaxGravity = 100.f;  // either way (ours: 0.6)
    int32_t Count = 0;
    qs::Color Color{1, 1, 1, 1};
    qs::Color ColorEnd{1, 1, 1, 0};  // colour at the end of a particle's life
    float Speed = 3.f;
    float Size = 0.1f;
    float Lifetime = 0.3f;
    float Gravity = 0.f;  // times 9.81 downward
    float Angle = 25.f;   // cone half-angle around +z; 90 and above sprays a hemisphere
};

struct HitEffectData {
    std::string Name;  // registered as template "HitEffect/<Name>"
    std::string Tag;   // "BloodEffect" makes it stick to the hit body part
    ParticleBurstData Burst;
};

struct EnemyBulletData {
    // The dodge is planned over every lean, and the paths are built at this speed: ours fly at 8 to 18.
    static constexpr float MaxSpeed = 200.f;
    static constexpr int32_t MaxDodgeRange = 180;  // lean degrees (ours: 36)
    static constexpr float MaxSpin = 36000.f;      // degrees a second, either way (ours: 1080)
    float Speed = 10.f;                            // world units per second at full speed
    int32_t DodgeRange = 10;                       // half-width of the danger in lean degrees
    float Spin = 0.f;  // degrees per second of the model about SpinAxis (a thrown weapon); 0: none
    Vec3 SpinAxis{1, 0, 0};
    std::string HitEffect;  // a HitEffects name, or empty
    std::vector<ModelPartData> Model;
};

// Where the bullet's model sits in the hand while it is not thrown (axes, knives, the rocket in its tube).
struct HeldProjectileData {
    static constexpr float MaxScale = 100.f;
    Vec3 Position{0};
    Vec3 Rotation{0};
    float Scale = 1.f;
};

struct EnemyWeaponData {
    std::string Name;  // an EnemyWeaponType name
    std::vector<ModelPartData> Model;
    Vec3 Muzzle{0, 0, 0.3f};
    ParticleBurstData MuzzleFlash;
    bool HeldProjectile = false;
    HeldProjectileData Held;
    EnemyBulletData Bullet;
};

struct EnemyWeaponMasterData {
    static constexpr size_t MaxEntries = 64;  // of data and of HitEffects (ours: 9 and 4)
    std::vector<EnemyWeaponData> data;
    std::vector<HitEffectData> HitEffects;

    static constexpr const char* ResourceName = "EnemyWeaponMaster";
};

// The aim line's look, the "EnemyTrajectory" asset.
struct GradientKeyData {
    float Time = 0;
    qs::Color Color{1, 1, 1, 1};
};
struct TrajectoryLineData {
    static constexpr float MaxWidth = 1.f;      // world units (ours: 0.07)
    static constexpr size_t MaxColorKeys = 16;  // of each gradient (ours: 3)
    float Width = 0.08f;
    std::vector<GradientKeyData> Colors;           // colour and alpha along the line
    std::vector<GradientKeyData> HardBonusColors;  // the same in a hard bonus level

    static constexpr const char* ResourceName = "EnemyTrajectory";
};

bool ReadAsset(JsonReader& r, ParticleBurstData& out);
bool ReadAsset(JsonReader& r, HitEffectData& out);
bool ReadAsset(JsonReader& r, EnemyBulletData& out);
bool ReadAsset(JsonReader& r, HeldProjectileData& out);
bool ReadAsset(JsonReader& r, EnemyWeaponData& out);
bool ReadAsset(JsonReader& r, EnemyWeaponMasterData& out);
bool ReadAsset(JsonReader& r, GradientKeyData& out);
bool ReadAsset(JsonReader& r, TrajectoryLineData& out);

}  // namespace qs
