/*
 * Keeps renderers, outlines and lights listed in a RenderRegistry while they are enabled, and
 * works out a renderer's colour and a mesh's world bounds. OnEnable remembers the registry it
 * joined and OnDisable leaves that same one, even if another engine has become current in between.
 */
#include "engine/render/Renderer.h"

#include "engine/render/Light.h"
#include "engine/render/RenderRegistry.h"
#include "engine/render/RenderSettings.h"

namespace qs {

void MaterialPropertyBlock::SetColor(std::string_view name, const Color& c) {
    for (auto& [n, v] : colors_)
        if (n == name) {
            // Overwriting in place keeps repeated sets from adding a second entry for the name,
            // which the lookups would never reach.
            v = c;
            return;
        }
    colors_.emplace_back(std::string(name), c);
}

Color MaterialPropertyBlock::GetColor(std::string_view name) const {
    for (auto& [n, v] : colors_)
        if (n == name) return v;
    // A missing name reads as transparent black, just like a stored colour of that value;
    // colorOverride therefore asks HasColor first.
    return {0, 0, 0, 0};
}

bool MaterialPropertyBlock::HasColor(std::string_view name) const {
    for (auto& [n, v] : colors_)
        if (n == name) return true;
    return false;
}

std::optional<Color> Renderer::colorOverride() const {
    if (!block_.HasColor(ColorProperty)) return std::nullopt;
    return block_.GetColor(ColorProperty);
}

Color Renderer::color() const {
    if (auto c = colorOverride()) return *c;
    return material ? material->color : Color();
}

void Renderer::OnEnable() {
    registry_ = &RenderRegistry::Current();
    RenderRegistry::Add(registry_->renderers, this);
}
void Renderer::OnDisable() {
    // The null check makes a disable without an earlier enable, or a second one, do nothing.
    if (registry_) RenderRegistry::Remove(registry_->renderers, this);
    registry_ = nullptr;
}

Bounds MeshRenderer::bounds() const {
    if (!mesh) return {transform().position(), Vec3(0)};
    return mesh->bounds().Transformed(transform().localToWorldMatrix());
}

void Outline::OnEnable() {
    registry_ = &RenderRegistry::Current();
    RenderRegistry::Add(registry_->outlines, this);
}
void Outline::OnDisable() {
    if (registry_) RenderRegistry::Remove(registry_->outlines, this);
    registry_ = nullptr;
}

void Light::OnEnable() {
    registry_ = &RenderRegistry::Current();
    RenderRegistry::Add(registry_->lights, this);
}
void Light::OnDisable() {
    if (registry_) RenderRegistry::Remove(registry_->lights, this);
    registry_ = nullptr;
}

bool OutlineSettings::IsEnabled() { return RenderSettings::Current().outline.enabled; }
void OutlineSettings::SetEnabled(bool enabled) { RenderSettings::Current().outline.enabled = enabled; }

}  // namespace qs
