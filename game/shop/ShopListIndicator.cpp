/*
 * Makes one dot per page, lights the current one and passes the arrow clicks on as events, leaving
 * the page turn itself to the subscriber. Init may run again and starts the dots afresh.
 */
#include "game/shop/ShopListIndicator.h"

#include <algorithm>

namespace qs {

// Each call adds another listener, so a second one would send two events per click.
void ShopListIndicator::BindArrows() {
    if (Button* l = leftArrow.get()) l->onClick.Add([this] { onLeft_.OnNext(); });
    if (Button* r = rightArrow.get()) r->onClick.Add([this] { onRight_.OnNext(); });
}

void ShopListIndicator::Init(int32_t cellNum, int32_t cellsPerPage) {
    for (Ref<Image>& d : dots)
        if (Image* image = d.get()) Destroy(&image->gameObject());
    dots.clear();
    RectTransform* row = dotRow.get();
    // Rounds up: 13 cells at 6 a page give (13 + 5) / 6 = 3. The test keeps a zero page size out
    // of the division.
    const int pages = cellsPerPage > 0 && cellNum > 0 ? (cellNum + cellsPerPage - 1) / cellsPerPage : 0;
    // A list of one page has nowhere to go: no arrows, no dots.
    for (Button* arrow : {leftArrow.get(), rightArrow.get()})
        if (arrow) arrow->gameObject().SetActive(pages > 1);
    if (row) row->gameObject().SetActive(pages > 1);
    if (!row || pages <= 0) return;
    for (int i = 0; i < pages; ++i) {
        GameObject* o = Instantiate(dotTemplate, &row->transform());
        Image* dot = o ? o->GetComponent<Image>() : nullptr;
        if (!dot) continue;
        dot->color = i == 0 ? LitColor : DimColor;
        dots.push_back(RefOf(dot));
    }
    // Centred in the row, evenly spaced.
    const float spacing = row->rect().width / float(std::max(pages, 1));
    // In a row 560 wide, 3 dots sit at -64, 0 and 64, while 10 dots get a step of 56 to fit.
    const float step = std::min(spacing, 64.f);
    for (int i = 0; i < int(dots.size()); ++i)
        if (Image* d = dots[i].get())
            d->rectTransform().SetAnchoredPosition(Vec2((float(i) - float(dots.size() - 1) * 0.5f) * step, 0));
}

void ShopListIndicator::SetPage(int32_t pageIndex) {
    for (int i = 0; i < int(dots.size()); ++i)
        if (Image* d = dots[i].get()) d->color = i == pageIndex ? LitColor : DimColor;
}

}  // namespace qs
