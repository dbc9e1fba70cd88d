#pragma once
// Materials (shared looks) and per-renderer property blocks (per-object overrides such as the "_Color" tint).
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/Math.h"

namespace qs {

class Texture;

struct Material {
    std::string name;
    Color color;
    bool unlit = false;                // no lighting, no shadows received
    bool ghost = false;                // translucent shell drawn after the opaque scene (colour alpha sets the opacity)
    bool additive = false;             // particles and lines: add instead of blend
    std::shared_ptr<Texture> texture;  // sprites and particles; meshes ignore it

    static std::shared_ptr<Material> Create(const Color& color, std::string name = "Material") {
        auto m = std::make_shared<Material>();
        m->color = color;
        m->name = std::move(name);
        return m;
    }
    static std::shared_ptr<Material> Ghost(const Color& color, std::string name = "Ghost") {
        auto m = Create(color, std::move(name));
        m->ghost = true;
        return m;
    }
};

using MaterialPtr = std::shared_ptr<Material>;

// Named colour overrides of one renderer; the renderers read "_Color" as their tint.
class MaterialPropertyBlock {
public:
    void SetColor(std::string_view name, const Color& c);
    // The stored colour, or (0, 0, 0, 0) when the block has none of that name.
    Color GetColor(std::string_view name) const;
    bool HasColor(std::string_view name) const;
    void Clear() { colors_.clear(); }
    bool IsEmpty() const { return colors_.empty(); }

private:
    std::vector<std::pair<std::string, Color>> colors_;
};

inline constexpr std::string_view ColorProperty = "_Color";

}  // namespace qs
