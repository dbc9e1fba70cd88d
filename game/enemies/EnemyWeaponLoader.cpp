/*
 * Swaps the weapon in an enemy's hand for a new instance of the wanted type's template. The loader
 * keeps hold of one weapon at a time through current.
 */
#include "game/enemies/EnemyWeaponLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "game/enemies/EnemyWeaponMaster.h"

namespace qs {

EnemyWeaponController* EnemyWeaponLoader::Load(EnemyWeaponType weaponType, Transform* parent) {
    if (GameObject* old = current.get()) Destroy(old);
    // The old weapon goes before anything can fail, so a failed load leaves the hand empty and
    // current unset, not the former weapon.
    current.reset();
    Template t = EnemyWeaponMaster::Get(weaponType);
    if (!t) {
        std::string name(EnemyWeaponTypeExtensions::Name(weaponType));
        Debug::LogError("Weapon [" + (name.empty() ? std::to_string(int(weaponType)) : name) + "] not found");
        return nullptr;
    }
    if (!parent) {
        Debug::LogError("EnemyWeaponLoader: no hand to put weapon [" + t.name() + "] in");
        return nullptr;
    }
    GameObject* weapon = Instantiate(t, parent);
    if (!weapon) return nullptr;
    weapon->transform().SetParent(parent, false);
    weapon->transform().SetLocalPosition(Vec3(0));
    weapon->transform().SetLocalRotation(Math::Identity);
    current = RefOf(weapon);
    auto* ctrl = weapon->GetComponent<EnemyWeaponController>();
    // The instance stays in the hand and in current even so; only the returned pointer is null.
    if (!ctrl) Debug::LogError("EnemyWeaponLoader: weapon [" + t.name() + "] has no EnemyWeaponController");
    return ctrl;
}

}  // namespace qs
