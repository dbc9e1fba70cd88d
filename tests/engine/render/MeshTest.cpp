/*
 * Checks generated meshes by geometry rather than by vertex lists: winding, normals, enclosed
 * volume and bounds have to agree with the shape asked for. SignedVolume ties winding to size, so
 * one number reveals both inverted faces and wrong dimensions, while loops over the triangles find
 * which face is at fault. Merging is tested with a mirrored part, and Bounds on its own with a
 * rotation and a growing box.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <functional>

#include "engine/render/Mesh.h"

using namespace qs;

namespace {

// Signed volume of a closed mesh: positive when every face's normal (from its winding) points outward.
float SignedVolume(const Mesh& m) {
    // Summed in double because the terms can be large and of opposite sign for a mesh away from
    // the origin.
    double v = 0;
    for (size_t i = 0; i + 2 < m.indices.size(); i += 3) {
        Vec3 a = m.positions[m.indices[i]], b = m.positions[m.indices[i + 1]], c = m.positions[m.indices[i + 2]];
        // Each term is six times the signed volume of the tetrahedron from the origin to the
        // triangle. For a closed mesh the parts outside cancel, so its position does not matter.
        v += double(glm::dot(a, glm::cross(b, c)));
    }
    return float(v / 6.0);
}

struct Primitive {
    const char* name;
    std::function<MeshPtr()> build;
    // Must lie inside the shape; since the shapes are convex, an outward normal then points away
    // from it on every face.
    Vec3 interior;
    float volume;  // of the ideal shape; low-poly versions are a little smaller
    // A fraction of volume, not an absolute amount: 0.06 allows the unit sphere about 0.25 of its
    // 4.19.
    float tolerance;
};

}  // namespace

TEST(MeshBuilder, PrimitivesAreClosedFlatAndFaceOutward) {
    const float pi = glm::pi<float>();
    // The expected volumes fix what the arguments mean. A capsule's height includes its caps: 3
    // with radius 0.5 leaves a cylinder of 2. A height of 0.8, below the diameter, has to give
    // just a ball.
    const Primitive prims[] = {
        {"box",
         [] {
             return MeshBuilder::Box({2, 3, 4});
         },
         {0, 0, 0},
         24.f,
         1e-4f},
        {"sphere", [] { return MeshBuilder::Sphere(1.f, 24, 16); }, {0, 0, 0}, 4.f / 3.f * pi, 0.06f},
        {"cylinder", [] { return MeshBuilder::Cylinder(0.5f, 2.f, 24); }, {0, 0, 0}, pi * 0.25f * 2.f, 0.02f},
        {"capsule",
         [] { return MeshBuilder::Capsule(0.5f, 3.f, 24); },
         {0, 0, 0},
         pi * 0.25f * 2.f + 4.f / 3.f * pi * 0.125f,
         0.04f},
        {"short capsule",
         [] { return MeshBuilder::Capsule(0.5f, 0.8f, 16); },
         {0, 0, 0},
         4.f / 3.f * pi * 0.125f,
         0.1f},
        {"cone", [] { return MeshBuilder::Cone(1.f, 2.f, 24); }, {0, 0.5f, 0}, pi * 2.f / 3.f, 0.02f},
    };
    for (const Primitive& p : prims) {
        SCOPED_TRACE(p.name);
        MeshPtr m = p.build();
        ASSERT_EQ(m->normals.size(), m->positions.size());
        ASSERT_EQ(m->indices.size() % 3, 0u);
        for (size_t i = 0; i < m->indices.size(); i += 3) {
            uint32_t a = m->indices[i], b = m->indices[i + 1], c = m->indices[i + 2];
            // The cross product takes its direction from the winding, and its length is twice the
            // triangle's area, so zero means a degenerate triangle.
            Vec3 n = glm::cross(m->positions[b] - m->positions[a], m->positions[c] - m->positions[a]);
            ASSERT_GT(glm::length(n), 0.f) << "degenerate triangle " << i / 3;
            // Flat: the three corners carry the face normal, which the winding agrees with and which points out.
            for (uint32_t k : {a, b, c}) {
                EXPECT_NEAR(glm::length(m->normals[k]), 1.f, 1e-4f);
                // 0.999 allows about 2.6 degrees, so corners shared and smoothed between
                // differently facing triangles would fail.
                EXPECT_GT(glm::dot(m->normals[k], glm::normalize(n)), 0.999f);
            }
            Vec3 centroid = (m->positions[a] + m->positions[b] + m->positions[c]) / 3.f;
            EXPECT_GT(glm::dot(n, centroid - p.interior), 0.f) << "triangle " << i / 3 << " faces inward";
        }
        float v = SignedVolume(*m);
        EXPECT_GT(v, 0.f);
        EXPECT_NEAR(v, p.volume, p.volume * p.tolerance + 1e-4f);
    }
}

TEST(MeshBuilder, PlaneAndQuadFaceTheirDocumentedSides) {
    MeshPtr plane = MeshBuilder::Plane(2, 4);
    for (auto& n : plane->normals) EXPECT_GT(n.y, 0.999f);
    // Extents are half sizes: a 2 by 4 plane reaches 1 along x and 2 along z.
    EXPECT_NEAR(plane->bounds().extents.x, 1.f, 1e-6f);
    EXPECT_NEAR(plane->bounds().extents.z, 2.f, 1e-6f);
    MeshPtr quad = MeshBuilder::Quad(1, 1);
    for (auto& n : quad->normals) EXPECT_LT(n.z, -0.999f);  // toward a camera looking along +z
}

TEST(MeshBuilder, MergeTransformsPartsAndKeepsWindingUnderMirroring) {
    MeshPtr box = MeshBuilder::Box({1, 1, 1});
    Mat4 moved = Math::TRS({5, 0, 0}, Math::Euler(0, 90, 0), {1, 2, 1});
    // A negative scale on one axis reverses winding, so Merge has to turn the triangles of this
    // part round.
    Mat4 mirrored = Math::TRS({-5, 0, 0}, Math::Identity, {-1, 1, 1});
    MeshPtr merged = MeshBuilder::Merge({{box.get(), moved, Color(1, 0, 0)}, {box.get(), mirrored, Color(0, 0, 1)}});
    ASSERT_EQ(merged->positions.size(), box->positions.size() * 2);
    ASSERT_EQ(merged->colors.size(), merged->positions.size());
    EXPECT_EQ(merged->colors.front(), Color(1, 0, 0));
    EXPECT_EQ(merged->colors.back(), Color(0, 0, 1));
    // Without that reversal the mirrored box would count as -1 and the sum would be 1.
    EXPECT_NEAR(SignedVolume(*merged), 2.f + 1.f, 1e-4f);  // scaled box (2) + mirrored box (1), both still outward
    EXPECT_NEAR(merged->bounds().min().x, -5.5f, 1e-5f);
    EXPECT_NEAR(merged->bounds().max().x, 5.5f, 1e-5f);
    EXPECT_NEAR(merged->bounds().max().y, 1.f, 1e-5f);
    // The total volume says nothing about stored normals, so each triangle's winding is also held
    // against its first corner's normal.
    for (size_t i = 0; i < merged->indices.size(); i += 3) {
        uint32_t a = merged->indices[i], b = merged->indices[i + 1], c = merged->indices[i + 2];
        Vec3 n = glm::cross(merged->positions[b] - merged->positions[a], merged->positions[c] - merged->positions[a]);
        EXPECT_GT(glm::dot(glm::normalize(n), merged->normals[a]), 0.999f);
    }
}

TEST(Bounds, TransformedEnclosesTheRotatedBox) {
    Bounds b{{1, 0, 0}, {1, 2, 3}};
    Mat4 m = Math::TRS({0, 10, 0}, Math::Euler(0, 90, 0), Vec3(1));
    Bounds t = b.Transformed(m);
    // A quarter turn about y swaps the x and z extents.
    EXPECT_NEAR(t.extents.x, 3.f, 1e-5f);
    // The centre turns as well: x 1 becomes z -1 before the move up by 10.
    EXPECT_NEAR(t.extents.z, 1.f, 1e-5f);
    EXPECT_NEAR(t.center.y, 10.f, 1e-5f);
    EXPECT_NEAR(t.center.z, -1.f, 1e-5f);
    // A zero-sized box counts as the point at the origin, so it grows to span 0 to 2 in x and -1
    // to 0 in y. It stays flat in z, so Contains must accept points on the boundary.
    Bounds e{{0, 0, 0}, {0, 0, 0}};
    e.Encapsulate(Vec3(2, -1, 0));
    EXPECT_TRUE(e.Contains({1, -0.5f, 0}));
    EXPECT_FALSE(e.Contains({3, 0, 0}));
}
