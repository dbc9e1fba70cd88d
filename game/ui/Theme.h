#pragma once
// The look every screen of the game shares: palette, corner radii, type sizes, fonts, the button with its press
// feedback, and the eased entrances. Sizes are canvas units of the 1080 x 1920 portrait reference: a thumb-sized
// control is at least 140 units tall, body text at least 48.
#include <memory>
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Font.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace qs {

class CanvasGroup;

namespace Theme {

// Palette: a deep ink for panels and outlines, warm light text, and the arena schemes' strong colours.
inline constexpr Color Ink{0.15f, 0.10f, 0.24f, 1.f};
inline constexpr Color InkPanel{0.15f, 0.10f, 0.24f, 0.62f};
inline constexpr Color Scrim{0.06f, 0.04f, 0.11f, 0.68f};
inline constexpr Color TextLight{1.f, 0.98f, 0.93f, 1.f};
inline constexpr Color TextMuted{0.86f, 0.83f, 0.94f, 1.f};
inline constexpr Color Gold{1.f, 0.78f, 0.15f, 1.f};
inline constexpr Color GoldShade{0.80f, 0.49f, 0.04f, 1.f};
inline constexpr Color Go{0.28f, 0.80f, 0.40f, 1.f};  // the free (video) choice
inline constexpr Color GoShade{0.12f, 0.55f, 0.27f, 1.f};
inline constexpr Color Coral{1.f, 0.54f, 0.36f, 1.f};  // arena wall #ff8a5c
inline constexpr Color Danger{0.90f, 0.20f, 0.30f, 1.f};
inline constexpr Color DangerShade{0.58f, 0.08f, 0.20f, 1.f};
inline constexpr Color Teal{0.18f, 0.70f, 0.63f, 1.f};  // arena wall #2fb3a0
inline constexpr Color TealShade{0.09f, 0.45f, 0.41f, 1.f};
inline constexpr Color Track{1.f, 1.f, 1.f, 0.28f};
inline constexpr Color SwitchOff{0.55f, 0.52f, 0.62f, 1.f};  // a switch turned off (on is Go)
inline constexpr Color SwitchOffShade{0.36f, 0.33f, 0.44f, 1.f};

// The least side of a touch target: 44 CSS pixels on a phone 360 CSS pixels wide (about 7 mm) is 132 canvas
// units; a little more keeps the whole hit area under the thumb.
inline constexpr float TouchMin = 144.f;

// Corner radii.
inline constexpr float RadiusSmall = 24.f;
inline constexpr float RadiusMedium = 44.f;
inline constexpr float RadiusLarge = 72.f;

// Type sizes.
inline constexpr float TitleSize = 124.f;
inline constexpr float HeadingSize = 88.f;
inline constexpr float ButtonTextSize = 76.f;
inline constexpr float BodySize = 56.f;
inline constexpr float CaptionSize = 46.f;
inline constexpr float HudNumberSize = 68.f;
// Outline of text drawn over the arena, so it reads on bright and dark schemes alike.
inline constexpr float TextOutline = 5.f;

// Motion.
inline constexpr float PopInSeconds = 0.3f;
inline constexpr float FadeSeconds = 0.2f;
inline constexpr float PressScale = 0.93f;
inline constexpr float PressSeconds = 0.06f;
inline constexpr float ReleaseSeconds = 0.2f;
inline constexpr float ButtonDepth = 12.f;  // the shade under a button's face

// The bold display font of titles, numbers and buttons.
std::shared_ptr<Font> DisplayFont();
// The text font, which also covers Korean, Japanese and Chinese.
std::shared_ptr<Font> TextFont();

// A 9-slice rounded rectangle with corners of that radius (canvas units).
SpritePtr Rounded(float radius);

// A plain layout rectangle under parent: anchors and pivot at the centre, the given size.
RectTransform* Element(const char* name, Transform* parent, Vec2 size = Vec2(100));
// A rounded panel.
Image* Panel(const char* name, Transform* parent, Vec2 size, const Color& color, float radius = RadiusMedium);
// A picture that keeps its sprite's aspect and lets the pointer through.
Image* Picture(const char* name, Transform* parent, Vec2 size, SpritePtr sprite,
               const Color& color = Color(1, 1, 1, 1));
// A label in the display font with the outline that keeps it readable over the arena; it never takes the pointer.
Text* Label(const char* name, Transform* parent, Vec2 size, const std::string& text, float fontSize,
            const Color& color = TextLight, TextAnchor alignment = TextAnchor::MiddleCenter);

// A raised button: a shade, a face of the fill colour that takes the pointer, and press feedback. Content goes
// under face. Its hit area is at least TouchMin on each side, also where the face is drawn smaller.
struct ButtonParts {
    Button* button = nullptr;
    Image* face = nullptr;
    Image* shade = nullptr;
};
ButtonParts MakeButton(const char* name, Transform* parent, Vec2 size, const Color& fill, const Color& shade,
                       float radius = RadiusLarge);

// Entrances: a scale from small with a slight overshoot, and a fade of a group from clear. Both run in real time
// (a screen over a paused game still moves) and stop with the object.
void PopIn(Transform& t, float seconds = PopInSeconds, float fromScale = 0.6f);
void FadeIn(CanvasGroup& group, float seconds = FadeSeconds, float toAlpha = 1.f);

}  // namespace Theme

// Press feedback of a control: it shrinks a little while pressed and springs back on release (the Button's own
// tint shades it meanwhile).
class PressFeedback : public Component {
protected:
    void Awake() override;
};

}  // namespace qs
