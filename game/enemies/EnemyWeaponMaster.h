#pragma once
// The enemy weapon templates, one per EnemyWeaponType, each named as its weapon ("Gun", "Axe", ...). Built on
// first use from the "EnemyWeaponMaster" asset and kept for the process.
#include <span>
#include <vector>

#include "engine/core/Template.h"
#include "game/data/EnemyWeaponType.h"

namespace qs {

class EnemyWeaponMaster {
public:
    std::vector<Template> data;  // object names = template names = weapon names
    std::span<const Template> All() const { return data; }

    // A broken or missing asset is logged and gives a master without templates.
    static const EnemyWeaponMaster& Instance();
    // The first template named as the weapon; an empty template when there is none.
    static Template Get(EnemyWeaponType type);
    // Replaces the kept master (tests and tools); Reset makes the next use build it from the asset again.
    static void SetInstance(EnemyWeaponMaster master);
    static void Reset();
};

}  // namespace qs
