#pragma once
// The furniture standing in the room: at most one item per category, created under itemParent. It places the
// saved items when the room starts and places, swaps or puts away an item on a touch in the decoration dialog;
// each change is saved through the inventory (a swap as one save).
#include <map>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"

namespace qs {

class RoomItem;
struct RoomItemData;

class RoomItemManager : public Component {
public:
    Ref<GameObject> itemParent;              // where placed models are created; the own object when empty
    std::map<int32_t, Ref<RoomItem>> items;  // category -> the placed item

    // Places the item; the placed item of its category is put away first. Touching the placed item itself puts it
    // away, except in a permanent category, which keeps it.
    void ShowOrHide(const RoomItemData& itemData);
    // The placed item of a category, or nullptr.
    RoomItem* Placed(int32_t category) const;

protected:
    void Start() override;
};

}  // namespace qs
