/*
 * Derives a sprite's rectangle from its size and pivot, then bounds it in the world by
 * transforming each corner.
 */
#include "engine/render/SpriteRenderer.h"

namespace qs {

void SpriteRenderer::LocalCorners(Vec3 out[4]) const {
    Vec2 size = sprite ? sprite->size() / std::max(1e-6f, sprite->pixelsPerUnit) : Vec2(1);
    Vec2 pivot = sprite ? sprite->pivot : Vec2(0.5f);
    // A 200-pixel width at 100 pixels per unit is 2 units; pivot 0.5 spans -1 to 1.
    Vec2 lo = -pivot * size, hi = lo + size;
    out[0] = {lo.x, lo.y, 0};
    out[1] = {lo.x, hi.y, 0};
    out[2] = {hi.x, hi.y, 0};
    out[3] = {hi.x, lo.y, 0};
}

Bounds SpriteRenderer::bounds() const {
    Vec3 c[4];
    LocalCorners(c);
    const Mat4& m = transform().localToWorldMatrix();
    Bounds b{Vec3(m * Vec4(c[0], 1.f)), Vec3(0)};
    for (int i = 1; i < 4; ++i) b.Encapsulate(Vec3(m * Vec4(c[i], 1.f)));
    return b;
}

}  // namespace qs
