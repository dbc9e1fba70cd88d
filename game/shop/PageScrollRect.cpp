/*
 * Keeps a horizontal list resting on whole pages, where page n puts the content at x = -n *
 * pageWidth. A drag moves the content freely; its release picks a page from the position and the
 * last drag step, then hands it to MovePage. MovePage clamps the index, tweens the content there
 * and emits the page. The moving flag blocks new drags and moves until the tween completes, while
 * JumpTo cancels the tween and places the content directly.
 */
#include "game/shop/PageScrollRect.h"

#include <algorithm>
#include <cmath>

#include "engine/tween/Tween.h"

namespace qs {

void PageScrollRect::Awake() {
    ScrollRect::Awake();
    horizontal = true;
    vertical = false;
    // The page tween places the content; the view's own edge pull and inertia would fight it.
    movementType = Movement::Unrestricted;
    inertia = false;
    pageWidth = viewRect().rect().width;
}

void PageScrollRect::Start() {
    // Tries again when the view had no width yet during Awake; a width already captured is kept.
    if (pageWidth <= 0.f) pageWidth = viewRect().rect().width;
}

int PageScrollRect::PageCount() const {
    RectTransform* c = content.get();
    if (!c || pageWidth <= 0.f) return 0;
    // Rounding absorbs small layout errors: 2999.6 / 1000 still counts as 3 pages.
    return int(std::lround(c->rect().width / pageWidth));
}

void PageScrollRect::OnBeginDrag(const PointerEventData& e) {
    // A drag begun during a tween stays ignored to its end, even if the tween finishes first,
    // because draggingPage_ is not set.
    if (moving) return;
    draggingPage_ = true;
    lastDragDeltaX_ = 0.f;
    ScrollRect::OnBeginDrag(e);
}

void PageScrollRect::OnDrag(const PointerEventData& e) {
    if (!draggingPage_) return;
    lastDragDeltaX_ = e.delta.x;
    ScrollRect::OnDrag(e);
}

void PageScrollRect::OnEndDrag(const PointerEventData& e) {
    if (moving || !draggingPage_) return;
    draggingPage_ = false;
    ScrollRect::OnEndDrag(e);
    StopMovement();
    RectTransform* c = content.get();
    if (!c || pageWidth <= 0.f) return;
    // With a width of 1000, x = -1600 gives 1.6 and so page 2.
    int page = int(std::lround(-c->anchoredPosition().x / pageWidth));
    // A drag that would snap back still turns a page when it ends in a quick movement; a leftward flick goes on.
    if (page == prevPageIndex && std::abs(lastDragDeltaX_) >= FlickPixels) page -= lastDragDeltaX_ > 0 ? 1 : -1;
    MovePage(page);
}

void PageScrollRect::MovePage(int index) {
    if (moving) return;
    RectTransform* c = content.get();
    if (!c) return;
    moving = true;
    // The inner max keeps the range valid for an empty list, where the upper bound would be -1. It
    // also absorbs a flick past either end.
    index = std::clamp(index, 0, std::max(0, PageCount() - 1));
    Ref<PageScrollRect> self = RefOf(this);
    Ref<RectTransform> target = content;
    const float y = c->anchoredPosition().y;
    Tweens::Value(c->anchoredPosition().x, -pageWidth * float(index), PageTweenSeconds,
                  [target, y](float x) {
                      if (RectTransform* rt = target.get()) rt->SetAnchoredPosition(Vec2(x, y));
                  })
        .SetTarget(this)
        .SetLink(&gameObject())
        .OnComplete([self] {
            if (PageScrollRect* s = self.get()) s->moving = false;
        });
    // Updated while the tween is still starting, so subscribers see the target page at once. The
    // event is also emitted when a drag snaps back to the same page.
    prevPageIndex = index;
    onPageChanged_.OnNext(index);
}

void PageScrollRect::JumpTo(int index) {
    Tweens::KillTweensOf(this);
    // Reset here so that later moves don't depend on the cancelled tween's completion callback.
    moving = false;
    draggingPage_ = false;
    StopMovement();
    prevPageIndex = std::clamp(index, 0, std::max(0, PageCount() - 1));
    if (RectTransform* c = content.get())
        c->SetAnchoredPosition(Vec2(-pageWidth * float(prevPageIndex), c->anchoredPosition().y));
}

}  // namespace qs
