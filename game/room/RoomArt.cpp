/*
 * Paints the room's pictures pixel by pixel from small shading functions. Paint turns such a
 * function of u and v into a sprite, and Edge and SegmentDistance give the shapes soft borders.
 * The fixed pictures are built on the first call and kept in function statics, so later calls
 * share one sprite. DrawModel keeps nothing: it projects a model's triangles and rasterizes them
 * anew each time.
 */
#include "game/room/RoomArt.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>

#include "game/meta/picture/ModelPicture.h"

namespace qs::RoomArt {

namespace {

// Turns a signed distance, negative inside, into coverage over a band px wide: d of -px/2 gives 1,
// 0 gives 0.5 and px/2 gives 0.
float Edge(float d, float px) { return std::clamp(0.5f - d / px, 0.f, 1.f); }

// Distance from p to the segment ab.
float SegmentDistance(Vec2 p, Vec2 a, Vec2 b) {
    const Vec2 ab = b - a;
    // The clamp keeps the nearest point between the ends, which rounds the ends of a stroke. The
    // points a and b must differ, or the division is 0 by 0.
    const float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    return glm::length(p - (a + ab * t));
}

// Samples the function at pixel centres, so u and v stay strictly between 0 and 1. Row 0 has the
// smallest v.
SpritePtr Paint(int width, int height, const std::function<Color(float, float)>& shade, const char* name) {
    auto texture = std::make_shared<Texture2D>(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            texture->SetPixel(x, y, shade((float(x) + 0.5f) / float(width), (float(y) + 0.5f) / float(height)));
    texture->MarkChanged();
    return Sprite::Create(texture, name);
}

}  // namespace

SpritePtr House() {
    static SpritePtr sprite = [] {
        constexpr int W = 416, H = 320;
        // u across 0..1, v up 0..1; the walls fill v < 0.72, the roof above, the chimney on the right slope.
        const Color roof{0.56f, 0.30f, 0.36f, 1.f}, roofEdge{0.42f, 0.20f, 0.28f, 1.f};
        const Color chimney{0.80f, 0.42f, 0.36f, 1.f};
        return Paint(
            W, H,
            [=](float u, float v) {
                // Runs from -0.65 to 0.65, so the same number means the same length across and up
                // the picture.
                const float x = (u - 0.5f) * HouseAspect;  // in units of the height
                const float wallTop = 0.72f;
                Color c{0, 0, 0, 0};
                if (v < wallTop) c = HouseWall;
                // The chimney, behind the roof's slope.
                if (x > 0.26f && x < 0.38f && v > 0.8f && v < 0.97f) c = chimney;
                // The roof: a flat-topped gable over the walls, with a darker eave line.
                const float roofHalf = 0.66f - (v - wallTop) * 1.4f;
                // Half the roof's width shrinks from 0.66 at the wall's top to about 0.34 at v =
                // 0.95, which makes the flat top. Painted after the chimney, it hides the part of
                // the chimney that lies within the slope.
                if (v >= wallTop && v < 0.95f && std::abs(x) < roofHalf) {
                    const float toEdge = roofHalf - std::abs(x);
                    c = toEdge < 0.025f || v < wallTop + 0.025f ? roofEdge : roof;
                }
                return c;
            },
            "RoomHouse");
    }();
    return sprite;
}

SpritePtr WindowSky() {
    static SpritePtr sprite = [] {
        const Color top{0.45f, 0.74f, 0.98f, 1}, bottom{0.80f, 0.93f, 1.f, 1};
        return Paint(
            128, 128,
            [=](float u, float v) {
                Color c = Color::Lerp(bottom, top, v);
                // Scaling u and v unequally makes each cloud a flat ellipse: the first reaches
                // about 0.19 sideways and 0.09 up. Taking the larger coverage keeps overlapping
                // clouds from adding up.
                const float cloud = std::max(Edge(std::hypot((u - 0.32f) * 1.6f, (v - 0.62f) * 3.2f) - 0.3f, 0.04f),
                                             Edge(std::hypot((u - 0.72f) * 1.7f, (v - 0.34f) * 3.4f) - 0.26f, 0.04f));
                return Color::Lerp(c, Color(1, 1, 1, 1), cloud * 0.85f);
            },
            "RoomWindowSky");
    }();
    return sprite;
}

std::shared_ptr<Texture2D> DrawModel(GameObject& model, float pitch, int size) {
    const Mat4 view = glm::mat4_cast(Math::AngleAxis(pitch, Math::Right)) * ModelPicture::FrontView(200.f);
    const std::vector<ModelPicture::Triangle> tris = ModelPicture::Collect(model, view);
    // Without triangles the bounds below would stay at their inverted starting values, so an empty
    // picture is made first.
    if (tris.empty()) return ModelPicture::Rasterize({}, Vec2(0), 1.f, size);
    Vec2 lo(std::numeric_limits<float>::max()), hi(std::numeric_limits<float>::lowest());
    for (const ModelPicture::Triangle& t : tris)
        for (const Vec3& p : t.p) {
            lo = glm::min(lo, Vec2(p));
            hi = glm::max(hi, Vec2(p));
        }
    const Vec2 span = hi - lo;
    // The longer side sets the scale for both axes, which keeps the proportions: a box 2 wide and
    // 1 high passes 1.12.
    return ModelPicture::Rasterize(tris, (lo + hi) * 0.5f, std::max(span.x, span.y) * 0.56f, size);
}

SpritePtr CheckMark() {
    static SpritePtr sprite = [] {
        constexpr int Size = 128;
        const Vec2 a(0.22f, 0.52f), b(0.42f, 0.3f), c(0.8f, 0.72f);
        return Paint(
            Size, Size,
            [=](float u, float v) {
                // The nearer of the two strokes counts, so they join at b without a seam.
                const float d = std::min(SegmentDistance({u, v}, a, b), SegmentDistance({u, v}, b, c));
                // The stroke reaches 0.085 to each side, about 22 of the 128 pixels across, with
                // an edge 1.5 pixels soft. Only alpha carries the shape, which leaves the white
                // free for a tint.
                return Color(1, 1, 1, Edge(d - 0.085f, 1.5f / Size));
            },
            "RoomCheckMark");
    }();
    return sprite;
}

}  // namespace qs::RoomArt
