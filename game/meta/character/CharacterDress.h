#pragma once
// Turns a look into the rigid meshes of the character, each in the local space of the bone that carries it.
#include <string>
#include <vector>

#include "engine/render/Mesh.h"
#include "game/meta/character/CharacterLook.h"
#include "game/meta/character/CharacterProportions.h"

namespace qs {

struct CharacterPartMesh {
    std::string bone;  // object name of the bone ("chest", "modelHead", ...)
    std::string name;  // object name of the part ("chestMesh", "hair", "AccessoryCap", ...)
    MeshPtr mesh;
};

// Bone placements of the rest pose, shared by the builder and the dresser.
struct CharacterJoints {
    explicit CharacterJoints(const CharacterProportions& p);
    Vec3 hips, thigh[2], shin, foot, pelvis, spine, chest, neck, head, clavicle[2], upperArm[2], forearm, hand,
        weaponRoot;
    Vec3 headCentre;  // in modelHead space
};

std::vector<CharacterPartMesh> DressCharacter(const CharacterLook& look, const CharacterProportions& proportions);

}  // namespace qs
