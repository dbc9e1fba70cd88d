#pragma once
// A stable sort in place that never allocates, for the short lists sorted every frame (cameras, canvases,
// translucent renderers): std::stable_sort takes a heap buffer on each call. Insertion sort: fast on the nearly
// sorted order such lists keep from one frame to the next, quadratic on long shuffled ones.
#include <iterator>
#include <utility>

namespace qs {

template <class It, class Less>
void StableSortInPlace(It first, It last, Less less) {
    if (first == last) return;
    for (It i = std::next(first); i != last; ++i)
        for (It j = i; j != first && less(*j, *std::prev(j)); --j) std::iter_swap(j, std::prev(j));
}

}  // namespace qs
