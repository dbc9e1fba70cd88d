/*
 * Builds a character model as a tree of bones, hangs the mesh parts on them and adds shadow and
 * animation. BuildCharacter creates parents before children, because each bone needs its parent's
 * transform, and records them both in the CharacterRig and in a map by name. The map then places
 * the parts that DressCharacter returns. The animators and the arm IK come last, since the IK
 * refers to bones made earlier. A player model gets extra mounts, aim points and components that
 * an enemy lacks.
 */
#include "game/meta/character/CharacterRig.h"

#include <map>
#include <memory>

#include "engine/anim/Animator.h"
#include "engine/ik/FullBodyIK.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Renderer.h"
#include "game/meta/character/CharacterAnimation.h"
#include "game/meta/character/CharacterDress.h"

namespace qs {

namespace {
// One material for every part: the colours are in the vertices.
const MaterialPtr& PartMaterial() {
    // Created on the first call and shared by all models, so changing it recolours every character
    // at once.
    static const MaterialPtr material = Material::Create(Color(1, 1, 1, 1), "Character");
    return material;
}

// Only the position is set, so the builder's offsets can be added up along a chain without regard
// to rotation.
Transform* Bone(const char* name, Transform* parent, const Vec3& localPosition) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().SetLocalPosition(localPosition);
    return &o->transform();
}
}  // namespace

GameObject* BuildCharacter(Transform* parent, const CharacterLook& look, const CharacterProportions& p,
                           CharacterKind kind) {
    const bool player = kind == CharacterKind::Player;
    const CharacterJoints j(p);
    GameObject* root = GameObject::Create((player ? "PlayerSkin/" : "EnemySkin/") + look.name, parent);
    auto* rig = root->AddComponent<CharacterRig>();
    rig->kind = kind;
    rig->look = look.name;

    std::map<std::string, Transform*> bones;
    // Names serve as keys here and as path steps for the animation clips, so renaming or moving a
    // bone must be matched in CharacterBones, the clips and the dress parts.
    auto add = [&](const char* name, Transform* parentBone, const Vec3& at) {
        Transform* t = Bone(name, parentBone, at);
        bones[name] = t;
        return t;
    };
    rig->armature = add("armature", &root->transform(), Vec3(0));
    rig->hips = add("hips", rig->armature, j.hips);
    const char* thighs[2] = {"thighL", "thighR"};
    const char* shins[2] = {"shinL", "shinR"};
    const char* feet[2] = {"footL", "footR"};
    // Index 0 is left and 1 is right, as in CharacterRig::Left and Right; the name arrays and the
    // joint arrays must keep that order.
    for (int s = 0; s < 2; ++s) {
        rig->thigh[s] = add(thighs[s], rig->hips, j.thigh[s]);
        rig->shin[s] = add(shins[s], rig->thigh[s], j.shin);
        rig->foot[s] = add(feet[s], rig->shin[s], j.foot);
    }
    rig->pelvis = add("pelvis", rig->armature, j.pelvis);
    rig->spine = add("spine", rig->pelvis, j.spine);
    rig->chest = add("chest", rig->spine, j.chest);
    rig->neck = add("neck", rig->chest, j.neck);
    rig->modelHead = add("modelHead", rig->neck, j.head);
    const char* clavicles[2] = {"clavicleL", "clavicleR"};
    const char* uppers[2] = {"upperArmL", "upperArmR"};
    const char* fores[2] = {"forearmL", "forearmR"};
    const char* hands[2] = {"handL", "handR"};
    for (int s = 0; s < 2; ++s) {
        rig->clavicle[s] = add(clavicles[s], rig->chest, j.clavicle[s]);
        rig->upperArm[s] = add(uppers[s], rig->clavicle[s], j.upperArm[s]);
        rig->forearm[s] = add(fores[s], rig->upperArm[s], j.forearm);
        rig->hand[s] = add(hands[s], rig->forearm[s], j.hand);
    }
    rig->leftWeaponRoot = add("leftWeaponRoot", rig->hand[CharacterRig::Left], j.weaponRoot);
    rig->rightWeaponRoot = add("rightWeaponRoot", rig->hand[CharacterRig::Right], j.weaponRoot);

    if (player) {
        // The head and shoulder points hang directly from the pelvis, so the offsets of the
        // skipped bones are summed to land on the same spot in the rest pose. They follow a lean
        // of the pelvis but not the spine, chest or neck motion of the clips.
        const Vec3 headCentre = j.spine + j.chest + j.neck + j.head + j.headCentre;  // from the pelvis
        const Vec3 shoulder = j.spine + j.chest + j.clavicle[CharacterRig::Left] + j.upperArm[CharacterRig::Left];
        rig->head = add("head", rig->pelvis, headCentre);
        rig->leftShoulder = add("leftShoulder", rig->pelvis, shoulder);
        // A bone of its own for the recoil clip: the clip moves both hand targets without writing
        // to leftShoulder, whose rotation is the aim.
        Transform* recoil = add("recoil", rig->leftShoulder, Vec3(0));
        rig->leftHands[CharacterRig::GunHand] = add("leftHandGun", recoil, p.gunHandOffset);
        rig->leftHands[CharacterRig::EnergyBlastHand] = add("leftHandEnergyBlast", recoil, p.blastHandOffset);
        // The open palm pushes forward: fingers up, palm toward +z.
        rig->leftHands[CharacterRig::EnergyBlastHand]->SetLocalRotation(Math::FromToRotation({0, -1, 0}, {0, 0.5f, 1}));
        // The model starts with the gun hand target, which is also the one the IK is given below;
        // switching to the blast must change both.
        rig->leftHands[CharacterRig::EnergyBlastHand]->gameObject().SetActive(false);
        rig->muzzle = add("muzzle", rig->leftWeaponRoot, p.muzzleOffset);
        rig->effectRoot = add("effectRoot", rig->pelvis, p.effectOffset);
        rig->helmetRoot = add("helmetRoot", rig->modelHead, j.headCentre);
        rig->headCollider = add("HeadCollider", rig->modelHead, j.headCentre);
        rig->headCollider->gameObject().AddComponent<CharacterColliderMarker>()->radius = p.headColliderRadius;
    }

    // Each part becomes a child of its bone with no offset set here, so its vertices must already
    // be in the bone's space.
    for (CharacterPartMesh& part : DressCharacter(look, p)) {
        auto it = bones.find(part.bone);
        // A part for a bone this model does not have is dropped without a message, for instance
        // one on "helmetRoot" when building an enemy.
        if (it == bones.end()) continue;
        GameObject* o = GameObject::Create(part.name, it->second);
        auto* r = o->AddComponent<MeshRenderer>();
        r->mesh = std::move(part.mesh);
        r->material = PartMaterial();
        r->receiveShadows = false;  // shadows fall on the ground only
    }
    auto* shadow = root->AddComponent<BlobShadow>();
    shadow->size = CharacterShadowSize;
    shadow->height = CharacterShadowHeight;

    // The animation data must be in place before the animators below are given their controllers.
    CharacterAnimation::EnsureLoaded();
    auto* body = root->AddComponent<Animator>();
    body->SetController(player ? CharacterAnimation::PlayerController : CharacterAnimation::EnemyController);
    if (player) {
        // A second animator, on the shoulder, lets the recoil play independently of the body clip.
        auto* shoulder = rig->leftShoulder->gameObject().AddComponent<Animator>();
        shoulder->SetController(CharacterAnimation::LeftShoulderController);
        auto* ik = root->AddComponent<FullBodyIK>();
        ik->leftArm.upper.Set(rig->upperArm[CharacterRig::Left]);
        ik->leftArm.lower.Set(rig->forearm[CharacterRig::Left]);
        ik->leftArm.end.Set(rig->hand[CharacterRig::Left]);
        ik->leftArm.bendDirection = Vec3(-0.6f, -1, 0);  // elbow out and down when the arm is straight
        ik->leftHand.target.Set(rig->leftHands[CharacterRig::GunHand]);
        ik->head.Set(rig->modelHead);
    }
    return root;
}

}  // namespace qs
