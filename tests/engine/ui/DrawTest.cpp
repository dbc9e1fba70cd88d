/*
 * Checks the geometry the screen overlay produces, without rendering it. Each test places elements
 * through the fixture, has ScreenOverlay's Build fill a DrawList2D, then reads back its vertices,
 * indices and commands. Positions and areas are in screen pixels, half the canvas units given to
 * Element, so a 400 x 300 element covers 200 x 150.
 */
#include <cmath>

#include "UiFixture.h"

using namespace qs;
using qs::test::UiTest;

namespace {
// Sums half the absolute cross product of each index triple, so winding does not matter and
// overlapping triangles count in full. Comparing i + 2 with the size, rather than subtracting from
// an unsigned size, lets an empty list give 0.
float Area(const DrawList2D& list) {
    double a = 0;
    for (size_t i = 0; i + 2 < list.indices.size(); i += 3) {
        Vec2 p = list.vertices[list.indices[i]].position, q = list.vertices[list.indices[i + 1]].position,
             r = list.vertices[list.indices[i + 2]].position;
        a += std::abs(double((q - p).x * (r - p).y - (q - p).y * (r - p).x)) * 0.5;
    }
    return float(a);
}
}  // namespace

TEST_F(UiTest, FilledImagesCoverTheirFillAmount) {
    auto* img = Element("Ring", {540, 960}, {400, 300});  // 200 x 150 screen pixels
    img->type = Image::Type::Filled;
    const float full = 200.f * 150.f;
    for (auto method : {Image::FillMethod::Horizontal, Image::FillMethod::Vertical, Image::FillMethod::Radial360}) {
        for (int origin = 0; origin < 4; ++origin) {
            for (float amount : {0.f, 0.1f, 0.25f, 0.5f, 0.8f, 1.f}) {
                SCOPED_TRACE(::testing::Message() << int(method) << " origin " << origin << " amount " << amount);
                img->fillMethod = method;
                // Radial fills take all four origins; for the straight fills 2 and 3 fold back to
                // 0 and 1.
                img->fillOrigin = method == Image::FillMethod::Radial360 ? origin : origin % 2;
                img->fillAmount = amount;
                DrawList2D list;
                engine.Service<ScreenOverlay>().Build(list, 540, 960);
                if (method == Image::FillMethod::Radial360 && amount > 0 && amount < 1) {
                    // A rectangle's sweep is not proportional to the angle, except at the quarter marks.
                    if (amount == 0.25f || amount == 0.5f) {
                        // A quarter sweep from the middle of a side covers one 100 x 75 quadrant:
                        // 7500 of 30000 square pixels.
                        EXPECT_NEAR(Area(list), full * amount, 1.f);
                    }
                    EXPECT_GT(Area(list), 0.f);
                    EXPECT_LT(Area(list), full);
                } else {
                    // Radial fills at 0 and 1 land here too, and must give nothing and the full
                    // rectangle.
                    EXPECT_NEAR(Area(list), full * amount, 1.f);
                }
            }
        }
    }
}

TEST_F(UiTest, RadialFillSweepsClockwiseFromItsOrigin) {
    auto* img = Element("Ring", {540, 960}, {400, 400});
    img->type = Image::Type::Filled;
    img->fillMethod = Image::FillMethod::Radial360;
    img->fillOrigin = 2;  // top
    img->fillAmount = 0.25f;
    DrawList2D list;
    engine.Service<ScreenOverlay>().Build(list, 540, 960);
    // A quarter from the top, clockwise, covers the upper-right quadrant only.
    for (auto& v : list.vertices) {
        // The element's centre, canvas (540, 960), is (270, 480) on screen, with y growing upward.
        EXPECT_GE(v.position.x, 270.f - 1e-3f);
        EXPECT_GE(v.position.y, 480.f - 1e-3f);
    }
    img->fillClockwise = false;
    // The list is reused, so vertices kept from the clockwise pass, which reach right of x = 270,
    // would fail the next check.
    engine.Service<ScreenOverlay>().Build(list, 540, 960);
    for (auto& v : list.vertices) EXPECT_LE(v.position.x, 270.f + 1e-3f);
}

TEST_F(UiTest, DrawingFollowsHierarchyOrderAndGroupAlpha) {
    auto* back = Element("Back", {540, 960}, {200, 200});
    back->color = Color(1, 0, 0, 1);
    auto* raw = Element<RawImage>("Raw", {540, 960}, {100, 100});
    raw->texture = std::make_shared<RenderTexture>(64, 64);
    auto* sliced = Element("Sliced", {200, 200}, {300, 100});
    sliced->sprite = Sprites::RoundedRect();
    sliced->type = Image::Type::Sliced;
    auto* hidden = Element("Hidden", {540, 960}, {100, 100});
    hidden->color.a = 0;
    canvas->gameObject().AddComponent<CanvasGroup>()->alpha = 0.5f;
    DrawList2D list;
    engine.Service<ScreenOverlay>().Build(list, 540, 960);
    // Back (one quad), raw image (its own texture), the sliced image (its four corners from the texture, the
    // rest of it in three plain quads); the clear one draws nothing.
    ASSERT_EQ(list.indices.size(), (1 + 1 + 4 + 3) * 6u);
    // The canvas's group alpha multiplies the image's own: 1 * 0.5.
    EXPECT_EQ(list.vertices[0].color, Color(1, 0, 0, 0.5f));
    ASSERT_GE(list.commands.size(), 3u);
    EXPECT_EQ(list.commands[1].texture, raw->texture);
    EXPECT_EQ(list.commands[2].texture, sliced->sprite->texture);
    ASSERT_EQ(list.commands.size(), 4u);
    EXPECT_EQ(list.commands[3].texture, nullptr);
    // Back, raw image and sliced image in screen pixels: 10000 + 2500 + 7500 = 20000. The raw
    // image lies over Back, yet both count in full.
    EXPECT_NEAR(Area(list), 100.f * 100.f + 50.f * 50.f + 150.f * 50.f, 1.f);
}

TEST_F(UiTest, TextDrawsGlyphQuadsFromTheFontAtlas) {
    if (Font::FindDefaultPath().empty()) GTEST_SKIP() << "no TrueType font installed";
    auto* t = Element<Text>("Label", {540, 960}, {800, 200});
    t->text = "Continue?";
    t->outlineColor = Color(0, 0, 0, 1);
    t->outlineWidth = 4;
    DrawList2D list;
    engine.Service<ScreenOverlay>().Build(list, 540, 960);
    ASSERT_EQ(list.commands.size(), 1u);
    EXPECT_EQ(list.commands[0].mode, DrawCommand2D::Mode::DistanceField);
    // Nine characters at six indices each make 54; the outline adds no quads and travels as a
    // width on the command.
    EXPECT_EQ(list.commands[0].indexCount, 9u * 6u);
    EXPECT_GT(list.commands[0].outlineWidth, 0.f);
    EXPECT_GT(t->preferredSize().x, 100.f);
}
