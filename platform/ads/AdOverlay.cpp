/*
 * Paints a rewarded video ad, with its trailer, end card, countdown and close button, as one frame
 * of 2D draw commands. The picture follows from the window size and the AdOverlayState alone; only
 * scratch buffers are kept between frames, so the same elapsed time gives the same image. Draw
 * paints from back to front through a Painter, and later shapes cover earlier ones. It takes its
 * button rectangles from LayoutFor, so anything that tests clicks against that layout matches what
 * is drawn. All coordinates are in pixels with y pointing up.
 */
#include "platform/ads/AdOverlay.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/render/Font.h"

namespace qs {

int AdOverlayState::secondsLeft() const {
    if (ended()) return 0;
    // The small subtraction keeps rounding dust from adding a second: 3.00005 left still reads 3,
    // not 4. The lower bound of 1 holds the count at 1 until the video has really ended.
    return std::max(1, int(std::ceil(videoSeconds - elapsed - 1e-4f)));
}

namespace AdOverlay {

namespace {

constexpr float Pi = 3.14159265f;

// Screen placement: reference units (1080 x 1920 portrait) scaled to fit, measured from the screen's edges, so
// the buttons keep their corners on any window shape.
struct Frame {
    // Window width and height in pixels, and the pixels per reference unit. A 540 x 1920 window
    // gives min(0.5, 1), so u is 0.5.
    float w, h, u;
    Frame(int width, int height)
        : w(float(width)), h(float(height)), u(std::min(float(width) / 1080.f, float(height) / 1920.f)) {}
    // The distance down is turned into y up: on a 1080 x 1920 window (40, 130) becomes (40, 1790).
    Vec2 FromTopLeft(float x, float down) const { return {x * u, h - down * u}; }
    Vec2 FromTopRight(float left, float down) const { return {w - left * u, h - down * u}; }
    Vec2 Center() const { return {w * 0.5f, h * 0.5f}; }
};

// Takes half sizes, so the rectangle is twice as wide and high as the numbers passed.
Rect Around(Vec2 c, float halfW, float halfH) { return {c.x - halfW, c.y - halfH, halfW * 2, halfH * 2}; }

Color WithAlpha(Color c, float a) { return {c.r, c.g, c.b, c.a * a}; }
Color Mix(Color a, Color b, float t) {
    return {a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, a.a + (b.a - a.a) * t};
}

// Turns simple shapes and text into draw list entries. Painters on one thread share the same
// scratch vectors, so each method clears its buffer, fills it and submits it before returning; a
// shape must not be started while another is being filled.
class Painter {
public:
    Painter(DrawList2D& list) : list_(list), font_(Font::Default()), poly_(PolyScratch()), quads_(QuadScratch()) {}

    // Text leaves the list in distance-field mode with the font atlas bound, so each shape goes
    // back to the plain untextured state first.
    void Shapes() { list_.SetState(nullptr); }

    void Fill(const Rect& r, Color c) {
        Shapes();
        list_.AddRect(r, Rect{0, 0, 1, 1}, c);
    }
    void Gradient(const Rect& r, Color bottom, Color top) {
        Shapes();
        poly_.clear();
        poly_.push_back({r.min(), {0, 0}, bottom});
        poly_.push_back({{r.x, r.y + r.height}, {0, 0}, top});
        poly_.push_back({r.max(), {0, 0}, top});
        poly_.push_back({{r.x + r.width, r.y}, {0, 0}, bottom});
        list_.AddFan(poly_);
    }
    // The corners must follow the outline in order, since they are drawn as a fan; crossing them
    // would fold the shape.
    void Quad(Vec2 a, Vec2 b, Vec2 c, Vec2 d, Color col) {
        Shapes();
        poly_.clear();
        for (Vec2 p : {a, b, c, d}) poly_.push_back({p, {0, 0}, col});
        list_.AddFan(poly_);
    }
    void Ellipse(Vec2 c, Vec2 radii, Color col, int segments = 36) {
        Shapes();
        poly_.clear();
        for (int i = 0; i < segments; ++i) {
            float a = 2 * Pi * float(i) / float(segments);
            poly_.push_back({c + Vec2(std::cos(a) * radii.x, std::sin(a) * radii.y), {0, 0}, col});
        }
        list_.AddFan(poly_);
    }
    void Circle(Vec2 c, float r, Color col) { Ellipse(c, Vec2(r), col); }
    void RoundRect(const Rect& r, float radius, Color col) {
        Shapes();
        // The cap stops opposite corners from overlapping; a radius of half the height gives a
        // pill.
        radius = std::min({radius, r.width * 0.5f, r.height * 0.5f});
        poly_.clear();
        // Corner centres run from top right counter-clockwise, so corner k owns the quarter circle
        // that starts at k times 90 degrees.
        const Vec2 corners[4] = {{r.x + r.width - radius, r.y + r.height - radius},
                                 {r.x + radius, r.y + r.height - radius},
                                 {r.x + radius, r.y + radius},
                                 {r.x + r.width - radius, r.y + radius}};
        // Seven points per corner, 15 degrees apart with both ends included, make 28 in all. The
        // straight edges come from joining one corner's last point to the next corner's first.
        for (int k = 0; k < 4; ++k)
            for (int i = 0; i <= 6; ++i) {
                float a = Pi * 0.5f * (float(k) + float(i) / 6.f);
                poly_.push_back({corners[k] + Vec2(std::cos(a), std::sin(a)) * radius, {0, 0}, col});
            }
        list_.AddFan(poly_);
    }
    // A ring from angle a0 to a1 (radians, counter-clockwise from +x).
    void Arc(Vec2 c, float r0, float r1, float a0, float a1, Color col, int segments = 40) {
        Shapes();
        // One quad per step, because a ring has a hole that a single fan would fill.
        for (int i = 0; i < segments; ++i) {
            float t0 = a0 + (a1 - a0) * float(i) / float(segments),
                  t1 = a0 + (a1 - a0) * float(i + 1) / float(segments);
            Vec2 d0(std::cos(t0), std::sin(t0)), d1(std::cos(t1), std::sin(t1));
            const Vec2 p[4] = {c + d0 * r0, c + d0 * r1, c + d1 * r1, c + d1 * r0};
            const Vec2 uv[4] = {};
            list_.AddQuad(p, uv, col);
        }
    }
    void Line(Vec2 a, Vec2 b, float width, Color col) {
        Vec2 d = b - a;
        float len = std::sqrt(d.x * d.x + d.y * d.y);
        // Two equal points give no direction, and the division below would fail.
        if (len <= 0) return;
        Vec2 n = Vec2(-d.y, d.x) / len * (width * 0.5f);
        Quad(a - n, a + n, b + n, b - n, col);
    }
    void Star(Vec2 c, float r, Color col) {
        Shapes();
        poly_.clear();
        // A star is not convex, so the fan starts from its centre and not from a point on its rim.
        poly_.push_back({c, {0, 0}, col});
        // Ten points alternate between tips and notches, starting with a tip straight up. The
        // eleventh repeats the first to close the outline.
        for (int i = 0; i <= 10; ++i) {
            float a = Pi * 0.5f + Pi * float(i) / 5.f;
            float rr = (i % 2 == 0) ? r : r * 0.45f;
            poly_.push_back({c + Vec2(std::cos(a), std::sin(a)) * rr, {0, 0}, col});
        }
        list_.AddFan(poly_);
    }
    void Text(std::string_view text, const Rect& box, float size, TextAnchor anchor, Color col,
              Color outline = {0, 0, 0, 0}, float outlineWidth = 0) {
        // Without a usable font the text is left out and the rest of the overlay still paints. The
        // size check also protects the division below.
        if (!font_ || !font_->valid() || size <= 0) return;
        quads_.clear();
        LayoutText(*font_, text, box, {size, anchor, false, 1.f}, quads_);
        // The outline width arrives in screen pixels and is converted to the atlas's scale: text
        // drawn at twice the font's base size halves it. The result is capped at 5, and a
        // transparent outline counts as none.
        const float atlasWidth =
            outlineWidth > 0 && outline.a > 0 ? std::min(5.f, outlineWidth * font_->baseSize() / size) : 0.f;
        list_.SetState(font_->atlas(), DrawCommand2D::Mode::DistanceField, std::nullopt, outline, atlasWidth);
        for (auto& q : quads_) list_.AddRect(q.position, q.uv, col);
    }

private:
    // Scratch kept across frames: the overlay is painted anew every frame and allocates nothing once warm.
    static std::vector<Vertex2D>& PolyScratch() {
        // One buffer per thread keeps its capacity between frames without any locking.
        thread_local std::vector<Vertex2D> v;
        return v;
    }
    static std::vector<TextQuad>& QuadScratch() {
        thread_local std::vector<TextQuad> v;
        return v;
    }
    DrawList2D& list_;
    std::shared_ptr<Font> font_;
    std::vector<Vertex2D>& poly_;
    std::vector<TextQuad>& quads_;
};

const Color White{1, 1, 1, 1};
const Color Ink{0.16f, 0.1f, 0.3f, 1};
const Color Gold{1.f, 0.8f, 0.15f, 1};
const Color Install{0.2f, 0.78f, 0.35f, 1};
const Color Jelly{1.f, 0.36f, 0.62f, 1};

// The trailer: a jelly blob hopping over blocks and taking coins on a scrolling hillside. Scene units are the
// reference screen (y up, origin at the centre), scaled to cover the whole window.
void DrawTrailer(Painter& p, const Frame& f, float t) {
    // The larger ratio covers the window and crops the rest: 1080 x 1080 gives max(1, 0.5625), so
    // the scene keeps its full width and loses top and bottom. The visible part therefore never
    // exceeds x of 540 or y of 960 either side of the centre, and shapes that reach beyond this
    // have no visible ends.
    const float s = std::max(f.w / 1080.f, f.h / 1920.f);
    const Vec2 c = f.Center();
    auto S = [&](float x, float y) { return c + Vec2(x, y) * s; };

    // Swings between 0 and 1 about every 18 seconds, blending the sky between two colour pairs.
    const float mood = 0.5f + 0.5f * std::sin(t * 0.35f);
    p.Gradient({0, 0, f.w, f.h}, Mix({0.78f, 0.92f, 1, 1}, {1.f, 0.86f, 0.78f, 1}, mood),
               Mix({0.3f, 0.58f, 0.98f, 1}, {0.5f, 0.45f, 0.95f, 1}, mood));

    // Sun and its turning rays.
    const Vec2 sun = S(330, 700);
    for (int i = 0; i < 12; ++i) {
        float a = t * 0.4f + 2 * Pi * float(i) / 12.f;
        Vec2 d(std::cos(a), std::sin(a)), n(-d.y, d.x);
        // Each ray widens outward, from a half width of 14 at radius 130 to 26 at radius 215.
        p.Quad(sun + d * (130 * s) - n * (14 * s), sun + d * (130 * s) + n * (14 * s),
               sun + d * (215 * s) + n * (26 * s), sun + d * (215 * s) - n * (26 * s), {1, 0.95f, 0.6f, 0.35f});
    }
    p.Circle(sun, 115 * s, {1, 0.9f, 0.35f, 1});
    p.Circle(sun, 90 * s, {1, 0.96f, 0.6f, 1});

    // Clouds drifting left, wrapping round.
    const float cloudY[4] = {820, 560, 460, 300}, cloudSpeed[4] = {35, 55, 25, 70}, cloudStart[4] = {0, 500, 900, 300};
    for (int i = 0; i < 4; ++i) {
        // fmod keeps the sign of its input, so a negative result is lifted by one period before
        // centring. The first cloud at 10 seconds goes from -350 to 1150 and lands at x = 400. The
        // jump from one side to the other happens at 750, where the whole cloud is out of view.
        float x = std::fmod(cloudStart[i] - t * cloudSpeed[i], 1500.f);
        if (x < 0) x += 1500.f;
        x -= 750.f;
        Color cloud{1, 1, 1, 0.92f};
        p.Ellipse(S(x, cloudY[i]), Vec2(95, 55) * s, cloud);
        p.Ellipse(S(x + 80, cloudY[i] + 25), Vec2(75, 60) * s, cloud);
        p.Ellipse(S(x - 80, cloudY[i] - 5), Vec2(70, 42) * s, cloud);
    }

    // Three hill layers, the nearer ones faster.
    const Color hill[3] = {{0.55f, 0.78f, 0.52f, 1}, {0.38f, 0.7f, 0.4f, 1}, {0.26f, 0.6f, 0.33f, 1}};
    // The wave travels left at speed divided by frequency: about 42, 61 and 77 units a second from
    // the far layer to the near one.
    const float base[3] = {-120, -230, -330}, amp[3] = {70, 55, 40}, freq[3] = {0.006f, 0.009f, 0.013f},
                speed[3] = {0.25f, 0.55f, 1.0f};
    for (int k = 0; k < 3; ++k) {
        // Each layer is 36 upright strips from -600 to 600. Neighbours compute the same height at
        // their shared edge, so no gaps open, and the far layer is drawn first so the nearer ones
        // cover it.
        const int n = 36;
        for (int i = 0; i < n; ++i) {
            float x0 = -600 + 1200.f * float(i) / n, x1 = -600 + 1200.f * float(i + 1) / n;
            float y0 = base[k] + amp[k] * std::sin(x0 * freq[k] + t * speed[k] + float(k) * 1.7f);
            float y1 = base[k] + amp[k] * std::sin(x1 * freq[k] + t * speed[k] + float(k) * 1.7f);
            p.Quad(S(x0, -960), S(x0, y0), S(x1, y1), S(x1, -960), hill[k]);
        }
    }

    // The track: sand with scrolling stripes under a grass edge.
    const float ground = -420, runSpeed = 500, hop = 0.9f, spacing = runSpeed * hop, blobX = -180;
    p.Quad(S(-600, -960), S(-600, ground), S(600, ground), S(600, -960), {0.96f, 0.8f, 0.55f, 1});
    for (int i = -1; i < 12; ++i) {
        // The wrap length of 1440 is twelve gaps of 120, so a stripe that wraps keeps its place in
        // the pattern.
        float x = std::fmod(float(i) * 120.f - t * runSpeed, 1440.f);
        if (x < -720) x += 1440.f;
        p.Quad(S(x, ground - 120), S(x + 30, ground - 40), S(x + 80, ground - 40), S(x + 50, ground - 120),
               {0.88f, 0.68f, 0.44f, 1});
    }
    p.Quad(S(-600, ground - 28), S(-600, ground), S(600, ground), S(600, ground - 28), {0.35f, 0.75f, 0.3f, 1});

    // Blocks timed to the hop (the blob is at the top of its hop over each), with a coin above each block.
    const float phase = std::fmod(t / hop, 1.f);
    // Blocks from two behind to three ahead cover the visible width at any phase.
    for (int k = -2; k <= 3; ++k) {
        // Block 0 is 225 units ahead of the blob at phase 0 and right under it at phase 0.5. When
        // the phase wraps, each block stands where its neighbour with the next lower number
        // starts, so the row scrolls on without a jump.
        float x = blobX + (float(k) + 0.5f - phase) * spacing;
        p.RoundRect(Around(S(x, ground + 60), 55 * s, 60 * s), 14 * s, {0.55f, 0.35f, 0.85f, 1});
        p.RoundRect(Around(S(x, ground + 104), 55 * s, 16 * s), 10 * s, {0.72f, 0.55f, 0.98f, 1});
        // The coin goes once its block is within 5 units of the blob, at a phase of about 0.49,
        // just before the "+1" appears.
        if (x > blobX + 5) {
            float spin = std::fabs(std::cos(t * 4 + float(k)));
            p.Ellipse(S(x, ground + 420), Vec2(40 * spin + 6, 40) * s, {0.85f, 0.55f, 0.05f, 1});
            p.Ellipse(S(x, ground + 420), Vec2(30 * spin + 4, 30) * s, Gold);
        }
    }
    if (phase > 0.5f && phase < 0.85f) {  // "+1" rising from the coin just taken
        // Fades from 1 to 0 while the text climbs 105 units; at phase 0.675 it is half gone.
        float a = 1 - (phase - 0.5f) / 0.35f;
        p.Text("+1", Around(S(blobX + 40, ground + 500 + (phase - 0.5f) * 300), 120 * s, 50 * s), 70 * s,
               TextAnchor::MiddleCenter, WithAlpha(Gold, a), WithAlpha(Ink, a), 4 * s);
    }

    // The blob: squashed on landing, stretched in the air.
    const float height = 4 * phase * (1 - phase) * 400;
    // Full at the moment of landing and gone within 0.08 of the hop on either side, so phase 0.04
    // gives 0.5.
    const float squash = std::max(0.f, 1 - std::min(phase, 1 - phase) / 0.08f);
    // On the ground the blob is 1.25 wide and 0.75 high; in the air it is 0.94 by 1.08.
    const float sx = 1 + 0.25f * squash - 0.06f * (1 - squash), sy = 1 - 0.25f * squash + 0.08f * (1 - squash);
    const float r = 95;
    // The centre is raised by the squashed radius, so the underside stays on the ground line while
    // the body flattens.
    const Vec2 body = S(blobX, ground + r * sy + height);
    // The shadow narrows with height, from 1.1 radii on the ground to about 0.66 at the top of the
    // hop.
    p.Ellipse(S(blobX, ground + 6), Vec2(r * (1.1f - height / 900), 18) * s, {0, 0, 0, 0.18f});
    p.Ellipse(body, Vec2(r * sx, r * sy) * s, Jelly);
    p.Ellipse(body + Vec2(-35 * sx, 40 * sy) * s, Vec2(22, 14) * s, {1, 1, 1, 0.55f});
    for (float side : {-1.f, 1.f}) {
        // Both eyes are shifted 18 units to the right, as is the mouth, so the blob faces the way
        // it runs.
        Vec2 eye = body + Vec2((side * 30 + 18) * sx, 18 * sy) * s;
        p.Ellipse(eye, Vec2(20, 24 * sy) * s, White);
        p.Circle(eye + Vec2(7, -2) * s, 10 * s, Ink);
    }
    // The arc runs from 207 to 333 degrees, the lower part of the circle, which makes a smile.
    p.Arc(body + Vec2(18 * sx, -12 * sy) * s, 24 * s, 31 * s, Pi * 1.15f, Pi * 1.85f, Ink, 12);

    // Title.
    const float bounce = 1 + 0.04f * std::sin(t * 5);
    // Only the text size pulses, by 4 percent either way; the box is fixed and the centred title
    // grows about its middle.
    p.Text("JELLY HOP", Around(S(0, 380), 540 * s, 120 * s), 150 * s * bounce, TextAnchor::MiddleCenter, White, Ink,
           10 * s);
    p.Text("Hop. Collect. Smile!", Around(S(0, 250), 540 * s, 50 * s), 62 * s, TextAnchor::MiddleCenter, White, Ink,
           5 * s);
}

void DrawIcon(Painter& p, const Rect& r) {
    p.RoundRect(r, r.width * 0.22f, Jelly);
    p.RoundRect({r.x, r.y, r.width, r.height * 0.45f}, r.width * 0.22f, {0.96f, 0.3f, 0.55f, 1});
    const Vec2 c = r.center();
    // The face is drawn for an icon 150 wide; on the end card the icon is 260, so k is about 1.73.
    const float k = r.width / 150.f;
    for (float side : {-1.f, 1.f}) {
        p.Ellipse(c + Vec2(side * 24, 12) * k, Vec2(16, 20) * k, White);
        p.Circle(c + Vec2(side * 24 + 5, 10) * k, 8 * k, Ink);
    }
    p.Arc(c + Vec2(0, -14) * k, 20 * k, 27 * k, Pi * 1.15f, Pi * 1.85f, Ink, 10);
}

// The first position is the centre of the leftmost star, not the middle of the row.
void DrawStars(Painter& p, Vec2 first, float radius, float gap) {
    for (int i = 0; i < 5; ++i) p.Star(first + Vec2(float(i) * gap, 0), radius, Gold);
}

void DrawButton(Painter& p, const Rect& r, std::string_view label, float textSize) {
    // A darker copy, 6 percent of the height lower, goes down first and shows as a lip under the
    // button.
    p.RoundRect({r.x, r.y - r.height * 0.06f, r.width, r.height}, r.height * 0.3f, {0.12f, 0.55f, 0.24f, 1});
    p.RoundRect(r, r.height * 0.3f, Install);
    p.Text(label, r, textSize, TextAnchor::MiddleCenter, White);
}

void DrawCheck(Painter& p, Vec2 c, float size, Color col) {
    p.Line(c + Vec2(-0.5f, 0.0f) * size, c + Vec2(-0.15f, -0.35f) * size, size * 0.22f, col);
    // The long stroke starts a little left of where the short one ends. Lines have flat ends, and
    // this overlap fills the corner.
    p.Line(c + Vec2(-0.22f, -0.35f) * size, c + Vec2(0.5f, 0.4f) * size, size * 0.22f, col);
}

}  // namespace

// Fills every rectangle whatever the ad's state is. Whether the close button or the end card is
// showing has to be taken from the state.
Layout LayoutFor(int width, int height) {
    const Frame f(width, height);
    Layout l;
    const Vec2 close = f.FromTopRight(96, 100);
    // The area is 140 units square while the drawn circle is about 104 across, which leaves a
    // margin for fingers.
    l.closeButton = Around(close, 70 * f.u, 70 * f.u);
    l.callToAction = {f.w - 370 * f.u, 78 * f.u, 300 * f.u, 120 * f.u};
    const Vec2 c = f.Center();
    l.endCardCallToAction = Around(c + Vec2(0, -330) * f.u, 310 * f.u, 78 * f.u);
    return l;
}

// The video length in the state must be above zero, as the progress bar and the countdown ring
// both divide by it.
void Draw(DrawList2D& list, int width, int height, const AdOverlayState& state) {
    const Frame f(width, height);
    const Layout layout = LayoutFor(width, height);
    const float u = f.u;
    Painter p(list);

    p.Fill({0, 0, f.w, f.h}, {0, 0, 0, 1});
    // Time stops at the video's length, so the trailer freezes on its last frame behind the end
    // card.
    DrawTrailer(p, f, std::min(state.elapsed, state.videoSeconds));

    // Progress of the video.
    const float progress = std::clamp(state.elapsed / state.videoSeconds, 0.f, 1.f);
    const Rect track{40 * u, 272 * u, f.w - 80 * u, 12 * u};
    p.RoundRect(track, 6 * u, {1, 1, 1, 0.35f});
    // The filled part is never narrower than it is high, so at the start it is a round dot and not
    // a sliver.
    p.RoundRect({track.x, track.y, std::max(track.height, track.width * progress), track.height}, 6 * u, Gold);

    if (!state.ended()) {
        // The advertiser's bar.
        const Rect bar{40 * u, 40 * u, f.w - 80 * u, 200 * u};
        p.RoundRect(bar, 36 * u, {1, 1, 1, 0.96f});
        DrawIcon(p, {70 * u, 65 * u, 150 * u, 150 * u});
        p.Text("Jelly Hop", {250 * u, 140 * u, 420 * u, 64 * u}, 54 * u, TextAnchor::MiddleLeft, Ink);
        DrawStars(p, {272 * u, 112 * u}, 18 * u, 42 * u);
        p.Text("Free  -  Arcade", {250 * u, 62 * u, 420 * u, 36 * u}, 32 * u, TextAnchor::MiddleLeft,
               {0.45f, 0.42f, 0.55f, 1});
        DrawButton(p, layout.callToAction, "INSTALL", 46 * u);
    } else {
        // End card.
        p.Fill({0, 0, f.w, f.h}, {0, 0, 0, 0.55f});
        const Vec2 c = f.Center();
        const Rect card = Around(c + Vec2(0, 20) * u, 430 * u, 520 * u);
        p.RoundRect(card, 60 * u, White);
        DrawIcon(p, Around(c + Vec2(0, 320) * u, 130 * u, 130 * u));
        p.Text("Jelly Hop", Around(c + Vec2(0, 130) * u, 400 * u, 60 * u), 90 * u, TextAnchor::MiddleCenter, Ink);
        // Five stars 60 apart starting at -120 end at 120, which centres the row on the card.
        DrawStars(p, c + Vec2(-120, 40) * u, 26 * u, 60 * u);
        p.Text("Hop through 200 levels of jelly fun", Around(c + Vec2(0, -50) * u, 400 * u, 40 * u), 38 * u,
               TextAnchor::MiddleCenter, {0.45f, 0.42f, 0.55f, 1});
        p.Text("Reward granted!", Around(c + Vec2(20, -160) * u, 320 * u, 40 * u), 46 * u, TextAnchor::MiddleCenter,
               Install);
        DrawCheck(p, c + Vec2(-240, -160) * u, 40 * u, Install);
        DrawButton(p, layout.endCardCallToAction, "INSTALL", 64 * u);
    }

    // Ad badge and the countdown to the reward, over the end card too.
    const Vec2 badge = f.FromTopLeft(40, 130);
    // The point is the badge's lower left corner: 130 down with a height of 60 spans 70 to 130.
    // Its middle is 100 down, level with the pill and the close button.
    p.RoundRect({badge.x, badge.y, 96 * u, 60 * u}, 12 * u, Gold);
    p.Text("Ad", {badge.x, badge.y, 96 * u, 60 * u}, 42 * u, TextAnchor::MiddleCenter, Ink);
    const Vec2 pill = f.FromTopLeft(156, 138);
    const Rect pillRect{pill.x, pill.y, 470 * u, 76 * u};
    p.RoundRect(pillRect, 38 * u, {0, 0, 0, 0.5f});
    // The ring's centre is half the pill's height from its left end, so it is concentric with the
    // rounded end.
    const Vec2 ring = pill + Vec2(38, 38) * u;
    if (!state.ended()) {
        const float left = std::clamp(1 - state.elapsed / state.videoSeconds, 0.f, 1.f);
        p.Arc(ring, 24 * u, 31 * u, 0, 2 * Pi, {1, 1, 1, 0.25f});
        // Starts at the top and runs counter-clockwise over the share that is left; halfway
        // through, only the left half of the ring is white.
        p.Arc(ring, 24 * u, 31 * u, Pi * 0.5f, Pi * 0.5f + 2 * Pi * left, White);
        // One value feeds both the ring and the sentence, so the two numbers agree.
        const std::string seconds = std::to_string(state.secondsLeft());
        p.Text(seconds, Around(ring, 30 * u, 30 * u), 27 * u, TextAnchor::MiddleCenter, White);
        p.Text("Reward in " + seconds + " s", {pill.x + 84 * u, pill.y, 370 * u, 76 * u}, 40 * u,
               TextAnchor::MiddleLeft, White);
    } else {
        p.Circle(ring, 31 * u, Install);
        DrawCheck(p, ring, 34 * u, White);
        p.Text("Reward granted", {pill.x + 84 * u, pill.y, 370 * u, 76 * u}, 40 * u, TextAnchor::MiddleLeft, White);
    }

    if (state.closeVisible()) {
        // Fades in over 0.3 seconds from the close time or the video's end, whichever comes first.
        // With a close time of 5 in a longer video, 5.15 seconds gives 0.5.
        const float fade =
            std::clamp((state.elapsed - std::min(state.closeButtonSeconds, state.videoSeconds)) / 0.3f, 0.f, 1.f);
        const Vec2 c = layout.closeButton.center();
        p.Circle(c, 50 * u, {0, 0, 0, 0.55f * fade});
        p.Arc(c, 47 * u, 52 * u, 0, 2 * Pi, {1, 1, 1, 0.6f * fade});
        // Half the width of the cross; its corners reach about 27 units from the centre, well
        // inside the ring at 47.
        const float k = 19 * u;
        p.Line(c + Vec2(-k, -k), c + Vec2(k, k), 8 * u, {1, 1, 1, fade});
        p.Line(c + Vec2(-k, k), c + Vec2(k, -k), 8 * u, {1, 1, 1, fade});
    }
}

}  // namespace AdOverlay

}  // namespace qs
