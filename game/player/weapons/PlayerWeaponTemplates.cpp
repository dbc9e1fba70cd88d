/*
 * Turns each named row of the weapon table into a family of templates keyed by the weapon type's
 * name. RegisterWeapon registers the bullet with its hit effect, then the flash or slash for the
 * types that use one, then the weapon itself. The factories hold copies of the row's data and
 * shared meshes, and build a fresh object tree when a template is instantiated. A weapon's factory
 * looks up its bullet, flash or slash by name at that moment, so these must be registered by the
 * time the first weapon is made.
 */
#include "game/player/weapons/PlayerWeaponTemplates.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/Renderer.h"
#include "game/common/TagName.h"
#include "game/data/StageBackgroundMeshes.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/player/weapons/IKParticleEmitter.h"
#include "game/player/weapons/ParticleEffect.h"
#include "game/player/weapons/PlayerBulletController.h"
#include "game/player/weapons/PlayerWeaponController_EnergyBlast.h"
#include "game/player/weapons/PlayerWeaponController_Gun.h"
#include "game/player/weapons/PlayerWeaponController_Katana.h"
#include "game/player/weapons/PlayerWeaponController_Kunai.h"
#include "game/player/weapons/PlayerWeaponController_Machinegun.h"
#include "game/player/weapons/PlayerWeaponController_RPG.h"
#include "game/player/weapons/SlashEffect.h"

namespace qs {

// Registration and lookup both build their names through these helpers, so a prefix changed here
// stays the same on both sides.
std::string PlayerWeaponTemplates::BulletName(std::string_view weapon) { return "PlayerBullet/" + std::string(weapon); }
std::string PlayerWeaponTemplates::MuzzleFlashName(std::string_view weapon) {
    return "PlayerMuzzleFlash/" + std::string(weapon);
}
std::string PlayerWeaponTemplates::HitEffectName(std::string_view weapon) {
    return "PlayerHitEffect/" + std::string(weapon);
}
std::string PlayerWeaponTemplates::SlashName(std::string_view weapon) { return "PlayerSlash/" + std::string(weapon); }

namespace {
// One material shared by the solid meshes and the model particles, created on first use; a change
// made to it through one object shows on all the others.
MaterialPtr PropMaterial() {
    static const MaterialPtr m = Material::Create(Color(1, 1, 1, 1), "PlayerWeapon");
    return m;
}
MaterialPtr GlowMaterial() {
    static const MaterialPtr m = [] {
        auto mat = Material::Create(Color(1, 1, 1, 1), "PlayerWeaponGlow");
        mat->unlit = true;
        return mat;
    }();
    return m;
}
// Both variants are created on the first call, whichever is asked for, and then shared, so a
// layer's own colours must come from its particle settings and not from the material.
MaterialPtr ParticleMaterial(bool additive) {
    static const MaterialPtr blended = [] {
        auto mat = Material::Create(Color(1, 1, 1, 1), "PlayerWeaponParticle");
        mat->unlit = true;
        return mat;
    }();
    static const MaterialPtr glowing = [] {
        auto mat = Material::Create(Color(1, 1, 1, 1), "PlayerWeaponParticleGlow");
        mat->unlit = true;
        mat->additive = true;
        return mat;
    }();
    return additive ? glowing : blended;
}

Transform* Child(const char* name, Transform* parent, const WeaponPlacementData& at = {}) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().SetLocalPosition(at.Position);
    o->transform().SetLocalEulerAngles(at.Rotation);
    return &o->transform();
}

MeshRenderer* AddMesh(Transform& at, const MeshPtr& mesh, bool glow, bool shadows) {
    auto* r = at.gameObject().AddComponent<MeshRenderer>();
    r->mesh = mesh;
    r->material = glow ? GlowMaterial() : PropMaterial();
    // A glowing mesh casts no shadow even when the caller asks for one.
    r->castShadows = shadows && !glow;
    return r;
}

// One particle layer on o. Streams loop until stopped; bursts play once.
ParticleSystem* AddParticles(GameObject& o, const WeaponParticleData& d) {
    auto* ps = o.AddComponent<ParticleSystem>();
    // A positive Rate makes a stream; at zero the particles come from the Count burst below. A
    // layer with both a Rate and a Count gets both.
    const bool stream = d.Rate > 0;
    // Adding it to an active object has already started it; a weapon's flash or shell must wait for its shot.
    ps->playOnAwake = false;
    ps->Stop(false, true);
    ps->looping = stream;
    // A burst's cycle lasts as long as its longest-lived particle. With a Lifetime of 0.5 the
    // cycle is 0.5 s and the particles live between 0.3 and 0.5 s.
    ps->duration = stream ? 1.f : d.Lifetime;
    ps->startLifetime = MinMax(d.Lifetime * 0.6f, d.Lifetime);
    ps->startSpeed = MinMax(d.Speed * 0.5f, d.Speed);
    ps->startSize = MinMax(d.Size * 0.7f, d.Size);
    ps->startColor = Color(1, 1, 1, 1);
    ps->useColorOverLifetime = true;
    ps->colorOverLifetime = Gradient(d.Color, d.ColorEnd);
    ps->gravityModifier = d.Gravity;
    ps->drag = d.Drag;
    ps->simulationSpace = ParticleSystem::Space::World;
    // From 90 degrees up the spread is a half sphere, which a cone cannot describe; 89 still gives
    // a cone.
    ps->shape = d.Angle >= 90 ? ParticleSystem::Shape::Hemisphere : ParticleSystem::Shape::Cone;
    ps->shapeAngle = d.Angle;
    ps->shapeRadius = 0.03f;
    ps->rateOverTime = d.Rate;
    ps->bursts.clear();
    if (d.Count > 0) ps->bursts.push_back(ParticleSystem::Burst{0.f, d.Count});
    ps->endSizeMultiplier = d.EndSize;
    ps->castShadows = false;
    ps->receiveShadows = false;
    // The bounce is only stored here and collision is not switched on. For the machine gun's
    // shells LandShellsOnRoot does that when the weapon starts, as the ground plane comes from the
    // hierarchy the weapon hangs in.
    ps->collision.bounce = d.Bounce;
    // A layer with a model throws tumbling meshes in the prop material, so its Additive flag has
    // no effect; Spin is used for these layers alone.
    if (!d.Model.empty()) {
        ps->renderMode = ParticleSystem::RenderMode::Mesh;
        ps->mesh = StageBackgroundMeshes::Model(d.Model);
        ps->material = PropMaterial();
        ps->startRotationSpeed = MinMax(d.Spin * 0.6f, d.Spin);
    } else {
        ps->material = ParticleMaterial(d.Additive);
    }
    return ps;
}

// The effect's layers, each on a child of the effect's object placed where the layer says.
ParticleEffect* AddEffect(GameObject& o, const WeaponEffectData& layers) {
    auto* effect = o.AddComponent<ParticleEffect>();
    // Empty entries are passed over, so a look can leave layer slots unused without creating idle
    // particle systems.
    for (const WeaponParticleData& l : layers)
        if (!l.empty()) effect->layers.push_back(AddParticles(Child("layer", &o.transform(), l.At)->gameObject(), l));
    return effect;
}

bool HasLayers(const WeaponEffectData& layers) {
    return std::any_of(layers.begin(), layers.end(), [](const WeaponParticleData& l) { return !l.empty(); });
}

// A one-shot effect that removes itself once faded; none is registered for an effect without layers.
Template RegisterOneShot(const std::string& name, const WeaponEffectData& layers, const std::string& tag,
                         bool playOnStart) {
    // The empty template returned here is what PlayFlashAt takes to mean that there is nothing to
    // show.
    if (!HasLayers(layers)) return {};
    Template::Register(name, [name, layers, tag, playOnStart](Transform* parent) {
        GameObject* o = GameObject::Create(name, parent);
        if (!tag.empty()) o->tag = tag;
        ParticleEffect* effect = AddEffect(*o, layers);
        effect->playOnStart = playOnStart;
        effect->destroyWhenDone = true;
        return o;
    });
    return Template::Find(name);
}

void RegisterBullet(const std::string& weapon, const PlayerWeaponData& row) {
    const PlayerBulletLookData look = row.Look.Bullet;
    const MeshPtr mesh = look.Model.empty() ? nullptr : StageBackgroundMeshes::Model(look.Model);
    // The hit effect is registered before the bullet because its Template is copied into the
    // bullet's factory, unlike the weapon's own lookups, which happen by name when a weapon is
    // made. It plays on start, so whoever creates it need not start it.
    const Template hitEffect =
        RegisterOneShot(PlayerWeaponTemplates::HitEffectName(weapon), look.HitEffect, look.HitEffectTag, true);
    const PlayerWeaponType type = row.Type;
    Template::Register(PlayerWeaponTemplates::BulletName(weapon),
                       [weapon, look, mesh, hitEffect, type](Transform* parent) {
                           GameObject* o = GameObject::Create("PlayerBullet_" + weapon, parent);
                           o->tag = TagName::PlayerBullet;
                           // The katana and RPG bullets need their own controller classes; the
                           // rest, kunai and energy blast included, share the base one. The fields
                           // set below belong to the base, so they apply to all three.
                           PlayerBulletController* bullet =
                               type == PlayerWeaponType::Katana ? o->AddComponent<PlayerBulletController_Katana>()
                               : type == PlayerWeaponType::RPG  ? o->AddComponent<PlayerBulletController_RPG>()
                                                                : o->AddComponent<PlayerBulletController>();
                           bullet->speed = look.Speed;
                           bullet->hitEffect = hitEffect;
                           // The model is optional: a bullet without one is seen by its trail
                           // alone, if it has any.
                           if (mesh) AddMesh(*Child("model", &o->transform()), mesh, look.Glow, false);
                           if (!look.Trail.empty()) {
                               bullet->trail = AddEffect(Child("trail", &o->transform())->gameObject(), {look.Trail});
                               bullet->trail->playOnStart = true;
                           }
                           return o;
                       });
}

void RegisterSlash(const std::string& weapon, const WeaponSlashData& slash) {
    SlashEffect::Shape shape{slash.Radius, slash.Width, slash.Arc, slash.Color, slash.EdgeColor};
    // The mesh is built once at registration and shared by the slashes made later; only the
    // objects around it are created per cut.
    const MeshPtr crescent = SlashEffect::BuildCrescent(shape);
    Template::Register(PlayerWeaponTemplates::SlashName(weapon), [weapon, slash, crescent](Transform* parent) {
        GameObject* o = GameObject::Create("PlayerSlash_" + weapon, parent);
        auto* effect = o->AddComponent<SlashEffect>();
        effect->duration = slash.Duration;
        // The cut's plane leans across the body; the crescent turns within it.
        Transform* plane = Child("plane", &o->transform(), {Vec3(0), Vec3(0, 0, slash.Tilt)});
        // The crescent's pivot is set back by 0.55 of its radius along the plane's z, so a radius
        // of 2 puts it at -1.1. Being a child of the plane, it keeps the tilt while it turns.
        Transform* arc = Child("crescent", plane, {Vec3(0, 0, -slash.Radius * 0.55f), Vec3(0)});
        effect->crescent = AddMesh(*arc, crescent, true, false);
        if (!slash.Sparks.empty())
            AddEffect(Child("sparks", &o->transform())->gameObject(), {slash.Sparks})->playOnStart = true;
        return o;
    });
}

// Adds the controller for the row's type and fills in the fields particular to that type;
// RegisterWeapon then sets the ones common to all weapons. The two lambdas capture by reference,
// which holds because they are called before this function returns, and they give null for a part
// the look leaves out.
PlayerWeaponController* AddController(GameObject& o, const PlayerWeaponData& row, const std::string& weapon,
                                      Transform& model, Transform& muzzle) {
    const PlayerWeaponLook& look = row.Look;
    auto shells = [&]() -> IKParticleEmitter* {
        if (look.Shell.empty()) return nullptr;
        // Shells leave the port toward the weapon's right, a little up and back.
        Transform* port = Child("cartridgeEffect", &model);
        port->SetLocalPosition(look.ShellPort);
        port->SetLocalRotation(Math::LookRotation(Vec3(1.f, 0.9f, -0.35f)));
        auto* emitter = port->gameObject().AddComponent<IKParticleEmitter>();
        emitter->particle = AddParticles(port->gameObject(), look.Shell);
        return emitter;
    };
    // The gun and the energy blast get a template and make a new flash for each shot. The weapons
    // using this lambda carry one flash under the muzzle instead, which moves with the weapon and
    // is played again.
    auto flashOnWeapon = [&]() -> ParticleEffect* {
        if (!HasLayers(look.MuzzleFlash)) return nullptr;
        return AddEffect(Child("muzzleFlash", &muzzle)->gameObject(), look.MuzzleFlash);
    };
    switch (row.Type) {
        case PlayerWeaponType::Gun: {
            auto* c = o.AddComponent<PlayerWeaponController_Gun>();
            c->muzzleFlash = Template::Find(PlayerWeaponTemplates::MuzzleFlashName(weapon));
            c->cartridgeEffect = shells();
            return c;
        }
        case PlayerWeaponType::EnergyBlast: {
            auto* c = o.AddComponent<PlayerWeaponController_EnergyBlast>();
            c->muzzleFlash = Template::Find(PlayerWeaponTemplates::MuzzleFlashName(weapon));
            c->hideTime = look.HideTime;
            return c;
        }
        case PlayerWeaponType::Machinegun: {
            auto* c = o.AddComponent<PlayerWeaponController_Machinegun>();
            c->muzzleFlash = flashOnWeapon();
            c->cartridgeEffect = shells();
            c->bulletSpace = look.BulletSpace;
            c->bulletDelay = look.BulletDelay;
            return c;
        }
        case PlayerWeaponType::RPG: {
            auto* c = o.AddComponent<PlayerWeaponController_RPG>();
            c->muzzleFlash = flashOnWeapon();
            // The rocket hangs under the model and so follows it between poses. Without a rocket
            // in the look, the controller's reference stays unset.
            if (!look.Rocket.empty()) {
                Transform* rocket = Child("rocket", &model);
                AddMesh(*rocket, StageBackgroundMeshes::Model(look.Rocket), false, true);
                c->rocket = RefOf(&rocket->gameObject());
            }
            return c;
        }
        case PlayerWeaponType::Katana: {
            auto* c = o.AddComponent<PlayerWeaponController_Katana>();
            c->slashEffectTemplate = Template::Find(PlayerWeaponTemplates::SlashName(weapon));
            return c;
        }
        case PlayerWeaponType::Kunai: return o.AddComponent<PlayerWeaponController_Kunai>();
    }
    // A type with no case above still gets the base controller, because RegisterWeapon writes
    // through the returned pointer without checking it.
    return o.AddComponent<PlayerWeaponController>();
}

void RegisterWeapon(const PlayerWeaponData& row) {
    const std::string weapon(PlayerWeaponTypeExtensions::Name(row.Type));
    RegisterBullet(weapon, row);
    // This flash does not play on start: PlayFlashAt first places the new instance at the muzzle
    // and then starts it.
    if (row.Type == PlayerWeaponType::Gun || row.Type == PlayerWeaponType::EnergyBlast)
        RegisterOneShot(PlayerWeaponTemplates::MuzzleFlashName(weapon), row.Look.MuzzleFlash, "", false);
    if (row.Type == PlayerWeaponType::Katana) RegisterSlash(weapon, row.Look.Slash);
    const MeshPtr mesh = StageBackgroundMeshes::Model(row.Look.Model);
    // The row is captured by value, as the factory runs long after this call. Later edits to the
    // table therefore do not reach it until the templates are registered again.
    Template::Register(row.Template, [row, weapon, mesh](Transform* parent) {
        const PlayerWeaponLook& look = row.Look;
        GameObject* o = GameObject::Create(weapon, parent);
        // The two hand placements are siblings of the model, not its children, so they stay put as
        // reference points when the model is moved from one to the other.
        Transform* idleRoot = Child("idleRoot", &o->transform(), look.Idle);
        Transform* shootRoot = Child("shootRoot", &o->transform(), look.Shoot);
        Transform* model = Child("model", &o->transform());
        AddMesh(*model, mesh, look.Glow, true);
        // The aura starts by itself and hangs under the model, so it moves with the weapon.
        if (!look.Aura.empty()) AddEffect(Child("aura", model)->gameObject(), {look.Aura})->playOnStart = true;
        // The muzzle's offset is measured in the model's space, so shots leave from the right spot
        // in whichever pose the model is placed.
        Transform* muzzle = Child("muzzle", model, {look.Muzzle, Vec3(0)});
        PlayerWeaponController* ctrl = AddController(*o, row, weapon, *model, *muzzle);
        ctrl->muzzle = muzzle;
        // This lookup runs when a weapon is made, so it finds the bullet template registered under
        // the name at that time.
        ctrl->bulletTemplate = Template::Find(PlayerWeaponTemplates::BulletName(weapon));
        ctrl->model = model;
        ctrl->idleRoot = idleRoot;
        ctrl->shootRoot = shootRoot;
        return o;
    });
}
}  // namespace

void RegisterPlayerWeaponTemplates() {
    for (const PlayerWeaponData& row : PlayerWeaponMaster::All()) {
        // The type's name is the key for the bullet, flash and slash templates. Rows without one
        // would all share the bare prefix and overwrite each other, so they are skipped.
        if (PlayerWeaponTypeExtensions::Name(row.Type).empty()) continue;
        RegisterWeapon(row);
    }
}

}  // namespace qs
