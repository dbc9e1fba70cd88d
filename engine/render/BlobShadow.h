#pragma once
// A soft dark ellipse on the ground under its object: the shadow of characters and props, one blended quad each
// instead of a shadow map. It lies on the highest ground straight below the object (a ray cast down from a little
// above the object's base against the ground renderers, its own excluded), so it sits on the floor, on a raised
// platform or under an object in the air; with no ground below (past a floor's edge) none is drawn.
// The directional light's shadow switch and strength apply: the blob is as dark as its shadow on a floor.
#include <optional>
#include <vector>

#include "engine/core/Object.h"

namespace qs {

class Renderer;

struct BlobPlacement {
    Vec3 centre{0};           // on the ground
    Vec3 halfX{0}, halfZ{0};  // the ellipse's half-axes, horizontal
    float opacity = 0;        // faded with the object's height above the ground
};

class BlobShadow : public Component {
public:
    // Diameters across the object's right and forward axes. Zero: fitted to the world bounds of the mesh renderer
    // on this object (set pieces), grown by fitMargin, and the base is the bottom of those bounds.
    Vec2 size{0, 0};
    float fitMargin = 1.3f;
    float opacity = 1.f;
    float lift = 0.5f;         // the ray starts this far above the base: feet sunk into a platform still find its top
    float fadeHeight = 8.f;    // above the ground by this much the blob is at its faintest
    float minOpacity = 0.35f;  // of an object high in the air
    // The object's height: with it the blob reaches out along the light (`reach` of the length the object's own
    // shadow would have), so it keeps the direction of the scene's other shading; zero keeps it under the object.
    float height = 0;
    float reach = 0.4f;

    // Where the blob lies this frame for a light travelling along lightDirection, or nothing when no ground is
    // below.
    std::optional<BlobPlacement> Place(const std::vector<Renderer*>& ground,
                                       const Vec3& lightDirection = Vec3(0, -1, 0)) const;

    // The height of the highest surface of the ground renderers a ray straight down from `from` hits (triangles,
    // not boxes), skipping the renderers at or under `self`; nothing when it hits none.
    static std::optional<float> GroundBelow(const std::vector<Renderer*>& ground, const Vec3& from,
                                            const Transform* self);
    // Ground: opaque lit mesh renderers that receive shadows.
    static bool IsGround(const Renderer& r);
    // Turns the shadows of an object and its descendants, inactive ones included, on or off: every mesh
    // renderer's cast switch and every blob shadow.
    static void SetCastShadows(GameObject& root, bool enable);

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    class RenderRegistry* registry_ = nullptr;
};

}  // namespace qs
