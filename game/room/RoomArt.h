#pragma once
// The room's own pictures and colours, painted on the CPU once per process: the house the room is cut from (the
// backdrop that bounds the camera's travel), the sky seen through the window, the tick of a placed item. White
// parts take an Image's colour as a tint.
#include "engine/core/Object.h"
#include "engine/render/Texture.h"

namespace qs::RoomArt {

// The house in cross-section: its walls and a pitched roof with a chimney, on a transparent ground; the room
// itself is cut into it. Width : height is HouseAspect.
SpritePtr House();
inline constexpr float HouseAspect = 1.3f;
// A vertical sky gradient with two soft clouds, for the window.
SpritePtr WindowSky();
// A size x size picture of a model's meshes seen from the front (the side facing -z), looking down by pitch
// degrees and turned a little, fitted to the square; drawn on the CPU.
std::shared_ptr<Texture2D> DrawModel(GameObject& model, float pitch, int size);
// A white tick, 128 px.
SpritePtr CheckMark();

inline constexpr Color CellFace{1.f, 0.96f, 0.90f, 1.f};
inline constexpr Color CellShade{0.80f, 0.66f, 0.56f, 1.f};
inline constexpr Color Grayout{0.15f, 0.10f, 0.24f, 0.55f};
inline constexpr Color Sheet{0.98f, 0.88f, 0.78f, 1.f};  // the decoration dialog's panel
inline constexpr Color CategoryIdle{0.93f, 0.74f, 0.62f, 1.f};
inline constexpr Color HouseWall{0.94f, 0.55f, 0.45f, 1.f};
inline constexpr Color Sky{1.f, 0.84f, 0.66f, 1.f};

}  // namespace qs::RoomArt
