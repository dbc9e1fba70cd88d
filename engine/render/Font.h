#pragma once
// TrueType text: a signed-distance glyph atlas baked once per font (crisp at any size, outlines for free) and
// layout of UTF-8 strings into quads. The font file is found at run time among the system's font folders.
#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "engine/render/Rect.h"
#include "engine/render/Texture.h"

namespace qs {

enum class TextAnchor {
    UpperLeft,
    UpperCenter,
    UpperRight,
    MiddleLeft,
    MiddleCenter,
    MiddleRight,
    LowerLeft,
    LowerCenter,
    LowerRight
};

class Font {
public:
    struct Glyph {
        Rect uv;        // in the atlas
        Rect quad;      // relative to the pen on the baseline, y up, at the base size
        float advance;  // at the base size
    };
    // Distance-field parameters shared with the text shader: coverage 0.5 lies at this atlas value.
    static constexpr float EdgeValue = 180.f / 255.f;
    // Atlas value change per pixel of distance at the base size.
    static constexpr float DistancePerPixel = 30.f / 255.f;
    // Atlas pixels of distance kept around each glyph, at the base size: a glyph's quad is this much larger than
    // its ink on every side.
    static constexpr int GlyphPadding = 6;

    // Bakes the atlas of the font file at path (the Latin set); logs and returns nullptr when it cannot be read. A
    // file larger than this is not a font we bake.
    static constexpr size_t MaxFontFileSize = size_t(32) << 20;
    static std::shared_ptr<Font> Load(const std::string& path);
    // The same with exactly these code points (those the font lacks are left out): a large font, such as a CJK
    // one, bakes only the glyphs a game's texts use.
    static std::shared_ptr<Font> Load(const std::string& path, std::span<const uint32_t> codepoints);
    // Printable ASCII, Latin-1 and a few punctuation marks.
    static std::vector<uint32_t> LatinSet();
    // The Latin set and every code point of texts, sorted, each once.
    static std::vector<uint32_t> LatinSetWith(std::span<const std::string_view> texts);
    // The process's UI font: $QS_FONT, else the first of the usual DejaVu / Liberation / Noto paths. When none is
    // found, a warning is logged once and an empty font (no glyphs) is returned.
    static std::shared_ptr<Font> Default();
    static std::string FindDefaultPath();
    // A text font that also covers Korean, Japanese and Chinese: $QS_TEXT_FONT, else the first of the usual
    // WenQuanYi / Noto CJK / Droid fallback paths; empty when none is installed.
    static std::string FindTextFontPath();

    bool valid() const { return !glyphs_.empty(); }
    float baseSize() const { return baseSize_; }
    float ascent() const { return ascent_; }
    float descent() const { return descent_; }  // negative
    float lineGap() const { return lineGap_; }
    const Glyph* Find(uint32_t codepoint) const;
    const std::shared_ptr<Texture2D>& atlas() const { return atlas_; }
    const std::string& path() const { return path_; }

private:
    float baseSize_ = 48.f;
    float ascent_ = 0, descent_ = 0, lineGap_ = 0;
    std::unordered_map<uint32_t, Glyph> glyphs_;
    std::shared_ptr<Texture2D> atlas_;
    std::string path_;
};

struct TextQuad {
    Rect position;
    Rect uv;
};

struct TextLayout {
    float fontSize = 40.f;
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.f;
};

// Lays text out inside box (y up). Lines break at '\n' and, with wrap, at spaces before the box's width.
void LayoutText(const Font& font, std::string_view utf8, const Rect& box, const TextLayout& layout,
                std::vector<TextQuad>& out);
// Size of the laid-out text; wrapWidth 0 means no wrapping.
Vec2 MeasureText(const Font& font, std::string_view utf8, float fontSize, float wrapWidth = 0, float lineSpacing = 1.f);
// Decodes UTF-8; invalid bytes become U+FFFD.
std::vector<uint32_t> DecodeUtf8(std::string_view s);
// The same into out (cleared first), reusing its storage.
void DecodeUtf8(std::string_view s, std::vector<uint32_t>& out);

}  // namespace qs
