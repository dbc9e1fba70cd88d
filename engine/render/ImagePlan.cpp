#include "engine/render/ImagePlan.h"

#include <algorithm>
#include <cstring>

namespace qs {

namespace {
constexpr int kStripTexels = 16;  // a strip's height, about
constexpr int kMaxStrips = 8;
constexpr int kMinPlainTexels = 6;    // narrower runs of one colour stay sampled
constexpr float kWorthShare = 0.85f;  // of the region's texels, sampled at most
constexpr size_t kMaxParts = size_t(kMaxStrips) * 3;
}  // namespace

ImagePlans::ImagePlans() {
    for (Entry& e : entries_) e.plan.parts.reserve(kMaxParts);
}

const ImagePlan* ImagePlans::Find(const Texture2D& texture, int x0, int y0, int x1, int y1) {
    if (texture.format() != Texture2D::Format::RGBA8 || x0 < 0 || y0 < 0 || x1 > texture.width() ||
        y1 > texture.height() || x1 <= x0 || y1 <= y0 ||
        texture.pixels().size() < size_t(texture.width()) * size_t(texture.height()) * 4)
        return nullptr;
    const Key key{texture.id(), texture.version(), x0, y0, x1, y1};
    size_t h = std::hash<uint64_t>{}(key.texture) ^ (std::hash<uint64_t>{}(key.version) << 1);
    for (int v : {x0, y0, x1, y1}) h = h * 1000003u ^ size_t(v);
    Entry& e = entries_[h % entries_.size()];
    if (!(e.key == key) || e.key.texture == 0) {
        e.key = key;
        Build(texture, x0, y0, x1, y1, e.plan);
    }
    return &e.plan;
}

// A fragment whose centre lies in texels [a, b) reads texels a - 1 to b (bilinear, clamped to the edge): a part
// [a, b) of a strip is plain when all of columns [a - 1, b + 1) over the strip's rows and one more above and below
// hold its colour, and the texels beyond the strip's ink can be left out when none of [a - 1, b + 1) has any.
void ImagePlans::Build(const Texture2D& texture, int x0, int y0, int x1, int y1, ImagePlan& plan) {
    const int W = texture.width(), H = texture.height();
    const uint8_t* px = texture.pixels().data();
    auto texel = [&](int x, int y) {
        uint32_t v;
        std::memcpy(&v, px + (size_t(std::clamp(y, 0, H - 1)) * size_t(W) + size_t(std::clamp(x, 0, W - 1))) * 4, 4);
        return v;
    };
    auto alpha = [](uint32_t v) { return uint8_t(v >> 24); };  // RGBA in memory order, little-endian
    const uint32_t core = texel((x0 + x1) / 2, (y0 + y1) / 2);
    const bool hasCore = alpha(core) > 0;
    const int strips = std::clamp((y1 - y0) / kStripTexels, 1, kMaxStrips);
    double sampled = 0;
    plan.parts.clear();
    for (int s = 0; s < strips; ++s) {
        const int sy0 = y0 + (y1 - y0) * s / strips, sy1 = y0 + (y1 - y0) * (s + 1) / strips;
        auto columnHas = [&](int x, auto&& test) {
            for (int y = sy0 - 1; y <= sy1; ++y)
                if (test(texel(x, y))) return true;
            return false;
        };
        auto inked = [&](int x) { return columnHas(x, [&](uint32_t v) { return alpha(v) > 0; }); };
        int lo = x0 - 1, hi = x1;  // the first and the last column with ink, of [x0 - 1, x1]
        while (lo <= x1 && !inked(lo)) ++lo;
        if (lo > x1) continue;  // nothing of this strip shows
        while (!inked(hi)) --hi;
        const int ix0 = std::max(x0, lo - 1), ix1 = std::min(x1, hi + 2);
        int cx0 = 0, cx1 = 0;
        if (hasCore) {
            auto uniform = [&](int x) { return !columnHas(x, [&](uint32_t v) { return v != core; }); };
            const int mid = (x0 + x1) / 2;
            if (uniform(mid)) {
                int r0 = mid, r1 = mid + 1;
                while (r0 - 1 >= x0 - 1 && uniform(r0 - 1)) --r0;
                while (r1 <= x1 && uniform(r1)) ++r1;
                cx0 = std::max(ix0, r0 + 1);
                cx1 = std::min(ix1, r1 - 1);
            }
        }
        auto add = [&](int a, int b, bool plain) {
            if (b <= a) return;
            Color c{};
            if (plain)
                c = {float(core & 0xff) / 255.f, float((core >> 8) & 0xff) / 255.f, float((core >> 16) & 0xff) / 255.f,
                     float(alpha(core)) / 255.f};
            else
                sampled += double(b - a) * double(sy1 - sy0);
            plan.parts.push_back({Rect{float(a), float(sy0), float(b - a), float(sy1 - sy0)}, plain, c});
        };
        if (cx1 - cx0 >= kMinPlainTexels) {
            add(ix0, cx0, false);
            add(cx0, cx1, true);
            add(cx1, ix1, false);
        } else {
            add(ix0, ix1, false);
        }
    }
    plan.worthIt = sampled <= kWorthShare * double(x1 - x0) * double(y1 - y0);
}

}  // namespace qs
