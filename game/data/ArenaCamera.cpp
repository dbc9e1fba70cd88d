/*
 * Fills in camera parameters from the shared constants, aimed from Position at LookAt and covering
 * the whole screen.
 */
#include "game/data/ArenaCamera.h"

namespace qs::ArenaCamera {

CameraParams Params(Vec2 screen) {
    CameraParams c;
    c.position = Position;
    c.rotation = Math::LookRotation(LookAt - Position);
    c.fieldOfView = FieldOfView;
    c.pixelRect = Rect{0, 0, screen.x, screen.y};
    return c;
}

}  // namespace qs::ArenaCamera
