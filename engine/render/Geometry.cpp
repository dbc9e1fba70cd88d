/*
 * Expands lines and particles into plain triangle lists on the CPU, appending to the caller's
 * vertex buffer. A strip is built in two passes: the first offsets every distinct point to both
 * sides, the second joins neighbouring pairs into quads. Because adjoining segments reuse the same
 * offset points, the strip has no cracks at its bends.
 */
#include "engine/render/Geometry.h"

#include <cmath>

namespace qs {

void AppendLineStrip(const std::vector<Vec3>& in, const std::vector<float>& widths, const std::vector<Color>& colors,
                     const Vec3& viewer, bool ortho, const Vec3& viewForward, std::vector<ColorVertex>& out) {
    // Drop repeated points: they have no direction. Scratch kept across calls (strips are built on the rendering
    // thread only), so a frame's lines allocate nothing.
    thread_local std::vector<size_t> idx;
    thread_local std::vector<Vec3> left, right;
    idx.clear();
    for (size_t i = 0; i < in.size(); ++i)
        if (idx.empty() || glm::length(in[i] - in[idx.back()]) > 1e-6f) idx.push_back(i);
    if (idx.size() < 2) return;
    const size_t n = idx.size();
    left.resize(n);
    right.resize(n);
    Vec3 lastSide{1, 0, 0};
    for (size_t k = 0; k < n; ++k) {
        const Vec3& p = in[idx[k]];
        // An inner point takes its direction from both neighbours, which averages the bend; an end
        // point stands in for its own missing neighbour.
        Vec3 a = in[idx[k > 0 ? k - 1 : 0]], b = in[idx[k + 1 < n ? k + 1 : n - 1]];
        Vec3 t = glm::normalize(b - a);
        Vec3 toViewer = ortho ? -viewForward : viewer - p;
        Vec3 side = glm::cross(t, toViewer);
        float len = glm::length(side);
        side = len > 1e-6f ? side / len : lastSide;  // seen end-on: keep the previous orientation
        lastSide = side;
        // idx maps back to the caller's numbering, so dropped points do not shift widths. Points
        // beyond the list reuse its last width.
        float w = idx[k] < widths.size() ? widths[idx[k]] : (widths.empty() ? 0.1f : widths.back());
        left[k] = p - side * (w * 0.5f);
        right[k] = p + side * (w * 0.5f);
    }
    for (size_t k = 0; k + 1 < n; ++k) {
        auto col = [&](size_t j) {
            return idx[j] < colors.size() ? colors[idx[j]] : (colors.empty() ? Color() : colors.back());
        };
        // v advances evenly per point, not by length: five points give 0, 0.25, 0.5, 0.75 and 1.
        float v0 = float(k) / float(n - 1), v1 = float(k + 1) / float(n - 1);
        ColorVertex l0{left[k], {0, v0}, col(k)}, r0{right[k], {1, v0}, col(k)};
        ColorVertex l1{left[k + 1], {0, v1}, col(k + 1)}, r1{right[k + 1], {1, v1}, col(k + 1)};
        out.insert(out.end(), {l0, r0, r1, l0, r1, l1});
    }
}

void AppendBillboard(const Vec3& p, float size, const Color& color, const Vec3& right, const Vec3& up,
                     std::vector<ColorVertex>& out) {
    // right and up should be perpendicular unit vectors, otherwise the square is stretched or
    // skewed.
    Vec3 r = right * (size * 0.5f), u = up * (size * 0.5f);
    ColorVertex a{p - r - u, {0, 0}, color}, b{p - r + u, {0, 1}, color}, c{p + r + u, {1, 1}, color},
        d{p + r - u, {1, 0}, color};
    out.insert(out.end(), {a, b, c, a, c, d});
}

}  // namespace qs
