/*
 * Keeps at most one furniture model per category standing in the room, and the saved placement in
 * step with it. Start makes the models from the saved IDs; ShowOrHide places, swaps or puts away
 * an item by looking up its category in the map of standing models.
 */
#include "game/room/RoomItemManager.h"

#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/progress/Inventory.h"
#include "game/progress/ProgressSave.h"
#include "game/room/RoomItem.h"
#include "game/room/RoomItemData.h"

namespace qs {

void RoomItemManager::Start() {
    // The saved list is already right; this only makes the models. IDs the catalogue no longer has stay saved.
    for (const std::string& id : Inventory::PlacedRoomItems())
        if (const RoomItemData* item = RoomItemMaster::Get(id)) ShowOrHide(*item);
}

RoomItem* RoomItemManager::Placed(int32_t category) const {
    auto it = items.find(category);
    return it == items.end() ? nullptr : it->second.get();
}

// Choosing the placed item again puts it away, except in a permanent category, where it stays.
// Choosing another item of the category swaps them.
void RoomItemManager::ShowOrHide(const RoomItemData& itemData) {
    ProgressSave save;  // a swap puts away and places in one save
    const std::string id = itemData.ID();
    const int32_t category = itemData.Category();
    if (id.empty()) return;
    if (auto it = items.find(category); it != items.end()) {
        RoomItem* placed = it->second.get();
        // Read before the object is destroyed. It is empty if the model is already gone, and then
        // nothing is taken out of the save.
        const std::string old = placed ? placed->GetName() : std::string();
        if (old == id && RoomItemData::IsPermanentCategory(category)) return;
        if (placed) Destroy(&placed->gameObject());
        items.erase(it);
        if (!old.empty()) Inventory::PutAwayRoomItem(old);
        if (old == id) return;
    }
    GameObject* parent = itemParent.get();
    GameObject* model = Instantiate(itemData.Template, parent ? &parent->transform() : &transform());
    RoomItem* item = model ? model->GetOrAddComponent<RoomItem>() : nullptr;
    if (!item) {
        Debug::LogError("Room item [" + id + "] has no model");
        return;
    }
    item->Setup(id, category);
    items[category] = RefOf(item);
    Inventory::PlaceRoomItem(id);
}

}  // namespace qs
