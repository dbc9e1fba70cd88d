/*
 * Reads skin catalogues from their assets and looks skins up by type, with a row valid only if all
 * its required fields are read.
 */
#include "game/skin/SkinMaster.h"

#include "engine/resources/Resources.h"

namespace qs {

bool ReadAsset(JsonReader& r, SkinData& out) {
    r.Enum("Type", out.Type, SkinTypeExtensions::Names());
    r.Required("Template", out.Template);
    r.Required("Thumbnail", out.Thumbnail);
    r.Required("Thumbnail_All", out.Thumbnail_All);
    // Of the negative prices only -1 is accepted.
    r.RequiredWithin("CoinPrice", out.CoinPrice, -1, SkinData::MaxCoinPrice);
    return r.ok();
}

bool ReadAsset(JsonReader& r, SkinMaster& out) {
    r.ListOf("data", out.data, SkinMaster::MaxRows, true);
    return r.ok();
}

const SkinData* SkinMaster::Get(SkinType type) const {
    // Scans in list order, so the earlier of two rows with the same type wins.
    for (const SkinData& skin : data)
        if (skin.Type == type) return &skin;
    return nullptr;
}

SkinMaster LoadSkinMaster(const char* resourceName) {
    const SkinMaster* loaded = Resources::Load<SkinMaster>(resourceName);
    return loaded ? *loaded : SkinMaster{};
}

}  // namespace qs
