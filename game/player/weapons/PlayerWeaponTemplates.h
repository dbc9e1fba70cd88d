#pragma once
// The player's weapon templates ("PlayerWeapon/<Type>"), their bullets and effects, built from the looks of the
// weapon table. Registered once per process; later calls do nothing.
namespace qs {

void RegisterPlayerWeaponTemplates();

}  // namespace qs
