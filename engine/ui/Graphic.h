#pragma once
// Drawn UI elements: the Graphic base (colour, raycast target), Image (sprite or colour; simple, sliced and
// filled), RawImage (any texture, e.g. a camera's render texture), Text, and ClickableGraphic (an invisible
// area that only catches the pointer).
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/render/DrawList2D.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/RectTransform.h"

namespace qs {

class Graphic : public Component {
public:
    Color color{1, 1, 1, 1};
    bool raycastTarget = true;

    RectTransform& rectTransform() const;
    // Set by widgets (button press tint); multiplies the colour when drawn.
    void SetTint(const Color& tint) { tint_ = tint; }
    Color tint() const { return tint_; }

    // Appends the element's triangles. toScreen maps element space to screen pixels; alpha is the groups' fade.
    virtual void Draw(DrawList2D& list, const Mat4& toScreen, const std::optional<Rect>& clip, float alpha) const = 0;

protected:
    void Awake() override;
    Color DrawColor(float alpha) const;

private:
    Color tint_{1, 1, 1, 1};
};

class Image : public Graphic {
public:
    enum class Type { Simple, Sliced, Filled };
    enum class FillMethod { Horizontal, Vertical, Radial360 };
    // Horizontal: 0 left, 1 right. Vertical: 0 bottom, 1 top. Radial360: 0 bottom, 1 right, 2 top, 3 left.
    SpritePtr sprite;  // nullptr: plain colour
    Type type = Type::Simple;
    FillMethod fillMethod = FillMethod::Radial360;
    int fillOrigin = 0;
    bool fillClockwise = true;
    float fillAmount = 1.f;
    bool preserveAspect = false;

    // Sizes the rectangle to the sprite's own pixel size.
    void SetNativeSize();
    // Where the sprite is drawn in the element's space: the rectangle, or its middle part of the sprite's aspect.
    Rect drawnRect() const;
    void Draw(DrawList2D& list, const Mat4& toScreen, const std::optional<Rect>& clip, float alpha) const override;
};

class RawImage : public Graphic {
public:
    TexturePtr texture;  // nullptr: white
    Rect uvRect{0, 0, 1, 1};
    void Draw(DrawList2D& list, const Mat4& toScreen, const std::optional<Rect>& clip, float alpha) const override;
};

class Text : public Graphic {
public:
    Text() { raycastTarget = false; }  // labels do not block the pointer unless asked to
    std::string text;
    float fontSize = 48.f;  // canvas units
    TextAnchor alignment = TextAnchor::MiddleCenter;
    bool wrap = true;
    float lineSpacing = 1.f;
    Color outlineColor{0, 0, 0, 0.f};
    float outlineWidth = 0.f;    // canvas units; with a visible outline colour, draws a border around the glyphs
    std::shared_ptr<Font> font;  // nullptr: Font::Default()
    // A text never spills out of its box: one too large for it (after wrapping, when wrap is on) is drawn at the
    // largest size that fits, down to minFontSize. An axis of the box thinner than a unit does not limit it, so a
    // label with no size of its own is drawn as set. fitToBox false turns the rule off.
    bool fitToBox = true;
    float minFontSize = 16.f;

    // Size of the text laid out in the current width (or unwrapped), at fontSize.
    Vec2 preferredSize() const;
    // The size it is drawn at: fontSize, or less where the box asks for it.
    float fittedFontSize() const;
    // Where the glyphs land, in the element's space (an empty rectangle when nothing is drawn).
    Rect inkBounds() const;
    void Draw(DrawList2D& list, const Mat4& toScreen, const std::optional<Rect>& clip, float alpha) const override;

private:
    const Font& ResolvedFont() const;
    // Lays the text out again when the text, its box or its look changed since the last time.
    void UpdateLayout() const;
    // The width of the outline drawn around the glyphs, 0 when none shows.
    float drawnOutline() const;
    // The glyph quads of the last layout, redone only when the text, its box or its look change, so a label
    // that stays the same costs no layout and one that changes reuses the storage.
    struct LayoutCache {
        std::string text;
        const Font* font = nullptr;
        Rect box{};
        float fontSize = 0, lineSpacing = 0, minFontSize = 0;
        TextAnchor alignment = TextAnchor::MiddleCenter;
        bool wrap = false, fitToBox = false;
        float outline = 0;
        bool valid = false;
        float fitted = 0;
        std::vector<TextQuad> quads;
    };
    mutable LayoutCache layout_;
};

class ClickableGraphic : public Graphic {
public:
    void Draw(DrawList2D&, const Mat4&, const std::optional<Rect>&, float) const override {}
};

}  // namespace qs
