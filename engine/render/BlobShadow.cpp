/*
 * Works out where a flat shadow patch lies on the ground beneath an object, and how large and
 * opaque it is. Place derives a footprint from the set size or the object's own mesh, and
 * GroundBelow casts a ray straight down through the given renderers to find the surface. The
 * footprint is then stretched along the light and faded with height above the ground. The caller
 * supplies the ground list; GroundBelow does not apply IsGround to it. Enabled components are
 * listed in the RenderRegistry.
 */
#include "engine/render/BlobShadow.h"

#include <algorithm>
#include <cmath>

#include "engine/render/RenderRegistry.h"
#include "engine/render/Renderer.h"

namespace qs {

namespace {

// Walks up the parents, so self matches as well as its descendants at any depth.
bool IsAtOrUnder(const Transform* t, const Transform* self) {
    for (; t; t = t->parent())
        if (t == self) return true;
    return false;
}

// Distance along a ray to a triangle, both sides counted (Moller-Trumbore).
std::optional<float> RayTriangle(const Vec3& o, const Vec3& d, const Vec3& a, const Vec3& b, const Vec3& c) {
    Vec3 e1 = b - a, e2 = c - a;
    Vec3 p = glm::cross(d, e2);
    float det = glm::dot(e1, p);
    // Near zero, the ray runs parallel to the triangle or the triangle has no area, and the
    // division below would blow up.
    if (std::abs(det) < 1e-12f) return std::nullopt;
    float inv = 1.f / det;
    Vec3 s = o - a;
    float u = glm::dot(s, p) * inv;
    if (u < 0.f || u > 1.f) return std::nullopt;
    Vec3 q = glm::cross(s, e1);
    float v = glm::dot(d, q) * inv;
    // u and v are the weights of b and c; the hit is inside only while both are non-negative and
    // their sum is at most 1.
    if (v < 0.f || u + v > 1.f) return std::nullopt;
    float t = glm::dot(e2, q) * inv;
    if (t < 0.f) return std::nullopt;
    return t;
}

Vec3 Horizontal(const Vec3& v, const Vec3& fallback) {
    Vec3 h(v.x, 0, v.z);
    float len = glm::length(h);
    // A nearly vertical axis leaves no usable heading on the ground, so the fallback stands in for
    // it.
    return len > 1e-4f ? h / len : fallback;
}

}  // namespace

bool BlobShadow::IsGround(const Renderer& r) {
    if (r.kind() != Renderer::Kind::Mesh || !r.receiveShadows || !static_cast<const MeshRenderer&>(r).mesh)
        return false;
    // A renderer without a material can still qualify; its colour alone then decides whether it is
    // opaque.
    if (r.material && (r.material->unlit || r.material->ghost)) return false;
    return r.color().a >= 0.999f;
}

void BlobShadow::SetCastShadows(GameObject& root, bool enable) {
    std::vector<MeshRenderer*> renderers;
    root.GetComponentsInChildren(renderers, true);
    for (MeshRenderer* r : renderers) r->castShadows = enable;
    std::vector<BlobShadow*> blobs;
    root.GetComponentsInChildren(blobs, true);
    // Blobs are switched together with the casters, so an object that stops casting also loses its
    // blob.
    for (BlobShadow* b : blobs) b->SetEnabled(enable);
}

std::optional<float> BlobShadow::GroundBelow(const std::vector<Renderer*>& ground, const Vec3& from,
                                             const Transform* self) {
    std::optional<float> best;
    for (Renderer* r : ground) {
        if (r->kind() != Renderer::Kind::Mesh) continue;
        const Mesh* mesh = static_cast<MeshRenderer*>(r)->mesh.get();
        if (!mesh) continue;
        Bounds b = r->bounds();
        Vec3 lo = b.min(), hi = b.max();
        // A box that reaches above from.y is still tested, since part of its mesh may lie below
        // the start.
        if (from.x < lo.x || from.x > hi.x || from.z < lo.z || from.z > hi.z || lo.y > from.y) continue;
        // With a surface already found at 2, a mesh whose box tops out at 1.5 is skipped without
        // touching its triangles.
        if (best && hi.y <= *best) continue;  // cannot beat the surface already found
        // Without this the object's own mesh, or a child's, could be taken for the ground.
        if (IsAtOrUnder(&r->transform(), self)) continue;
        // Cast in the mesh's own space: affine, so the distance along the ray stays the world one.
        Mat4 toLocal = glm::inverse(r->transform().localToWorldMatrix());
        // The direction has w = 0, so translation leaves it alone, and it must not be normalized.
        // Under a scale of 2 its local length is 0.5, so a hit 1.5 local units away still gives t
        // = 3 in world units.
        Vec3 o = Vec3(toLocal * Vec4(from, 1.f)), d = Vec3(toLocal * Vec4(0, -1, 0, 0));
        const auto& pos = mesh->positions;
        const auto& idx = mesh->indices;
        for (size_t i = 0; i + 2 < idx.size(); i += 3) {
            // Triangles with an index past the vertex array are skipped rather than read out of
            // bounds.
            if (idx[i] >= pos.size() || idx[i + 1] >= pos.size() || idx[i + 2] >= pos.size()) continue;
            if (auto t = RayTriangle(o, d, pos[idx[i]], pos[idx[i + 1]], pos[idx[i + 2]])) {
                float y = from.y - *t;
                if (!best || y > *best) best = y;
            }
        }
    }
    return best;
}

std::optional<BlobPlacement> BlobShadow::Place(const std::vector<Renderer*>& ground, const Vec3& lightDirection) const {
    const Transform& t = transform();
    Vec3 at = t.position();
    Vec3 halfX, halfZ;
    float base = at.y;
    // An explicit size follows the object's heading, while the fitted footprint below stays
    // aligned to the world axes. Both size components must be positive to take this branch.
    if (size.x > 0 && size.y > 0) {
        halfX = Horizontal(t.right(), Math::Right) * (size.x * 0.5f);
        halfZ = Horizontal(t.forward(), Math::Forward) * (size.y * 0.5f);
    } else {
        const MeshRenderer* own = GetComponent<MeshRenderer>();
        if (!own || !own->mesh) return std::nullopt;
        Bounds b = own->bounds();
        at = b.center;
        base = b.min().y;
        halfX = Vec3(b.extents.x * fitMargin, 0, 0);
        halfZ = Vec3(0, 0, b.extents.z * fitMargin);
    }
    // Starting lift above the base lets ground level with it, or slightly higher, still be hit.
    auto y = GroundBelow(ground, Vec3(at.x, base + lift, at.z), &t);
    if (!y) return std::nullopt;
    float above = std::max(0.f, base - *y);
    // With fadeHeight 2, a base 0.5 above the ground gives 0.75. The result never drops below
    // minOpacity, and a fadeHeight of 0 or less turns fading off.
    float fade = fadeHeight > 0 ? std::clamp(1.f - above / fadeHeight, minOpacity, 1.f) : 1.f;
    Vec3 centre(at.x, *y, at.z);
    Vec3 run(lightDirection.x, 0, lightDirection.z);
    float runLength = glm::length(run);
    // A light pointing straight down has no run, so the footprint keeps its shape and place.
    if (height > 0 && runLength > 1e-3f) {
        // The light's run over the ground per unit of height, capped where the light grazes the floor.
        float length = height * reach * runLength / std::max(-lightDirection.y, 0.25f);
        Vec3 along = run / runLength, across(-along.z, 0, along.x);
        // The near edge stays one radius behind the object while the far edge moves out by length.
        // With height 2, reach 1, light (0.6, -0.8, 0) and radius 0.5, length is 1.5: halfZ
        // becomes 1.25 and the centre shifts 0.75, covering -0.5 to 2 along the light.
        float radius = glm::length(halfZ);
        halfZ = along * (radius + length * 0.5f);
        halfX = across * glm::length(halfX);
        centre += along * (length * 0.5f);
    }
    return BlobPlacement{centre, halfX, halfZ, Math::Clamp01(opacity) * fade};
}

void BlobShadow::OnEnable() {
    // The registry is remembered so that OnDisable removes the blob from the one it was added to,
    // even if Current has changed since.
    registry_ = &RenderRegistry::Current();
    RenderRegistry::Add(registry_->blobShadows, this);
}
void BlobShadow::OnDisable() {
    if (registry_) RenderRegistry::Remove(registry_->blobShadows, this);
    registry_ = nullptr;
}

}  // namespace qs
