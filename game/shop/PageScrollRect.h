#pragma once
// A scroll view that rests on whole pages: a drag snaps to the nearest page when released, a quick flick turns one
// page, and MoveNext / MovePrev step with a short tween. While a page tween runs, drags and further moves are
// ignored.
#include <cstdint>

#include "engine/rx/Rx.h"
#include "engine/ui/Widgets.h"

namespace qs {

class PageScrollRect : public ScrollRect {
public:
    static constexpr float PageTweenSeconds = 0.2f;
    static constexpr float FlickPixels = 5.f;  // screen pixels of the last drag step

    float pageWidth = 0.f;      // the view's own width, captured when created
    int32_t prevPageIndex = 0;  // the current page
    bool moving = false;        // a page tween is running

    int PageCount() const;
    void MoveNext() { MovePage(prevPageIndex + 1); }
    void MovePrev() { MovePage(prevPageIndex - 1); }
    // Goes to the page (clamped to the list); ignored while a page tween runs. Emits the page at once.
    void MovePage(int index);
    // Puts the content on the page without motion or event (a list rebuilt from its first page).
    void JumpTo(int index);
    Observable<int32_t> OnPageChangedAsObservable() const { return onPageChanged_.AsObservable(); }

    void OnBeginDrag(const PointerEventData& e) override;
    void OnDrag(const PointerEventData& e) override;
    void OnEndDrag(const PointerEventData& e) override;

protected:
    void Awake() override;
    void Start() override;

private:
    float lastDragDeltaX_ = 0.f;
    bool draggingPage_ = false;
    Subject<int32_t> onPageChanged_;
};

}  // namespace qs
