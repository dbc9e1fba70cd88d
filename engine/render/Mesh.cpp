/*
 * Implements box arithmetic, mesh editing and the primitive builders. The builders describe a
 * shape as convex faces, or as a profile that Revolve sweeps around y into such faces; AddFace
 * settles the winding against an interior point and passes triangles to Mesh::AddTriangle.
 * AddTriangle, AddQuad and Append only grow the arrays, so MarkChanged must follow before the
 * bounds and version are current; the builders and Merge call it themselves.
 */
#include "engine/render/Mesh.h"

#include <algorithm>
#include <atomic>
#include <cmath>

namespace qs {

namespace {
// Atomic, so meshes constructed on several threads at once still draw distinct numbers.
std::atomic<uint64_t> g_nextMeshId{1};
}

// The box only grows from what it already covers: a default one keeps the origin inside, so begin
// with a first point when that is unwanted.
void Bounds::Encapsulate(const Vec3& p) {
    Vec3 lo = glm::min(min(), p), hi = glm::max(max(), p);
    *this = FromMinMax(lo, hi);
}

void Bounds::Encapsulate(const Bounds& b) {
    Vec3 lo = glm::min(min(), b.min()), hi = glm::max(max(), b.max());
    *this = FromMinMax(lo, hi);
}

// Points exactly on a face count as inside.
bool Bounds::Contains(const Vec3& p) const {
    Vec3 d = glm::abs(p - center);
    return d.x <= extents.x && d.y <= extents.y && d.z <= extents.z;
}

Bounds Bounds::Transformed(const Mat4& m) const {
    Vec3 c = Vec3(m * Vec4(center, 1.f));
    Vec3 e{0};
    // Each new half-extent sums the absolute shares of the old ones, with m[j][i] being column j,
    // row i. A 45 degree turn about y takes extents (1, 1, 1) to about (1.41, 1, 1.41).
    for (int i = 0; i < 3; ++i)
        for (int j = 0; j < 3; ++j) e[i] += std::abs(m[j][i]) * extents[j];
    return {c, e};
}

Mesh::Mesh() : id_(g_nextMeshId++) {}

void Mesh::MarkChanged() {
    // Raised before the early return, so emptying a mesh counts as a change too.
    ++version_;
    if (positions.empty()) {
        bounds_ = {};
        return;
    }
    Vec3 lo = positions[0], hi = positions[0];
    for (auto& p : positions) {
        lo = glm::min(lo, p);
        hi = glm::max(hi, p);
    }
    bounds_ = Bounds::FromMinMax(lo, hi);
}

void Mesh::AddTriangle(const Vec3& a, const Vec3& b, const Vec3& c, const Color& color) {
    Vec3 n = glm::cross(b - a, c - a);
    float len = glm::length(n);
    // A triangle without area has no normal; up stands in and avoids a division by zero.
    n = len > 0 ? n / len : Vec3(0, 1, 0);
    auto base = uint32_t(positions.size());
    for (const Vec3* p : {&a, &b, &c}) {
        positions.push_back(*p);
        normals.push_back(n);
    }
    // The colour array stays empty until a non-default colour arrives, then earlier vertices are
    // filled in. After two plain triangles a coloured third makes 9 positions: resize gives 6
    // defaults, insert adds 3.
    if (!colors.empty() || !(color == Color())) {
        colors.resize(positions.size() - 3, Color());
        colors.insert(colors.end(), 3, color);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2});
}

void Mesh::AddQuad(const Vec3& a, const Vec3& b, const Vec3& c, const Vec3& d, const Color& color) {
    Vec3 n = glm::cross(b - a, c - a);
    // When a, b and c lie on one line, the other half of the quad still gives a normal.
    if (glm::dot(n, n) == 0) n = glm::cross(c - a, d - a);
    float len = glm::length(n);
    n = len > 0 ? n / len : Vec3(0, 1, 0);
    auto base = uint32_t(positions.size());
    for (const Vec3* p : {&a, &b, &c, &d}) {
        positions.push_back(*p);
        normals.push_back(n);
    }
    if (!colors.empty() || !(color == Color())) {
        colors.resize(positions.size() - 4, Color());
        colors.insert(colors.end(), 4, color);
    }
    indices.insert(indices.end(), {base, base + 1, base + 2, base, base + 2, base + 3});
}

void Mesh::Append(const Mesh& o, const Mat4& m, const Color& color) {
    // The inverse transpose keeps normals perpendicular to their surface under non-uniform scale,
    // so m must be invertible. Lengths are restored per normal below.
    glm::mat3 nm = glm::transpose(glm::inverse(glm::mat3(m)));
    // Mirroring would turn the faces inside out; swapping two indices of each triangle undoes
    // that.
    bool mirrored = glm::determinant(glm::mat3(m)) < 0;
    auto base = uint32_t(positions.size());
    bool wantColors = !colors.empty() || !o.colors.empty() || !(color == Color());
    // Gives the existing vertices colours first, so that those pushed below line up with their
    // positions.
    if (wantColors) colors.resize(positions.size(), Color());
    for (size_t i = 0; i < o.positions.size(); ++i) {
        positions.push_back(Vec3(m * Vec4(o.positions[i], 1.f)));
        Vec3 n = i < o.normals.size() ? nm * o.normals[i] : Vec3(0, 1, 0);
        float len = glm::length(n);
        normals.push_back(len > 0 ? n / len : Vec3(0, 1, 0));
        if (wantColors) {
            Color c = i < o.colors.size() ? o.colors[i] : Color();
            // The tint multiplies the source's own colours as well.
            colors.push_back({c.r * color.r, c.g * color.g, c.b * color.b, c.a * color.a});
        }
    }
    // The bound i + 2 leaves out an incomplete last triple.
    for (size_t i = 0; i + 2 < o.indices.size(); i += 3) {
        uint32_t a = base + o.indices[i], b = base + o.indices[i + 1], c = base + o.indices[i + 2];
        if (mirrored) std::swap(b, c);
        indices.insert(indices.end(), {a, b, c});
    }
}

namespace MeshBuilder {
namespace {

// Adds a planar convex polygon as a fan, oriented so that its normal points away from interior.
void AddFace(Mesh& m, const std::vector<Vec3>& pts, const Vec3& interior, const Color& color) {
    if (pts.size() < 3) return;
    Vec3 centroid{0};
    for (auto& p : pts) centroid += p;
    centroid /= float(pts.size());
    // Summing the whole fan gives a usable normal even when some of its triangles have no area.
    Vec3 n{0};
    for (size_t i = 1; i + 1 < pts.size(); ++i) n += glm::cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
    // The vector from interior to centroid points outward, so a negative dot product means the
    // points were listed the wrong way round. Callers may therefore use either winding, but must
    // list the points in order around the face.
    bool flip = glm::dot(n, centroid - interior) < 0;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        if (flip)
            m.AddTriangle(pts[0], pts[i + 1], pts[i], color);
        else
            m.AddTriangle(pts[0], pts[i], pts[i + 1], color);
    }
}

// Surface of revolution about y from a profile of (radius, y) points.
MeshPtr Revolve(const std::vector<Vec2>& profile, int segments, const Color& color) {
    auto mesh = std::make_shared<Mesh>();
    segments = std::max(segments, 3);
    float avgY = 0;
    for (auto& p : profile) avgY += p.y;
    // A point on the axis at the mean profile height serves as the inside for all faces, which
    // suits convex shapes. The profile must not be empty.
    Vec3 interior{0, avgY / float(profile.size()), 0};
    auto at = [&](const Vec2& p, int j) {
        float a = 2.f * glm::pi<float>() * float(j) / float(segments);
        return Vec3(p.x * std::cos(a), p.y, p.x * std::sin(a));
    };
    for (size_t i = 0; i + 1 < profile.size(); ++i) {
        const Vec2 &p0 = profile[i], &p1 = profile[i + 1];
        // Both ends on the axis span no surface.
        if (p0.x <= 0 && p1.x <= 0) continue;
        if (p0.y == p1.y) {
            // A flat cap: one polygon instead of a fan of slivers.
            if (p0.x <= 0 || p1.x <= 0) {
                float r = std::max(p0.x, p1.x);
                std::vector<Vec3> ring;
                for (int j = 0; j < segments; ++j) ring.push_back(at({r, p0.y}, j));
                AddFace(*mesh, ring, interior, color);
                continue;
            }
        }
        for (int j = 0; j < segments; ++j) {
            // On the axis two corners coincide (a and b, or c and d), so a triangle replaces the
            // quad there.
            Vec3 a = at(p0, j), b = at(p0, j + 1), c = at(p1, j + 1), d = at(p1, j);
            if (p0.x <= 0)
                AddFace(*mesh, {a, c, d}, interior, color);
            else if (p1.x <= 0)
                AddFace(*mesh, {a, b, c}, interior, color);
            else
                AddFace(*mesh, {a, b, c, d}, interior, color);
        }
    }
    mesh->MarkChanged();
    return mesh;
}

}  // namespace

MeshPtr Box(const Vec3& size, const Color& color) {
    auto mesh = std::make_shared<Mesh>();
    Vec3 h = size * 0.5f;
    auto v = [&](float x, float y, float z) { return Vec3(x * h.x, y * h.y, z * h.z); };
    const Vec3 o{0};
    AddFace(*mesh, {v(-1, -1, -1), v(-1, 1, -1), v(1, 1, -1), v(1, -1, -1)}, o, color);  // -z
    AddFace(*mesh, {v(-1, -1, 1), v(-1, 1, 1), v(1, 1, 1), v(1, -1, 1)}, o, color);      // +z
    AddFace(*mesh, {v(-1, -1, -1), v(-1, -1, 1), v(-1, 1, 1), v(-1, 1, -1)}, o, color);  // -x
    AddFace(*mesh, {v(1, -1, -1), v(1, -1, 1), v(1, 1, 1), v(1, 1, -1)}, o, color);      // +x
    AddFace(*mesh, {v(-1, -1, -1), v(1, -1, -1), v(1, -1, 1), v(-1, -1, 1)}, o, color);  // -y
    AddFace(*mesh, {v(-1, 1, -1), v(1, 1, -1), v(1, 1, 1), v(-1, 1, 1)}, o, color);      // +y
    mesh->MarkChanged();
    return mesh;
}

MeshPtr Sphere(float radius, int segments, int rings, const Color& color) {
    rings = std::max(rings, 2);
    std::vector<Vec2> profile;
    for (int i = 0; i <= rings; ++i) {
        float a = -glm::half_pi<float>() + glm::pi<float>() * float(i) / float(rings);
        // The poles are set to exactly 0 because the float cosine of a right angle is not, and
        // Revolve recognises the axis by x <= 0.
        profile.push_back({i == 0 || i == rings ? 0.f : radius * std::cos(a), radius * std::sin(a)});
    }
    return Revolve(profile, segments, color);
}

MeshPtr Cylinder(float radius, float height, int segments, const Color& color) {
    float h = height * 0.5f;
    return Revolve({{0, -h}, {radius, -h}, {radius, h}, {0, h}}, segments, color);
}

MeshPtr Capsule(float radius, float height, int segments, const Color& color) {
    // Half the straight part: radius 0.5 and height 2 give 0.5. A height below the diameter gives
    // 0, and the shape becomes a sphere.
    float hh = std::max(0.f, height * 0.5f - radius);
    int cap = std::max(2, segments / 4);
    std::vector<Vec2> profile;
    for (int i = 0; i <= cap; ++i) {
        float a = -glm::half_pi<float>() + glm::half_pi<float>() * float(i) / float(cap);
        profile.push_back({i == 0 ? 0.f : radius * std::cos(a), radius * std::sin(a) - hh});
    }
    // The upper arc starts at the radius where the lower one ended, so the step between the two
    // forms the cylinder wall.
    for (int i = 0; i <= cap; ++i) {
        float a = glm::half_pi<float>() * float(i) / float(cap);
        if (i == 0 && hh <= 0) continue;  // the two hemispheres meet; no cylinder between them
        profile.push_back({i == cap ? 0.f : radius * std::cos(a), radius * std::sin(a) + hh});
    }
    return Revolve(profile, segments, color);
}

MeshPtr Cone(float radius, float height, int segments, const Color& color) {
    // The mean height is height / 3, which lies inside the cone.
    return Revolve({{0, 0}, {radius, 0}, {0, height}}, segments, color);
}

MeshPtr Plane(float width, float depth, const Color& color) {
    auto mesh = std::make_shared<Mesh>();
    float w = width * 0.5f, d = depth * 0.5f;
    // The interior point below the plane makes the single face point to +y.
    AddFace(*mesh, {{-w, 0, -d}, {-w, 0, d}, {w, 0, d}, {w, 0, -d}}, {0, -1, 0}, color);
    mesh->MarkChanged();
    return mesh;
}

MeshPtr Quad(float width, float height, const Color& color) {
    auto mesh = std::make_shared<Mesh>();
    float w = width * 0.5f, h = height * 0.5f;
    // The interior point lies on the +z side, so the face looks toward -z.
    AddFace(*mesh, {{-w, -h, 0}, {-w, h, 0}, {w, h, 0}, {w, -h, 0}}, {0, 0, 1}, color);
    mesh->MarkChanged();
    return mesh;
}

MeshPtr Merge(const std::vector<Part>& parts) {
    auto mesh = std::make_shared<Mesh>();
    mesh->colors.reserve(64);
    for (auto& p : parts)
        if (p.mesh) mesh->Append(*p.mesh, p.transform, p.color);
    // If all parts had the default colour, the array is still empty here; filling it gives the
    // merged mesh one colour per vertex in every case.
    if (mesh->colors.size() < mesh->positions.size()) mesh->colors.resize(mesh->positions.size(), Color());
    mesh->MarkChanged();
    return mesh;
}

}  // namespace MeshBuilder
}  // namespace qs
