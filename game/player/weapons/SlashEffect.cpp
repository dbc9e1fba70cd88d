/*
 * Builds the crescent mesh of a blade's cut and animates it. BuildCrescent runs once per mesh;
 * Update then drives the turn, growth and fade from a single age and destroys the object when the
 * duration is over.
 */
#include "game/player/weapons/SlashEffect.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/Renderer.h"
#include "engine/tween/Ease.h"

namespace qs {

MeshPtr SlashEffect::BuildCrescent(const Shape& shape, int segments) {
    auto mesh = std::make_shared<Mesh>();
    segments = std::max(2, segments);
    auto at = [&](float theta, float r) { return Vec3(std::sin(theta) * r, 0.f, std::cos(theta) * r); };
    const float half = shape.arc * 0.5f * Math::Deg2Rad;
    for (int k = 0; k < segments; ++k) {
        const float u0 = float(k) / float(segments), u1 = float(k + 1) / float(segments);
        const float t0 = -half + u0 * 2.f * half, t1 = -half + u1 * 2.f * half;
        // The width follows half a sine wave, zero at both tips and full in the middle. With the
        // default shape the middle reaches from radius 0.62 to 0.8, and the bands meet at 0.737.
        const float w0 = shape.width * std::sin(glm::pi<float>() * u0);
        const float w1 = shape.width * std::sin(glm::pi<float>() * u1);
        const float bands[2][3] = {{1.f, 0.35f, 0}, {0.35f, 0.f, 1}};  // inner band, outer edge
        for (const auto& band : bands) {
            const Color c = band[2] > 0 ? shape.color : shape.edgeColor;
            const Vec3 a = at(t0, shape.radius - w0 * band[0]), b = at(t1, shape.radius - w1 * band[0]);
            const Vec3 d = at(t0, shape.radius - w0 * band[1]), e = at(t1, shape.radius - w1 * band[1]);
            mesh->AddQuad(a, d, e, b, c);  // seen from above
            mesh->AddQuad(a, b, e, d, c);  // seen from below
        }
    }
    mesh->MarkChanged();
    return mesh;
}

void SlashEffect::Update() {
    age_ += Engine::Current().time().deltaTime;
    // A duration of zero or less counts as finished, so the object goes on its first update.
    const float t = duration > 0 ? age_ / duration : 1.f;
    if (t >= 1.f) {
        Destroy(&gameObject());
        return;
    }
    if (!crescent) return;
    const float sweep = Easing::Evaluate(Ease::OutCubic, std::min(1.f, t / SweepShare));
    Transform& c = crescent->transform();
    c.SetLocalRotation(Math::AngleAxis(Math::Lerp(SweepFrom, SweepTo, sweep), Math::Up));
    c.SetLocalScale(Vec3(Math::Lerp(0.85f, 1.1f, sweep)));
    // Full until FadeFrom, then linear to zero: at t = 0.675 the fade is 0.5, which with the
    // default opacity gives an alpha of 0.45.
    const float fade = t <= FadeFrom ? 1.f : 1.f - (t - FadeFrom) / (1.f - FadeFrom);
    crescent->SetColorOverride(Color(1, 1, 1, opacity * fade));
}

}  // namespace qs
