#pragma once
// One skin of a catalogue: the model to show, its pictures and its price.
#include <cstdint>
#include <string>

#include "engine/resources/JsonReader.h"
#include "game/skin/SkinType.h"

namespace qs {

struct SkinData {
    SkinType Type = SkinType::Default;
    std::string Template;       // model template name, "PlayerSkin/<Name>" or "EnemySkin/<Name>"
    std::string Thumbnail;      // picture of the shop cells, "Thumbnail/<Name>"
    std::string Thumbnail_All;  // picture of the skin gauge, "ThumbnailAll/<Name>"
    // Above 0: sold for that many coins. 0: got by video once unlocked for video (only these are drawn as
    // next skins). Below 0: never drawn; an enemy skin priced so is not listed in the shop either.
    static constexpr int32_t MaxCoinPrice = 1'000'000;  // (ours: up to 3000)
    int32_t CoinPrice = 0;
};

bool ReadAsset(JsonReader& r, SkinData& out);

}  // namespace qs
