/*
 * Swaps the weapon model on the stage, keeping at most one in current. Each load clears the old
 * model first, then builds a pivot with the weapon shifted so that its meshes are centred on it.
 */
#include "game/ui/dialogs/NewWeaponModelLoader.h"

#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/Renderer.h"
#include "game/common/ObjectExtensions.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"

namespace qs {

GameObject* NewWeaponModelLoader::Load(PlayerWeaponType type) {
    // The old model goes before the lookup, so a failed load leaves the stage empty and current
    // null.
    if (GameObject* old = current.get()) Destroy(old);
    current.reset();
    const PlayerWeaponData* data = PlayerWeaponMaster::Get(type);
    const Template model = data ? Template::Find(data->Template) : Template();
    if (!model) {
        Debug::LogError("Weapon [" + std::string(PlayerWeaponTypeExtensions::Name(type)) + "] not found");
        return nullptr;
    }
    // The weapon's origin is its grip; a pivot at the middle of its meshes makes it turn in place.
    GameObject* pivot = GameObject::Create("WeaponModel", &transform());
    GameObject* weapon = Instantiate(model, &pivot->transform());
    if (weapon) {
        std::vector<MeshRenderer*> meshes;
        // The flag includes inactive children, so hidden parts count toward the middle too.
        weapon->GetComponentsInChildren(meshes, true);
        if (!meshes.empty()) {
            // The box starts from a real mesh, as an empty box would pull in the origin.
            Bounds box = meshes.front()->bounds();
            for (MeshRenderer* m : meshes) box.Encapsulate(m->bounds());
            // A box centre 0.4 above the pivot moves the weapon down by 0.4.
            weapon->transform().SetPosition(weapon->transform().position() -
                                            (box.center - pivot->transform().position()));
        }
    }
    // Set once the weapon hangs under the pivot, so its parts are there to receive the layer.
    SceneObjectExtensions::SetLayer(*pivot, gameObject().layer);
    current = RefOf(pivot);
    return pivot;
}

}  // namespace qs
