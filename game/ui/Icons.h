#pragma once
// The game's drawn pictures, painted on the CPU once per process: the coin, the video badge, the new-weapon badge,
// and words set in the display font with a gradient face and a thick outline (the praise pop-ups, the game-over
// banner). White parts take an Image's colour as a tint.
#include <string>

#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace qs::Icons {

SpritePtr Coin();        // a gold coin with a star, 128 px
SpritePtr VideoBadge();  // a white camera body with a play mark, 128 px
SpritePtr NewWeapon();   // a white pistol with a dark edge, for tinting, 128 px
SpritePtr StageDot();    // a white disc, 64 px
// The settings panel's pictures, white for tinting, 128 px.
SpritePtr Gear();       // an eight-toothed gear with a hole
SpritePtr HapticOn();   // a phone with vibration marks either side
SpritePtr HapticOff();  // the phone, still, struck through
SpritePtr SoundOn();    // a speaker with two sound waves
SpritePtr SoundOff();   // the speaker, silent, struck through
SpritePtr MusicOn();    // two quavers under a beam
SpritePtr MusicOff();   // the quavers struck through
SpritePtr Privacy();    // a shield with a tick
// The start screen's pictures, 128 px: the power-ups (white for tinting, with a dark edge) and the tutorial hand
// (skin-coloured, outlined, the tip of its index finger at the picture's top centre).
SpritePtr Shield();    // the shield helmet: a dome with a visor slot
SpritePtr BestMove();  // a leaning figure with its ghost leaning further
SpritePtr Hand();      // a hand pointing up with its index finger
SpritePtr Room();      // a sofa, for the room's decoration panel
// The page buttons' glyphs, white on the button's colour, 128 px.
enum class PageGlyph { Bird, Camera, Letter, Play, Globe };
SpritePtr Page(PageGlyph glyph);

struct WordStyle {
    Color top{1, 1, 1, 1};     // face colour at the top of the letters
    Color bottom{1, 1, 1, 1};  // and at the baseline
    Color outline{0, 0, 0, 1};
    float pixelHeight = 112.f;  // letter size in texture pixels
    float outlinePixels = 10.f;
    float shadowPixels = 8.f;  // the outline repeated this far below, darker
};
// A word picture; the same text and style give the same sprite. Without a font it is an empty 4 x 4 picture
// (the missing font is logged by the font loader).
SpritePtr Word(const std::string& text, const WordStyle& style);

}  // namespace qs::Icons
