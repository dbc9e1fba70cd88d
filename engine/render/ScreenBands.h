#pragma once
// The parts of a screen area that opaque rectangles laid over it leave visible, as a few whole-pixel rectangles:
// a camera under a large opaque panel draws only those, so the rasterizer never visits what the panel hides.
#include <cstddef>
#include <vector>

#include "engine/render/Rect.h"

namespace qs {

// Fills `bands` with disjoint whole-pixel rectangles that together hold every pixel of `area` (whole pixels) not
// wholly inside one of `covers`; a cover smaller than `minArea` is not cut out. False (and `bands` unspecified) when
// that takes more than `maxBands` rectangles. `scratch` is working storage, kept by the caller so that a frame
// allocates nothing.
bool UncoveredBands(const Rect& area, const std::vector<Rect>& covers, float minArea, size_t maxBands,
                    std::vector<Rect>& bands, std::vector<Rect>& scratch);

}  // namespace qs
