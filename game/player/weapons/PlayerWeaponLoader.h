#pragma once
// Puts the player's weapon into the character's hands: one weapon object per mount (the kunai: both hands).
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "game/common/PlayerWeaponType.h"
#include "game/player/weapons/PlayerWeaponController.h"

namespace qs {

class PlayerWeaponLoader : public Component {
public:
    // Removes the weapons loaded before, then loads one weapon object per parent, in order, each attached to its
    // parent with no local offset, initialised and in its idle pose. Returns the first, or nullptr when the weapon
    // table has no such weapon ("Weapon [<name>] not found" logged).
    PlayerWeaponController* Load(PlayerWeaponType weaponType, std::span<Transform* const> parents);
    // Destroys every loaded weapon object.
    void RemoveAll();

    // The weapons loaded last, in the order of their parents; a destroyed one reads null.
    const std::vector<Ref<PlayerWeaponController>>& Currents() const { return currents_; }

private:
    std::vector<Ref<PlayerWeaponController>> currents_;
};

}  // namespace qs
