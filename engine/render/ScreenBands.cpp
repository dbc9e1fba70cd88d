#include "engine/render/ScreenBands.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {

// The pixels wholly inside r: a pixel half under an opaque quad's edge may still show the world through filtering.
Rect InnerPixels(const Rect& r) {
    const float x0 = std::ceil(r.x), y0 = std::ceil(r.y);
    const float x1 = std::floor(r.x + r.width), y1 = std::floor(r.y + r.height);
    return {x0, y0, std::max(0.f, x1 - x0), std::max(0.f, y1 - y0)};
}

}  // namespace

bool UncoveredBands(const Rect& area, const std::vector<Rect>& covers, float minArea, size_t maxBands,
                    std::vector<Rect>& bands, std::vector<Rect>& scratch) {
    bands.clear();
    const float x0 = std::floor(area.x), y0 = std::floor(area.y);
    const Rect whole{x0, y0, std::ceil(area.x + area.width) - x0, std::ceil(area.y + area.height) - y0};
    if (whole.empty()) return true;
    bands.push_back(whole);
    // Largest first: a big panel cut out before the small ones inside it leaves fewer pieces.
    scratch.clear();
    for (const Rect& c : covers) {
        const Rect in = InnerPixels(c).Intersect(whole);
        if (!in.empty() && in.width * in.height >= minArea) scratch.push_back(in);
    }
    std::sort(scratch.begin(), scratch.end(),
              [](const Rect& a, const Rect& b) { return a.width * a.height > b.width * b.height; });
    for (const Rect& c : scratch) {
        const size_t count = bands.size();
        for (size_t i = 0; i < count; ++i) {
            const Rect b = bands[i];
            const Rect hit = b.Intersect(c);
            if (hit.empty()) continue;
            // What is left of b: the rows below and above the hit across its width, then the columns beside it.
            const Rect pieces[4] = {
                {b.x, b.y, b.width, hit.y - b.y},
                {b.x, hit.y + hit.height, b.width, b.y + b.height - (hit.y + hit.height)},
                {b.x, hit.y, hit.x - b.x, hit.height},
                {hit.x + hit.width, hit.y, b.x + b.width - (hit.x + hit.width), hit.height},
            };
            bands[i].width = 0;  // dropped below
            for (const Rect& p : pieces)
                if (!p.empty()) bands.push_back(p);
        }
        bands.erase(std::remove_if(bands.begin(), bands.end(), [](const Rect& r) { return r.empty(); }), bands.end());
        if (bands.size() > maxBands) return false;
    }
    return true;
}

}  // namespace qs
