#pragma once
// The enemies' skin catalogue, asset "EnemySkinMaster".
#include "game/skin/SkinMaster.h"

namespace qs {

struct EnemySkinMasterAsset {
    static constexpr const char* ResourceName = "EnemySkinMaster";
};
using EnemySkinMaster = SkinMasterAsset<EnemySkinMasterAsset>;

}  // namespace qs
