#include "game/meta/weapon/PlayerWeaponMaster.h"

#include "engine/resources/Resources.h"

namespace qs {

namespace {
std::optional<PlayerWeaponMaster>& Kept() {
    static std::optional<PlayerWeaponMaster> kept;
    return kept;
}
}  // namespace

bool ReadAsset(JsonReader& r, PlayerWeaponMaster& out) {
    r.Required("data", out.data);
    return r.ok();
}

const PlayerWeaponData* PlayerWeaponMaster::Find(PlayerWeaponType type) const {
    for (const PlayerWeaponData& row : data)
        if (row.Type == type) return &row;
    return nullptr;
}

const PlayerWeaponMaster& PlayerWeaponMaster::Instance() {
    auto& kept = Kept();
    if (!kept) {
        const PlayerWeaponMaster* loaded = Resources::Load<PlayerWeaponMaster>(ResourceName);
        kept = loaded ? *loaded : PlayerWeaponMaster{};
    }
    return *kept;
}

void PlayerWeaponMaster::SetInstance(PlayerWeaponMaster master) { Kept() = std::move(master); }
void PlayerWeaponMaster::Reset() { Kept().reset(); }

}  // namespace qs
