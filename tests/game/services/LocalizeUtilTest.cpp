// Translated texts: the lookup by key and language with its fallbacks, the device language from the platform's
// preferred locales, a broken or missing "Localize" resource, and the text font that draws all eight languages.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>

#include "engine/core/Log.h"
#include "engine/render/Font.h"
#include "engine/resources/Resources.h"
#include "game/services/LocalizeUtil.h"
#include "platform/native/ScriptedNativePlugin.h"
#include "tests/support/ScratchContentDir.h"

namespace qs {
namespace {

// A key of the shipped resource. The tests with scratch content use it too, where it has no entry.
constexpr const char* Key = "social_media_links";

// The content directory is a scratch one holding the given Localize.json (none when text is null).
class ScratchContent : public test::ScratchContentDir {
public:
    // Passing null leaves the directory without a Localize.json, which is how a missing resource
    // is produced.
    explicit ScratchContent(const char* localizeJson) {
        if (localizeJson) Write("Localize.json", localizeJson);
    }
};

}  // namespace

TEST(LocalizeUtil, TheShippedCaptionIsTranslatedIntoEveryLanguage) {
    // Makes the shipped resource load afresh instead of using something an earlier test left in
    // the cache.
    Resources::ClearCache();
    std::set<std::string> texts;
    for (const char* language : LocalizeUtil::Languages) {
        auto text = LocalizeUtil::Get(Key, language);
        ASSERT_TRUE(text) << language;
        EXPECT_FALSE(text->empty()) << language;
        texts.insert(*text);
    }
    // The set holds each distinct text once, so the sizes match only if no two languages share a
    // caption. One left in English would repeat the "en" text.
    EXPECT_EQ(texts.size(), LocalizeUtil::Languages.size());  // no language left in English
    EXPECT_EQ(LocalizeUtil::Get(Key, "en"), "Follow us on social media");
    // A code outside the eight, or an empty one, falls back to the English text of the same key.
    EXPECT_EQ(LocalizeUtil::Get(Key, "fr"), "Follow us on social media");
    EXPECT_EQ(LocalizeUtil::Get(Key, ""), "Follow us on social media");
    // An unknown key gives nullopt, which callers can tell apart from a known key whose text is
    // empty.
    EXPECT_EQ(LocalizeUtil::Get("no_such_key", "en"), std::nullopt);
}

TEST(LocalizeUtil, LocalesMapToTheEightLanguagesAndEverythingElseToEnglish) {
    // The game's own codes differ from the locale codes: ko becomes kr, ja becomes jp, and "kr" or
    // "jp" given as a locale is unknown and means English. For Chinese a script tag wins over the
    // region, so zh-Hant-CN is cnt and zh-Hans-HK is cns. Without a script, TW and HK give cnt,
    // while CN, SG and a bare zh give cns. Letter case and suffixes such as ".UTF-8" or "@euro"
    // make no difference.
    const std::pair<const char*, const char*> cases[] = {
        {"en_US", "en"},  {"en", "en"},          {"es_MX", "es"},  {"ru_RU.UTF-8", "ru"}, {"ko_KR", "kr"},
        {"de_CH", "de"},  {"ja_JP", "jp"},       {"ja", "jp"},     {"zh_TW", "cnt"},      {"zh-Hant", "cnt"},
        {"zh_HK", "cnt"}, {"zh-Hant-CN", "cnt"}, {"zh_CN", "cns"}, {"zh-Hans-HK", "cns"}, {"zh_SG", "cns"},
        {"zh", "cns"},    {"fr_FR", "en"},       {"pt_BR", "en"},  {"kr", "en"},          {"jp", "en"},
        {"", "en"},       {"C", "en"},           {"DE_de", "de"},  {"es@euro", "es"},
    };
    for (auto& [locale, language] : cases) EXPECT_EQ(LocalizeUtil::LanguageOfLocale(locale), language) << locale;
}

// The first preferred locale in a language the game speaks, as a desktop's message catalogues are chosen.
TEST(LocalizeUtil, TheDeviceLanguageIsTheMostPreferredLocaleTheGameSpeaks) {
    Resources::ClearCache();
    ScriptedNativePlugin plugin;
    // Declared after the plugin it refers to, so that it is destroyed first.
    ScopedNativePlugin installed(plugin);
    const std::string english = *LocalizeUtil::Get(Key, "en");

    plugin.locales = {"ja_JP", "en_US"};
    EXPECT_EQ(LocalizeUtil::DeviceLanguage(), "jp");
    // Get without a language looks up the device language, so both calls must agree.
    EXPECT_EQ(LocalizeUtil::Get(Key), LocalizeUtil::Get(Key, "jp"));

    plugin.locales = {"fr_FR", "de_DE"};  // French first: not one of the eight, so the next preference
    EXPECT_EQ(LocalizeUtil::DeviceLanguage(), "de");

    // Neither preference is among the eight. The search runs out and ends at English, as it does
    // for an empty list or no plugin.
    plugin.locales = {"fr_FR", "pt_BR"};
    EXPECT_EQ(LocalizeUtil::Get(Key), english);

    plugin.locales = {};
    EXPECT_EQ(LocalizeUtil::Get(Key), english);
    NativeUtils::SetPlugin(nullptr);
    EXPECT_EQ(LocalizeUtil::Get(Key), english);
}

TEST(LocalizeUtil, EntriesFallBackToEnglishThenToAnEmptyText) {
    ScratchContent content(R"({
        "both": {"en": "Hello", "de": "Hallo"},
        "german_only": {"de": "Nur deutsch"},
        "odd": {"en": "Kept", "fr": "Ignoré", "es": 5, "ru": null}
    })");
    LogCapture log;
    EXPECT_EQ(LocalizeUtil::Get("both", "de"), "Hallo");
    EXPECT_EQ(LocalizeUtil::Get("both", "jp"), "Hello");
    EXPECT_EQ(LocalizeUtil::Get("german_only", "de"), "Nur deutsch");
    // The key exists, so the result is an empty text and not nullopt.
    EXPECT_EQ(LocalizeUtil::Get("german_only", "kr"), "");  // neither the language nor English
    EXPECT_EQ(LocalizeUtil::Get("odd", "fr"), "Kept");      // other codes are skipped
    EXPECT_EQ(LocalizeUtil::Get("odd", "es"), "Kept");      // a value that is not a text is skipped, with a word
    EXPECT_EQ(LocalizeUtil::Get("odd", "ru"), "Kept");
    EXPECT_TRUE(log.Contains("odd.es: expected a text"));
    EXPECT_TRUE(log.Contains("odd.ru: expected a text"));
    // A language code the game does not use is passed over silently. Only a bad value under one of
    // the eight codes is worth a warning.
    EXPECT_FALSE(log.Contains("odd.fr"));
}

// However many entries are skipped, the file's problems are one warning: the first and how many more.
TEST(LocalizeUtil, TheSkippedEntriesOfTheFileAreOneLine) {
    struct Case {
        int badEntries;
        bool longText;
        const char* line;  // the warning, in full after the file's path
    } cases[] = {
        {0, false, nullptr},
        {1, false, "Localize.json: bad0: expected an object of language -> text, skipped"},
        {100000, false, "Localize.json: bad0: expected an object of language -> text, skipped (and 99999 more)"},
        {0, true, "Localize.json: long.en: a text of 2001 bytes, past the 2000 a text may have, skipped"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.badEntries);
        Json doc = {{"fine", {{"en", "Fine"}}}};
        // A number where an object is expected makes each of these entries bad. "bad0" comes first
        // both in insertion order and in sorted order, so it is the one the warning names.
        for (int i = 0; i < c.badEntries; ++i) doc["bad" + std::to_string(i)] = i;
        // The two lengths sit on either side of the limit: 2001 bytes are refused and 2000 are
        // kept.
        if (c.longText) doc["long"] = {{"en", std::string(2001, 'x')}, {"de", std::string(2000, 'x')}};
        const std::string text = doc.dump();
        ScratchContent content(text.c_str());
        LogCapture log;
        EXPECT_EQ(LocalizeUtil::Get("fine", "en"), "Fine");
        if (c.longText) {
            EXPECT_EQ(LocalizeUtil::Get("long", "de"), std::string(2000, 'x'));
            // The English text was the one skipped, so there is nothing left to fall back on. The
            // entry itself survives with its German text, hence empty and not nullopt.
            EXPECT_EQ(LocalizeUtil::Get("long", "en"), "");
        }
        std::vector<std::string> warnings;
        // Messages of other levels may appear without breaking the test. Only warnings and errors
        // are held to the one-line rule.
        for (const auto& e : log.entries())
            if (e.level == LogLevel::Warning || e.level == LogLevel::Error) warnings.push_back(e.message);
        if (!c.line) {
            // GoogleTest evaluates the streamed part only on failure, when the list has an
            // element, so indexing it is valid.
            EXPECT_TRUE(warnings.empty()) << warnings[0];
            continue;
        }
        ASSERT_EQ(warnings.size(), 1u) << (warnings.empty() ? std::string() : warnings.back());
        // Compares the end only, because the message starts with the scratch directory's path,
        // which varies.
        EXPECT_TRUE(warnings[0].ends_with(c.line)) << warnings[0];
        // A single bad entry must not get the suffix. With 100000 of them it counts the others,
        // 99999.
        EXPECT_EQ(warnings[0].find("(and 0 more)"), std::string::npos);
    }
}

TEST(LocalizeUtil, AnEntryOfTheWrongShapeLosesOnlyItself) {
    ScratchContent content(R"({"broken": "just text", "fine": {"en": "Fine"}})");
    LogCapture log;
    EXPECT_EQ(LocalizeUtil::Get("fine", "en"), "Fine");
    // An entry that is not an object counts as absent, unlike one that merely lacks the language
    // asked for.
    EXPECT_EQ(LocalizeUtil::Get("broken", "en"), std::nullopt);
    EXPECT_TRUE(log.Contains("broken: expected an object"));
}

TEST(LocalizeUtil, AMissingOrUnreadableResourceGivesNoTextAndIsReportedOnce) {
    // No file at all, text that is not JSON, and valid JSON whose root is a list instead of an
    // object.
    const char* variants[] = {nullptr, "{ not json", R"(["a list"])"};
    for (const char* json : variants) {
        SCOPED_TRACE(json ? json : "missing");
        ScratchContent content(json);
        LogCapture log;
        EXPECT_EQ(LocalizeUtil::Get(Key, "en"), std::nullopt);
        EXPECT_EQ(LocalizeUtil::Get(Key, "de"), std::nullopt);
        EXPECT_TRUE(LocalizeUtil::AllTexts().empty());
        // Three calls but one message: the failed load is remembered, not repeated and reported on
        // each lookup.
        EXPECT_EQ(log.Count("Localize"), 1);
    }
}

namespace {

// The text shader's coverage of one atlas sample (bilinear), for text drawn at the font's base size.
float Coverage(const Texture2D& atlas, float u, float v) {
    // Texel centres lie at half positions, so 0.5 is subtracted. With u = 0.5 / width, x is 0 and
    // the sample is exactly the first texel.
    const float x = u * float(atlas.width()) - 0.5f, y = v * float(atlas.height()) - 0.5f;
    // Samples beyond the border use the edge texels. Once the index is clamped, x - x0 can leave
    // the range 0 to 1, which is why the fractions are clamped as well.
    const int x0 = std::clamp(int(std::floor(x)), 0, atlas.width() - 1),
              y0 = std::clamp(int(std::floor(y)), 0, atlas.height() - 1);
    const int x1 = std::min(x0 + 1, atlas.width() - 1), y1 = std::min(y0 + 1, atlas.height() - 1);
    const float fx = std::clamp(x - float(x0), 0.f, 1.f), fy = std::clamp(y - float(y0), 0.f, 1.f);
    auto at = [&](int px, int py) {
        return float(atlas.pixels()[size_t(py) * size_t(atlas.width()) + size_t(px)]) / 255.f;
    };
    const float value =
        (at(x0, y0) * (1 - fx) + at(x1, y0) * fx) * (1 - fy) + (at(x0, y1) * (1 - fx) + at(x1, y1) * fx) * fy;
    // The atlas stores distances, not ink. A value at EdgeValue gives 0.5, half a DistancePerPixel
    // above it gives 1 and half below gives 0, so an edge is blended over one pixel.
    return std::clamp((value - Font::EdgeValue) / Font::DistancePerPixel + 0.5f, 0.f, 1.f);
}

// Draws the laid-out quads of text into a grey-scale image (rows bottom-up), as the UI's text pass would.
void DrawText(const Font& font, std::string_view text, const Rect& box, float fontSize, std::vector<float>& image,
              int width) {
    std::vector<TextQuad> quads;
    TextLayout layout;
    layout.fontSize = fontSize;
    layout.alignment = TextAnchor::MiddleLeft;
    layout.wrap = false;
    LayoutText(font, text, box, layout, quads);
    // The height is derived from the buffer, so the image must hold a whole number of rows of the
    // given width.
    const int height = int(image.size()) / width;
    // The start is rounded down and the end up, so pixels that a quad covers only in part are
    // visited too.
    for (const TextQuad& q : quads)
        for (int py = int(q.position.y); py < int(std::ceil(q.position.y + q.position.height)); ++py)
            for (int px = int(q.position.x); px < int(std::ceil(q.position.x + q.position.width)); ++px) {
                if (px < 0 || py < 0 || px >= width || py >= height) continue;
                // Takes the pixel's centre as a fraction of the quad and maps it to the same
                // fraction of the glyph's atlas rectangle.
                const float u = q.uv.x + (float(px) + 0.5f - q.position.x) / q.position.width * q.uv.width;
                const float v = q.uv.y + (float(py) + 0.5f - q.position.y) / q.position.height * q.uv.height;
                float& dst = image[size_t(py) * size_t(width) + size_t(px)];
                // Quads of neighbouring glyphs may overlap. Keeping the larger value stops the
                // empty margin of one from erasing the ink of another.
                dst = std::max(dst, Coverage(*font.atlas(), u, v));
            }
}

}  // namespace

TEST(LocalizeUtil, WithoutAUsableTextFontTheUiFontStandsInAndTheCauseIsLogged) {
    if (Font::FindDefaultPath().empty()) GTEST_SKIP() << "no UI font installed";
    test::ScratchDir dir;
    const std::string notAFont = dir.Write("not-a-font.ttf", "plain text");
    struct Case {
        std::string path;
        const char* logged;
    };
    // An empty path means that no font was found, while the other two name a font that fails to
    // load: one path does not exist and the other file is not a font.
    const Case cases[] = {
        {"", "No text font for Korean, Japanese and Chinese is installed"},
        {"/nonexistent/wqy-microhei.ttc", "could not be used"},
        {notAFont, "could not be used"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        LogCapture log;
        std::shared_ptr<Font> font = LocalizeUtil::LoadTextFont(c.path);
        ASSERT_NE(font, nullptr);
        // Compares pointers: the shared default font itself is returned, not a second copy of it.
        EXPECT_EQ(font, Font::Default());
        EXPECT_TRUE(font->valid());
        EXPECT_TRUE(log.Contains(c.logged));
        EXPECT_TRUE(log.Contains("install fonts-wqy-microhei"));
    }
}

TEST(LocalizeUtil, TheTextFontDrawsEveryGlyphOfEveryLanguageAndBakesNothingElse) {
    if (Font::FindTextFontPath().empty()) GTEST_SKIP() << "no CJK text font installed (fonts-wqy-microhei)";
    Resources::ClearCache();
    std::shared_ptr<Font> font = LocalizeUtil::TextFont();
    ASSERT_TRUE(font->valid());
    // Find returns this replacement glyph for a character the atlas lacks, so comparing pointers
    // with it tells whether a character has its own glyph.
    const Font::Glyph* fallback = font->Find(0xFFFD);

    for (const char* language : LocalizeUtil::Languages) {
        const std::string text = *LocalizeUtil::Get(Key, language);
        for (uint32_t cp : DecodeUtf8(text)) {
            // A space has no ink and would fail the pixel count below.
            if (cp == ' ') continue;
            SCOPED_TRACE(std::string(language) + " U+" + std::to_string(cp));
            const Font::Glyph* g = font->Find(cp);
            ASSERT_NE(g, nullptr);
            ASSERT_NE(g, fallback) << "the font has no glyph of its own for it";
            // Rasterize the glyph alone at the base size and count the pixels with ink.
            int ink = 0;
            for (int py = 0; py < int(g->quad.height); ++py)
                for (int px = 0; px < int(g->quad.width); ++px) {
                    const float u = g->uv.x + (float(px) + 0.5f) / g->quad.width * g->uv.width;
                    const float v = g->uv.y + (float(py) + 0.5f) / g->quad.height * g->uv.height;
                    ink += Coverage(*font->atlas(), u, v) >= 0.5f ? 1 : 0;
                }
            // A glyph can be present and still be blank. Requiring 12 pixels of at least half
            // coverage rules that out.
            EXPECT_GE(ink, 12);
            EXPECT_GT(g->advance, 0.f);
        }
    }
    // Only the glyphs in use: a common ideograph and a syllable no text has are not in the atlas.
    EXPECT_EQ(font->Find(0x732Bu), fallback);  // 猫
    EXPECT_EQ(font->Find(0xAC00u), fallback);  // 가
    EXPECT_NE(font->Find('A'), fallback);      // the Latin set is always there
    // The atlas has to hold more rows as more glyphs are baked, so the height bound also guards
    // against baking a whole character set.
    EXPECT_LE(font->atlas()->height(), 1024);

    // The eight captions drawn one under the other: each line has ink; QS_TEXT_SHEET=file.png writes the picture.
    const int width = 900, lineHeight = 80, height = lineHeight * int(LocalizeUtil::Languages.size()) + 40;
    std::vector<float> image(size_t(width) * size_t(height), 0.f);
    for (size_t i = 0; i < LocalizeUtil::Languages.size(); ++i) {
        // Rows run bottom-up, so the first language gets the highest y. With eight languages the
        // height is 680, and the boxes start at y = 580 for the first and y = 20 for the last.
        const Rect box{30, float(height - 20 - int(i + 1) * lineHeight), float(width - 60), float(lineHeight)};
        DrawText(*font, *LocalizeUtil::Get(Key, LocalizeUtil::Languages[i]), box, 48.f, image, width);
        float lineInk = 0;
        for (int y = int(box.y); y < int(box.y + box.height); ++y)
            for (int x = 0; x < width; ++x) lineInk += image[size_t(y) * size_t(width) + size_t(x)];
        // Sums the coverage of the whole 900 by 80 band. A line whose text failed to draw would
        // stay near zero.
        EXPECT_GT(lineInk, 2000.f) << LocalizeUtil::Languages[i];
    }
    // The picture is written only on request. An unset or empty variable skips it, and an ordinary
    // run leaves no file behind.
    if (const char* out = std::getenv("QS_TEXT_SHEET"); out && *out) {
        std::vector<uint8_t> rgba(image.size() * 4);
        for (size_t i = 0; i < image.size(); ++i) {
            // Dark text on a light ground: coverage 0 gives 250 and coverage 1 gives 30. Blue is 5
            // higher, so the ground reaches 255 there without overflowing the byte.
            const auto shade = uint8_t(250.f - image[i] * 220.f);
            rgba[i * 4 + 0] = rgba[i * 4 + 1] = shade;
            rgba[i * 4 + 2] = uint8_t(std::min(255.f, float(shade) + 5.f));
            rgba[i * 4 + 3] = 255;
        }
        EXPECT_TRUE(WritePng(out, width, height, rgba));
    }
}

}  // namespace qs
