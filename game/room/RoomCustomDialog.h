#pragma once
// The decoration dialog: a sheet along the bottom of the room with a button per furniture category and the cells
// of the chosen category's items, cheapest first, ending with a "coming soon" placeholder. It reports category
// choices, accepted cell touches (split into unlocked items, locked video items and locked coin items) and the
// close button; what a touch does is the room UI's business.
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/render/Texture.h"
#include "engine/rx/Rx.h"

namespace qs {

class Button;
class Image;
class RectTransform;
class RoomItemListCell;
struct RoomItemData;

class RoomCustomDialog : public Component {
public:
    static constexpr float SheetHeight = 860.f;
    static constexpr int CellsPerRow = 3;

    Ref<Button> closeButton;
    Ref<RectTransform> cellParent;               // where cells are made (the scrolled content)
    Ref<RectTransform> categoryParent;           // where category buttons are made
    Color categoryIdleColor{1, 1, 1, 1};         // image colour of unselected category buttons
    Color categorySelectColor{1, 1, 1, 1};       // of the selected one
    std::vector<SpritePtr> categoryIconSprites;  // [i]: category i + 1
    std::vector<Ref<RoomItemListCell>> cells;
    std::vector<Ref<Image>> categoryIcons;  // the buttons' images, in category order

    // The dialog under parent (a stretched canvas element), hidden, with a category button per catalogue category.
    static RoomCustomDialog* Create(Transform* parent);

    void Show();  // opens on category 1
    void Hide();
    void SelectCategory(int category);
    void UpdateCells();
    int selectedCategory() const { return selected_; }

    Observable<Unit> OnCloseAsObservable() const { return onClose_.AsObservable(); }
    Observable<int> OnCategorySelectAsObservable() const { return onCategorySelect_.AsObservable(); }
    Observable<const RoomItemData*> OnItemClickAsObservable() const { return onItemClick_.AsObservable(); }
    Observable<const RoomItemData*> OnRewardItemUnlockAsObservable() const;
    Observable<const RoomItemData*> OnCoinItemUnlockAsObservable() const;

private:
    void BuildCategoryButtons();
    void RebuildCells(int category);
    RoomItemListCell* AddCell(const RoomItemData* item, int index);

    bool categoriesBuilt_ = false;
    int selected_ = 0;
    Subject<Unit> onClose_;
    Subject<int> onCategorySelect_;
    Subject<const RoomItemData*> onItemClick_;
};

}  // namespace qs
