#pragma once
// A sprite in the world: a textured rectangle in the object's xy plane (facing -z), sized by the sprite's
// pixelsPerUnit and placed by its pivot.
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace qs {

class SpriteRenderer : public Renderer {
public:
    Kind kind() const override { return Kind::Sprite; }
    SpritePtr sprite;
    Color tint;  // multiplied with the renderer's colour
    bool flipX = false, flipY = false;

    // The four corners in local space (lower-left, upper-left, upper-right, lower-right).
    void LocalCorners(Vec3 out[4]) const;
    Bounds bounds() const override;
};

}  // namespace qs
