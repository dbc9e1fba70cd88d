#pragma once
// Renderers: the base (material, per-renderer property block, shadow switch, world bounds) and the mesh renderer.
// Every enabled renderer of an active object is listed in the engine's RenderRegistry for the backend to draw.
#include <optional>

#include "engine/core/Object.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace qs {

class Renderer : public Component {
public:
    enum class Kind { Mesh, Line, Particles, Sprite };
    virtual Kind kind() const = 0;

    MaterialPtr material;  // shared; nullptr draws with the backend's default look for the kind
    bool castShadows = true;
    bool receiveShadows = true;
    int sortingOrder = 0;  // translucent kinds: higher draws later

    // The property block, as a renderer keeps it: read it, change it, write it back.
    void GetPropertyBlock(MaterialPropertyBlock& out) const { out = block_; }
    void SetPropertyBlock(const MaterialPropertyBlock& block) { block_ = block; }
    // Shorthands for the "_Color" entry of the block.
    void SetColorOverride(const Color& c) { block_.SetColor(ColorProperty, c); }
    void ClearColorOverride() { block_.Clear(); }
    std::optional<Color> colorOverride() const;
    // The colour the renderer is drawn with: the "_Color" override, else the material's colour.
    Color color() const;

    // World-space bounds of what is drawn.
    virtual Bounds bounds() const = 0;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    MaterialPropertyBlock block_;
    class RenderRegistry* registry_ = nullptr;  // the registry this renderer joined (engines may overlap in tests)
};

class MeshRenderer : public Renderer {
public:
    Kind kind() const override { return Kind::Mesh; }
    MeshPtr mesh;
    Bounds bounds() const override;
};

// Marks the renderers of its object (and, with includeChildren, of every descendant) for the outline effect,
// which draws them outlined while OutlineSettings are enabled.
class Outline : public Component {
public:
    Color color{1, 1, 1, 1};
    bool includeChildren = true;

protected:
    void OnEnable() override;
    void OnDisable() override;

private:
    class RenderRegistry* registry_ = nullptr;
};

}  // namespace qs
