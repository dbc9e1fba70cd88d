/*
 * Adds simple coloured solids to a mesh the caller owns, each placed by a matrix. Boxes are worked
 * out point by point and go through AddPolygon, which settles the winding; spheres, cylinders and
 * cones are scaled copies of cached unit meshes. Digits composes numbers from plain boxes laid out
 * as seven-segment figures.
 */
#include "game/meta/character/CharacterMeshes.h"

#include <algorithm>
#include <array>
#include <map>
#include <tuple>

#include "engine/render/Mesh.h"

namespace qs::CharacterMeshes {

namespace {
// Adds a planar convex polygon given in cyclic order, turned so that its normal points away from interior.
void AddPolygon(Mesh& mesh, const std::vector<Vec3>& pts, const Vec3& interior, const Color& color) {
    if (pts.size() < 3) return;
    Vec3 centroid{0}, n{0};
    for (auto& p : pts) centroid += p;
    centroid /= float(pts.size());
    // The summed cross products of the triangle fan give a normal whose length is twice the
    // polygon's area, so the test below drops faces with practically no area.
    for (size_t i = 1; i + 1 < pts.size(); ++i) n += glm::cross(pts[i] - pts[0], pts[i + 1] - pts[0]);
    if (glm::dot(n, n) < 1e-14f) return;  // collapsed by a zero chamfer
    // A negative dot product means the normal points towards the interior, so the fan is wound the
    // other way. Callers may therefore list points in either direction, and a mirroring matrix
    // still gives outward faces.
    bool flip = glm::dot(n, centroid - interior) < 0;
    for (size_t i = 1; i + 1 < pts.size(); ++i) {
        if (flip)
            mesh.AddTriangle(pts[0], pts[i + 1], pts[i], color);
        else
            mesh.AddTriangle(pts[0], pts[i], pts[i + 1], color);
    }
}

// Unit primitives, built once and scaled into place (Append transforms normals properly).
const Mesh& UnitSphere(int segments, int rings) {
    static std::map<std::pair<int, int>, MeshPtr> cache;
    // Indexing inserts a null pointer for a new segment and ring pair, which the next line fills.
    // The mesh then stays for the whole run, so the returned reference remains valid.
    auto& m = cache[{segments, rings}];
    if (!m) m = MeshBuilder::Sphere(1.f, segments, rings);
    return *m;
}
const Mesh& UnitCylinder(int segments) {
    static std::map<int, MeshPtr> cache;
    auto& m = cache[segments];
    if (!m) m = MeshBuilder::Cylinder(1.f, 1.f, segments);
    return *m;
}
const Mesh& UnitCone(int segments) {
    static std::map<int, MeshPtr> cache;
    auto& m = cache[segments];
    if (!m) m = MeshBuilder::Cone(1.f, 1.f, segments);
    return *m;
}
}  // namespace

Mat4 At(const Vec3& position, const Vec3& eulerDegrees, const Vec3& scale) {
    return Math::TRS(position, Math::Euler(eulerDegrees), scale);
}

// Cuts each of the eight corners into three points, one per adjoining face, then joins them into
// six faces, twelve edge strips and eight corner triangles. topScale narrows or widens only the
// top: its x acts on the box's x, its y on the box's z.
void ChamferBox(Mesh& mesh, const Mat4& at, const Vec3& size, float chamfer, const Color& color, const Vec2& topScale) {
    Vec3 h = glm::abs(size) * 0.5f;
    float smallest = std::min({h.x * std::min(1.f, topScale.x), h.y, h.z * std::min(1.f, topScale.y)});
    // The chamfer stays below the smallest half extent at either end, so the inset faces never
    // turn inside out. With size (2, 1, 1) and topScale (0.5, 1) the smallest is 0.5, and a
    // chamfer of 0.6 becomes 0.45.
    float c = std::clamp(chamfer, 0.f, smallest * 0.9f);
    auto X = [&](int sy) { return sy > 0 ? h.x * topScale.x : h.x; };
    auto Z = [&](int sy) { return sy > 0 ? h.z * topScale.y : h.z; };
    auto place = [&](const Vec3& p) { return Vec3(at * Vec4(p, 1.f)); };
    // Px lies on the x face and is pulled in by c along y and z; Py and Pz do the same for their
    // own faces.
    auto Px = [&](int sx, int sy, int sz) { return place({sx * X(sy), sy * (h.y - c), sz * (Z(sy) - c)}); };
    auto Py = [&](int sx, int sy, int sz) { return place({sx * (X(sy) - c), sy * h.y, sz * (Z(sy) - c)}); };
    auto Pz = [&](int sx, int sy, int sz) { return place({sx * (X(sy) - c), sy * (h.y - c), sz * Z(sy)}); };
    const Vec3 interior = place(Vec3(0));
    const int signs[2] = {-1, 1};
    for (int s : signs) {
        AddPolygon(mesh, {Px(s, -1, -1), Px(s, 1, -1), Px(s, 1, 1), Px(s, -1, 1)}, interior, color);
        AddPolygon(mesh, {Py(-1, s, -1), Py(1, s, -1), Py(1, s, 1), Py(-1, s, 1)}, interior, color);
        AddPolygon(mesh, {Pz(-1, -1, s), Pz(1, -1, s), Pz(1, 1, s), Pz(-1, 1, s)}, interior, color);
    }
    // Without a chamfer the three points of a corner coincide, so the strips and corner triangles
    // would have no area.
    if (c <= 0) return;
    for (int a : signs)
        for (int b : signs) {
            AddPolygon(mesh, {Px(a, b, -1), Px(a, b, 1), Py(a, b, 1), Py(a, b, -1)}, interior, color);  // x-y edge
            AddPolygon(mesh, {Px(a, -1, b), Px(a, 1, b), Pz(a, 1, b), Pz(a, -1, b)}, interior, color);  // x-z edge
            AddPolygon(mesh, {Py(-1, a, b), Py(1, a, b), Pz(1, a, b), Pz(-1, a, b)}, interior, color);  // y-z edge
        }
    for (int sx : signs)
        for (int sy : signs)
            for (int sz : signs) AddPolygon(mesh, {Px(sx, sy, sz), Py(sx, sy, sz), Pz(sx, sy, sz)}, interior, color);
}

// The radius scale applies before the placement, so a non-uniform scale in the matrix turns the
// sphere into an ellipsoid.
void Sphere(Mesh& mesh, const Mat4& at, float radius, const Color& color, int segments, int rings) {
    mesh.Append(UnitSphere(segments, rings), at * glm::scale(Mat4(1), Vec3(radius)), color);
}

// Height runs along the local y axis, and radius scales x and z.
void Cylinder(Mesh& mesh, const Mat4& at, float radius, float height, const Color& color, int segments) {
    mesh.Append(UnitCylinder(segments), at * glm::scale(Mat4(1), Vec3(radius, height, radius)), color);
}

void Cone(Mesh& mesh, const Mat4& at, float radius, float height, const Color& color, int segments) {
    mesh.Append(UnitCone(segments), at * glm::scale(Mat4(1), Vec3(radius, height, radius)), color);
}

void Digits(Mesh& mesh, const Mat4& at, int value, float width, float height, float thickness, const Color& color) {
    // Segments a b c d e f g as bits 0..6.
    static constexpr std::array<uint8_t, 10> kSegments = {0x3f, 0x06, 0x5b, 0x4f, 0x66, 0x6d, 0x7d, 0x07, 0x7f, 0x6f};
    // Clamping bounds the output to two figures and keeps the table index valid.
    value = std::clamp(value, 0, 99);
    std::vector<int> digits;
    // No leading zero is drawn: 7 gives one figure, 42 gives 4 then 2, and 0 still shows a single
    // 0.
    if (value >= 10) digits.push_back(value / 10);
    digits.push_back(value % 10);
    float gap = width * 0.35f;
    float total = float(digits.size()) * width + float(digits.size() - 1) * gap;
    float w = width * 0.5f, hh = height * 0.5f, t = thickness;
    for (size_t i = 0; i < digits.size(); ++i) {
        // Centres the whole number on the local origin. With width 1 the gap is 0.35 and two
        // figures span 2.35, so their centres fall at -0.675 and 0.675; a single figure sits at 0.
        float cx = -total * 0.5f + w + float(i) * (width + gap);
        uint8_t bits = kSegments[size_t(digits[i])];
        auto bar = [&](int bit, Vec3 centre, Vec3 size) {
            if (bits & (1u << bit)) ChamferBox(mesh, at * At(centre + Vec3(cx, 0, 0)), size, 0, color);
        };
        // Upright bars are half a thickness longer than half the height, so they reach into the
        // horizontal bars and leave no gaps at the joints.
        Vec3 horiz{width, t, t * 0.6f}, vert{t, hh + t * 0.5f, t * 0.6f};
        bar(0, {0, hh, 0}, horiz);
        // Uprights move inwards by half their thickness, which puts their outer sides level with
        // the ends of the horizontal bars.
        bar(1, {w - t * 0.5f, hh * 0.5f, 0}, vert);
        bar(2, {w - t * 0.5f, -hh * 0.5f, 0}, vert);
        bar(3, {0, -hh, 0}, horiz);
        bar(4, {-w + t * 0.5f, -hh * 0.5f, 0}, vert);
        bar(5, {-w + t * 0.5f, hh * 0.5f, 0}, vert);
        bar(6, {0, 0, 0}, horiz);
    }
}

}  // namespace qs::CharacterMeshes
