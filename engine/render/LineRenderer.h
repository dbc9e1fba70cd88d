#pragma once
// A line through points, drawn as a camera-facing strip: width from start to end, colours from a gradient
// along the line's length. Points are in world space, or in the object's local space (useWorldSpace false).
#include <vector>

#include "engine/render/Geometry.h"
#include "engine/render/Gradient.h"
#include "engine/render/Renderer.h"

namespace qs {

class LineRenderer : public Renderer {
public:
    Kind kind() const override { return Kind::Line; }

    bool useWorldSpace = true;
    float startWidth = 0.1f;
    float endWidth = 0.1f;
    Gradient colorGradient;

    int positionCount() const { return int(positions_.size()); }
    void SetPositionCount(int count);
    void SetPosition(int index, const Vec3& p);
    Vec3 GetPosition(int index) const;
    void SetPositions(const std::vector<Vec3>& points) { positions_ = points; }
    const std::vector<Vec3>& positions() const { return positions_; }
    void SetColors(const Color& start, const Color& end) { colorGradient = Gradient(start, end); }
    Color startColor() const { return colorGradient.Evaluate(0); }
    Color endColor() const { return colorGradient.Evaluate(1); }

    // Points in world space.
    void GetWorldPositions(std::vector<Vec3>& out) const;
    // The strip seen from a viewer, tinted by the renderer's colour.
    void BuildGeometry(const Vec3& viewer, bool orthographic, const Vec3& viewForward,
                       std::vector<ColorVertex>& out) const;
    Bounds bounds() const override;

private:
    std::vector<Vec3> positions_;
};

}  // namespace qs
