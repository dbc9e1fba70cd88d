/*
 * Draws the game's icons and outlined words in code, so no image files are needed. An icon is a
 * function that answers with a colour for a point in a square from -1 to 1; it is put together
 * from small inside-or-outside tests, and Paint samples it into a texture. Word takes another
 * path: it rasterises letters from the default font, grows them into an outline, and blends
 * shadow, outline and face. Each result is kept in a static variable or map, so the slow drawing
 * happens on the first request and later calls share the same sprite. The drawing order within an
 * icon matters, as later layers cover earlier ones.
 */
#include "game/ui/Icons.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <cstdio>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Font.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace qs::Icons {

namespace {

// Paints a size x size picture from a shape function over [-1, 1]^2 (y up), 4 x 4 samples per pixel.
SpritePtr Paint(int size, const std::function<Color(Vec2)>& shade, const char* name) {
    auto tex = std::make_shared<Texture2D>(size, size);
    constexpr int N = 4;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            float r = 0, g = 0, b = 0, a = 0;
            for (int sy = 0; sy < N; ++sy)
                for (int sx = 0; sx < N; ++sx) {
                    // Samples sit in the middle of their sixteenth of the pixel. For size 128, the
                    // first sample of pixel 0 is at 0.125 / 128 * 2 - 1, about -0.998, so row 0 is
                    // the bottom of the picture.
                    Vec2 p{(float(x) + (float(sx) + 0.5f) / N) / float(size) * 2.f - 1.f,
                           (float(y) + (float(sy) + 0.5f) / N) / float(size) * 2.f - 1.f};
                    Color c = shade(p);
                    // Colours are summed weighted by alpha, so transparent samples do not tint an
                    // edge. If 4 of 16 samples are opaque red, the pixel becomes pure red with
                    // alpha 0.25.
                    r += c.r * c.a;
                    g += c.g * c.a;
                    b += c.b * c.a;
                    a += c.a;
                }
            // An empty pixel has no weight to divide by. It is stored as transparent white rather
            // than black, which keeps a dark fringe away when neighbouring pixels are filtered
            // together.
            Color out = a > 0 ? Color(r / a, g / a, b / a, a / (N * N)) : Color(1, 1, 1, 0);
            tex->SetPixel(x, y, out);
        }
    tex->MarkChanged();
    return Sprite::Create(tex, name);
}

// Paints `over` onto `under` where inside.
Color Over(const Color& under, const Color& over, bool inside) {
    if (!inside) return under;
    if (under.a <= 0) return over;
    float a = over.a;
    return {under.r + (over.r - under.r) * a, under.g + (over.g - under.g) * a, under.b + (over.b - under.b) * a,
            std::max(under.a, a)};
}

// Shrinks the box by the radius and accepts points within that radius of the smaller box, which
// rounds the corners. The radius must not exceed the smaller half extent. When the two are equal,
// as for the index finger with 0.13 and 0.13, the ends become full half circles.
bool InRoundedBox(Vec2 p, Vec2 centre, Vec2 half, float radius) {
    Vec2 d = glm::abs(p - centre) - (half - Vec2(radius));
    return glm::length(glm::max(d, Vec2(0))) + std::min(std::max(d.x, d.y), 0.f) <= radius;
}

// Inside a convex polygon given counter-clockwise.
bool InPolygon(Vec2 p, const Vec2* v, int n) {
    for (int i = 0; i < n; ++i) {
        Vec2 a = v[i], b = v[(i + 1) % n];
        // The cross product is negative when the point lies to the right of the edge, which is
        // outside for counter-clockwise corners. Points on an edge count as inside. Corners listed
        // clockwise would make the inside fail, and the shape would vanish.
        if ((b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x) < 0) return false;
    }
    return true;
}

bool InStar(Vec2 p, float outer, float inner) {
    // A five-pointed star as five convex kites around the centre.
    const float pi = glm::pi<float>();
    for (int k = 0; k < 5; ++k) {
        // The tips stand at 90 degrees and every 72 degrees from there, with the inner corners 36
        // degrees to either side.
        float a = pi * 0.5f + float(k) * 2.f * pi / 5.f;
        Vec2 tip{std::cos(a) * outer, std::sin(a) * outer};
        Vec2 l{std::cos(a + pi / 5.f) * inner, std::sin(a + pi / 5.f) * inner};
        Vec2 r{std::cos(a - pi / 5.f) * inner, std::sin(a - pi / 5.f) * inner};
        // The order centre, right, tip, left runs counter-clockwise, as InPolygon requires.
        const Vec2 kite[4] = {Vec2(0), r, tip, l};
        if (InPolygon(p, kite, 4)) return true;
    }
    return false;
}

const Color CoinRim{0.86f, 0.55f, 0.05f, 1};
const Color CoinBody{1.f, 0.78f, 0.15f, 1};
const Color CoinFace{1.f, 0.88f, 0.42f, 1};
const Color CoinMark{0.93f, 0.62f, 0.07f, 1};
const Color EdgeDark{0.15f, 0.10f, 0.24f, 1};

}  // namespace

SpritePtr Coin() {
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            float d = glm::length(p);
            Color c{1, 1, 1, 0};
            // The discs go from largest to smallest, so each leaves a ring of the one before: the
            // rim shows between 0.82 and 0.96, the body between 0.68 and 0.82.
            c = Over(c, CoinRim, d <= 0.96f);
            c = Over(c, CoinBody, d <= 0.82f);
            c = Over(c, CoinFace, d <= 0.68f);
            c = Over(c, CoinMark, InStar(p, 0.5f, 0.22f));
            c = Over(c, Color(1, 1, 1, 0.55f), glm::length(p - Vec2(-0.36f, 0.4f)) <= 0.14f);
            return c;
        },
        "Coin");
    return s;
}

SpritePtr VideoBadge() {
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            Color c{1, 1, 1, 0};
            // The point of the lens at x = 0.38 lies inside the body, which ends at 0.44, so the
            // two join without a gap.
            const Vec2 lens[3] = {{0.38f, 0.f}, {0.92f, -0.42f}, {0.92f, 0.42f}};
            c = Over(c, Color(1, 1, 1, 1),
                     InRoundedBox(p, Vec2(-0.22f, 0), Vec2(0.66f, 0.52f), 0.2f) || InPolygon(p, lens, 3));
            const Vec2 play[3] = {{-0.46f, -0.26f}, {0.08f, 0.f}, {-0.46f, 0.26f}};
            c = Over(c, EdgeDark, InPolygon(p, play, 3));
            return c;
        },
        "VideoBadge");
    return s;
}

SpritePtr NewWeapon() {
    // A pistol facing right: slide, barrel, grip and trigger guard; the body white for tinting, the edge dark.
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            // Tests the whole outline, enlarged by grow on its outer sides. Painting it dark at
            // 0.09 and then white at 0 leaves a dark border of about that width; the same two
            // passes draw the helmet, the figure and the hand.
            auto body = [](Vec2 q, float grow) {
                const Vec2 grip[4] = {{-0.62f - grow, -0.80f - grow},
                                      {-0.22f + grow, -0.80f - grow},
                                      {-0.02f + grow, 0.06f + grow},
                                      {-0.50f - grow, 0.06f + grow}};
                bool slide = InRoundedBox(q, Vec2(0.02f, 0.24f), Vec2(0.74f + grow, 0.22f + grow), 0.08f);
                bool guard = std::abs(glm::length(q - Vec2(0.12f, -0.08f)) - 0.2f) <= 0.06f + grow && q.y < 0.06f;
                return slide || InPolygon(q, grip, 4) || guard;
            };
            Color c{1, 1, 1, 0};
            c = Over(c, EdgeDark, body(p, 0.09f));
            c = Over(c, Color(1, 1, 1, 1), body(p, 0.f));
            c = Over(c, Color(0.82f, 0.82f, 0.86f, 1), InRoundedBox(p, Vec2(0.02f, 0.36f), Vec2(0.66f, 0.05f), 0.04f));
            return c;
        },
        "NewWeapon");
    return s;
}

SpritePtr StageDot() {
    static SpritePtr s = Paint(
        64, [](Vec2 p) { return Color(1, 1, 1, glm::length(p) <= 0.94f ? 1.f : 0.f); }, "StageDot");
    return s;
}

namespace {
const Color White{1, 1, 1, 1};

// Accepts a band from radius - halfWidth to radius + halfWidth, so the drawn line is twice
// halfWidth thick.
bool InRing(Vec2 p, Vec2 centre, float radius, float halfWidth) {
    return std::abs(glm::length(p - centre) - radius) <= halfWidth;
}

bool InSegment(Vec2 p, Vec2 a, Vec2 b, float halfWidth) {
    Vec2 ab = b - a;
    // Finds the nearest point of the segment to p. Clamping t to 0 and 1 stops at the ends, which
    // makes them round. The points a and b must differ, because the squared length between them is
    // the divisor.
    float t = std::clamp(glm::dot(p - a, ab) / glm::dot(ab, ab), 0.f, 1.f);
    return glm::length(p - (a + ab * t)) <= halfWidth;
}

bool InPhone(Vec2 p) {
    // The screen is cut out slightly above the middle: it spans -0.40 to 0.48 in a body of -0.62
    // to 0.62, leaving 0.22 below and 0.14 above.
    return InRoundedBox(p, Vec2(0), Vec2(0.34f, 0.62f), 0.12f) &&
           !InRoundedBox(p, Vec2(0, 0.04f), Vec2(0.24f, 0.44f), 0.04f);
}

// A speaker: the box and its cone, facing right.
bool InSpeaker(Vec2 p) {
    // The cone starts at -0.38, inside the box that ends at -0.34, so the two parts merge into one
    // silhouette.
    const Vec2 cone[4] = {{-0.38f, -0.2f}, {0.06f, -0.56f}, {0.06f, 0.56f}, {-0.38f, 0.2f}};
    return InRoundedBox(p, Vec2(-0.5f, 0), Vec2(0.16f, 0.2f), 0.04f) || InPolygon(p, cone, 4);
}

// Two quavers under one beam.
bool InNotes(Vec2 p) {
    // Stretching y by 1.45 before measuring turns the circle into a flat oval, 0.2 to each side
    // and about 0.14 up and down.
    const auto head = [&](Vec2 c) { return glm::length((p - c) * Vec2(1.f, 1.45f)) <= 0.2f; };
    const Vec2 beam[4] = {{-0.12f, 0.32f}, {0.58f, 0.5f}, {0.58f, 0.68f}, {-0.12f, 0.5f}};
    return head(Vec2(-0.3f, -0.46f)) || head(Vec2(0.38f, -0.28f)) || InPolygon(p, beam, 4) ||
           InRoundedBox(p, Vec2(-0.15f, 0.0f), Vec2(0.045f, 0.46f), 0.02f) ||
           InRoundedBox(p, Vec2(0.53f, 0.18f), Vec2(0.045f, 0.46f), 0.02f);
}

// The picture struck through from top left to bottom right, with a gap cut around the stroke.
Color StruckThrough(Vec2 p, bool inside) {
    const bool strike = InSegment(p, Vec2(-0.7f, 0.7f), Vec2(0.7f, -0.7f), 0.08f);
    // The gap is wider than the stroke by 0.09 on each side, which keeps the line readable where
    // it crosses the picture.
    const bool gap = InSegment(p, Vec2(-0.7f, 0.7f), Vec2(0.7f, -0.7f), 0.17f);
    return Color(1, 1, 1, strike || (inside && !gap) ? 1.f : 0.f);
}
}  // namespace

SpritePtr Gear() {
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            const float d = glm::length(p);
            const float a = std::atan2(p.y, p.x);
            // Eight teeth: the rim reaches out where the cosine of eight times the angle is high.
            const bool tooth = d <= 0.92f && std::cos(8.f * a) > 0.35f;
            // The cosine passes 0.35 for about 17 degrees out of every 45, which sets the width of
            // a tooth. Between teeth the rim stops at 0.72, and everything nearer than 0.3 is the
            // hole.
            const bool body = (d <= 0.72f || tooth) && d >= 0.3f;
            return Color(1, 1, 1, body ? 1.f : 0.f);
        },
        "Gear");
    return s;
}

SpritePtr HapticOn() {
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            bool waves = false;
            // The limit of 0.36 on x keeps the arcs just outside the phone, whose edge is at 0.34.
            // The height limit grows with the radius, so the outer arc is the longer one.
            for (float side : {-1.f, 1.f})
                for (float r : {0.5f, 0.72f})
                    waves = waves ||
                            (InRing(p, Vec2(0), r, 0.055f) && side * p.x > 0.36f && std::abs(p.y) < 0.42f * r / 0.5f);
            return Color(1, 1, 1, InPhone(p) || waves ? 1.f : 0.f);
        },
        "HapticOn");
    return s;
}

SpritePtr HapticOff() {
    static SpritePtr s = Paint(
        128, [](Vec2 p) { return StruckThrough(p, InPhone(p)); }, "HapticOff");
    return s;
}

SpritePtr SoundOn() {
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            bool waves = false;
            // The arcs are centred on the mouth of the cone at x = 0.06 and begin only past 0.16,
            // which leaves a gap between speaker and waves.
            for (float r : {0.3f, 0.54f})
                waves = waves || (InRing(p, Vec2(0.06f, 0), r, 0.06f) && p.x > 0.16f && std::abs(p.y) < 0.9f * r);
            return Color(1, 1, 1, InSpeaker(p) || waves ? 1.f : 0.f);
        },
        "SoundOn");
    return s;
}

SpritePtr SoundOff() {
    static SpritePtr s = Paint(
        128, [](Vec2 p) { return StruckThrough(p, InSpeaker(p)); }, "SoundOff");
    return s;
}

SpritePtr MusicOn() {
    static SpritePtr s = Paint(
        128, [](Vec2 p) { return Color(1, 1, 1, InNotes(p) ? 1.f : 0.f); }, "MusicOn");
    return s;
}

SpritePtr MusicOff() {
    static SpritePtr s = Paint(
        128, [](Vec2 p) { return StruckThrough(p, InNotes(p)); }, "MusicOff");
    return s;
}

SpritePtr Privacy() {
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            // A shield: a rounded top half and a point below, with a tick cut out of it.
            const bool top = InRoundedBox(p, Vec2(0, 0.3f), Vec2(0.62f, 0.5f), 0.14f) && p.y >= 0.f;
            const Vec2 point[3] = {{-0.62f, 0.02f}, {0.f, -0.86f}, {0.62f, 0.02f}};
            // The last term is a full-width strip over the line where the rounded top meets the
            // point, so no notch shows at the sides.
            const bool shield =
                top || InPolygon(p, point, 3) || (p.y < 0.05f && p.y > -0.05f && std::abs(p.x) <= 0.62f);
            // The two strokes share the corner (-0.06, -0.24), and their round ends close the
            // joint there.
            const bool tick = InSegment(p, Vec2(-0.3f, 0.02f), Vec2(-0.06f, -0.24f), 0.08f) ||
                              InSegment(p, Vec2(-0.06f, -0.24f), Vec2(0.34f, 0.3f), 0.08f);
            return Color(1, 1, 1, shield && !tick ? 1.f : 0.f);
        },
        "Privacy");
    return s;
}

namespace {
// A stick figure standing on (0, -0.8), leaning by `lean` radians (positive to the right): legs, body, head.
bool InLeaningFigure(Vec2 p, float lean, float grow) {
    const Vec2 foot{0.f, -0.82f};
    // The legs take only 0.4 of the lean and the upper body all of it, so the figure bends at the
    // hip. At a lean of 0.75 the legs tilt by 0.3 radians and the feet stay in place.
    const Vec2 hip = foot + Vec2(std::sin(lean * 0.4f), std::cos(lean * 0.4f)) * 0.62f;
    const Vec2 neck = hip + Vec2(std::sin(lean), std::cos(lean)) * 0.58f;
    const Vec2 head = neck + Vec2(std::sin(lean), std::cos(lean)) * 0.24f;
    return InSegment(p, foot + Vec2(-0.22f, 0), hip, 0.1f + grow) ||
           InSegment(p, foot + Vec2(0.22f, 0), hip, 0.1f + grow) || InSegment(p, hip, neck, 0.14f + grow) ||
           glm::length(p - head) <= 0.2f + grow;
}

// The pointing hand's outline grown by `grow`: the palm, the raised index finger, three folded fingers, the thumb.
bool InHand(Vec2 p, float grow) {
    const bool palm = InRoundedBox(p, Vec2(0.06f, -0.42f), Vec2(0.4f + grow, 0.38f + grow), 0.18f);
    const bool index = InRoundedBox(p, Vec2(-0.16f, 0.3f), Vec2(0.13f + grow, 0.62f + grow), 0.13f);
    bool folded = false;
    // Each finger sits 0.17 to the right of the last and is 0.2 wide, so neighbours overlap by
    // 0.03 and fuse into one shape. Each is also 0.03 lower.
    for (int i = 0; i < 3; ++i)
        folded = folded || InRoundedBox(p, Vec2(0.1f + 0.17f * float(i), -0.02f - 0.03f * float(i)),
                                        Vec2(0.1f + grow, 0.16f + grow), 0.09f);
    const bool thumb = InSegment(p, Vec2(-0.3f, -0.45f), Vec2(-0.56f, -0.1f), 0.12f + grow);
    return palm || index || folded || thumb;
}
}  // namespace

SpritePtr Shield() {
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            // A round helmet seen from the front: the dome down to the cheeks, the face opening cut out of it, a ridge.
            auto helmet = [](Vec2 q, float grow) {
                const bool dome =
                    glm::length((q - Vec2(0, -0.06f)) * Vec2(1.f, 0.92f)) <= 0.8f + grow && q.y >= -0.72f - grow;
                // The opening shrinks as grow rises, while the dome gets larger. The dark pass
                // therefore also shows as a border around the inside of the face opening.
                const bool face =
                    InRoundedBox(q, Vec2(0, -0.42f), Vec2(0.42f - grow, 0.36f - grow), 0.2f) && q.y < -0.1f + grow;
                return dome && !face;
            };
            Color c{1, 1, 1, 0};
            c = Over(c, EdgeDark, helmet(p, 0.08f));
            c = Over(c, White, helmet(p, 0.f));
            c = Over(c, EdgeDark, InRoundedBox(p, Vec2(0, -0.02f), Vec2(0.52f, 0.06f), 0.05f));  // the brow band
            c = Over(c, EdgeDark, InRoundedBox(p, Vec2(0, 0.44f), Vec2(0.06f, 0.26f), 0.05f));   // the ridge
            c = Over(c, Color(1, 1, 1, 0.6f), glm::length(p - Vec2(-0.38f, 0.36f)) <= 0.1f);     // a gleam
            return c;
        },
        "Shield");
    return s;
}

SpritePtr BestMove() {
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            Color c{1, 1, 1, 0};
            // The ghost is painted first so that the solid figure covers it where they overlap;
            // the result there is opaque, as Over keeps the larger alpha.
            c = Over(c, Color(1, 1, 1, 0.45f),
                     InLeaningFigure(p - Vec2(0.28f, 0), 0.75f, 0.f));  // the ghost, further out
            c = Over(c, EdgeDark, InLeaningFigure(p + Vec2(0.2f, 0), 0.3f, 0.07f));
            c = Over(c, White, InLeaningFigure(p + Vec2(0.2f, 0), 0.3f, 0.f));
            return c;
        },
        "BestMove");
    return s;
}

SpritePtr Hand() {
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            // Scaling the point up draws the hand smaller. The outlined fingertip reaches 0.3 +
            // 0.62 + 0.09 = 1.01 in the hand's own units, just outside the picture; after this
            // step it lands at (1.01 + 0.04) / 1.08, about 0.97.
            const Vec2 q = p * 1.08f + Vec2(0.1f, -0.04f);
            Color c{1, 1, 1, 0};
            c = Over(c, EdgeDark, InHand(q, 0.09f));
            c = Over(c, Color(1.f, 0.87f, 0.74f, 1), InHand(q, 0.f));
            c = Over(c, Color(0.93f, 0.72f, 0.6f, 1),
                     InRoundedBox(q, Vec2(-0.16f, 0.72f), Vec2(0.08f, 0.1f), 0.06f));  // the nail
            return c;
        },
        "Hand");
    return s;
}

SpritePtr Room() {
    static SpritePtr s = Paint(
        128,
        [](Vec2 p) {
            const bool back = InRoundedBox(p, Vec2(0, 0.18f), Vec2(0.62f, 0.34f), 0.16f);
            const bool seat = InRoundedBox(p, Vec2(0, -0.28f), Vec2(0.62f, 0.16f), 0.08f);
            const bool arms = InRoundedBox(p, Vec2(-0.72f, -0.12f), Vec2(0.16f, 0.36f), 0.12f) ||
                              InRoundedBox(p, Vec2(0.72f, -0.12f), Vec2(0.16f, 0.36f), 0.12f);
            const bool legs = InRoundedBox(p, Vec2(-0.6f, -0.6f), Vec2(0.07f, 0.16f), 0.04f) ||
                              InRoundedBox(p, Vec2(0.6f, -0.6f), Vec2(0.07f, 0.16f), 0.04f);
            // The seam is cut through the back and the seat only, from -0.44 to 0.5, and splits
            // them into two cushions.
            const bool seam = std::abs(p.x) <= 0.03f && p.y > -0.44f && p.y < 0.5f;
            return Color(1, 1, 1, (back || seat || arms || legs) && !seam ? 1.f : 0.f);
        },
        "Room");
    return s;
}

SpritePtr Page(PageGlyph glyph) {
    static std::map<PageGlyph, SpritePtr> cache;
    // The lookup adds a null entry on the first request, and the switch fills it through this
    // reference, which a map keeps valid. A value that no case handles leaves the entry null, and
    // null is returned.
    SpritePtr& s = cache[glyph];
    if (s) return s;
    switch (glyph) {
        case PageGlyph::Bird:  // a round body, a head and a beak, a wing cut out
            s = Paint(
                128,
                [](Vec2 p) {
                    const Vec2 beak[3] = {{0.52f, 0.44f}, {0.86f, 0.36f}, {0.56f, 0.26f}};
                    const bool body = glm::length((p - Vec2(-0.05f, -0.12f)) * Vec2(1.f, 1.35f)) <= 0.6f ||
                                      glm::length(p - Vec2(0.34f, 0.32f)) <= 0.26f || InPolygon(p, beak, 3);
                    const bool wing = glm::length((p - Vec2(-0.2f, -0.02f)) * Vec2(1.f, 1.8f)) <= 0.3f && p.y > -0.1f;
                    return Color(1, 1, 1, body && !wing ? 1.f : 0.f);
                },
                "PageBird");
            break;
        case PageGlyph::Camera:  // a rounded square outline, a lens ring, a dot
            s = Paint(
                128,
                [](Vec2 p) {
                    // The inner square is 0.16 smaller on each side, which is the thickness of the
                    // frame.
                    const bool frame =
                        InRoundedBox(p, Vec2(0), Vec2(0.78f), 0.26f) && !InRoundedBox(p, Vec2(0), Vec2(0.62f), 0.16f);
                    const bool on =
                        frame || InRing(p, Vec2(0), 0.3f, 0.08f) || glm::length(p - Vec2(0.42f, 0.42f)) <= 0.08f;
                    return Color(1, 1, 1, on ? 1.f : 0.f);
                },
                "PageCamera");
            break;
        case PageGlyph::Letter:  // a lower-case f of bars
            s = Paint(
                128,
                [](Vec2 p) {
                    const bool stem = InRoundedBox(p, Vec2(0.02f, -0.1f), Vec2(0.12f, 0.7f), 0.04f);
                    // Only the upper part of the ring is kept. Its left side covers x from -0.10
                    // to 0.14, the same width as the stem, so the hook runs on from it without a
                    // step.
                    const bool hook = InRing(p, Vec2(0.32f, 0.5f), 0.3f, 0.12f) && p.y > 0.5f && p.x < 0.52f;
                    const bool bar = InRoundedBox(p, Vec2(0.06f, 0.16f), Vec2(0.36f, 0.1f), 0.04f);
                    return Color(1, 1, 1, stem || hook || bar ? 1.f : 0.f);
                },
                "PageLetter");
            break;
        case PageGlyph::Play:  // a play mark in a rounded screen
            s = Paint(
                128,
                [](Vec2 p) {
                    const Vec2 play[3] = {{-0.2f, -0.28f}, {0.3f, 0.f}, {-0.2f, 0.28f}};
                    const bool on = InRoundedBox(p, Vec2(0), Vec2(0.84f, 0.58f), 0.24f) && !InPolygon(p, play, 3);
                    return Color(1, 1, 1, on ? 1.f : 0.f);
                },
                "PagePlay");
            break;
        case PageGlyph::Globe:  // a ring, a meridian, the equator
            s = Paint(
                128,
                [](Vec2 p) {
                    const bool ring = InRing(p, Vec2(0), 0.74f, 0.07f);
                    // Multiplying x by 2.2 squeezes the ring into an oval about 0.34 to each side,
                    // which reads as a line of longitude. The length test keeps it within the
                    // globe.
                    const bool meridian = InRing(p * Vec2(2.2f, 1.f), Vec2(0), 0.74f, 0.09f) && glm::length(p) < 0.74f;
                    const bool lines = (std::abs(p.y) <= 0.06f || std::abs(p.x) <= 0.06f) && glm::length(p) < 0.74f;
                    return Color(1, 1, 1, ring || meridian || lines ? 1.f : 0.f);
                },
                "PageGlobe");
            break;
    }
    return s;
}

// Measures the text, draws the letters into a coverage map, grows that map for the outline, and
// blends the layers into a texture. Any failure gives a small blank sprite rather than null.
SpritePtr Word(const std::string& text, const WordStyle& style) {
    static std::map<std::string, SpritePtr> cache;
    char styleKey[400];
    // The key holds every style value the drawing uses. A new field that changes the picture has
    // to be added here too, or the cache would return a word drawn with another setting.
    std::snprintf(styleKey, sizeof styleKey, "|%g,%g,%g,%g|%g,%g,%g,%g|%g,%g,%g,%g|%g|%g|%g", style.top.r, style.top.g,
                  style.top.b, style.top.a, style.bottom.r, style.bottom.g, style.bottom.b, style.bottom.a,
                  style.outline.r, style.outline.g, style.outline.b, style.outline.a, style.pixelHeight,
                  style.outlinePixels, style.shadowPixels);
    const std::string key = text + styleKey;
    if (auto it = cache.find(key); it != cache.end()) return it->second;

    // The blank sprite is stored under the key as well, so a word that cannot be drawn is not
    // attempted again.
    auto empty = [&] { return cache[key] = Sprite::Create(std::make_shared<Texture2D>(4, 4), "Word"); };
    // The font file is read once and kept for good, because stbtt_fontinfo points into these bytes
    // and does not copy them. If the read fails, the vector stays empty and later words come out
    // blank too.
    static std::vector<unsigned char> fontData = [] {
        std::vector<unsigned char> data;
        std::string path = Font::FindDefaultPath();
        std::ifstream in(path, std::ios::binary);
        if (in) data.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
        return data;
    }();
    stbtt_fontinfo info;
    if (fontData.empty() || !stbtt_InitFont(&info, fontData.data(), stbtt_GetFontOffsetForIndex(fontData.data(), 0)))
        return empty();
    // Converts font units to pixels so that the distance from ascent to descent equals
    // pixelHeight.
    const float scale = stbtt_ScaleForPixelHeight(&info, style.pixelHeight);
    int ascent, descent, gap;
    stbtt_GetFontVMetrics(&info, &ascent, &descent, &gap);
    const std::vector<uint32_t> cps = DecodeUtf8(text);

    // Coverage of the letters, top-down, with room for the outline and the shadow.
    const int pad = int(std::ceil(style.outlinePixels)) + 2;
    // This pass only measures. It adds advances and kerning exactly as the drawing loop does, so
    // the texture is wide enough for where the pen will end.
    float penWidth = 0;
    for (size_t i = 0; i < cps.size(); ++i) {
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&info, int(cps[i]), &adv, &lsb);
        penWidth += float(adv) * scale;
        if (i + 1 < cps.size())
            penWidth += float(stbtt_GetCodepointKernAdvance(&info, int(cps[i]), int(cps[i + 1]))) * scale;
    }
    const int lineHeight = int(std::ceil(float(ascent - descent) * scale));
    const int w = int(std::ceil(penWidth)) + 2 * pad, h = lineHeight + 2 * pad + int(std::ceil(style.shadowPixels));
    // Stops before drawing if the text has no characters or no width, where the map would hold
    // nothing but padding.
    if (cps.empty() || w <= 2 * pad) return empty();
    std::vector<float> cover(size_t(w) * size_t(h), 0.f);
    float pen = float(pad);
    // Counted from the top row, as the map runs downwards; it is only turned over when the pixels
    // are written.
    const int baseline = pad + int(float(ascent) * scale);
    for (size_t i = 0; i < cps.size(); ++i) {
        int x0, y0, x1, y1;
        stbtt_GetCodepointBitmapBox(&info, int(cps[i]), scale, scale, &x0, &y0, &x1, &y1);
        int gw = x1 - x0, gh = y1 - y0;
        // A space has an empty box, so nothing is drawn for it, but the pen still moves on below.
        if (gw > 0 && gh > 0) {
            std::vector<unsigned char> glyph(size_t(gw) * size_t(gh));
            stbtt_MakeCodepointBitmap(&info, glyph.data(), gw, gh, gw, scale, scale, int(cps[i]));
            for (int y = 0; y < gh; ++y)
                for (int x = 0; x < gw; ++x) {
                    int px = int(pen) + x0 + x, py = baseline + y0 + y;
                    // Parts of a glyph that hang past the map are dropped, which keeps the index
                    // within cover.
                    if (px < 0 || py < 0 || px >= w || py >= h) continue;
                    float& c = cover[size_t(py) * size_t(w) + size_t(px)];
                    // Taking the larger value keeps the previous letter whole where kerning makes
                    // two boxes overlap; a plain assignment would erase it with the empty corner
                    // of the next one.
                    c = std::max(c, float(glyph[size_t(y) * size_t(gw) + size_t(x)]) / 255.f);
                }
        }
        int adv, lsb;
        stbtt_GetCodepointHMetrics(&info, int(cps[i]), &adv, &lsb);
        pen += float(adv) * scale;
        if (i + 1 < cps.size())
            pen += float(stbtt_GetCodepointKernAdvance(&info, int(cps[i]), int(cps[i + 1]))) * scale;
    }
    // The outline: the coverage grown by a disc (its rim anti-aliased by distance).
    const float R = style.outlinePixels;
    const int r = int(std::ceil(R));
    std::vector<float> grown(cover.size(), 0.f);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            float best = 0;
            // Full coverage cannot be exceeded, so the search ends early at the next row. Without
            // that, an outline of 12 costs 25 * 25 = 625 lookups for each pixel, which is why
            // finished words are cached.
            for (int dy = -r; dy <= r && best < 1.f; ++dy)
                for (int dx = -r; dx <= r; ++dx) {
                    int sx = x + dx, sy = y + dy;
                    if (sx < 0 || sy < 0 || sx >= w || sy >= h) continue;
                    float c = cover[size_t(sy) * size_t(w) + size_t(sx)];
                    if (c <= 0) continue;
                    // For a radius of 12, a letter pixel 11.5 away counts fully, one at 12 counts
                    // half and one at 12.5 not at all, which gives the outline a soft edge one
                    // pixel wide.
                    float falloff = std::clamp(R + 0.5f - std::sqrt(float(dx * dx + dy * dy)), 0.f, 1.f);
                    best = std::max(best, c * falloff);
                }
            grown[size_t(y) * size_t(w) + size_t(x)] = best;
        }
    const int shadow = int(std::round(style.shadowPixels));
    const Color shadowColor{style.outline.r * 0.55f, style.outline.g * 0.55f, style.outline.b * 0.55f, 1};
    // The gradient runs from three quarters of the ascent above the baseline down to the baseline.
    // Rows outside that span take the plain top or bottom colour.
    const float faceTop = float(baseline) - float(ascent) * scale * 0.75f, faceBottom = float(baseline);
    auto tex = std::make_shared<Texture2D>(w, h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            const size_t i = size_t(y) * size_t(w) + size_t(x);
            // The shadow is the outline read some rows higher, so it appears lower. With a shift
            // of 6, row 10 reads row 4, while row 3 has nothing above it to read and gets none.
            const float under = y - shadow >= 0 ? grown[size_t(y - shadow) * size_t(w) + size_t(x)] : 0.f;
            const float t = std::clamp((float(y) - faceTop) / std::max(1.f, faceBottom - faceTop), 0.f, 1.f);
            const Color face = Color::Lerp(style.top, style.bottom, t);
            // Back to front: shadow, outline, face.
            Color c = shadowColor;
            float a = under;
            // Lays a colour of strength k over what is there, keeping c free of alpha. With a =
            // 0.5 and k = 0.5 the new alpha is 0.75, and the top colour has a share of 0.5 / 0.75,
            // two thirds. The early return avoids dividing by zero where both are empty.
            auto blend = [&](const Color& top, float k) {
                float outA = k + a * (1 - k);
                if (outA <= 0) return;
                c = {(top.r * k + c.r * a * (1 - k)) / outA, (top.g * k + c.g * a * (1 - k)) / outA,
                     (top.b * k + c.b * a * (1 - k)) / outA, 1};
                a = outA;
            };
            blend(style.outline, grown[i]);
            blend(face, cover[i]);
            // The blend works with an alpha of 1 in c and tracks the real one in a, so it is put
            // back only at the end.
            c.a = a;
            tex->SetPixel(x, h - 1 - y, c);  // rows bottom-up
        }
    tex->MarkChanged();
    return cache[key] = Sprite::Create(tex, "Word " + text);
}

}  // namespace qs::Icons
