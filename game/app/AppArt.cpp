#include "game/app/AppArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <tuple>

namespace qs::AppArt {

namespace {

constexpr float Pi = 3.14159265358979f;

// Paints a size x size white picture whose alpha is coverage(u, v) with u, v in -1..1 (v up).
SpritePtr PaintAlpha(int size, const std::function<float(float, float)>& coverage, const char* name) {
    auto texture = std::make_shared<Texture2D>(size, size);
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float u = (float(x) + 0.5f) / float(size) * 2.f - 1.f;
            const float v = (float(y) + 0.5f) / float(size) * 2.f - 1.f;
            texture->SetPixel(x, y, Color(1, 1, 1, std::clamp(coverage(u, v), 0.f, 1.f)));
        }
    return Sprite::Create(texture, name);
}

// Anti-aliased edge: 1 inside (d < 0), 0 outside, over one pixel of width px.
float Edge(float d, float px) { return std::clamp(0.5f - d / px, 0.f, 1.f); }

}  // namespace

SpritePtr Spinner() {
    static SpritePtr sprite = [] {
        constexpr int Size = 256;
        constexpr float Px = 2.f / Size;
        constexpr float Radius = 0.76f, HalfWidth = 0.17f;
        constexpr float HeadAngle = Pi * 0.5f;     // the head at the top
        constexpr float Sweep = Pi * 300.f / 180;  // the arc behind it, clockwise
        return PaintAlpha(
            Size,
            [=](float u, float v) {
                const float r = std::sqrt(u * u + v * v);
                // Clockwise distance from the head, 0 .. 2 pi.
                float behind = HeadAngle - std::atan2(v, u);
                behind = std::fmod(behind + 4 * Pi, 2 * Pi);
                float alpha = 0.f;
                if (behind <= Sweep) {
                    const float band = Edge(std::abs(r - Radius) - HalfWidth, Px);
                    const float fade = 1.f - behind / Sweep;
                    alpha = band * (0.2f + 0.8f * fade);
                }
                // The round head.
                const float hx = Radius * std::cos(HeadAngle), hy = Radius * std::sin(HeadAngle);
                const float head = Edge(std::hypot(u - hx, v - hy) - HalfWidth, Px);
                return std::max(alpha, head);
            },
            "Spinner");
    }();
    return sprite;
}

SpritePtr PlayMark() {
    static SpritePtr sprite = [] {
        constexpr int Size = 128;
        constexpr float Px = 2.f / Size;
        constexpr float Round = 0.14f;  // corner radius
        // A triangle pointing right, drawn as the points within Round of a smaller one: rounded corners.
        const Vec2 corners[3] = {{0.66f, 0.f}, {-0.5f, 0.68f}, {-0.5f, -0.68f}};
        return PaintAlpha(
            Size,
            [=](float u, float v) {
                const Vec2 p{u, v};
                float nearest = 1e9f;
                bool inside = true;
                for (int i = 0; i < 3; ++i) {
                    const Vec2 s = corners[i], e = corners[(i + 1) % 3];
                    const Vec2 d = e - s, w = p - s;
                    const float t = std::clamp((w.x * d.x + w.y * d.y) / (d.x * d.x + d.y * d.y), 0.f, 1.f);
                    const Vec2 q = w - d * t;
                    nearest = std::min(nearest, std::sqrt(q.x * q.x + q.y * q.y));
                    if (d.x * w.y - d.y * w.x < 0) inside = false;  // right of a counter-clockwise edge: outside
                }
                const float distance = inside ? -nearest : nearest;
                return Edge(distance - Round, Px);
            },
            "PlayMark");
    }();
    return sprite;
}

SpritePtr Gradient(const Color& bottom, const Color& top) {
    static std::map<std::tuple<float, float, float, float, float, float>, SpritePtr> cache;
    SpritePtr& sprite = cache[{bottom.r, bottom.g, bottom.b, top.r, top.g, top.b}];
    if (!sprite) {
        constexpr int Width = 4, Height = 256;
        auto texture = std::make_shared<Texture2D>(Width, Height);
        for (int y = 0; y < Height; ++y) {
            const float t = float(y) / float(Height - 1);
            const float s = t * t * (3 - 2 * t);  // smooth, so the middle is not a flat band
            Color c(bottom.r + (top.r - bottom.r) * s, bottom.g + (top.g - bottom.g) * s,
                    bottom.b + (top.b - bottom.b) * s, 1.f);
            for (int x = 0; x < Width; ++x) texture->SetPixel(x, y, c);
        }
        sprite = Sprite::Create(texture, "Gradient");
    }
    return sprite;
}

}  // namespace qs::AppArt
