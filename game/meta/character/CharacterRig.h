#pragma once
// The shared character rig: a bone tree with rigid low-poly parts on the bones, dressed by a CharacterLook.
//
// Bone tree (object names; clip tracks address them by path below the model root):
//   <root>                        Animator (body)
//     armature                    whole-body motion: falls, jumps, dance bounce
//       hips                      the legs' root: hip sway and bob while running
//         thighL/shinL/footL, thighR/shinR/footR
//       pelvis                    the dodge pivot, never keyed by any clip (see below)
//         spine/chest             the upper body
//           neck/modelHead        the visible head (the IK head bone, the blood-effect parent)
//             helmetRoot          (player) shield-helmet mount at the head's centre
//             HeadCollider        (player) hit sphere marker at the head's centre
//           clavicleL/upperArmL/forearmL/handL/leftWeaponRoot[/muzzle]
//           clavicleR/upperArmR/forearmR/handR/rightWeaponRoot
//         head                    (player) enemies' aim point at the head's centre
//         leftShoulder            (player) Animator "Shoot" recoil; aim pivot of the left arm
//           recoil/leftHandGun, recoil/leftHandEnergyBlast   left-hand IK targets
//         effectRoot              (player) katana slash mount in front of the chest
//
// Why the pelvis has no keys: the dodge writes the pelvis's world rotation every frame while the finger drags, and
// the animator would overwrite any channel a clip keys. The legs hang from `hips`, a sibling of `pelvis`, so a lean
// about the pelvis turns the upper body only and the feet stay planted; clips move the upper body through `spine`
// and the whole figure through `armature`.
// `head` is a direct child of `pelvis`, so the local z angle of the head's parent is the lean itself (the enemies'
// auto-aim reads it there).
//
// Weapon mounts: origin at the grip, +z along the barrel or blade, +y toward the weapon's top. With identity
// bone rotations the arms hang straight down and a held pistol points forward (+z).
#include <array>
#include <string>

#include "engine/core/Object.h"
#include "game/meta/character/CharacterLook.h"
#include "game/meta/character/CharacterProportions.h"

namespace qs {

enum class CharacterKind { Player, Enemy };

// Where the named parts of a built character are. Every pointer is part of the same model and lives as long as it;
// the player-only parts are null on enemy models.
class CharacterRig : public Component {
public:
    static constexpr int Left = 0, Right = 1;
    static constexpr int GunHand = 0, EnergyBlastHand = 1;

    CharacterKind kind = CharacterKind::Player;
    std::string look;  // the look's name

    Transform* armature = nullptr;
    Transform* hips = nullptr;
    Transform* pelvis = nullptr;
    Transform* spine = nullptr;
    Transform* chest = nullptr;
    Transform* neck = nullptr;
    Transform* modelHead = nullptr;
    std::array<Transform*, 2> clavicle{}, upperArm{}, forearm{}, hand{};
    std::array<Transform*, 2> thigh{}, shin{}, foot{};
    Transform* leftWeaponRoot = nullptr;
    Transform* rightWeaponRoot = nullptr;

    // Player only.
    Transform* head = nullptr;
    Transform* leftShoulder = nullptr;
    std::array<Transform*, 2> leftHands{};  // [GunHand], [EnergyBlastHand]
    Transform* muzzle = nullptr;
    Transform* helmetRoot = nullptr;
    Transform* effectRoot = nullptr;
    Transform* headCollider = nullptr;
};

// A sphere a physics collider is to be made from; it marks the hit volume until the model gets real colliders.
class CharacterColliderMarker : public Component {
public:
    float radius = 0.25f;
};

// The soft shadow under every character: diameters across and along its facing, and the height it stretches for.
inline constexpr Vec2 CharacterShadowSize{0.8f, 0.7f};
inline constexpr float CharacterShadowHeight = 1.8f;

// Builds the rig dressed in look under parent (world root when null), with its blob shadow. Player models carry the
// body animator (controller "PlayerCharacter") and the left shoulder's animator ("PlayerLeftShoulder"); enemy models
// the body animator "EnemyCharacter". Returns the model root, which holds the CharacterRig.
GameObject* BuildCharacter(Transform* parent, const CharacterLook& look, const CharacterProportions& proportions,
                           CharacterKind kind);

// Relative paths, from the model root, of the bones the clips key (the left shoulder's clip keys "recoil" below
// the shoulder).
namespace CharacterBones {
inline constexpr const char* Armature = "armature";
inline constexpr const char* Hips = "armature/hips";
inline constexpr const char* Pelvis = "armature/pelvis";
inline constexpr const char* Spine = "armature/pelvis/spine";
inline constexpr const char* Chest = "armature/pelvis/spine/chest";
inline constexpr const char* Neck = "armature/pelvis/spine/chest/neck";
inline constexpr const char* ModelHead = "armature/pelvis/spine/chest/neck/modelHead";
}  // namespace CharacterBones

}  // namespace qs
