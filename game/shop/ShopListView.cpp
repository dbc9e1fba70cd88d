/*
 * Fills the shop's lists. Each list's Init hands its items to BuildPages, which clears the old
 * pages, cuts the items into groups of six, places a page per group and lets the page fill itself
 * with cells. Bind ties the parts together: an arrow moves the scroll rect, and the scroll rect's
 * page change lights the dot, so the arrows never set a dot themselves.
 */
#include "game/shop/ShopListView.h"

#include <cmath>
#include <vector>

#include "game/common/LinqExtensions.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/shop/ShopArt.h"
#include "game/shop/ShopListCell.h"

namespace qs {

namespace {
// Cells fill a page in rows of three, from the top left.
template <class Cell, class Item>
void FillPage(Component& page, const Template& cellTemplate, std::span<const Item> items) {
    constexpr int Columns = 3;
    const Vec2 step = ShopArt::CellSize + ShopArt::CellGap;
    int index = 0;
    for (const Item& item : items) {
        GameObject* o = Instantiate(cellTemplate, &page.transform());
        Cell* cell = o ? o->GetComponent<Cell>() : nullptr;
        if (!cell) continue;
        // The step is 332 by 360, so item 0 sits at (-332, 180) and item 4, column 1 of row 1, at
        // (0, -180).
        const int column = index % Columns, row = index / Columns;
        if (auto* rt = o->GetComponent<RectTransform>())
            rt->SetAnchoredPosition(Vec2((float(column) - 1.f) * step.x, (0.5f - float(row)) * step.y));
        cell->Init(item);
        // Counts only the cells made, so a failed one leaves no hole.
        ++index;
    }
}
}  // namespace

// The cell is looked up by its base class, so one page type serves player and enemy cells.
void SkinListPage::Init(std::span<const SkinData> skins) { FillPage<SkinListCell>(*this, cellTemplate, skins); }

void WeaponListPage::Init(std::span<const PlayerWeaponData> weapons) {
    FillPage<WeaponListCell>(*this, cellTemplate, weapons);
}

void ShopListView::Bind() {
    PageScrollRect* scroll = scrollRect.get();
    ShopListIndicator* dots = indicator.get();
    if (!scroll || !dots) return;
    dots->BindArrows();
    // The handlers hold Refs and look the part up at each event, so one destroyed earlier is just
    // skipped.
    Ref<ShopListIndicator> d = indicator;
    Ref<PageScrollRect> s = scrollRect;
    scroll->OnPageChangedAsObservable()
        .Subscribe([d](int32_t page) {
            if (ShopListIndicator* i = d.get()) i->SetPage(page);
        })
        .AddTo(this);
    dots->OnLeftArrowClickAsObservable()
        .Subscribe([s] {
            if (PageScrollRect* p = s.get()) p->MovePrev();
        })
        .AddTo(this);
    dots->OnRightArrowClickAsObservable()
        .Subscribe([s] {
            if (PageScrollRect* p = s.get()) p->MoveNext();
        })
        .AddTo(this);
}

int ShopListView::pageCount() const { return scrollRect ? scrollRect->PageCount() : 0; }

RectTransform* ShopListView::ClearPages() {
    RectTransform* content = scrollRect ? scrollRect->content.get() : nullptr;
    if (!content) return nullptr;
    Transform& t = content->transform();
    while (t.childCount() > 0) {
        Transform* child = t.GetChild(t.childCount() - 1);
        // Detaching is what lowers childCount, so the loop ends no matter when Destroy takes
        // effect.
        child->SetParent(nullptr);
        Destroy(&child->gameObject());
    }
    return content;
}

void ShopListView::PlacePage(GameObject& page, int index, int count) {
    // scrollRect must be set here; BuildPages makes sure of it through ClearPages. With a
    // pageWidth of 1000, index 1 of 3 pages is centred at 1500 in a content 3000 wide.
    const float width = scrollRect->pageWidth;
    if (RectTransform* content = scrollRect->content.get())
        content->SetSizeWithCurrentAnchors(0, width * float(std::max(count, 1)));
    if (auto* rt = page.GetComponent<RectTransform>()) {
        rt->SetAnchors(Vec2(0, 0.5f), Vec2(0, 0.5f));
        rt->SetAnchoredPosition(Vec2(width * (float(index) + 0.5f), 0));
    }
}

template <class Page, class Item>
void ShopListView::BuildPages(std::span<const Item> items) {
    RectTransform* content = ClearPages();
    if (!content) return;
    const int count = int((items.size() + CellsPerPage - 1) / CellsPerPage);
    int index = 0;
    for (std::span<const Item> group : LinqExtensions::ChunkView<Item>(items, CellsPerPage)) {
        GameObject* o = Instantiate(pageTemplate, &content->transform());
        Page* page = o ? o->GetComponent<Page>() : nullptr;
        if (!page) continue;
        PlacePage(*o, index++, count);
        page->Init(group);
    }
    if (count == 0) PlacePage(content->gameObject(), 0, 0);
    // Every opening starts on the first page, so the view and its lit dot agree.
    scrollRect->JumpTo(0);
    if (ShopListIndicator* dots = indicator.get()) dots->Init(int32_t(items.size()), CellsPerPage);
}

void PlayerSkinListView::Init() { BuildPages<SkinListPage>(PlayerSkinMaster::All()); }

void EnemySkinListView::Init() {
    // An enemy skin priced below 0 is never for sale (the coin thrower's gold look).
    std::vector<SkinData> listed;
    // A price of 0 stays in, as such items come by video.
    for (const SkinData& s : EnemySkinMaster::All())
        if (s.CoinPrice >= 0) listed.push_back(s);
    // The span is spelled out because template deduction does not convert a vector. The local list
    // may end with this call, since each cell copies its data.
    BuildPages<SkinListPage>(std::span<const SkinData>(listed));
}

void WeaponListView::Init() { BuildPages<WeaponListPage>(PlayerWeaponMaster::All()); }

}  // namespace qs
