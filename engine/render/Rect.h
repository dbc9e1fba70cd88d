#pragma once
// An axis-aligned 2D rectangle: position of its lower-left corner and its size.
#include <algorithm>

#include "engine/core/Math.h"

namespace qs {

struct Rect {
    float x = 0, y = 0, width = 0, height = 0;
    constexpr Rect() = default;
    constexpr Rect(float x_, float y_, float w, float h) : x(x_), y(y_), width(w), height(h) {}
    static Rect FromMinMax(const Vec2& lo, const Vec2& hi) { return {lo.x, lo.y, hi.x - lo.x, hi.y - lo.y}; }
    Vec2 min() const { return {x, y}; }
    Vec2 max() const { return {x + width, y + height}; }
    Vec2 center() const { return {x + width * 0.5f, y + height * 0.5f}; }
    Vec2 size() const { return {width, height}; }
    bool Contains(const Vec2& p) const { return p.x >= x && p.x <= x + width && p.y >= y && p.y <= y + height; }
    // The overlap of two rectangles; empty (zero size) when they do not meet.
    Rect Intersect(const Rect& o) const {
        Vec2 lo = glm::max(min(), o.min()), hi = glm::min(max(), o.max());
        return FromMinMax(lo, glm::max(lo, hi));
    }
    bool empty() const { return width <= 0 || height <= 0; }
    bool operator==(const Rect&) const = default;
};

}  // namespace qs
