#pragma once
// Skin pictures for the shop cells ("Thumbnail/<Skin>", a head-and-shoulders portrait) and the skin gauge
// ("ThumbnailAll/<Skin>", the whole figure), drawn on the CPU from the skin's own model in its idle pose:
// flat-shaded like the game, lit from the upper left, on a transparent background with a dark outline so they read
// on any panel colour. No GPU is needed, so they work headless and before the first frame.
#include <memory>
#include <string_view>

#include "engine/render/Texture.h"
#include "game/meta/character/CharacterLook.h"
#include "game/meta/character/CharacterProportions.h"

namespace qs {

enum class ThumbnailKind { Portrait, FullBody };

// A size x size picture of the look (rows bottom-up, as textures keep them).
std::shared_ptr<Texture2D> DrawCharacterThumbnail(const CharacterLook& look, const CharacterProportions& proportions,
                                                  ThumbnailKind kind, int size = 256);

namespace CharacterThumbnails {
inline constexpr std::string_view PortraitPrefix = "Thumbnail/";
inline constexpr std::string_view FullBodyPrefix = "ThumbnailAll/";
inline constexpr int Size = 256;
// The skin's picture, drawn on first use and kept.
SpritePtr Get(std::string_view skin, ThumbnailKind kind);
// A picture by its catalogue name ("Thumbnail/Astronaut", "ThumbnailAll/Ninja"); null (logged) for a name of
// another form or an unknown skin.
SpritePtr Find(std::string_view pictureName);
void Clear();
}  // namespace CharacterThumbnails

}  // namespace qs
