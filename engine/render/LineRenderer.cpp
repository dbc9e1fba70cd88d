/*
 * Keeps a line's points and turns them into a camera-facing strip. BuildGeometry gets the points
 * in world space through GetWorldPositions, works out a width and a colour for each from its
 * distance along the line, and passes these parallel arrays to AppendLineStrip. The bounds are
 * computed from the points on each call, so changing points needs no refresh step.
 */
#include "engine/render/LineRenderer.h"

#include "engine/core/Log.h"
#include "engine/render/Geometry.h"

namespace qs {

// A negative count empties the line; growing adds points at the origin, shrinking drops the last
// ones.
void LineRenderer::SetPositionCount(int count) { positions_.resize(size_t(std::max(0, count)), Vec3(0)); }

void LineRenderer::SetPosition(int index, const Vec3& p) {
    if (index < 0 || index >= positionCount()) {
        Debug::LogError("LineRenderer.SetPosition: index " + std::to_string(index) + " out of range (count " +
                        std::to_string(positionCount()) + ")");
        return;
    }
    positions_[size_t(index)] = p;
}

// Unlike SetPosition, a bad index is not logged and gives the zero vector.
Vec3 LineRenderer::GetPosition(int index) const {
    if (index < 0 || index >= positionCount()) return Vec3(0);
    return positions_[size_t(index)];
}

void LineRenderer::GetWorldPositions(std::vector<Vec3>& out) const {
    out.clear();
    if (useWorldSpace) {
        out.assign(positions_.begin(), positions_.end());
        return;
    }
    const Mat4& m = transform().localToWorldMatrix();
    out.reserve(positions_.size());
    for (auto& p : positions_) out.push_back(Vec3(m * Vec4(p, 1.f)));
}

void LineRenderer::BuildGeometry(const Vec3& viewer, bool ortho, const Vec3& viewForward,
                                 std::vector<ColorVertex>& out) const {
    // Scratch kept across calls (lines are built on the rendering thread only): a frame's lines allocate nothing.
    thread_local std::vector<Vec3> pts;
    thread_local std::vector<float> along, widths;
    thread_local std::vector<Color> colors;
    GetWorldPositions(pts);
    if (pts.size() < 2) return;
    // Widths and colours follow the distance along the line.
    along.assign(pts.size(), 0.f);
    for (size_t i = 1; i < pts.size(); ++i) along[i] = along[i - 1] + glm::length(pts[i] - pts[i - 1]);
    float total = along.back();
    Color tint = color();
    widths.resize(pts.size());
    colors.resize(pts.size());
    for (size_t i = 0; i < pts.size(); ++i) {
        // Points at x = 0, 1 and 4 get t = 0, 0.25 and 1. When all points coincide the total is 0,
        // so t follows the index instead; the early return for fewer than two points keeps that
        // divisor above zero.
        float t = total > 0 ? along[i] / total : float(i) / float(pts.size() - 1);
        widths[i] = Math::Lerp(startWidth, endWidth, t);
        Color g = colorGradient.Evaluate(t);
        colors[i] = {g.r * tint.r, g.g * tint.g, g.b * tint.b, g.a * tint.a};
    }
    AppendLineStrip(pts, widths, colors, viewer, ortho, viewForward, out);
}

Bounds LineRenderer::bounds() const {
    if (positions_.empty()) return {transform().position(), Vec3(0)};
    const Mat4* m = useWorldSpace ? nullptr : &transform().localToWorldMatrix();
    auto world = [&](const Vec3& p) { return m ? Vec3(*m * Vec4(p, 1.f)) : p; };
    Bounds b{world(positions_[0]), Vec3(0)};
    for (auto& p : positions_) b.Encapsulate(world(p));
    // Half the wider end on every axis, because the strip may turn its width in any direction.
    b.extents += Vec3(std::max(startWidth, endWidth) * 0.5f);
    return b;
}

}  // namespace qs
