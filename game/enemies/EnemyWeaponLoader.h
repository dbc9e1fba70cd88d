#pragma once
// Puts an enemy's weapon into its hand.
#include "game/data/EnemyWeaponType.h"
#include "game/enemies/EnemyWeaponController.h"

namespace qs {

class EnemyWeaponLoader : public Component {
public:
    // Destroys the weapon loaded before, then makes weaponType's template a child of parent with no local offset.
    // None (logged) when EnemyWeaponMaster has no such template or there is no parent.
    EnemyWeaponController* Load(EnemyWeaponType weaponType, Transform* parent);

    Ref<GameObject> current;  // the weapon loaded last
};

}  // namespace qs
