/*
 * Reads the weapon table and gives access to the one copy held by KeptAsset, which the static
 * functions go through.
 */
#include "game/meta/weapon/PlayerWeaponMaster.h"

#include "game/data/KeptAsset.h"

namespace qs {

bool ReadAsset(JsonReader& r, PlayerWeaponMaster& out) {
    r.ListOf("data", out.data, PlayerWeaponMaster::MaxRows, true);
    return r.ok();
}

// Scans in shop order. The pointer leads into data, so it must not outlive the table's rows.
const PlayerWeaponData* PlayerWeaponMaster::Find(PlayerWeaponType type) const {
    for (const PlayerWeaponData& row : data)
        if (row.Type == type) return &row;
    return nullptr;
}

const PlayerWeaponMaster& PlayerWeaponMaster::Instance() { return KeptAsset<PlayerWeaponMaster>::Get(); }
void PlayerWeaponMaster::SetInstance(PlayerWeaponMaster master) {
    KeptAsset<PlayerWeaponMaster>::Set(std::move(master));
}
void PlayerWeaponMaster::Reset() { KeptAsset<PlayerWeaponMaster>::Reset(); }

}  // namespace qs
