/*
 * Turns images and text into quads and fans for the draw list, each point carried to the screen by
 * the matrix that the caller passes. A Draw method works out its colour, leaves at once when that
 * is fully transparent, sets the texture and clip with SetState and then emits geometry, so the
 * state is in place before the first vertex. Text adds a step: UpdateLayout fits the font size and
 * places the glyphs, and keeps the result in a cache that drawing, fittedFontSize and inkBounds
 * all read.
 */
#include "engine/ui/Graphic.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {
Vec2 Apply(const Mat4& m, float x, float y) { return Vec2(m * Vec4(x, y, 0.f, 1.f)); }

void EmitRect(DrawList2D& list, const Mat4& m, const Rect& r, const Rect& uv, const Color& c) {
    if (r.width <= 0 || r.height <= 0) return;
    const Vec2 p[4] = {Apply(m, r.x, r.y), Apply(m, r.x, r.y + r.height), Apply(m, r.x + r.width, r.y + r.height),
                       Apply(m, r.x + r.width, r.y)};
    const Vec2 t[4] = {uv.min(), {uv.x, uv.y + uv.height}, uv.max(), {uv.x + uv.width, uv.y}};
    list.AddQuad(p, t, c);
}

// Maps a point of r to the matching point of uv.
Vec2 UvAt(const Rect& r, const Rect& uv, const Vec2& p) {
    return {uv.x + (p.x - r.x) / std::max(r.width, 1e-6f) * uv.width,
            uv.y + (p.y - r.y) / std::max(r.height, 1e-6f) * uv.height};
}
}  // namespace

RectTransform& Graphic::rectTransform() const { return *gameObject().GetComponent<RectTransform>(); }

void Graphic::Awake() { gameObject().GetOrAddComponent<RectTransform>(); }

Color Graphic::DrawColor(float alpha) const {
    return {color.r * tint_.r, color.g * tint_.g, color.b * tint_.b, color.a * tint_.a * alpha};
}

void Image::SetNativeSize() {
    if (!sprite) return;
    // At 100 pixels per unit one sprite pixel is one canvas unit; at 50 a sprite 200 wide becomes
    // 400.
    rectTransform().SetSizeDelta(sprite->size() * (100.f / std::max(1e-6f, sprite->pixelsPerUnit)));
}

Rect Image::drawnRect() const {
    Rect r = rectTransform().rect();
    if (preserveAspect && sprite && sprite->rect.height > 0 && r.height > 0) {
        float want = sprite->rect.width / sprite->rect.height;
        // Too wide for the sprite: a square sprite in a 200 x 100 rectangle is drawn 100 wide,
        // moved in by 50 on each side.
        if (r.width / r.height > want) {
            float w = r.height * want;
            r.x += (r.width - w) * 0.5f;
            r.width = w;
        } else {
            float h = r.width / want;
            r.y += (r.height - h) * 0.5f;
            r.height = h;
        }
    }
    return r;
}

void Image::Draw(DrawList2D& list, const Mat4& m, const std::optional<Rect>& clip, float alpha) const {
    Color c = DrawColor(alpha);
    if (c.a <= 0.f) return;
    Rect r = drawnRect();
    Rect uv = sprite ? sprite->uvRect() : Rect{0, 0, 1, 1};
    list.SetState(sprite ? sprite->texture : nullptr, DrawCommand2D::Mode::Image, clip);
    switch (type) {
        case Type::Simple: EmitRect(list, m, r, uv, c); return;
        case Type::Sliced: {
            Vec4 b = sprite ? sprite->border : Vec4(0);
            if (!sprite || b == Vec4(0)) {
                EmitRect(list, m, r, uv, c);
                return;
            }
            Vec4 cb = b * (100.f / std::max(1e-6f, sprite->pixelsPerUnit));  // canvas units
            // Borders that don't both fit shrink together: 30 + 30 in a width of 40 gives a factor
            // of 2/3, so 20 each and no middle.
            float sx = cb.x + cb.z > r.width ? r.width / (cb.x + cb.z) : 1.f;
            float sy = cb.y + cb.w > r.height ? r.height / (cb.y + cb.w) : 1.f;
            float tw = float(sprite->texture->width()), th = float(sprite->texture->height());
            const float xs[4] = {r.x, r.x + cb.x * sx, r.x + r.width - cb.z * sx, r.x + r.width};
            const float ys[4] = {r.y, r.y + cb.y * sy, r.y + r.height - cb.w * sy, r.y + r.height};
            // The texture cuts use the unscaled border, so a squeezed corner still shows its whole
            // picture.
            const float us[4] = {uv.x, uv.x + b.x / tw, uv.x + uv.width - b.z / tw, uv.x + uv.width};
            const float vs[4] = {uv.y, uv.y + b.y / th, uv.y + uv.height - b.w / th, uv.y + uv.height};
            const bool plain = sprite->plainBetweenCorners;
            // With plainBetweenCorners only the four corners come from the texture; the rest is
            // filled with flat colour below.
            for (int j = 0; j < 3; ++j)
                for (int i = 0; i < 3; ++i)
                    if (!plain || (i != 1 && j != 1))
                        EmitRect(list, m, {xs[i], ys[j], xs[i + 1] - xs[i], ys[j + 1] - ys[j]},
                                 {us[i], vs[j], us[i + 1] - us[i], vs[j + 1] - vs[j]}, c);
            if (plain) {
                // The middle column whole (one large quad a layer below or above can be matched with), then the
                // left and right edges.
                list.SetState(nullptr, DrawCommand2D::Mode::Image, clip);
                EmitRect(list, m, {xs[1], ys[0], xs[2] - xs[1], ys[3] - ys[0]}, {0, 0, 1, 1}, c);
                EmitRect(list, m, {xs[0], ys[1], xs[1] - xs[0], ys[2] - ys[1]}, {0, 0, 1, 1}, c);
                EmitRect(list, m, {xs[2], ys[1], xs[3] - xs[2], ys[2] - ys[1]}, {0, 0, 1, 1}, c);
            }
            return;
        }
        case Type::Filled: break;
    }
    float f = Math::Clamp01(fillAmount);
    if (f <= 0.f) return;
    if (fillMethod == FillMethod::Horizontal || fillMethod == FillMethod::Vertical) {
        int axis = fillMethod == FillMethod::Horizontal ? 0 : 1;
        Rect part = r;
        float full = axis == 0 ? r.width : r.height;
        if (axis == 0) {
            part.width = full * f;
            // Origin 1 fills from the far end: a quarter of a width of 200 is 50 wide and starts
            // at 150.
            if (fillOrigin == 1) part.x = r.x + full - part.width;
        } else {
            part.height = full * f;
            if (fillOrigin == 1) part.y = r.y + full - part.height;
        }
        // The texture is cut to the filled part rather than squeezed into it.
        EmitRect(list, m, part, Rect::FromMinMax(UvAt(r, uv, part.min()), UvAt(r, uv, part.max())), c);
        return;
    }
    if (f >= 1.f) {
        EmitRect(list, m, r, uv, c);
        return;
    }
    // Radial: a fan from the centre along the rectangle's border, through every corner the sweep passes.
    const float twoPi = 2.f * glm::pi<float>();
    // Start angles by fillOrigin, in the rectangle's axes: -y, +x, +y, -x; other values are
    // clamped to these.
    const float origins[4] = {-glm::half_pi<float>(), 0.f, glm::half_pi<float>(), glm::pi<float>()};
    float start = origins[std::clamp(fillOrigin, 0, 3)];
    float dir = fillClockwise ? -1.f : 1.f, sweep = f * twoPi;
    Vec2 ctr = r.center(), half = r.size() * 0.5f;
    // The ray from the centre leaves the rectangle at the nearer of the two sides it heads for;
    // 1e30 stands for a side it runs parallel to.
    auto border = [&](float a) {
        Vec2 d{std::cos(a), std::sin(a)};
        float tx = std::abs(d.x) > 1e-6f ? half.x / std::abs(d.x) : 1e30f;
        float ty = std::abs(d.y) > 1e-6f ? half.y / std::abs(d.y) : 1e30f;
        return ctr + d * std::min(tx, ty);
    };
    // At most: the start, four corners and the end (fixed storage: a ring drawn every frame allocates nothing).
    float offsets[6] = {0.f};
    int count = 1;
    for (Vec2 corner : {Vec2(half.x, half.y), Vec2(-half.x, half.y), Vec2(-half.x, -half.y), Vec2(half.x, -half.y)}) {
        // The angle swept before reaching the corner, brought into 0 to one turn. Clockwise from
        // -90 degrees, the corner at -135 gives 45, so a quarter fill (sweep 90) passes it.
        float s = std::fmod(dir * (std::atan2(corner.y, corner.x) - start), twoPi);
        if (s < 0) s += twoPi;
        if (s > 0 && s < sweep) offsets[count++] = s;
    }
    // Corners are collected in a fixed order, not in sweep order, and the fan needs rising angles
    // to go round the border once.
    for (int i = 1; i < count; ++i)  // insertion sort of at most five values
        for (int j = i; j > 0 && offsets[j - 1] > offsets[j]; --j) std::swap(offsets[j - 1], offsets[j]);
    offsets[count++] = sweep;
    Vertex2D fan[7];
    fan[0] = {Apply(m, ctr.x, ctr.y), UvAt(r, uv, ctr), c};
    for (int i = 0; i < count; ++i) {
        Vec2 p = border(start + dir * offsets[i]);
        fan[i + 1] = {Apply(m, p.x, p.y), UvAt(r, uv, p), c};
    }
    list.AddFan(std::span<const Vertex2D>(fan, size_t(count + 1)));
}

void RawImage::Draw(DrawList2D& list, const Mat4& m, const std::optional<Rect>& clip, float alpha) const {
    Color c = DrawColor(alpha);
    if (c.a <= 0.f) return;
    list.SetState(texture, DrawCommand2D::Mode::Image, clip);
    EmitRect(list, m, rectTransform().rect(), uvRect, c);
}

const Font& Text::ResolvedFont() const { return font ? *font : *Font::Default(); }

Vec2 Text::preferredSize() const {
    // Measured at the asked fontSize, not the fitted one; a width of 0 means no wrapping.
    return MeasureText(ResolvedFont(), text, fontSize, wrap ? rectTransform().rect().width : 0.f, lineSpacing);
}

namespace {
// The largest size from minSize to size at which the text fits box (wrapped to its width when wrap is on).
float FitFontSize(const Font& f, std::string_view text, Rect box, float size, float minSize, bool wrap,
                  float lineSpacing, float outline) {
    // A side shorter than one unit sets no limit, so a box without a size leaves the text at its
    // asked size.
    const bool limitW = box.width >= 1.f, limitH = box.height >= 1.f;
    if (!limitW && !limitH) return size;
    // The outline is drawn around the glyphs: it has to fit too.
    box.width -= 2.f * outline;
    box.height -= 2.f * outline;
    const float slack = 0.5f;
    auto fits = [&](float s) {
        const Vec2 m = MeasureText(f, text, s, wrap && limitW ? box.width : 0.f, lineSpacing);
        return (!limitW || m.x <= box.width + slack) && (!limitH || m.y <= box.height + slack);
    };
    if (fits(size)) return size;
    minSize = std::min(minSize, size);
    // Unwrapped text scales linearly with its size: one step lands on the answer, the search below only confirms it.
    float lo = minSize, hi = size;
    if (!wrap) {
        const Vec2 m = MeasureText(f, text, size, 0.f, lineSpacing);
        float k = 1.f;
        if (limitW && m.x > 0) k = std::min(k, box.width / m.x);
        if (limitH && m.y > 0) k = std::min(k, box.height / m.y);
        // A size of 40 that measures 300 wide in a box of 150 gives k = 0.5 and a guess of 20.
        const float guess = std::max(minSize, size * k);
        if (fits(guess))
            lo = guess;
        else
            hi = guess;
    }
    // hi is known not to fit; lo fits or is still the minimum, which is returned even when the
    // text overflows at that size.
    for (int i = 0; i < 10 && hi - lo > 0.25f; ++i) {
        const float mid = 0.5f * (lo + hi);
        if (fits(mid))
            lo = mid;
        else
            hi = mid;
    }
    return lo;
}
}  // namespace

void Text::UpdateLayout() const {
    const Font& f = ResolvedFont();
    const Rect box = rectTransform().rect();
    LayoutCache& cache = layout_;
    // Each layout input is compared here and stored below; a new one must be added in both places,
    // or changes to it leave stale glyphs.
    if (cache.valid && cache.font == &f && cache.text == text && cache.box == box && cache.fontSize == fontSize &&
        cache.alignment == alignment && cache.wrap == wrap && cache.lineSpacing == lineSpacing &&
        cache.fitToBox == fitToBox && cache.minFontSize == minFontSize && cache.outline == drawnOutline())
        return;
    cache.text = text;
    cache.font = &f;
    cache.box = box;
    cache.fontSize = fontSize;
    cache.alignment = alignment;
    cache.wrap = wrap;
    cache.lineSpacing = lineSpacing;
    cache.fitToBox = fitToBox;
    cache.minFontSize = minFontSize;
    cache.outline = drawnOutline();
    // Set before the early return, so empty text is cached as well, with no quads and the asked
    // size.
    cache.valid = true;
    cache.quads.clear();
    cache.fitted = fontSize;
    if (!f.valid() || text.empty()) return;
    if (fitToBox) cache.fitted = FitFontSize(f, text, box, fontSize, minFontSize, wrap, lineSpacing, drawnOutline());
    LayoutText(f, text, box, {cache.fitted, alignment, wrap, lineSpacing}, cache.quads);
}

// An outline that can't be seen takes no room in the fitting or the ink bounds.
float Text::drawnOutline() const { return outlineWidth > 0.f && outlineColor.a > 0.f ? outlineWidth : 0.f; }

float Text::fittedFontSize() const {
    UpdateLayout();
    return layout_.fitted;
}

Rect Text::inkBounds() const {
    UpdateLayout();
    const std::vector<TextQuad>& quads = layout_.quads;
    if (quads.empty()) return Rect{};
    // A quad carries the atlas's distance padding around the ink; the outline is drawn over part of it.
    const Font& f = ResolvedFont();
    // The padding scales with the text: 6 atlas pixels at a base size of 48 would be 3 units at
    // size 24, and an outline of 1 leaves an inset of 2.
    const float inset = float(Font::GlyphPadding) * layout_.fitted / f.baseSize() - drawnOutline();
    Vec2 lo(1e30f), hi(-1e30f);
    for (const TextQuad& q : quads) {
        lo = glm::min(lo, q.position.min() + Vec2(inset));
        hi = glm::max(hi, q.position.max() - Vec2(inset));
    }
    return Rect{lo.x, lo.y, std::max(0.f, hi.x - lo.x), std::max(0.f, hi.y - lo.y)};
}

void Text::Draw(DrawList2D& list, const Mat4& m, const std::optional<Rect>& clip, float alpha) const {
    Color c = DrawColor(alpha);
    if (c.a <= 0.f || text.empty()) return;
    const Font& f = ResolvedFont();
    if (!f.valid()) return;
    UpdateLayout();
    // Shadows the member: the outline below has to follow the size actually drawn.
    const float fontSize = layout_.fitted;
    const LayoutCache& cache = layout_;
    const std::vector<TextQuad>& quads = cache.quads;
    Color oc = outlineColor;
    // The outline fades with the group alpha and the tint, but not with the alpha of color.
    oc.a *= alpha * tint().a;
    // Outline width in atlas pixels; the atlas keeps six pixels of distance around each glyph.
    float atlasWidth =
        outlineWidth > 0 && oc.a > 0 ? std::min(5.f, outlineWidth * f.baseSize() / std::max(1.f, fontSize)) : 0.f;
    // An outline of 2 at base size 48 and drawn size 24 becomes 4 atlas pixels; the cap of 5 keeps
    // it inside the stored distance.
    list.SetState(f.atlas(), DrawCommand2D::Mode::DistanceField, clip, oc, atlasWidth);
    for (auto& q : quads) EmitRect(list, m, q.position, q.uv, c);
}

}  // namespace qs
