#pragma once
// Triangle meshes and the low-poly primitive builders. Builders emit unshared vertices with face normals, so
// every mesh is flat-shaded. Winding: with normal = cross(b - a, c - a) pointing out of the surface, a front face
// appears clockwise on screen (left-handed world).
#include <cstdint>
#include <memory>
#include <vector>

#include "engine/core/Math.h"

namespace qs {

// Axis-aligned box.
struct Bounds {
    Vec3 center{0};
    Vec3 extents{0};
    Vec3 min() const { return center - extents; }
    Vec3 max() const { return center + extents; }
    Vec3 size() const { return extents * 2.f; }
    static Bounds FromMinMax(const Vec3& lo, const Vec3& hi) { return {(lo + hi) * 0.5f, (hi - lo) * 0.5f}; }
    void Encapsulate(const Vec3& p);
    void Encapsulate(const Bounds& b);
    bool Contains(const Vec3& p) const;
    // The box that encloses this box after an affine transform.
    Bounds Transformed(const Mat4& m) const;
};

class Mesh {
public:
    Mesh();
    std::vector<Vec3> positions;
    std::vector<Vec3> normals;
    std::vector<Color> colors;  // per vertex; empty means white (the material colour alone)
    std::vector<uint32_t> indices;

    // Unique per mesh; the GPU cache keys on (id, version).
    uint64_t id() const { return id_; }
    uint64_t version() const { return version_; }
    // Call after editing the arrays: recomputes the bounds and invalidates uploaded copies.
    void MarkChanged();
    const Bounds& bounds() const { return bounds_; }
    size_t triangleCount() const { return indices.size() / 3; }

    // Appends one flat triangle (face normal from the winding).
    void AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color);
    // Appends a flat quad a-b-c-d (clockwise seen from the front).
    void AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color);
    // Appends another mesh transformed by m (normals by its rotation part), tinted by color where it has no colours.
    void Append(const Mesh& other, const Mat4& m, const Color& color = Color());

private:
    uint64_t id_;
    uint64_t version_ = 1;
    Bounds bounds_;
};

using MeshPtr = std::shared_ptr<Mesh>;

// Low-poly primitives centred on the origin, in one colour each.
namespace MeshBuilder {
MeshPtr Box(const Vec3& size, const Color& color = Color());
// segments around, rings from pole to pole (at least 3 and 2).
MeshPtr Sphere(float radius, int segments = 12, int rings = 8, const Color& color = Color());
// Along y, from -height/2 to +height/2.
MeshPtr Cylinder(float radius, float height, int segments = 12, const Color& color = Color());
// Along y; height is the full length including the two hemispheres.
MeshPtr Capsule(float radius, float height, int segments = 12, const Color& color = Color());
// Base at y = 0, apex at y = height.
MeshPtr Cone(float radius, float height, int segments = 12, const Color& color = Color());
// In the xz plane, facing +y.
MeshPtr Plane(float width, float depth, const Color& color = Color());
// In the xy plane, facing -z (toward a camera that looks along +z).
MeshPtr Quad(float width, float height, const Color& color = Color());

struct Part {
    const Mesh* mesh;
    Mat4 transform;
    Color color;
};
// One mesh from several parts (fewer draw calls for static set pieces).
MeshPtr Merge(const std::vector<Part>& parts);
}  // namespace MeshBuilder

}  // namespace qs
