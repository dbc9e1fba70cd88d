/*
 * Tests 2D draw-list culling with software painters: a list is built, copied, passed to
 * CullHidden, which rewrites it in place, and then both are painted on the CPU and compared pixel
 * by pixel. Paint handles clips and a gradient along u; PaintSampled does real texture reads and
 * counts them. Where equal pixels would not show that culling did its work, tests count triangles
 * or add up quad areas. The painters and the area sums read a quad as six indices, the first
 * pointing at its first vertex, so changing that index layout breaks them.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "engine/render/DrawList2D.h"

using namespace qs;

namespace {

constexpr int W = 540, H = 960;

// What a list of upright quads paints, pixel by pixel (centres, each quad covering [min, max) as the rasterizer's
// fill rule has it; premultiplied blending from black, as the renderer blends), so a culled list can be held
// against the list it came from. A textured quad's colour is scaled by its u, so a cut that lost the texture
// coordinates shows.
std::vector<Vec4> Paint(const DrawList2D& list, int w, int h) {
    // The target starts at alpha 1, and a + 1 * (1 - a) keeps it there through every blend.
    std::vector<Vec4> px(size_t(w) * size_t(h), Vec4(0, 0, 0, 1));
    for (const DrawCommand2D& cmd : list.commands)
        for (uint32_t i = cmd.firstIndex; i + 5 < cmd.firstIndex + cmd.indexCount + 1; i += 6) {
            // The quad's four vertices are taken as consecutive from its first index; the other
            // five indices are not read.
            const Vertex2D* v = &list.vertices[list.indices[i]];
            Vec2 lo = glm::min(glm::min(v[0].position, v[1].position), glm::min(v[2].position, v[3].position));
            Vec2 hi = glm::max(glm::max(v[0].position, v[1].position), glm::max(v[2].position, v[3].position));
            float uLo = 0, uHi = 0;  // u along x (the quads here keep it along x)
            for (int k = 0; k < 4; ++k) {
                // Exact float comparison works because lo and hi were picked from these same
                // positions. A band from x 0 to 40 of a 540-wide backdrop must carry u from 0 to
                // about 0.074 to paint the same gradient.
                if (v[k].position.x == lo.x) uLo = v[k].uv.x;
                if (v[k].position.x == hi.x) uHi = v[k].uv.x;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                    // With half-open edges, pieces that meet neither overlap nor leave a gap: at a
                    // cut on x = 40, the centre 39.5 belongs to the left piece and 40.5 to the
                    // right one.
                    if (p.x < lo.x || p.x >= hi.x || p.y < lo.y || p.y >= hi.y) continue;
                    if (cmd.clip && !cmd.clip->Contains(p)) continue;
                    Vec4 col(v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a);
                    if (cmd.texture) col = Vec4(Vec3(col) * (uLo + (p.x - lo.x) / (hi.x - lo.x) * (uHi - uLo)), col.a);
                    Vec4& d = px[size_t(y) * size_t(w) + size_t(x)];
                    d = Vec4(Vec3(col) * col.a + Vec3(d) * (1 - col.a), col.a + d.a * (1 - col.a));
                }
        }
    return px;
}

size_t Triangles(const DrawList2D& list) {
    // Culling can raise this count as well as lower it: a quad cut into four bands around a panel
    // goes from 2 triangles to 8.
    size_t n = 0;
    for (const DrawCommand2D& cmd : list.commands) n += cmd.indexCount / 3;
    return n;
}

struct Quad {
    Rect rect;
    // The defaults make a quad given only its rect opaque, untextured and unclipped, the kind that
    // can hide others.
    float alpha = 1;
    bool textured = false;
    std::optional<Rect> clip;
};

DrawList2D ListOf(const std::vector<Quad>& quads) {
    DrawList2D list;
    // One texture serves all textured quads. Its pixels do not matter, because Paint only asks
    // whether a command has a texture.
    auto texture = std::make_shared<Texture2D>(4, 4);
    int n = 0;
    for (const Quad& q : quads) {
        list.SetState(q.textured ? texture : nullptr, DrawCommand2D::Mode::Image, q.clip);
        // Counted before use, so the first quad gets rgb 0.5, 0.2, 0.4 and the second 0.9, 0.4,
        // 0.9. Distinct colours make a quad that is missing or out of order show in the pixels.
        ++n;
        list.AddRect(q.rect, {0, 0, 1, 1},
                     Color(float(n % 3) * 0.4f + 0.1f, float(n % 5) * 0.2f, 0.9f - float(n % 2) * 0.5f, q.alpha));
    }
    return list;
}

}  // namespace

// Each case: quads in drawing order; whether culling leaves fewer triangles; whether the screen is covered. In every
// case the culled list paints the same pixels as the original.
TEST(DrawList2DCullTest, LeavesOutOnlyWhatLaterOpaqueRectanglesHide) {
    struct Case {
        const char* what;
        std::vector<Quad> quads;
        bool fewer;
        bool covers;
        // Layers drawn as opaque drop the (1 - 0.68) * (1 - 0.97) = 0.0096 of the picture below
        // that would show through, so that case allows 0.0101 while the others allow only rounding
        // error.
        float tolerance = 1e-4f;  // per channel
    };
    const std::vector<Case> cases = {
        {"a quad under a later opaque one goes", {{{100, 100, 50, 50}}, {{80, 80, 100, 100}}}, true, false},
        {"under a translucent one it stays", {{{100, 100, 50, 50}}, {{80, 80, 100, 100}, 0.5f}}, false, false},
        {"under a textured one it stays", {{{100, 100, 50, 50}}, {{80, 80, 100, 100}, 1, true}}, false, false},
        {"over an earlier opaque one it stays", {{{80, 80, 30, 30}}, {{100, 100, 50, 50}}}, false, false},
        {"an opaque panel mostly under a later one keeps its bands",
         {{{80, 80, 100, 100}}, {{100, 100, 50, 50}}},
         false,
         false},
        {"a full-screen scrim is cut around a panel", {{{0, 0, W, H}, 0.7f}, {{40, 60, 460, 800}}}, false, false},
        {"a textured backdrop is cut, its uv kept", {{{0, 0, W, H}, 1, true}, {{40, 60, 460, 800}, 1}}, false, false},
        {"a panel clipped by its scissor hides only inside it",
         {{{100, 100, 50, 50}}, {{80, 80, 100, 100}, 1, false, Rect{0, 0, 120, 960}}},
         false,
         false},
        {"a card on a scrim and a rim on the card blend as one layer",
         {{{0, 0, W, H}, 0.68f}, {{40, 60, 460, 800}, 0.9f}, {{60, 80, 420, 760}, 0.05f}},
         false,
         false},
        // Together they let 0.96 % through: drawn opaque, hiding what is under them.
        {"a card all but opaque on its scrim is drawn opaque",
         {{{0, 0, W, H}, 0.68f}, {{100, 100, 50, 50}}, {{40, 60, 460, 800}, 0.97f}, {{60, 80, 420, 760}, 0.05f}},
         false,
         false,
         0.0101f},
        {"a layer that something else reaches into first is not merged",
         {{{0, 0, W, H}, 0.68f}, {{100, 100, 20, 20}, 0.5f}, {{40, 60, 460, 800}, 0.97f}},
         false,
         false},
        {"an opaque full screen covers everything",
         {{{0, 0, W, H}, 0.6f}, {{10, 10, 20, 20}, 1, true}, {{0, 0, W, H}}},
         true,
         true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The copy has to be taken before CullHidden changes the list.
        DrawList2D list = ListOf(c.quads), original = list;
        const bool covers = list.CullHidden(W, H);
        EXPECT_EQ(covers, c.covers);
        // Cutting may add triangles, so a case that is not expected to shrink accepts an equal or
        // a larger count, however the bands are divided.
        if (c.fewer)
            EXPECT_LT(Triangles(list), Triangles(original));
        else
            EXPECT_GE(Triangles(list), Triangles(original));
        std::vector<Vec4> a = Paint(list, W, H), b = Paint(original, W, H);
        for (size_t i = 0; i < a.size(); ++i)
            if (glm::any(glm::greaterThan(glm::abs(a[i] - b[i]), Vec4(c.tolerance)))) {
                // Pixels are stored row by row, so index 541 is reported as 1,1.
                ADD_FAILURE() << "pixel " << i % W << "," << i / W << ": " << a[i].r << " " << a[i].g << " " << a[i].b
                              << " instead of " << b[i].r << " " << b[i].g << " " << b[i].b;
                // The first difference is enough; a wrong quad would otherwise log thousands of
                // pixels.
                break;
            }
    }
}

TEST(DrawList2DCullTest, CutsALargeQuadDownToTheBandsAroundWhatHidesIt) {
    struct Case {
        const char* what;
        std::vector<Quad> quads;
        double hidden;  // area of the first quad that later opaque ones hide
    };
    const std::vector<Case> cases = {
        {"one panel", {{{0, 0, W, H}, 0.7f}, {{40, 60, 460, 800}}}, 460.0 * 800.0},
        {"two panels side by side",
         {{{0, 0, W, H}, 0.7f}, {{20, 20, 240, 900}}, {{280, 20, 240, 900}}},
         2 * 240.0 * 900.0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList2D list = ListOf(c.quads), original = list;
        list.CullHidden(W, H);
        double area = 0;
        // The scrim is added first, and its bands are expected to stay in the first command after
        // the cut.
        const DrawCommand2D& scrim = list.commands.front();
        for (uint32_t i = scrim.firstIndex; i < scrim.firstIndex + scrim.indexCount; i += 6) {
            // Indices i and i + 2 are opposite corners, which is all an upright quad's area needs;
            // abs makes it independent of which corner comes first.
            Vec2 lo = list.vertices[list.indices[i]].position, hi = list.vertices[list.indices[i + 2]].position;
            area += double(std::abs((hi.x - lo.x) * (hi.y - lo.y)));
        }
        // One panel leaves 518400 - 368000 = 150400 square pixels of scrim, two leave 518400 -
        // 432000 = 86400. A scrim left whole would paint the right pixels but fail here.
        EXPECT_NEAR(area, double(W) * H - c.hidden, 1.0);
        std::vector<Vec4> a = Paint(list, W, H), b = Paint(original, W, H);
        size_t differ = 0;
        for (size_t i = 0; i < a.size(); ++i) differ += glm::any(glm::greaterThan(glm::abs(a[i] - b[i]), Vec4(1e-4f)));
        EXPECT_EQ(differ, 0u);
    }
}

TEST(DrawList2DCullTest, TurnedQuadsAndFansAreLeftAsTheyAre) {
    DrawList2D list;
    list.SetState(nullptr);
    // No edge is parallel to an axis, so the bounding box, 90 to 150 both ways, is larger than the
    // quad itself.
    const Vec2 turned[4] = {{100, 90}, {90, 140}, {140, 150}, {150, 100}};
    const Vec2 uv[4] = {};
    list.AddQuad(turned, uv, Color(0.01f, 0, 0, 1));
    const Vertex2D fan[5] = {{{120, 120}, {}, {0.02f, 0, 0, 1}},
                             {{110, 100}, {}, {0.02f, 0, 0, 1}},
                             {{130, 100}, {}, {0.02f, 0, 0, 1}},
                             {{140, 130}, {}, {0.02f, 0, 0, 1}},
                             {{100, 130}, {}, {0.02f, 0, 0, 1}}};
    list.AddFan(fan);
    list.AddRect({0, 0, 300, 300}, {0, 0, 1, 1}, Color(0.03f, 0, 0, 1));  // over both, opaque
    DrawList2D original = list;
    list.CullHidden(W, H);
    // The rectangle covers both shapes completely, yet they must stay. Pixels are not compared
    // because Paint would fill a shape's whole bounding box.
    EXPECT_EQ(Triangles(list), Triangles(original));
}

TEST(DrawList2DCullTest, OpaqueCommandsHoldOnlyFullyOpaquePlainTriangles) {
    // CullHidden is not called here: the opaque flag and the split into commands are expected from
    // adding the rectangles alone.
    DrawList2D list;
    list.SetState(nullptr);
    list.AddRect({0, 0, 10, 10}, {0, 0, 1, 1}, Color(1, 1, 1, 1));
    // The state is unchanged, but the alpha must start a new command, or an opaque command would
    // hold translucent triangles. The third rectangle cannot rejoin the first without changing the
    // drawing order.
    list.AddRect({0, 0, 10, 10}, {0, 0, 1, 1}, Color(1, 1, 1, 0.5f));
    list.AddRect({0, 0, 10, 10}, {0, 0, 1, 1}, Color(1, 1, 1, 1));
    list.SetState(std::make_shared<Texture2D>(4, 4));
    list.AddRect({0, 0, 10, 10}, {0, 0, 1, 1}, Color(1, 1, 1, 1));
    // An assertion that stops the test, since the next lines index up to commands[3].
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_TRUE(list.commands[0].opaque);
    EXPECT_FALSE(list.commands[1].opaque);
    EXPECT_TRUE(list.commands[2].opaque);
    // A vertex alpha of 1 is not enough with a texture, whose texels may be translucent.
    EXPECT_FALSE(list.commands[3].opaque);
    for (const DrawCommand2D& c : list.commands) EXPECT_EQ(c.indexCount, 6u);
}

TEST(DrawList2DCullTest, APanelOnAScrimAndARimOnThePanelAreBlendedAsOneLayer) {
    DrawList2D list = ListOf({{{0, 0, W, H}, 0.68f}, {{40, 60, 460, 800}, 0.97f}, {{60, 80, 420, 760}, 0.05f}});
    list.CullHidden(W, H);
    // Blended one over another, the three quads would add up to 518400 + 368000 + 319200 =
    // 1205600; as one layer their pieces come to the screen's 518400.
    double area = 0;  // every pixel is blended once
    for (const DrawCommand2D& cmd : list.commands)
        for (uint32_t i = cmd.firstIndex; i < cmd.firstIndex + cmd.indexCount; i += 6) {
            Vec2 lo = list.vertices[list.indices[i]].position, hi = list.vertices[list.indices[i + 2]].position;
            area += double(std::abs((hi.x - lo.x) * (hi.y - lo.y)));
        }
    EXPECT_NEAR(area, double(W) * H, 1.0);
}

namespace {

// A disc picture: clear outside, white within, a soft rim between.
std::shared_ptr<Texture2D> Disc(int size) {
    auto t = std::make_shared<Texture2D>(size, size);
    // For size 64 the radius is 28.8 texels, which leaves about 3 clear texels between the disc
    // and the middle of each side.
    const float r = float(size) * 0.45f;
    for (int y = 0; y < size; ++y)
        for (int x = 0; x < size; ++x) {
            const float d = glm::length(Vec2(float(x) + 0.5f, float(y) + 0.5f) - Vec2(float(size) * 0.5f));
            // Alpha falls from 1 to 0 within one texel: at size 64, a distance of 27.8 gives 1 and
            // 28.3 gives 0.5. Clear texels are white too, so filtering across the rim changes
            // alpha but not colour.
            t->SetPixel(x, y, Color(1, 1, 1, std::clamp(r - d, 0.f, 1.f)));
        }
    return t;
}

// What the renderer's UI programs paint: a textured command samples its texture bilinearly (clamped to the edge)
// and multiplies the vertex colour, premultiplied; a plain one paints its vertex colour. Triangles of upright quads.
std::vector<Vec4> PaintSampled(const DrawList2D& list, int w, int h, size_t* sampled) {
    std::vector<Vec4> px(size_t(w) * size_t(h), Vec4(0, 0, 0, 1));
    *sampled = 0;
    for (const DrawCommand2D& cmd : list.commands) {
        // Null for a plain command; texel dereferences it, so it may be called only under the tex
        // check below.
        const auto* tex = static_cast<const Texture2D*>(cmd.texture.get());
        auto texel = [&](int x, int y) {
            x = std::clamp(x, 0, tex->width() - 1);
            y = std::clamp(y, 0, tex->height() - 1);
            const uint8_t* p = tex->pixels().data() + (size_t(y) * size_t(tex->width()) + size_t(x)) * 4;
            return Vec4(p[0], p[1], p[2], p[3]) / 255.f;
        };
        for (uint32_t i = cmd.firstIndex; i + 5 < cmd.firstIndex + cmd.indexCount + 1; i += 6) {
            const Vertex2D* v = &list.vertices[list.indices[i]];
            Vec2 lo(1e30f), hi(-1e30f), uvLo(0), uvHi(0);
            for (int k = 0; k < 4; ++k) {
                lo = glm::min(lo, v[k].position);
                hi = glm::max(hi, v[k].position);
            }
            // Needs the finished lo and hi, hence a second loop. uvHi may be below uvLo on an
            // axis, as in a flipped picture, and the interpolation then runs backwards.
            for (int k = 0; k < 4; ++k) {
                if (v[k].position == lo) uvLo = v[k].uv;
                if (v[k].position == hi) uvHi = v[k].uv;
            }
            for (int y = 0; y < h; ++y)
                for (int x = 0; x < w; ++x) {
                    const Vec2 p(float(x) + 0.5f, float(y) + 0.5f);
                    if (p.x < lo.x || p.x >= hi.x || p.y < lo.y || p.y >= hi.y) continue;
                    Vec4 col(v[0].color.r, v[0].color.g, v[0].color.b, v[0].color.a);
                    if (tex) {
                        // Counts pixels, not texel reads, once for each textured quad that covers
                        // them, so overlapping pieces would raise the total.
                        ++*sampled;
                        const Vec2 uv = uvLo + (p - lo) / (hi - lo) * (uvHi - uvLo);
                        // Texel centres lie at half coordinates: u 0.5 on 64 texels gives 31.5, an
                        // equal mix of texels 31 and 32. At u 0 it gives -0.5, which floor takes
                        // to -1 and texel clamps to 0; truncation would give the wrong weight.
                        const Vec2 s = uv * Vec2(float(tex->width()), float(tex->height())) - 0.5f, f = glm::floor(s),
                                   t = s - f;
                        const int x0 = int(f.x), y0 = int(f.y);
                        const Vec4 c = glm::mix(glm::mix(texel(x0, y0), texel(x0 + 1, y0), t.x),
                                                glm::mix(texel(x0, y0 + 1), texel(x0 + 1, y0 + 1), t.x), t.y);
                        col *= c;
                    }
                    Vec4& d = px[size_t(y) * size_t(w) + size_t(x)];
                    d = Vec4(Vec3(col) * col.a + Vec3(d) * (1 - col.a), col.a + d.a * (1 - col.a));
                }
        }
    }
    return px;
}

}  // namespace

// A large picture is sampled only where its texels can show and painted plain in its middle of one colour, with
// the same pixels: whichever way round its texture coordinates run, and whole or a part of its texture.
TEST(DrawList2DCullTest, PicturesAreSampledOnlyWhereTheirTexelsShow) {
    struct Case {
        const char* what;
        Rect rect, uv;
    };
    const std::vector<Case> cases = {
        {"a disc", {100, 200, 252, 252}, {0, 0, 1, 1}},
        {"turned upside down", {100, 200, 252, 252}, {0, 1, 1, -1}},
        {"its left half, stretched", {30, 40, 300, 200}, {0, 0, 0.5f, 1}},
    };
    const std::shared_ptr<Texture2D> disc = Disc(64);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        DrawList2D list;
        list.SetState(disc);
        list.AddRect(c.rect, c.uv, Color(0.9f, 0.8f, 0.7f, 0.6f));
        const DrawList2D original = list;
        list.CullHidden(W, H);
        size_t sampledBefore = 0, sampledAfter = 0;
        const std::vector<Vec4> a = PaintSampled(list, W, H, &sampledAfter),
                                b = PaintSampled(original, W, H, &sampledBefore);
        // In the disc case 63504 pixels are sampled before, so fewer than 38103 may be after. By
        // geometry, the square around the disc is about 81 % of the picture and the largest one
        // inside its white part about 38 %, leaving some 43 % to sample.
        EXPECT_LT(double(sampledAfter), 0.6 * double(sampledBefore));
        for (size_t i = 0; i < a.size(); ++i)
            if (glm::any(glm::greaterThan(glm::abs(a[i] - b[i]), Vec4(1e-4f)))) {
                ADD_FAILURE() << "pixel " << i % W << "," << i / W << ": " << a[i].r << " " << a[i].a << " instead of "
                              << b[i].r << " " << b[i].a;
                break;
            }
    }
}
