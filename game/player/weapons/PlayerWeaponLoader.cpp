/*
 * Swaps the held weapon: Load destroys the old objects, builds one per mount from the table row's
 * template and keeps references in currents_, which RemoveAll uses to destroy them later. Because
 * the removal comes first, a load that fails leaves the hands empty.
 */
#include "game/player/weapons/PlayerWeaponLoader.h"

#include <string>

#include "engine/core/Log.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"

namespace qs {

namespace {
std::string WeaponName(PlayerWeaponType type) {
    std::string name(PlayerWeaponTypeExtensions::Name(type));
    return name.empty() ? std::to_string(int(type)) : name;
}
}  // namespace

PlayerWeaponController* PlayerWeaponLoader::Load(PlayerWeaponType weaponType, std::span<Transform* const> parents) {
    RemoveAll();
    for (Transform* parent : parents) {
        const PlayerWeaponData* row = PlayerWeaponMaster::Get(weaponType);
        if (!row) {
            Debug::LogError("Weapon [" + WeaponName(weaponType) + "] not found");
            return nullptr;
        }
        if (!parent) {
            Debug::LogError("PlayerWeaponLoader: no mount to put weapon [" + WeaponName(weaponType) + "] on");
            continue;
        }
        GameObject* weapon = Instantiate(Template::Find(row->Template), &transform());
        if (!weapon) continue;
        auto* ctrl = weapon->GetComponent<PlayerWeaponController>();
        if (!ctrl) {
            Debug::LogError("PlayerWeaponLoader: weapon [" + row->Template + "] has no PlayerWeaponController");
            Destroy(weapon);
            continue;
        }
        // The local position and rotation are relative to the parent, so they are zeroed after the
        // move to the mount; set before it, they would place the weapon relative to the loader.
        weapon->transform().SetParent(parent, true);
        weapon->transform().SetLocalPosition(Vec3(0));
        weapon->transform().SetLocalRotation(Math::Identity);
        ctrl->Init();
        ctrl->SetIdlePose();
        // A mount that was skipped adds no entry, so after a null first mount, index 0 here
        // belongs to the second one.
        currents_.push_back(RefOf(ctrl));
    }
    for (const auto& c : currents_)
        if (c) return c.get();
    return nullptr;
}

void PlayerWeaponLoader::RemoveAll() {
    for (const auto& c : currents_)
        if (PlayerWeaponController* ctrl = c.get()) Destroy(&ctrl->gameObject());
    currents_.clear();
}

}  // namespace qs
