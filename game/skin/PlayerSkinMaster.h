#pragma once
// The player's skin catalogue, asset "PlayerSkinMaster".
#include "game/skin/SkinMaster.h"

namespace qs {

struct PlayerSkinMasterAsset {
    static constexpr const char* ResourceName = "PlayerSkinMaster";
};
using PlayerSkinMaster = SkinMasterAsset<PlayerSkinMasterAsset>;

}  // namespace qs
