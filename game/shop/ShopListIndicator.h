#pragma once
// The page dots under a shop list, one per page with the current one lit, and the two arrows beside the list.
#include <cstdint>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/core/Template.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace qs {

class ShopListIndicator : public Component {
public:
    static constexpr Color LitColor{1, 1, 1, 1};
    static constexpr Color DimColor{0.5f, 0.5f, 0.5f, 1};

    Ref<Button> leftArrow, rightArrow;  // always shown
    Ref<RectTransform> dotRow;          // the dots are made in here, in page order
    Template dotTemplate;
    std::vector<Ref<Image>> dots;

    // Makes ceil(cellNum / cellsPerPage) dots, the first lit.
    void Init(int32_t cellNum, int32_t cellsPerPage);
    void SetPage(int32_t pageIndex);

    Observable<Unit> OnLeftArrowClickAsObservable() const { return onLeft_.AsObservable(); }
    Observable<Unit> OnRightArrowClickAsObservable() const { return onRight_.AsObservable(); }

    // Wires the arrows' clicks (once, by the builder).
    void BindArrows();

private:
    Subject<Unit> onLeft_, onRight_;
};

}  // namespace qs
