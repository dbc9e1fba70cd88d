#pragma once
// CPU-built geometry of lines and particles, shared by the backend (drawn as-is) and tests.
#include <cstdint>
#include <vector>

#include "engine/core/Math.h"

namespace qs {

struct ColorVertex {
    Vec3 position;
    Vec2 uv;
    Color color;
};

// Appends triangles (three vertices each) of a camera-facing strip through points: widths and colours per point.
// Degenerate segments (repeated points) are skipped.
void AppendLineStrip(const std::vector<Vec3>& points, const std::vector<float>& widths,
                     const std::vector<Color>& colors, const Vec3& viewer, bool orthographicViewer,
                     const Vec3& viewForward, std::vector<ColorVertex>& out);

// Appends a camera-facing square of the given size centred on p (two triangles).
void AppendBillboard(const Vec3& p, float size, const Color& color, const Vec3& right, const Vec3& up,
                     std::vector<ColorVertex>& out);

}  // namespace qs
