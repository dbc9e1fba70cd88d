#pragma once
// The shared bone rig's proportions, the data asset "characters/Rig": joint offsets and part sizes in world units
// (the character stands on y = 0, faces +z, its left side toward -x). Every skin uses the same rig, so one set of
// animation clips fits all of them.
#include "engine/core/Math.h"
#include "engine/resources/JsonReader.h"

namespace qs {

struct CharacterProportions {
    float hipHeight = 0.8f;    // hips and pelvis pivot above the ground
    float hipSpacing = 0.11f;  // half the distance between the hip joints
    float thighLength = 0.36f;
    float shinLength = 0.36f;
    float legWidth = 0.15f;
    Vec3 footSize{0.15f, 0.11f, 0.27f};
    Vec3 waistSize{0.36f, 0.18f, 0.24f};  // the block below the belt, carried by the hips
    float spineOffset = 0.06f;            // pelvis -> spine joint
    Vec3 bellySize{0.36f, 0.2f, 0.24f};
    float spineLength = 0.18f;  // spine -> chest joint
    Vec3 chestSize{0.44f, 0.3f, 0.27f};
    float chestLength = 0.28f;  // chest -> neck joint
    float neckLength = 0.05f;   // neck -> head joint
    Vec3 headSize{0.48f, 0.46f, 0.44f};
    float shoulderWidth = 0.2f;    // half the distance between the clavicle joints
    float shoulderHeight = 0.24f;  // clavicle joints above the chest joint
    float clavicleLength = 0.06f;  // clavicle -> upper arm, outward
    float upperArmLength = 0.27f;
    float forearmLength = 0.25f;
    float armWidth = 0.12f;
    Vec3 handSize{0.1f, 0.12f, 0.11f};
    float headColliderRadius = 0.25f;
    Vec3 gunHandOffset{0.03f, 0.0f, 0.47f};     // left-hand IK target of the pistol, from the shoulder pivot
    Vec3 blastHandOffset{0.02f, 0.04f, 0.49f};  // and of the energy blast
    Vec3 muzzleOffset{0.0f, 0.07f, 0.3f};       // shot origin of the hand-held weapons, from the left weapon mount
    Vec3 effectOffset{0.0f, 0.35f, 0.7f};       // slash effect mount, from the pelvis

    // Derived heights, all measured from the ground in the rest pose.
    // The thigh joints sit this far below the hips, so that the ankles rest at 40 % of the foot's height.
    float HipJointDrop() const { return hipHeight - thighLength - shinLength - footSize.y * 0.4f; }
    float ChestJointY() const { return hipHeight + spineOffset + spineLength; }
    float HeadJointY() const { return ChestJointY() + chestLength + neckLength; }
    float HeadCentreY() const { return HeadJointY() + headSize.y * 0.5f; }
    float ShoulderY() const { return ChestJointY() + shoulderHeight; }
    float Height() const { return HeadJointY() + headSize.y; }
};

// Every length and size must be positive; the head collider must fit a head-sized sphere.
bool ReadAsset(JsonReader& r, CharacterProportions& out);

namespace CharacterRigData {
inline constexpr const char* ResourceName = "characters/Rig";
// The shipped proportions, loaded on first use; the defaults above (errors logged) when the asset is broken.
const CharacterProportions& Get();
void Reset();
}  // namespace CharacterRigData

}  // namespace qs
