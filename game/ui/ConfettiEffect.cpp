#include "game/ui/ConfettiEffect.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Random.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {
constexpr float Gravity = 900.f;  // canvas units per second squared
constexpr float Drag = 1.6f;      // per second, toward the flutter speed
constexpr float FallSpeed = 260.f;
constexpr float OutOfSight = 60.f;  // below the canvas's lower edge
const Color Colours[] = {Theme::Gold,      Theme::Coral, Theme::Teal, Theme::Go, Color(0.55f, 0.45f, 1.f, 1.f),
                         Color(1, 1, 1, 1)};
}  // namespace

ConfettiEffect* ConfettiEffect::Create(Transform* parent) {
    RectTransform* root = ScreenParts::Stretched(ObjectName, parent);
    auto* fx = root->gameObject().AddComponent<ConfettiEffect>();
    fx->pieces_.resize(PieceCount);
    for (int i = 0; i < PieceCount; ++i) {
        // Strips and squares of a few sizes, so the cloud does not look stamped.
        const Vec2 size = i % 3 == 0 ? Vec2(30, 30) : Vec2(22.f + float(i % 4) * 4.f, 44.f + float(i % 5) * 6.f);
        // Bit 7, for example, is a strip of 22 + 3 * 4 = 34 by 44 + 2 * 6 = 56.
        RectTransform* bit = Theme::Element("Bit", &root->transform(), size);
        // Anchored at the lower left corner, so pos.y = 0 is the lower edge that falling measures
        // from.
        bit->SetAnchors(Vec2(0), Vec2(0));
        auto* image = bit->gameObject().AddComponent<Image>();
        image->color = Colours[i % std::size(Colours)];
        image->raycastTarget = false;
        fx->pieces_[size_t(i)].rect = RefOf(bit);
    }
    root->gameObject().SetActive(false);
    return fx;
}

void ConfettiEffect::OnEnable() { Throw(); }

// Switching on throws through OnEnable, so Throw is called directly just when the object is on
// already.
void ConfettiEffect::Burst() {
    if (gameObject().activeSelf())
        Throw();
    else
        gameObject().SetActive(true);
}

// The largest strip, 34 by 68, reaches about 38 units from its centre, so at 60 below the edge it
// is hidden at any angle.
bool ConfettiEffect::falling() const {
    for (const Piece& p : pieces_)
        if (p.pos.y > -OutOfSight) return true;
    return false;
}

void ConfettiEffect::Throw() {
    // Two bursts from the upper corners toward the middle.
    for (size_t i = 0; i < pieces_.size(); ++i) {
        Piece& p = pieces_[i];
        // Even bits start 40 units outside the left edge, odd ones outside the right, and both fly
        // inward and up.
        const bool left = i % 2 == 0;
        p.pos = Vec2(left ? -40.f : ReferenceWidth + 40.f, ReferenceHeight * Random::RangeFloat(0.62f, 0.8f));
        p.vel = Vec2((left ? 1.f : -1.f) * Random::RangeFloat(300.f, 1100.f), Random::RangeFloat(300.f, 1200.f));
        p.spin = Random::RangeFloat(-540.f, 540.f);
        p.angle = Random::RangeFloat(0.f, 360.f);
        p.phase = Random::RangeFloat(0.f, 6.28f);
    }
}

void ConfettiEffect::Update() {
    const float dt = Time::deltaTime();
    for (Piece& p : pieces_) {
        RectTransform* rect = p.rect.get();
        if (!rect) continue;
        p.vel.y -= Gravity * dt;
        // The limit of 1 matters in a frame longer than 1 / 1.6 = 0.625 s, where the drag would
        // otherwise reverse the speed.
        p.vel -= p.vel * std::min(1.f, Drag * dt);
        if (p.vel.y < -FallSpeed) p.vel.y = -FallSpeed;
        p.phase += dt * 4.f;
        // The sway is added to the step but not stored in vel, so drag does not damp it.
        p.pos += (p.vel + Vec2(std::sin(p.phase) * 90.f, 0)) * dt;
        p.angle += p.spin * dt;
        rect->SetAnchoredPosition(p.pos);
        rect->transform().SetLocalEulerAngles(Vec3(0, 0, p.angle));
        rect->transform().SetLocalScale(Vec3(std::cos(p.phase * 1.3f), 1, 1));  // the paper turns as it falls
    }
    if (!falling()) gameObject().SetActive(false);
}

}  // namespace qs
