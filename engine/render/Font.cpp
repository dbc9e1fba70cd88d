/*
 * Bakes a TrueType file into one single-channel distance-field atlas plus per-glyph metrics at the
 * base size, and turns UTF-8 strings into quads that sample that atlas. Loading runs in a fixed
 * order: rasterize each glyph, pack the bitmaps on shelves, copy them into the texture, then
 * record where each one landed. Layout and measuring share the same steps, decoding to code points
 * and breaking into lines in per-thread scratch, so both agree when given the same width and
 * spacing. A font without glyphs is a legal value that produces no quads and measures as zero.
 */
#include "engine/render/Font.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>

#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"

#define STBTT_STATIC
#define STB_TRUETYPE_IMPLEMENTATION
#include <stb/stb_truetype.h>

namespace qs {

namespace {

// A rasterized glyph waiting to be packed. One without an outline has w and h of 0 and no pixels,
// but is kept for its advance.
struct Bitmap {
    uint32_t codepoint;
    int w = 0, h = 0, xoff = 0, yoff = 0;
    std::vector<uint8_t> pixels;  // top-down
    float advance = 0;
};

// The environment variable wins only if it names an existing path; otherwise the candidates are
// tried in order, so their order is the preference. Only existence is checked here, not whether
// the file parses as a font.
std::string FirstExisting(const char* envVar, std::span<const char* const> candidates) {
    if (const char* env = std::getenv(envVar); env && *env && std::filesystem::exists(env)) return env;
    for (const char* c : candidates)
        if (std::filesystem::exists(c)) return c;
    return {};
}

}  // namespace

std::vector<uint32_t> Font::LatinSet() {
    std::vector<uint32_t> cps;
    for (uint32_t c = 32; c < 127; ++c) cps.push_back(c);
    for (uint32_t c = 160; c < 256; ++c) cps.push_back(c);
    // U+FFFD is included because Find falls back to it for code points that were not baked.
    for (uint32_t c : {0x2026u, 0x20ACu, 0x2013u, 0x2014u, 0x2018u, 0x2019u, 0x201Cu, 0x201Du, 0x2022u, 0xFFFDu})
        cps.push_back(c);
    return cps;
}

std::vector<uint32_t> Font::LatinSetWith(std::span<const std::string_view> texts) {
    std::vector<uint32_t> cps = LatinSet();
    for (std::string_view text : texts)
        for (uint32_t cp : DecodeUtf8(text))
            if (cp >= 32) cps.push_back(cp);
    // Sorting comes first because std::unique only drops neighbouring duplicates; a repeated code
    // point would take atlas space twice.
    std::sort(cps.begin(), cps.end());
    cps.erase(std::unique(cps.begin(), cps.end()), cps.end());
    return cps;
}

std::shared_ptr<Font> Font::Load(const std::string& path) { return Load(path, LatinSet()); }

std::shared_ptr<Font> Font::Load(const std::string& path, std::span<const uint32_t> codepoints) {
    // A system file: read as every outside file is, a regular file of bounded size.
    auto read = DurableFile::ReadAll(path, nullptr, MaxFontFileSize);
    if (!read) {
        Debug::LogError("Font '" + path + "' could not be opened: " + read.error);
        return nullptr;
    }
    const Bytes& data = *read.value;
    // stb_truetype keeps a pointer into the file's bytes instead of copying them, so data must
    // outlive every use of info below.
    stbtt_fontinfo info;
    // Index 0 picks the first face of a collection (.ttc). Empty data goes straight to -1, so no
    // header is read from it.
    int offset = data.empty() ? -1 : stbtt_GetFontOffsetForIndex(data.data(), 0);
    if (offset < 0 || !stbtt_InitFont(&info, data.data(), offset)) {
        Debug::LogError("Font '" + path + "' is not a TrueType font");
        return nullptr;
    }
    auto font = std::make_shared<Font>();
    font->path_ = path;
    // Maps the em square to baseSize_ pixels: with 2048 units per em the scale is 48 / 2048, about
    // 0.0234. Layout can then scale by fontSize / baseSize alone.
    const float scale = stbtt_ScaleForMappingEmToPixels(&info, font->baseSize_);
    int asc, desc, gap;
    stbtt_GetFontVMetrics(&info, &asc, &desc, &gap);
    font->ascent_ = float(asc) * scale;
    font->descent_ = float(desc) * scale;
    font->lineGap_ = float(gap) * scale;

    constexpr int Padding = GlyphPadding;
    std::vector<Bitmap> bitmaps;
    for (uint32_t cp : codepoints) {
        int glyph = stbtt_FindGlyphIndex(&info, int(cp));
        // Glyph 0 means the font lacks the code point; leaving it out lets Find use its fallback.
        // Space is kept regardless, since layout needs its advance.
        if (glyph == 0 && cp != 32) continue;
        Bitmap b;
        b.codepoint = cp;
        int adv, lsb;
        stbtt_GetGlyphHMetrics(&info, glyph, &adv, &lsb);
        b.advance = float(adv) * scale;
        // 180 and 30 must match EdgeValue and DistancePerPixel. With a padding of 6 the field
        // falls to 180 - 6 * 30 = 0 at the bitmap's border, and inside the glyph it saturates
        // after (255 - 180) / 30 = 2.5 pixels.
        unsigned char* sdf = stbtt_GetGlyphSDF(&info, scale, glyph, Padding, 180, 30.f, &b.w, &b.h, &b.xoff, &b.yoff);
        if (sdf) {
            b.pixels.assign(sdf, sdf + size_t(b.w) * size_t(b.h));
            stbtt_FreeSDF(sdf, nullptr);
        } else {
            b.w = b.h = 0;
        }
        bitmaps.push_back(std::move(b));
    }
    // Shelf packing, tallest first.
    std::vector<Bitmap*> order;
    // Pointers are taken only now that bitmaps has stopped growing, as a reallocation would leave
    // them dangling. They also give each glyph's index by subtraction below.
    for (auto& b : bitmaps) order.push_back(&b);
    std::sort(order.begin(), order.end(), [](auto* a, auto* b) { return a->h > b->h; });
    const int W = 1024;
    int x = 1, y = 1, shelf = 0;
    std::vector<std::pair<int, int>> place(bitmaps.size());
    for (auto* b : order) {
        // Starts a new shelf when the glyph and its one-texel gap do not fit. At x = 970 a width
        // of 60 gives 1031 > 1024, so with y = 1 and a shelf 58 high the glyph moves to x = 1, y =
        // 60.
        if (x + b->w + 1 > W) {
            x = 1;
            y += shelf + 1;
            shelf = 0;
        }
        place[size_t(b - bitmaps.data())] = {x, y};
        x += b->w + 1;
        shelf = std::max(shelf, b->h);
    }
    // Doubles until the last shelf and its gap fit: y = 181 with a shelf of 40 needs 222 rows,
    // giving 256.
    int H = 64;
    while (H < y + shelf + 1) H *= 2;
    auto atlas = std::make_shared<Texture2D>(W, H, Texture2D::Format::R8);
    auto& px = atlas->pixels();
    // Zero reads as far outside a glyph, so the gaps between glyphs show no ink.
    std::fill(px.begin(), px.end(), uint8_t(0));
    for (size_t i = 0; i < bitmaps.size(); ++i) {
        const Bitmap& b = bitmaps[i];
        auto [gx, gy] = place[i];
        // Atlas rows are bottom-up; the bitmap's top row lands highest.
        for (int r = 0; r < b.h; ++r)
            std::copy_n(b.pixels.begin() + ptrdiff_t(r * b.w), b.w,
                        px.begin() + ptrdiff_t(size_t(H - 1 - (gy + r)) * W + size_t(gx)));
        Glyph g;
        g.advance = b.advance;
        // The origin is the glyph's lowest row, matching the flipped copy above: with H = 256, gy
        // = 1 and b.h = 58 the rows run from 254 down to 197, and v starts at 197 / 256.
        g.uv = {float(gx) / float(W), float(H - gy - b.h) / float(H), float(b.w) / float(W), float(b.h) / float(H)};
        // yoff counts downwards from the baseline to the bitmap's top, so the sign flips for y up:
        // yoff = -40 with a height of 52 puts the bottom at 40 - 52 = -12.
        g.quad = {float(b.xoff), float(-b.yoff - b.h), float(b.w), float(b.h)};
        font->glyphs_[b.codepoint] = g;
    }
    atlas->MarkChanged();
    font->atlas_ = atlas;
    return font;
}

std::string Font::FindDefaultPath() {
    static constexpr const char* candidates[] = {
        "/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/TTF/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/dejavu/DejaVuSans-Bold.ttf",
        "/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf",
        "/usr/share/fonts/truetype/liberation/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/liberation2/LiberationSans-Bold.ttf",
        "/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf",
        "/usr/share/fonts/truetype/freefont/FreeSansBold.ttf",
    };
    return FirstExisting("QS_FONT", candidates);
}

std::string Font::FindTextFontPath() {
    static constexpr const char* candidates[] = {
        "/usr/share/fonts/truetype/wqy/wqy-microhei.ttc",
        "/usr/share/fonts/wenquanyi/wqy-microhei/wqy-microhei.ttc",
        "/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/noto-cjk/NotoSansCJK-Regular.ttc",
        "/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf",
    };
    return FirstExisting("QS_TEXT_FONT", candidates);
}

// The static is initialized once, even with concurrent first callers, so QS_FONT is read only on
// the first call. The result is never null; without a usable file it is a font whose valid() is
// false.
std::shared_ptr<Font> Font::Default() {
    static std::shared_ptr<Font> font = [] {
        std::string path = FindDefaultPath();
        std::shared_ptr<Font> f = path.empty() ? nullptr : Load(path);
        if (!f) {
            Debug::LogWarning("No TrueType font found (install fonts-dejavu-core or set QS_FONT): texts are not drawn");
            f = std::make_shared<Font>();
        }
        return f;
    }();
    return font;
}

// Tries the code point, then U+FFFD, then '?'; null means none of them was baked. The pointer
// refers into the font's own map, so it must not outlive the font.
const Font::Glyph* Font::Find(uint32_t cp) const {
    auto it = glyphs_.find(cp);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find(0xFFFD);
    if (it != glyphs_.end()) return &it->second;
    it = glyphs_.find('?');
    return it != glyphs_.end() ? &it->second : nullptr;
}

std::vector<uint32_t> DecodeUtf8(std::string_view s) {
    std::vector<uint32_t> out;
    DecodeUtf8(s, out);
    return out;
}

void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out) {
    out.clear();
    // The byte count is an upper bound, since each code point consumes at least one byte.
    out.reserve(s.size());
    for (size_t i = 0; i < s.size();) {
        auto c = uint8_t(s[i]);
        // The lead byte's high bits give the sequence length; 0 marks a stray continuation byte or
        // an invalid lead.
        int len = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 0;
        if (len == 0 || i + size_t(len) > s.size()) {
            out.push_back(0xFFFD);
            ++i;
            continue;
        }
        // Keeps the lead byte's payload bits, and each continuation byte adds six more: C3 A9
        // gives 3, then (3 << 6) | 0x29 = 0xE9.
        uint32_t cp = len == 1 ? c : len == 2 ? (c & 0x1Fu) : len == 3 ? (c & 0x0Fu) : (c & 0x07u);
        bool ok = true;
        for (int k = 1; k < len; ++k) {
            auto cc = uint8_t(s[i + size_t(k)]);
            if ((cc & 0xC0) != 0x80) ok = false;
            cp = (cp << 6) | (cc & 0x3Fu);
        }
        out.push_back(ok ? cp : 0xFFFD);
        // A broken sequence consumes only its first byte, so valid characters after it survive: E2
        // 41 42 decodes to U+FFFD, 'A', 'B'.
        i += ok ? size_t(len) : 1;
    }
}

namespace {
struct Line {
    size_t begin, end;  // code point range
    float width;
};

// Splits into lines at '\n' and, when wrapWidth > 0, at the last space that keeps a line within it.
void BreakLines(const Font& font, const std::vector<uint32_t>& cps, float k, float wrapWidth,
                std::vector<Line>& lines) {
    lines.clear();
    // A code point without a glyph counts as zero width, just as LayoutText skips it without
    // moving the pen.
    auto adv = [&](uint32_t cp) {
        const Font::Glyph* g = font.Find(cp);
        return g ? g->advance * k : 0.f;
    };
    size_t start = 0;
    // Each pass adds exactly one line, so even empty input yields one and callers may subtract 1
    // from the count. A trailing '\n' yields a final empty line.
    for (;;) {
        float w = 0, widthAtSpace = 0;
        size_t i = start, lastSpace = SIZE_MAX;
        bool wrapped = false;
        for (; i < cps.size() && cps[i] != '\n'; ++i) {
            float a = adv(cps[i]);
            // Requiring i > start puts at least one code point on every wrapped line, so the loop
            // advances however narrow the width is.
            if (wrapWidth > 0 && w + a > wrapWidth && i > start) {
                // With advances of 10 and a width of 50, "aaa bb" overflows at the last b: the
                // line becomes [0, 3) with width 30, and the next starts at 4, past the space.
                if (lastSpace != SIZE_MAX && lastSpace > start) {
                    lines.push_back({start, lastSpace, widthAtSpace});
                    start = lastSpace + 1;
                } else {
                    // No space to break at: break inside the word (a space at the break is dropped).
                    lines.push_back({start, i, w});
                    start = cps[i] == ' ' ? i + 1 : i;
                }
                wrapped = true;
                break;
            }
            if (cps[i] == ' ') {
                lastSpace = i;
                // Taken before the space's own advance is added, so a space dropped at the break
                // does not shift centred or right-aligned lines.
                widthAtSpace = w;
            }
            w += a;
        }
        if (wrapped) continue;
        lines.push_back({start, i, w});
        if (i >= cps.size()) break;
        start = i + 1;
    }
}

// Per-thread scratch of the layout, so that laying out a label again (a counter ticking) allocates nothing once
// the buffers have grown to its length.
struct LayoutScratch {
    std::vector<uint32_t> cps;
    std::vector<Line> lines;
};
// The next layout or measurement on the same thread overwrites these buffers, so nothing may hold
// on to them between calls.
LayoutScratch& Scratch() {
    thread_local LayoutScratch scratch;
    return scratch;
}
}  // namespace

// Appends to out without clearing it. The box only sets alignment and wrap width; text larger than
// it is not clipped.
void LayoutText(const Font& font, std::string_view utf8, const Rect& box, const TextLayout& layout,
                std::vector<TextQuad>& out) {
    if (!font.valid() || utf8.empty()) return;
    const float k = layout.fontSize / font.baseSize();
    LayoutScratch& scratch = Scratch();
    auto& cps = scratch.cps;
    auto& lines = scratch.lines;
    DecodeUtf8(utf8, cps);
    BreakLines(font, cps, k, layout.wrap ? box.width : 0.f, lines);
    const float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * k * layout.lineSpacing;
    // The last line adds no gap. With ascent 44, descent -12, gap 4, k = 0.5 and spacing 1, three
    // lines take 2 * 30 + 28 = 88.
    const float blockHeight = float(lines.size() - 1) * lineHeight + (font.ascent() - font.descent()) * k;
    int a = int(layout.alignment);
    // Relies on TextAnchor listing three columns per row, from the top: MiddleRight is 5, so row 1
    // and column 2.
    int row = a / 3, col = a % 3;
    float top = row == 0   ? box.y + box.height
                : row == 1 ? box.y + box.height * 0.5f + blockHeight * 0.5f
                           : box.y + blockHeight;
    float baseline = top - font.ascent() * k;
    for (auto& line : lines) {
        float x = col == 0   ? box.x
                  : col == 1 ? box.x + (box.width - line.width) * 0.5f
                             : box.x + box.width - line.width;
        for (size_t i = line.begin; i < line.end; ++i) {
            const Font::Glyph* g = font.Find(cps[i]);
            if (!g) continue;
            // A space is never drawn, even if the font lacked one and the missing-glyph shape was
            // baked in its place.
            if (g->quad.width > 0 && cps[i] != ' ')
                out.push_back(
                    {{x + g->quad.x * k, baseline + g->quad.y * k, g->quad.width * k, g->quad.height * k}, g->uv});
            x += g->advance * k;
        }
        baseline -= lineHeight;
    }
}

// To match LayoutText, pass the box's width as wrapWidth when wrapping is on. The width sums
// advances, not ink, so the padding of the quads is not included.
Vec2 MeasureText(const Font& font, std::string_view utf8, float fontSize, float wrapWidth, float lineSpacing) {
    if (!font.valid() || utf8.empty()) return {0, 0};
    const float k = fontSize / font.baseSize();
    LayoutScratch& scratch = Scratch();
    auto& cps = scratch.cps;
    auto& lines = scratch.lines;
    DecodeUtf8(utf8, cps);
    BreakLines(font, cps, k, wrapWidth, lines);
    float w = 0;
    for (auto& l : lines) w = std::max(w, l.width);
    const float lineHeight = (font.ascent() - font.descent() + font.lineGap()) * k * lineSpacing;
    return {w, float(lines.size() - 1) * lineHeight + (font.ascent() - font.descent()) * k};
}

}  // namespace qs
