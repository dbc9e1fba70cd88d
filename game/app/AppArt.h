#pragma once
// Pictures of the loading and room screens, painted on the CPU once per process. White parts take an Image's
// colour as a tint.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace qs::AppArt {

// A 300-degree arc whose tail fades out clockwise behind a round head, 256 px: turned counter-clockwise it reads
// as a spinner chasing its head.
SpritePtr Spinner();
// A play triangle with rounded corners, pointing right, 128 px.
SpritePtr PlayMark();
// A vertical gradient from bottom to top, 4 x 256 px, for backdrops stretched over the screen.
SpritePtr Gradient(const Color& bottom, const Color& top);

// Colours of the start screens, taken from the arena's warm scheme.
inline constexpr Color SkyTop{1.f, 0.55f, 0.42f, 1.f};
inline constexpr Color SkyBottom{1.f, 0.84f, 0.66f, 1.f};
inline constexpr Color Ink{0.15f, 0.10f, 0.24f, 1.f};
inline constexpr Color TextLight{1.f, 0.98f, 0.93f, 1.f};
inline constexpr Color Go{0.28f, 0.80f, 0.40f, 1.f};
inline constexpr Color GoShade{0.12f, 0.55f, 0.27f, 1.f};

}  // namespace qs::AppArt
