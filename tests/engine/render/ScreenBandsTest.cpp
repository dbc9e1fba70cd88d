#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "engine/render/ScreenBands.h"

using namespace qs;

namespace {

struct Case {
    std::string name;
    Rect area;
    std::vector<Rect> covers;
    float minArea;
    int expectVisible;  // pixels left visible, counted by hand; -1 to rely on the pixel check alone
};

bool WhollyInside(int px, int py, const Rect& r) {
    return px >= r.x && px + 1 <= r.x + r.width && py >= r.y && py + 1 <= r.y + r.height;
}

}  // namespace

// Every pixel of the area is in exactly one band when no cover (large enough) wholly holds it, and in none otherwise.
TEST(ScreenBands, BandsHoldExactlyTheUncoveredPixels) {
    const std::vector<Case> cases = {
        {"nothing over the area", {0, 0, 40, 30}, {}, 0.f, 40 * 30},
        {"one cover over all of it", {0, 0, 40, 30}, {{-5, -5, 60, 60}}, 0.f, 0},
        {"a panel inset by a few pixels", {0, 0, 40, 30}, {{3, 2, 34, 26}}, 0.f, 40 * 30 - 34 * 26},
        // The shop's panel: a cross of three rectangles (the rounded corners left out), inner rectangles inside it.
        {"a rounded panel's cross",
         {0, 0, 54, 96},
         {{4, 1, 46, 94}, {1, 5, 4, 86}, {49, 5, 4, 86}, {10, 10, 20, 20}, {6, 50, 40, 30}},
         0.f,
         54 * 96 - (46 * 94 + 2 * 3 * 86)},  // the sides overlap the middle by a column
        {"fractional edges cover only the pixels wholly inside",
         {0, 0, 20, 20},
         {{2.25f, 3.5f, 10.5f, 10.f}},
         0.f,
         20 * 20 - 9 * 9},  // x 3..11, y 4..12
        {"a cover smaller than the least cut out is left in",
         {0, 0, 20, 20},
         {{2, 2, 3, 3}, {10, 0, 10, 20}},
         10.f,
         20 * 20 - 10 * 20},
        {"overlapping covers", {0, 0, 30, 30}, {{0, 0, 20, 20}, {10, 10, 20, 20}}, 0.f, 30 * 30 - (400 + 400 - 100)},
        {"an area off the origin", {100, 200, 30, 20}, {{90, 205, 25, 10}}, 0.f, 30 * 20 - 15 * 10},
    };
    std::vector<Rect> bands, scratch;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(UncoveredBands(c.area, c.covers, c.minArea, 64, bands, scratch));
        int visible = 0;
        for (int y = int(c.area.y); y < int(c.area.y + c.area.height); ++y)
            for (int x = int(c.area.x); x < int(c.area.x + c.area.width); ++x) {
                bool hidden = false;
                for (const Rect& r : c.covers)
                    if (r.width * r.height >= c.minArea && WhollyInside(x, y, r)) hidden = true;
                int in = 0;
                for (const Rect& b : bands) in += WhollyInside(x, y, b) ? 1 : 0;
                ASSERT_EQ(in, hidden ? 0 : 1) << "pixel " << x << "," << y;
                visible += hidden ? 0 : 1;
            }
        for (const Rect& b : bands) {
            EXPECT_EQ(b.x, std::floor(b.x));
            EXPECT_EQ(b.y, std::floor(b.y));
            EXPECT_EQ(b.width, std::floor(b.width));
            EXPECT_EQ(b.height, std::floor(b.height));
        }
        if (c.expectVisible >= 0) {
            EXPECT_EQ(visible, c.expectVisible);
        }
    }
}

TEST(ScreenBands, RefusesWhenTooManyBandsWouldBeNeeded) {
    std::vector<Rect> covers;
    for (int i = 0; i < 10; ++i) covers.push_back({float(i * 10 + 2), 2, 6, 6});  // a row of small windows
    std::vector<Rect> bands, scratch;
    EXPECT_FALSE(UncoveredBands({0, 0, 100, 10}, covers, 0.f, 8, bands, scratch));
    EXPECT_TRUE(UncoveredBands({0, 0, 100, 10}, covers, 0.f, 64, bands, scratch));
}
