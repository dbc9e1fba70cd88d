#pragma once
// A skin catalogue: an ordered list of skins. The order is the display order and the tie-break everywhere.
#include <optional>
#include <span>
#include <vector>

#include "engine/resources/JsonReader.h"
#include "game/skin/SkinData.h"

namespace qs {

struct SkinMaster {
    static constexpr size_t MaxRows = 256;  // (ours: 22)
    std::vector<SkinData> data;

    std::span<const SkinData> All() const { return data; }
    // The first record of that type, or nullptr.
    const SkinData* Get(SkinType type) const;
};

bool ReadAsset(JsonReader& r, SkinMaster& out);

// The asset of that name through Resources; an empty catalogue when it is missing or broken.
SkinMaster LoadSkinMaster(const char* resourceName);

// A catalogue asset loaded by name on first use and kept for the run. Tag names the asset
// (static constexpr const char* ResourceName).
template <class Tag>
class SkinMasterAsset {
public:
    static constexpr const char* ResourceName = Tag::ResourceName;

    // A missing or broken asset is logged once and gives an empty catalogue.
    static const SkinMaster& Instance() {
        if (!Kept()) Kept() = LoadSkinMaster(ResourceName);
        return *Kept();
    }
    static std::span<const SkinData> All() { return Instance().All(); }
    static const SkinData* Get(SkinType type) { return Instance().Get(type); }
    // Forgets the kept catalogue so the next use loads it again (tests, tools that rewrite content).
    static void Reset() { Kept().reset(); }

private:
    static std::optional<SkinMaster>& Kept() {
        static std::optional<SkinMaster> kept;
        return kept;
    }
};

}  // namespace qs
