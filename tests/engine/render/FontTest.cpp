#include <gtest/gtest.h>

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "tests/support/OddFiles.h"

using namespace qs;

TEST(Font, DefaultFontBakesTheLatinSet) {
    if (Font::FindDefaultPath().empty()) GTEST_SKIP() << "no TrueType font installed";
    auto f = Font::Default();
    ASSERT_TRUE(f->valid());
    for (uint32_t cp : {uint32_t('A'), uint32_t('z'), uint32_t('0'), uint32_t('!'), 0xE9u, 0x2026u}) {
        const Font::Glyph* g = f->Find(cp);
        ASSERT_NE(g, nullptr) << cp;
        EXPECT_GT(g->advance, 0.f);
        EXPECT_GT(g->uv.width, 0.f);
    }
    // An unknown code point falls back to the replacement glyph rather than nothing.
    EXPECT_NE(f->Find(0x4E2Du), nullptr);
    EXPECT_GT(f->ascent(), 0.f);
    EXPECT_LT(f->descent(), 0.f);
}

TEST(Font, LayoutAlignsAndWrapsInsideTheBox) {
    if (Font::FindDefaultPath().empty()) GTEST_SKIP() << "no TrueType font installed";
    const Font& f = *Font::Default();
    Rect box{100, 100, 1000, 300};
    auto extent = [](const std::vector<TextQuad>& q) {
        Vec2 lo(1e9f), hi(-1e9f);
        for (auto& t : q) {
            lo = glm::min(lo, t.position.min());
            hi = glm::max(hi, t.position.max());
        }
        return Rect::FromMinMax(lo, hi);
    };
    std::vector<TextQuad> centre, left, right;
    LayoutText(f, "Swipe To Start", box, {60, TextAnchor::MiddleCenter, true, 1}, centre);
    LayoutText(f, "Swipe To Start", box, {60, TextAnchor::UpperLeft, true, 1}, left);
    LayoutText(f, "Swipe To Start", box, {60, TextAnchor::LowerRight, true, 1}, right);
    ASSERT_EQ(centre.size(), 12u);  // the spaces draw nothing
    Rect c = extent(centre), l = extent(left), r = extent(right);
    EXPECT_NEAR(c.center().x, box.center().x, 8.f);
    EXPECT_NEAR(c.center().y, box.center().y, 12.f);
    EXPECT_NEAR(l.x, box.x, 8.f);
    EXPECT_LE(l.max().y, box.max().y + 1.f);
    EXPECT_GT(l.max().y, box.max().y - 30.f);
    EXPECT_NEAR(r.max().x, box.max().x, 8.f);
    EXPECT_GE(r.y, box.y - 20.f);  // descenders may dip a little below the baseline box

    // Wrapping: a narrow box makes three lines of one word each.
    Vec2 one = MeasureText(f, "Swipe", 60);
    Vec2 three = MeasureText(f, "Swipe To Start", 60, one.x * 1.3f);
    EXPECT_GT(three.y, one.y * 2.5f);
    EXPECT_LE(three.x, one.x * 1.3f);
    EXPECT_NEAR(MeasureText(f, "a\nb", 60).y, MeasureText(f, "a b", 60, 1.f).y, 1e-3f);
}

TEST(Font, Utf8DecodingReplacesBrokenSequences) {
    auto cps = DecodeUtf8(
        "a\xC3\xA9\xE2\x80\xA6\xFF"
        "b\xC3");
    std::vector<uint32_t> want{'a', 0xE9, 0x2026, 0xFFFD, 'b', 0xFFFD};
    EXPECT_EQ(cps, want);
}

TEST(Font, MissingFileIsLoggedAndGivesNoFont) {
    LogCapture log;
    EXPECT_EQ(Font::Load("/nonexistent/font.ttf"), nullptr);
    EXPECT_TRUE(log.Contains("could not be opened"));
}

TEST(Font, ASubsetBakesExactlyTheCodePointsAskedForThatTheFontHas) {
    const std::string path = Font::FindDefaultPath();
    if (path.empty()) GTEST_SKIP() << "no TrueType font installed";
    const uint32_t wanted[] = {'Q', 'a', 0xE9u, 0x4E2Du};  // DejaVu has no glyph for U+4E2D: left out
    auto f = Font::Load(path, wanted);
    ASSERT_TRUE(f && f->valid());
    for (uint32_t cp : {uint32_t('Q'), uint32_t('a'), 0xE9u}) {
        const Font::Glyph* g = f->Find(cp);
        ASSERT_NE(g, nullptr) << cp;
        EXPECT_GT(g->uv.width, 0.f) << cp;
    }
    // Neither the rest of the Latin set nor a fallback glyph was baked.
    EXPECT_EQ(f->Find('b'), nullptr);
    EXPECT_EQ(f->Find(0x4E2Du), nullptr);
    EXPECT_EQ(f->atlas()->height(), 64);
}

TEST(Font, TheLatinSetWithTextsAddsEachOfTheirCodePointsOnce) {
    const std::string_view texts[] = {"ab", "\xE5\x9C\xA8\xE5\x9C\xA8", "\n"};  // 在在
    std::vector<uint32_t> set = Font::LatinSetWith(texts);
    std::vector<uint32_t> latin = Font::LatinSet();
    EXPECT_EQ(set.size(), latin.size() + 1);  // only U+5728 is new; the line break is not a glyph
    EXPECT_TRUE(std::is_sorted(set.begin(), set.end()));
    EXPECT_TRUE(std::binary_search(set.begin(), set.end(), 0x5728u));
}

// $QS_FONT names any path: a pipe there must not hang the start, nor a device fill memory.
TEST(Font, AFontPathThatIsNotABoundedRegularFileGivesNoFont) {
    test::ScratchDir dir;
    for (const test::OddFile& odd : test::OddFiles) {
        SCOPED_TRACE(odd.name);
        const std::string path = dir / odd.name;
        ASSERT_TRUE(test::MakeOddFile(odd, path, Font::MaxFontFileSize));
        LogCapture log;
        EXPECT_EQ(Font::Load(path), nullptr);
        EXPECT_TRUE(log.Contains(odd.error)) << (log.entries().empty() ? "" : log.entries()[0].message);
    }
}
