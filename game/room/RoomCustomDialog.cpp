/*
 * Builds the decoration sheet and turns touches on it into streams for the room UI. Create lays
 * out the hidden sheet; Show makes the category buttons on first use, slides the sheet in and
 * selects category 1. SelectCategory replaces the row of cells, recolours the buttons and then
 * tells listeners. Clicks from the cells are gathered into one subject, and the video and coin
 * streams are filtered views of it. The items come from RoomItemMaster, and the cells hold
 * pointers into that catalogue.
 */
#include "game/room/RoomCustomDialog.h"

#include <string>

#include "engine/tween/Tween.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/progress/Inventory.h"
#include "game/room/RoomArt.h"
#include "game/room/RoomItemData.h"
#include "game/room/RoomItemListCell.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {

constexpr float HeaderHeight = 120.f;
// A chip shows its picture over its name, a thumb tall (with its shade, Theme::TouchMin).
constexpr Vec2 CategorySize{196.f, Theme::TouchMin - Theme::ButtonDepth};
constexpr float CategoryPitch = Theme::TouchMin + 8.f;
constexpr int CategoriesPerRow = 5;
constexpr float CellGap = 24.f;
constexpr float SlideSeconds = 0.28f;

bool Unlocked(const RoomItemData* item) { return item && Inventory::OwnsRoomItem(item->ID()); }

}  // namespace

// The root hangs by its bottom edge on the parent's bottom edge, so y 0 is fully open and
// -SheetHeight is just out of view; Show's slide relies on this.
RoomCustomDialog* RoomCustomDialog::Create(Transform* parent) {
    RectTransform* root = Theme::Element("RoomCustomDialog", parent);
    root->SetAnchors({0, 0}, {1, 0});
    root->SetPivot({0.5f, 0});
    root->SetSizeDelta({0, SheetHeight});
    root->SetAnchoredPosition({0, 0});
    auto* dialog = root->gameObject().AddComponent<RoomCustomDialog>();
    Transform* t = &root->transform();

    // The sheet takes every touch on it, so nothing under it pans the room.
    Image* sheet = Theme::Panel("Sheet", t, {1080, SheetHeight + 80}, RoomArt::Sheet, Theme::RadiusLarge);
    sheet->rectTransform().SetAnchors({0, 0}, {1, 1});
    sheet->rectTransform().SetSizeDelta({0, 80});
    sheet->rectTransform().SetAnchoredPosition({0, 40});
    sheet->raycastTarget = true;

    Text* title = Theme::Label("Title", t, {600, 100}, "DECORATE", Theme::HeadingSize * 0.8f, Theme::TextLight,
                               TextAnchor::MiddleLeft);
    title->rectTransform().SetAnchors({0, 1}, {0, 1});
    title->rectTransform().SetAnchoredPosition({350, -HeaderHeight * 0.5f - 6});

    Theme::ButtonParts close = Theme::MakeButton("CloseButton", t, {130, 120}, Theme::Danger, Theme::DangerShade, 40);
    auto& closeRect = *close.button->GetComponent<RectTransform>();
    closeRect.SetAnchors({1, 1}, {1, 1});
    closeRect.SetAnchoredPosition({-100, -HeaderHeight * 0.5f - 6});
    Theme::Label("X", &close.face->transform(), {110, 100}, "X", Theme::ButtonTextSize);
    dialog->closeButton = RefOf(close.button);
    Ref<RoomCustomDialog> self = RefOf(dialog);
    close.button->onClick.Add([self] {
        if (RoomCustomDialog* d = self.get()) d->onClose_.OnNext();
    });
    // The back key is the close button: the room UI hears one close, whichever was pressed.
    root->gameObject().AddComponent<BackKeyClosable>()->onBack = [self] {
        if (RoomCustomDialog* d = self.get()) d->onClose_.OnNext();
    };

    RectTransform* categories =
        Theme::Element("Categories", t, {CategoriesPerRow * (CategorySize.x + 8), 2 * CategoryPitch});
    categories->SetAnchors({0.5f, 1}, {0.5f, 1});
    categories->SetPivot({0.5f, 1});
    categories->SetAnchoredPosition({0, -HeaderHeight});
    dialog->categoryParent = RefOf(categories);
    dialog->categoryIdleColor = RoomArt::CategoryIdle;
    dialog->categorySelectColor = Theme::Gold;

    // The cells run in one row that scrolls sideways.
    const float rowTop = HeaderHeight + 2 * CategoryPitch + 16;
    RectTransform* view = Theme::Element("Cells", t, {0, RoomItemListCell::Size.y + 30});
    view->SetAnchors({0, 1}, {1, 1});
    view->SetPivot({0.5f, 1});
    view->SetSizeDelta({-40, RoomItemListCell::Size.y + 30});
    view->SetAnchoredPosition({0, -rowTop});
    view->gameObject().AddComponent<RectMask>();
    view->gameObject().AddComponent<ClickableGraphic>();
    // The width of 100 is provisional: RebuildCells sets it from the number of cells. Anchor and
    // pivot on the left let the row grow rightward from the first cell.
    RectTransform* content = Theme::Element("Content", &view->transform(), {100, RoomItemListCell::Size.y + 30});
    content->SetAnchors({0, 0.5f}, {0, 0.5f});
    content->SetPivot({0, 0.5f});
    content->SetAnchoredPosition({0, 0});
    auto* scroll = view->gameObject().AddComponent<ScrollRect>();
    scroll->content = RefOf(content);
    scroll->vertical = false;
    scroll->movementType = ScrollRect::Movement::Elastic;
    dialog->cellParent = RefOf(content);

    for (const RoomCategoryData& c : RoomItemMaster::Categories()) {
        // Items come cheapest first, so a button shows its category's cheapest item, or gets a
        // null sprite when the category is empty. Asking for the icon draws it here unless it is
        // already cached.
        const std::vector<const RoomItemData*> items = RoomItemMaster::Get(c.Category);
        dialog->categoryIconSprites.push_back(items.empty() ? nullptr : items.front()->Icon());
    }
    root->gameObject().SetActive(false);
    return dialog;
}

// The filter runs on each click, not on subscription, so an item stops being reported once it is
// owned. The placeholder's null is dropped.
Observable<const RoomItemData*> RoomCustomDialog::OnRewardItemUnlockAsObservable() const {
    return OnItemClickAsObservable().Where(
        [](const RoomItemData* item) { return item && item->isRewardable() && !Unlocked(item); });
}

// A cell swallows touches while its grey overlay shows, so an item greyed out for want of coins
// does not arrive here.
Observable<const RoomItemData*> RoomCustomDialog::OnCoinItemUnlockAsObservable() const {
    return OnItemClickAsObservable().Where(
        [](const RoomItemData* item) { return item && !item->isRewardable() && !Unlocked(item); });
}

// Makes one button per sprite collected by Create. Button i stands for category i + 1, an order
// the catalogue reader enforces. The flag is set first, so building is attempted once.
void RoomCustomDialog::BuildCategoryButtons() {
    categoriesBuilt_ = true;
    RectTransform* parent = categoryParent.get();
    if (!parent) return;
    const std::span<const RoomCategoryData> names = RoomItemMaster::Categories();
    for (size_t i = 0; i < categoryIconSprites.size(); ++i) {
        const int category = int(i) + 1;
        const int row = int(i) / CategoriesPerRow, column = int(i) % CategoriesPerRow;
        Theme::ButtonParts b = Theme::MakeButton("Category", &parent->transform(), CategorySize, categoryIdleColor,
                                                 RoomArt::CellShade, Theme::RadiusSmall + 8);
        auto* rt = b.button->GetComponent<RectTransform>();
        // Columns are centred on the strip: with five of them and a step of 204, column 0 sits at
        // x -408, column 2 at 0 and column 4 at 408. Row 0 lies half a pitch above the strip's
        // middle, row 1 half a pitch below.
        rt->SetAnchoredPosition({(float(column) - (CategoriesPerRow - 1) * 0.5f) * (CategorySize.x + 8),
                                 parent->size().y * 0.5f - CategoryPitch * (float(row) + 0.5f)});
        Image* image = Theme::Picture("Icon", &b.face->transform(), {76, 76}, categoryIconSprites[i],
                                      categoryIconSprites[i] ? Color(1, 1, 1, 1) : Color(0, 0, 0, 0));
        image->rectTransform().SetAnchoredPosition({0, 20});
        const std::string name = i < names.size() ? names[i].Name : std::to_string(category);
        Text* label = Theme::Label("Name", &b.face->transform(), {CategorySize.x - 16, 44}, name, 34.f);
        label->rectTransform().SetAnchoredPosition({0, -CategorySize.y * 0.5f + 28});
        label->outlineWidth = 3.f;
        Ref<RoomCustomDialog> self = RefOf(this);
        b.button->onClick.Add([self, category] {
            if (RoomCustomDialog* d = self.get()) d->SelectCategory(category);
        });
        // SelectCategory colours these by index, so they must be added in category order.
        categoryIcons.push_back(RefOf(b.face));
    }
}

void RoomCustomDialog::Show() {
    if (!categoriesBuilt_) BuildCategoryButtons();
    gameObject().SetActive(true);
    // Slides up from below the screen.
    if (auto* rt = GetComponent<RectTransform>()) {
        // Stops a slide still running from an earlier Show, which would go on writing the position
        // alongside the new one.
        Tweens::KillTweensOf(rt);
        rt->SetAnchoredPosition({0, -SheetHeight});
        Ref<RectTransform> ref = RefOf(rt);
        // SetTarget names the transform that KillTweensOf looks for. OutBack overshoots before
        // settling, so y rises briefly above 0.
        Tweens::Value(-SheetHeight, 0.f, SlideSeconds,
                      [ref](float y) {
                          if (RectTransform* r = ref.get()) r->SetAnchoredPosition({0, y});
                      })
            .SetEase(Ease::OutBack)
            .SetRealTime()
            .SetTarget(rt)
            .SetLink(&gameObject());
    }
    // The earlier choice is not restored. Selecting also rebuilds the cells from current progress
    // and fires the category stream on each opening.
    SelectCategory(1);
}

void RoomCustomDialog::Hide() { gameObject().SetActive(false); }

// The number is not checked: an unknown category leaves just the placeholder and no highlighted
// button. Listeners are told last, when selected_, cells and colours already agree.
void RoomCustomDialog::SelectCategory(int category) {
    selected_ = category;
    RebuildCells(category);
    for (size_t i = 0; i < categoryIcons.size(); ++i)
        if (Image* image = categoryIcons[i].get())
            image->color = int(i) + 1 == category ? categorySelectColor : categoryIdleColor;
    onCategorySelect_.OnNext(category);
}

void RoomCustomDialog::RebuildCells(int category) {
    for (const Ref<RoomItemListCell>& cell : cells)
        if (RoomItemListCell* c = cell.get()) {
            c->gameObject().SetActive(false);  // gone from the row at once; destroyed at the end of the frame
            Destroy(&c->gameObject());
        }
    cells.clear();
    int index = 0;
    for (const RoomItemData* item : RoomItemMaster::Get(category)) AddCell(item, index++);
    AddCell(nullptr, index++);  // the placeholder
    if (RectTransform* content = cellParent.get()) {
        // index now counts the cells, placeholder included: three of them give 3 * 324 + 24 = 996.
        content->SetSizeDelta({float(index) * (RoomItemListCell::Size.x + CellGap) + CellGap, content->sizeDelta().y});
        // The new row starts at its first cell, and stopping the scroll keeps leftover motion of
        // the old row out of it.
        content->SetAnchoredPosition({0, 0});
        if (auto* scroll = content->transform().parent()->gameObject().GetComponent<ScrollRect>())
            scroll->StopMovement();
    }
}

RoomItemListCell* RoomCustomDialog::AddCell(const RoomItemData* item, int index) {
    RectTransform* parent = cellParent.get();
    if (!parent) return nullptr;
    RoomItemListCell* cell = RoomItemListCell::Create(&parent->transform());
    auto* rt = cell->GetComponent<RectTransform>();
    rt->SetAnchors({0, 0.5f}, {0, 0.5f});
    // 24 + 324 * 0.5 puts cell 0 at x 186 and cell 1 at 510: cells 300 wide with 24 between them.
    rt->SetAnchoredPosition({CellGap + (RoomItemListCell::Size.x + CellGap) * (float(index) + 0.5f), 0});
    cell->Init(item);
    const Subject<const RoomItemData*>* clicks = &onItemClick_;
    cell->OnClickAsObservable().Subscribe([clicks](const RoomItemData* data) { clicks->OnNext(data); }).AddTo(cell);
    cells.push_back(RefOf(cell));
    return cell;
}

// Redraws the cells in place after a change of progress, keeping the row's order and scroll
// position, which SelectCategory would reset.
void RoomCustomDialog::UpdateCells() {
    for (const Ref<RoomItemListCell>& cell : cells)
        if (RoomItemListCell* c = cell.get()) c->UpdateCell();
}

}  // namespace qs
