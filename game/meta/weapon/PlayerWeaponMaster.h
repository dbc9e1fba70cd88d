#pragma once
// The weapon table, the "PlayerWeaponMaster" asset, loaded on first use and kept for the run.
#include <span>
#include <vector>

#include "game/meta/weapon/PlayerWeaponData.h"

namespace qs {

struct PlayerWeaponMaster {
    static constexpr const char* ResourceName = "PlayerWeaponMaster";
    static constexpr size_t MaxRows = 64;  // (ours: 6, one per weapon type)

    std::vector<PlayerWeaponData> data;  // the shop's order

    // The first row of that type, or nullptr.
    const PlayerWeaponData* Find(PlayerWeaponType type) const;

    // The kept table; a missing or broken asset is logged once and gives an empty table.
    static const PlayerWeaponMaster& Instance();
    static std::span<const PlayerWeaponData> All() { return Instance().data; }
    static const PlayerWeaponData* Get(PlayerWeaponType type) { return Instance().Find(type); }
    // Replaces the kept table (tests, the shop preview's tools); Reset makes the next use load the asset again.
    static void SetInstance(PlayerWeaponMaster master);
    static void Reset();
};

bool ReadAsset(JsonReader& r, PlayerWeaponMaster& out);

}  // namespace qs
