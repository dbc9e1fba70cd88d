#include "game/data/StageBackgroundMeshes.h"

#include <array>

namespace qs {

namespace {
// Appends a face of a convex solid centred on the origin, turned so that its normal points outward.
void OutwardTriangle(Mesh& m, Vec3 a, Vec3 b, Vec3 c) {
    Vec3 n = glm::cross(b - a, c - a);
    if (glm::dot(n, a + b + c) < 0) std::swap(b, c);
    m.AddTriangle(a, b, c, Color());
}

MeshPtr Prism() {
    auto m = std::make_shared<Mesh>();
    // Cross-section in xz, apex toward +z.
    const std::array<Vec2, 3> tri = {Vec2(-0.5f, -0.5f), Vec2(0.5f, -0.5f), Vec2(0.f, 0.5f)};
    // The centroid of the section is not the origin; faces are oriented about the solid's own centre.
    const Vec3 centre(0, 0, (tri[0].y + tri[1].y + tri[2].y) / 3.f);
    auto at = [&](int i, float y) { return Vec3(tri[size_t(i)].x, y, tri[size_t(i)].y) - centre; };
    OutwardTriangle(*m, at(0, 0.5f), at(1, 0.5f), at(2, 0.5f));
    OutwardTriangle(*m, at(0, -0.5f), at(1, -0.5f), at(2, -0.5f));
    for (int i = 0; i < 3; ++i) {
        int j = (i + 1) % 3;
        OutwardTriangle(*m, at(i, -0.5f), at(j, -0.5f), at(j, 0.5f));
        OutwardTriangle(*m, at(i, -0.5f), at(j, 0.5f), at(i, 0.5f));
    }
    for (auto& p : m->positions) p += centre;
    m->MarkChanged();
    return m;
}
}  // namespace

MeshPtr StageBackgroundMeshes::Unit(BackgroundPrimitive primitive) {
    static const MeshPtr box = MeshBuilder::Box(Vec3(1));
    static const MeshPtr cylinder = MeshBuilder::Cylinder(0.5f, 1.f, 20);
    static const MeshPtr sphere = MeshBuilder::Sphere(0.5f, 14, 10);
    static const MeshPtr prism = Prism();
    switch (primitive) {
        case BackgroundPrimitive::Box: return box;
        case BackgroundPrimitive::Cylinder: return cylinder;
        case BackgroundPrimitive::Sphere: return sphere;
        case BackgroundPrimitive::Prism: return prism;
    }
    return box;
}

MeshPtr StageBackgroundMeshes::Model(const std::vector<PrimitivePartData>& parts) {
    std::vector<MeshBuilder::Part> list;
    list.reserve(parts.size());
    for (const PrimitivePartData& p : parts)
        list.push_back({Unit(p.Primitive).get(), Math::TRS(p.Position, Math::Euler(p.Rotation), p.Scale), p.Color});
    return MeshBuilder::Merge(list);
}

}  // namespace qs
