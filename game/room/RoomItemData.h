#pragma once
// The furniture catalogue "RoomItemMaster": numbered categories of room items, each item a procedural model
// (a template named like "Room_08_01": a prefix, the category number and an index, joined by "_"), its picture and
// its price. At most one item of a category stands in the room; categories 8 and 10 always keep one.
#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Template.h"
#include "engine/render/Texture.h"
#include "engine/resources/JsonReader.h"
#include "game/data/PrimitivePart.h"

namespace qs {

struct RoomItemData {
    qs::Template Template;  // the furniture model; its name is the item's ID
    int32_t Price = 0;      // coins to unlock; 0 or less: unlocked by video
    // The model, in the frame of its category's spot (x right, y up, z toward the back wall).
    std::vector<PrimitivePartData> Model;

    // The template's name; empty without a template.
    std::string ID() const { return Template ? Template.name() : std::string(); }
    // The second "_"-separated part of the ID as a decimal number; 0 when there is none.
    int32_t Category() const { return CategoryOf(ID()); }
    bool isRewardable() const { return Price <= 0; }
    bool isPermanent() const { return IsPermanentCategory(Category()); }
    // The cell's picture, drawn from the model on first use and kept.
    SpritePtr Icon() const;

    static int32_t CategoryOf(std::string_view id);
    static bool IsPermanentCategory(int32_t category) { return category == 8 || category == 10; }
};

// Where a category's furniture stands and what its button says.
struct RoomCategoryData {
    int32_t Category = 0;
    std::string Name;
    Vec3 Spot{0};            // the world position the item models are built at; the camera glides to its x
    float IconPitch = 14.f;  // degrees the pictures look down on the items (flat ones read better from above)
};

struct RoomItemMasterData {
    std::vector<RoomCategoryData> categories;  // in category order, 1, 2, 3 ...
    std::vector<RoomItemData> items;
};
bool ReadAsset(JsonReader& r, RoomItemMasterData& out);
bool ReadAsset(JsonReader& r, RoomCategoryData& out);

class RoomItemMaster {
public:
    static constexpr const char* ResourceName = "RoomItemMaster";
    static constexpr size_t MaxItems = 256;
    static constexpr size_t MaxCategories = 32;
    static constexpr size_t MaxModelParts = 64;

    // The catalogue, loaded on first use and kept; empty (logged once) when the asset is missing or broken. Loading
    // registers each item's template.
    static const RoomItemMasterData& Instance();
    // Items of a category, cheapest first; equal prices keep catalogue order, so video items come first.
    static std::vector<const RoomItemData*> Get(int32_t category);
    // The first item of that ID, or nullptr.
    static const RoomItemData* Get(std::string_view id);
    static std::span<const RoomCategoryData> Categories() { return Instance().categories; }
    // The category record, or nullptr.
    static const RoomCategoryData* FindCategory(int32_t category);

    // Uses a catalogue given by a test or tool in place of the asset (registering its templates); Reset forgets it.
    static void Provide(RoomItemMasterData data);
    static void Reset();
};

}  // namespace qs
