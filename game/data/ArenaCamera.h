#pragma once
// The game scene's main camera: behind and above the player, so that the player stands in the lower part of a
// portrait screen and the enemies fill the upper part. The scene places it; `levels check` tests every enemy's
// place against its view, so both read it here.
#include "engine/core/Input.h"
#include "engine/core/Math.h"
#include "engine/render/Projection.h"

namespace qs::ArenaCamera {

inline constexpr Vec3 Position{0, 3.25f, -3.5f};
inline constexpr Vec3 LookAt{0, 0.25f, 6.f};
inline constexpr float FieldOfView = 60.f;  // vertical, degrees

// The camera drawing to a screen of the given size (the portrait reference screen unless told).
CameraParams Params(Vec2 screen = {ReferenceWidth, ReferenceHeight});

}  // namespace qs::ArenaCamera
