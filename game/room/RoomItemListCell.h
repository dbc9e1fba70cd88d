#pragma once
// One cell of the decoration dialog: the item's picture, the mark of a placed item, the video or coin badge with
// the price, a grey overlay while the player's coins fall short of a locked item's price, and the placeholder look
// ("coming soon") of the cell without an item. Touches on a grey cell are ignored.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"

namespace qs {

class Button;
class Image;
class Text;
struct RoomItemData;

class RoomItemListCell : public Component {
public:
    static constexpr Vec2 Size{300.f, 330.f};

    Ref<Button> button;
    Ref<Image> itemImage;
    Ref<GameObject> selected;
    Ref<GameObject> GetByRV;
    Ref<GameObject> GetByCoin;
    Ref<Text> priceLabel;
    Ref<GameObject> grayout;
    Ref<GameObject> comingSoon;
    const RoomItemData* itemData = nullptr;

    // Builds a cell (hidden parts included) under parent.
    static RoomItemListCell* Create(Transform* parent);

    void Init(const RoomItemData* data);
    // Redraws from the saved room state; the grey overlay of an item cell is the coin watch's alone.
    void UpdateCell();
    // The cell's item on each click while the overlay is hidden.
    Observable<const RoomItemData*> OnClickAsObservable() const { return onClick_.AsObservable(); }

protected:
    void Start() override;

private:
    void OnCoinChanged(int32_t coin);
    Subject<const RoomItemData*> onClick_;
};

}  // namespace qs
