/*
 * Builds in code the objects that enemies are made of, and keeps the list of weapon templates.
 * Register adds the aim line and the enemy itself, while BuildWeaponTemplates turns weapon data
 * into hit effects, bullets and weapons. The pieces are tied together by name: an enemy finds its
 * line, a weapon its bullet and a bullet its hit effect when a copy is made, so those templates
 * must be registered by then. EnemyWeaponMaster runs the weapon build on the first call of
 * Instance and keeps the result until it is replaced or reset.
 */
#include "game/enemies/EnemyContent.h"

#include <cmath>
#include <optional>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/Animator.h"
#include "engine/anim/AnimatorController.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/resources/Resources.h"
#include "game/common/TagName.h"
#include "game/data/StageBackgroundMeshes.h"
#include "game/enemies/EnemyAimController.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/enemies/EnemyBulletTrail.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyMoveController.h"
#include "game/enemies/EnemyWeaponController.h"
#include "game/enemies/EnemyWeaponLoader.h"
#include "game/enemies/EnemyWeaponMaster.h"
#include "game/skin/SkinLoader.h"

namespace qs {

namespace {
// One material shared by every model made here; a change to it through one object shows on all of
// them.
MaterialPtr PropMaterial() {
    static const MaterialPtr m = Material::Create(Color(1, 1, 1, 1), "EnemyProp");
    return m;
}
// Shared by the bursts, the bullet trails and the aim lines. The initialiser runs once, so unlit
// is set before anyone gets the material.
MaterialPtr ParticleMaterial() {
    static const MaterialPtr m = [] {
        auto mat = Material::Create(Color(1, 1, 1, 1), "EnemyParticle");
        mat->unlit = true;
        return mat;
    }();
    return m;
}

GameObject* AddModel(const char* name, Transform* parent, const MeshPtr& mesh, bool shadows) {
    GameObject* o = GameObject::Create(name, parent);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = PropMaterial();
    r->castShadows = shadows;
    return o;
}

ParticleSystem* AddBurst(GameObject& o, const ParticleBurstData& b, bool playOnAwake) {
    auto* ps = o.AddComponent<ParticleSystem>();
    ps->playOnAwake = playOnAwake;
    ps->looping = false;
    ps->duration = b.Lifetime;
    ps->startLifetime = MinMax(b.Lifetime * 0.6f, b.Lifetime);
    ps->startSpeed = MinMax(b.Speed * 0.5f, b.Speed);
    ps->startSize = MinMax(b.Size * 0.7f, b.Size);
    ps->startColor = b.Color;
    ps->gravityModifier = b.Gravity;
    // A cone cannot open to 90 degrees or more, so from there on the burst fills a hemisphere.
    ps->shape = b.Angle >= 90 ? ParticleSystem::Shape::Hemisphere : ParticleSystem::Shape::Cone;
    ps->shapeAngle = b.Angle;
    ps->shapeRadius = 0.05f;
    ps->rateOverTime = 0;
    ps->bursts = {ParticleSystem::Burst{0.f, b.Count}};
    ps->endSizeMultiplier = 0.4f;
    ps->useColorOverLifetime = true;
    ps->colorOverLifetime = Gradient(b.Color, b.ColorEnd);
    ps->material = ParticleMaterial();
    ps->castShadows = false;
    return ps;
}

// Splits each key in two, because the gradient keeps colour and alpha apart: a key of (1, 0.2,
// 0.2, 0.9) at time 0 becomes an opaque colour key and an alpha key of 0.9, both at 0.
Gradient MakeGradient(const std::vector<GradientKeyData>& keys) {
    std::vector<Gradient::ColorKey> colors;
    std::vector<Gradient::AlphaKey> alphas;
    for (auto& k : keys) {
        colors.push_back({Color(k.Color.r, k.Color.g, k.Color.b, 1), k.Time});
        alphas.push_back({k.Color.a, k.Time});
    }
    Gradient g;
    g.SetKeys(std::move(colors), std::move(alphas));
    return g;
}

// A looping turn of the bullet's "model" child about axis, at degreesPerSecond.
void RegisterSpin(const std::string& weapon, const EnemyBulletData& b) {
    // Spin must not be 0, which the caller checks, and SpinAxis needs a length to be normalised.
    // The sign is taken out here and goes into the angles: a Spin of -720 gives a clip of 0.5
    // seconds turning backwards.
    const float length = 360.f / std::fabs(b.Spin);
    const float sign = b.Spin > 0 ? 1.f : -1.f;
    const Vec3 axis = glm::normalize(b.SpinAxis);
    AnimationClip clip;
    clip.name = "EnemyBullet@" + weapon + "Spin";
    clip.length = length;
    clip.loop = true;
    BoneTrack track;
    // Must equal the name RegisterBullet gives the mesh child, or the clip turns nothing.
    track.path = "model";
    // Four keys, at 0, 120, 240 and 360 degrees. Keys at 0 and 360 alone would be the same
    // rotation and show no turn; steps under 180 keep the direction clear.
    for (int k = 0; k <= 3; ++k)
        track.rotation.push_back({length * float(k) / 3.f, Math::AngleAxis(sign * 120.f * float(k), axis)});
    clip.tracks.push_back(std::move(track));
    AnimationClips::Register(clip.name, clip);

    AnimatorController c;
    c.name = EnemyContent::SpinControllerName(weapon);
    AnimatorLayerData layer;
    layer.defaultState = "Spin";
    layer.states.push_back(AnimatorStateData{"Spin", clip.name, 1.f, true});
    c.layers.push_back(std::move(layer));
    AnimatorControllers::Register(std::move(c));
}

void RegisterHitEffect(const HitEffectData& e) {
    // The effect's data is captured by value, since the template can be used long after the
    // caller's data is gone.
    Template::Register(EnemyContent::HitEffectTemplateName(e.Name), [e](Transform* parent) {
        GameObject* o = GameObject::Create("HitEffect_" + e.Name, parent);
        if (!e.Tag.empty()) o->tag = e.Tag;
        auto* ps = AddBurst(*o, e.Burst, true);
        // The burst does not loop, so the object removes itself once it has played.
        ps->stopAction = ParticleSystem::StopAction::Destroy;
        return o;
    });
}

// The trail of a flying bullet: the aim line's colour (a coin's gold for the coin thrower's), fainter.
Color TrailColor(bool coin) {
    constexpr float Alpha = 0.5f;
    if (coin) return Color(1.f, 0.78f, 0.15f, Alpha);
    // Only the first key's colour is taken; its own alpha gives way to the trail's. Red stands in
    // when the data lists no colours.
    const auto& keys = EnemyContent::TrajectoryLine().Colors;
    const Color line = keys.empty() ? Color(1, 0.2f, 0.2f, 1) : keys.front().Color;
    return Color(line.r, line.g, line.b, Alpha);
}

void RegisterBullet(const EnemyWeaponData& w, const MeshPtr& mesh) {
    const EnemyBulletData b = w.Bullet;
    const std::string name = w.Name;
    // The weapon's name alone decides whether its bullets carry coins, so the data must use
    // exactly the name of the Coin type.
    const bool coin = name == EnemyWeaponTypeExtensions::Name(EnemyWeaponType::Coin);
    // Registered before the template, so the controller exists by the time a bullet asks for it.
    if (b.Spin != 0) RegisterSpin(name, b);
    Template::Register(EnemyContent::BulletTemplateName(name), [b, name, coin, mesh](Transform* parent) {
        GameObject* o = GameObject::Create("EnemyBullet_" + name, parent);
        o->tag = TagName::EnemyBullet;
        EnemyBulletController* bullet =
            coin ? o->AddComponent<EnemyBulletController_Coin>() : o->AddComponent<EnemyBulletController>();
        bullet->speed = b.Speed;
        bullet->dodgeRange = b.DodgeRange;
        // What the player's hit and near-miss volumes feel: a small trigger at the bullet's centre.
        auto* body = o->AddComponent<SphereCollider>();
        body->isTrigger = true;
        body->radius = EnemyContent::BulletRadius;
        // Looked up at each making of a bullet, not at registration. A weapon without a hit effect
        // leaves the field as it is.
        if (!b.HitEffect.empty()) bullet->hitEffect = Template::Find(EnemyContent::HitEffectTemplateName(b.HitEffect));
        AddModel("model", &o->transform(), mesh, false);
        EnemyBulletTrail::AddTo(*o, TrailColor(coin), ParticleMaterial());
        // A bullet that does not spin gets no animator, which is why EnemyBulletController tests
        // for one before setting its speed.
        if (b.Spin != 0) {
            auto* anim = o->AddComponent<Animator>();
            anim->SetController(EnemyContent::SpinControllerName(name));
            bullet->animator = anim;
        }
        return o;
    });
}
}  // namespace

std::string EnemyContent::BulletTemplateName(std::string_view weapon) { return "EnemyBullet/" + std::string(weapon); }
std::string EnemyContent::HitEffectTemplateName(std::string_view effect) { return "HitEffect/" + std::string(effect); }
// The same text as the bullet template's name; the two do not clash because controllers and
// templates are registered separately.
std::string EnemyContent::SpinControllerName(std::string_view weapon) { return "EnemyBullet/" + std::string(weapon); }

// Effects and bullets go into the template registry, while the weapons themselves are only
// returned, in the order of the data.
std::vector<Template> EnemyContent::BuildWeaponTemplates(const EnemyWeaponMasterData& data) {
    for (const HitEffectData& e : data.HitEffects) RegisterHitEffect(e);
    std::vector<Template> out;
    for (const EnemyWeaponData& w : data.data) {
        // The meshes are fetched once per weapon and captured, so its copies share them.
        const MeshPtr bulletMesh = StageBackgroundMeshes::Model(w.Bullet.Model);
        const MeshPtr weaponMesh = w.Model.empty() ? nullptr : StageBackgroundMeshes::Model(w.Model);
        RegisterBullet(w, bulletMesh);
        // The weapon's data is copied into the factory, which outlives the loop and may outlive
        // data.
        out.emplace_back(w.Name, [w, bulletMesh, weaponMesh](Transform* parent) {
            GameObject* o = GameObject::Create(w.Name, parent);
            auto* ctrl = o->AddComponent<EnemyWeaponController>();
            if (weaponMesh) AddModel("model", &o->transform(), weaponMesh, true);
            // The projectile seen in the hand is a plain model with the bullet's mesh, without
            // collider or flight; the controller gets a reference to it.
            if (w.HeldProjectile) {
                GameObject* held = AddModel("bulletModel", &o->transform(), bulletMesh, true);
                held->transform().SetLocalPosition(w.Held.Position);
                held->transform().SetLocalEulerAngles(w.Held.Rotation);
                held->transform().SetLocalScale(Vec3(w.Held.Scale));
                ctrl->bulletModel = RefOf(held);
            }
            // Made even for a weapon without a flash, since shots and aim lines start from it.
            GameObject* muzzle = GameObject::Create("muzzle", &o->transform());
            muzzle->transform().SetLocalPosition(w.Muzzle);
            ctrl->muzzle = &muzzle->transform();
            // A Count of 0 means no flash: no particle object is made and the controller's
            // muzzleFlash is left unset.
            if (w.MuzzleFlash.Count > 0) {
                GameObject* flash = GameObject::Create("muzzleFlash", &muzzle->transform());
                ctrl->muzzleFlash = AddBurst(*flash, w.MuzzleFlash, false);
            }
            ctrl->bulletTemplate = Template::Find(BulletTemplateName(w.Name));
            return o;
        });
    }
    return out;
}

// Loaded on the first call and kept as a copy for the rest of the run, so line data that changes
// later is not picked up. When the resource cannot be loaded, built-in red and purple lines are
// used, fading from alpha 0.9 to 0.2.
const TrajectoryLineData& EnemyContent::TrajectoryLine() {
    static const TrajectoryLineData line = [] {
        if (const auto* loaded = Resources::Load<TrajectoryLineData>(TrajectoryLineData::ResourceName)) return *loaded;
        TrajectoryLineData fallback;
        fallback.Colors = {{0.f, Color(1, 0.2f, 0.2f, 0.9f)}, {1.f, Color(1, 0.2f, 0.2f, 0.2f)}};
        fallback.HardBonusColors = {{0.f, Color(0.7f, 0.1f, 1, 0.9f)}, {1.f, Color(0.7f, 0.1f, 1, 0.2f)}};
        return fallback;
    }();
    return line;
}

// Further calls do nothing, so it can be called from several places.
void EnemyContent::Register() {
    static bool done = false;
    if (done) return;
    done = true;
    Template::Register(TrajectoryTemplate, [](Transform* parent) {
        const TrajectoryLineData& look = TrajectoryLine();
        GameObject* o = GameObject::Create("Trajectory", parent);
        auto* line = o->AddComponent<LineRenderer>();
        // The aim controller gives its points in world space, so the line must not move with its
        // parent.
        line->useWorldSpace = true;
        line->startWidth = line->endWidth = look.Width;
        line->colorGradient = MakeGradient(look.Colors);
        line->castShadows = false;
        line->receiveShadows = false;
        line->material = ParticleMaterial();
        auto* ctrl = o->AddComponent<TrajectoryController>();
        ctrl->hardBonusColor = MakeGradient(look.HardBonusColors);
        return o;
    });
    Template::Register(EnemyTemplate, [](Transform* parent) {
        GameObject* o = GameObject::Create("Enemy", parent);
        o->tag = TagName::Enemy;
        auto* move = o->AddComponent<EnemyMoveController>();
        auto* weapons = o->AddComponent<EnemyWeaponLoader>();
        auto* skins = o->AddComponent<SkinLoader>();
        auto* aim = o->AddComponent<EnemyAimController>();
        // Runs when an enemy is made, by which time the line's template above is registered.
        aim->trajectoryTemplate = Template::Find(TrajectoryTemplate);
        // The controller comes last and gets pointers to its siblings on the same object; a new
        // part has to be added and wired here too.
        auto* enemy = o->AddComponent<EnemyController>();
        enemy->moveCtrl = move;
        enemy->weaponLoader = weapons;
        enemy->skinLoader = skins;
        enemy->aimCtrl = aim;
        return o;
    });
}

// ---- EnemyWeaponMaster ---------------------------------------------------------------------------------------

namespace {
// Empty means not built yet, which differs from a built master that has no weapons.
std::optional<EnemyWeaponMaster>& KeptMaster() {
    static std::optional<EnemyWeaponMaster> kept;
    return kept;
}
}  // namespace

const EnemyWeaponMaster& EnemyWeaponMaster::Instance() {
    auto& kept = KeptMaster();
    if (!kept) {
        // Filled before the load, so a missing resource leaves an empty master in place and is not
        // tried again until Reset.
        kept.emplace();
        if (const auto* data = Resources::Load<EnemyWeaponMasterData>(EnemyWeaponMasterData::ResourceName))
            kept->data = EnemyContent::BuildWeaponTemplates(*data);
    }
    return *kept;
}

// Searches the list by name and gives the first match. A type without a name, or one the data does
// not hold, gives an empty template, which the caller has to test for.
Template EnemyWeaponMaster::Get(EnemyWeaponType type) {
    const std::string_view name = EnemyWeaponTypeExtensions::Name(type);
    for (const Template& t : Instance().data)
        if (!name.empty() && t.name() == name) return t;
    return {};
}

void EnemyWeaponMaster::SetInstance(EnemyWeaponMaster master) { KeptMaster() = std::move(master); }
// Destroys the kept master, so a reference from Instance must not be held across this call; the
// next Instance builds anew.
void EnemyWeaponMaster::Reset() { KeptMaster().reset(); }

}  // namespace qs
