#pragma once
// The player's weapons as content, the "PlayerWeaponMaster" asset: one row per weapon with the shop's facts (name,
// price, picture, template) and the weapon's look (its model put together from primitives, where it sits in the
// hand, its muzzle, its bullet and its effects). The look is read here, below the weapon controllers, so the shop
// and the offer rules can list weapons and draw their pictures without the game's weapon code.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/core/Math.h"
#include "engine/resources/JsonReader.h"
#include "game/common/PlayerWeaponType.h"
#include "game/data/PrimitivePart.h"

namespace qs {

// Where a part of the weapon sits relative to its parent.
struct WeaponPlacementData {
    Vec3 Position{0};
    Vec3 Rotation{0};  // Euler degrees
};

// A particle effect: a burst (Count), a stream (Rate per second) or both. Particles are camera-facing squares,
// or small solids when Model is given. Count and Rate both 0 means no effect.
struct WeaponParticleData {
    // Far above any effect of ours; numbers from a broken file must not cost seconds per frame.
    static constexpr int32_t MaxCount = 1000;
    static constexpr float MaxRate = 2000.f;
    static constexpr float MaxLifetime = 30.f;
    static constexpr float MaxSpeed = 1000.f;   // world units a second (ours: 16)
    static constexpr float MaxSize = 100.f;     // world units, and EndSize's factor (ours: 1.6 and 4)
    static constexpr float MaxGravity = 100.f;  // either way (ours: 1.2)
    static constexpr float MaxDrag = 100.f;     // (ours: 4)
    static constexpr float MaxSpin = 36000.f;   // degrees a second, either way (ours: 1200)
    int32_t Count = 0;
    float Rate = 0.f;
    qs::Color Color{1, 1, 1, 1};
    qs::Color ColorEnd{1, 1, 1, 0};  // at the end of a particle's life
    float Speed = 3.f;
    float Size = 0.1f;
    float EndSize = 0.4f;  // size at death relative to birth
    float Lifetime = 0.3f;
    float Gravity = 0.f;    // times 9.81 downward
    float Drag = 0.f;       // fraction of velocity lost per second
    float Angle = 25.f;     // cone half-angle around +z; 90 and above sprays a hemisphere
    float Spin = 0.f;       // degrees per second about a random axis (solid particles)
    float Bounce = 0.5f;    // kept fraction of the speed into a collision plane
    bool Additive = false;  // glows: colours add up instead of covering
    std::vector<PrimitivePartData> Model;
    WeaponPlacementData At;  // where the layer sits in its effect (a launcher's back-blast)

    bool empty() const { return Count <= 0 && Rate <= 0; }
};

// An effect of one or more particle layers that play together (a fireball, its smoke and its sparks).
using WeaponEffectData = std::vector<WeaponParticleData>;

// The crescent of a blade's cut: an arc that sweeps open and fades.
struct WeaponSlashData {
    static constexpr float MaxReach = 20.f;     // of Radius and Width (ours: 1.1)
    static constexpr float MaxDuration = 10.f;  // seconds (ours: 0.36)
    float Radius = 0.8f;
    float Width = 0.18f;     // of the crescent at its widest
    float Arc = 150.f;       // degrees swept
    float Tilt = -25.f;      // degrees the cut's plane leans from horizontal
    float Duration = 0.25f;  // seconds from the start of the sweep to the end of the fade
    qs::Color Color{1, 1, 1, 0.9f};
    qs::Color EdgeColor{0.6f, 0.9f, 1, 0.6f};
    WeaponParticleData Sparks;
};

struct PlayerBulletLookData {
    static constexpr float MaxSpeed = 1000.f;   // world units a second (ours: 100)
    static constexpr size_t MaxHitLayers = 16;  // of HitEffect (ours: 4)
    float Speed = 20.f;                         // world units per second
    std::vector<PrimitivePartData> Model;       // +z along the flight
    bool Glow = false;                          // drawn unlit, in its own colours only
    WeaponParticleData Trail;                   // streams behind the bullet while it flies (rocket smoke, sparks)
    WeaponEffectData HitEffect;                 // where it strikes (blood, the rocket's explosion)
    std::string HitEffectTag;                   // "BloodEffect" makes the effect stick to the hit body part
};

struct PlayerWeaponLook {
    static constexpr size_t MaxFlashLayers = 16;  // of MuzzleFlash (ours: 3)
    // A burst's filler bullets come every BulletSpace degrees of its sweep: a hair's breadth would be thousands.
    static constexpr float MinBulletSpace = 1.f, MaxBulletSpace = 90.f;  // (ours: 4)
    static constexpr int32_t MaxBulletDelay = 5000;                      // milliseconds (ours: 45)
    static constexpr float MaxHideTime = 10.f;                           // seconds (ours: 0.2)
    std::vector<PrimitivePartData> Model;  // origin at the grip, +z along the barrel or blade, +y the weapon's top
    bool Glow = false;                     // drawn unlit (a charge of energy)
    Vec3 Muzzle{0, 0, 0.3f};
    WeaponPlacementData Idle;   // the model while idle or running, relative to the hand mount
    WeaponPlacementData Shoot;  // the model in the shooting pose
    WeaponEffectData MuzzleFlash;
    WeaponParticleData Aura;                // streams from the model while it is shown
    WeaponParticleData Shell;               // the ejected cartridge
    Vec3 ShellPort{0, 0.05f, 0.1f};         // where shells leave, on the model; they fly out to the weapon's right (+x)
    std::vector<PrimitivePartData> Rocket;  // the loaded rocket shown on a launcher until it is fired
    WeaponSlashData Slash;
    PlayerBulletLookData Bullet;
    float BulletSpace = 6.f;    // machine gun: degrees between filler bullets
    int32_t BulletDelay = 40;   // machine gun: milliseconds between successive shots
    float HideTime = 0.2f;      // energy blast: seconds of real time the model is hidden after a shot
    float ThumbnailRoll = 0.f;  // degrees the picture turns the model in its plane (long blades lie diagonally)
};

// One row of the weapon table.
struct PlayerWeaponData {
    static constexpr int32_t MaxCoinPrice = 1'000'000;  // (ours: 5000)
    PlayerWeaponType Type = PlayerWeaponType::Gun;
    std::string Template;   // the weapon object's template, "PlayerWeapon/<Type>"
    std::string Thumbnail;  // the picture of shop cells and dialogs, "WeaponThumbnail/<Type>"
    std::string Name;       // display name
    // Above 0: sold for that many coins. 0: unlocked by watching a video. The starting weapon is owned from the
    // first launch; its price is never asked.
    int32_t CoinPrice = 0;
    PlayerWeaponLook Look;

    bool IsVideoUnlock() const { return CoinPrice <= 0; }
};

bool ReadAsset(JsonReader& r, WeaponPlacementData& out);
bool ReadAsset(JsonReader& r, WeaponParticleData& out);
bool ReadAsset(JsonReader& r, WeaponSlashData& out);
bool ReadAsset(JsonReader& r, PlayerBulletLookData& out);
bool ReadAsset(JsonReader& r, PlayerWeaponLook& out);
bool ReadAsset(JsonReader& r, PlayerWeaponData& out);

}  // namespace qs
