#pragma once
// Building blocks of the screens around play (loading, room): a full-screen canvas, the sky backdrop, the game's
// title and the big play button.
#include "engine/core/Math.h"
#include "engine/render/Texture.h"

namespace qs {

class Button;
class Image;
class RectTransform;
class Transform;

namespace AppScreen {

// A root canvas and a rectangle stretched over it; elements go under the returned rectangle.
RectTransform* Create(const char* name, int sortingOrder = 0);
// A vertical gradient over the whole parent.
Image* Backdrop(Transform* parent, const Color& bottom, const Color& top);
// "QUICKSTEP" over "ARENA" in the display font with a thick ink outline, centred at position.
RectTransform* Title(Transform* parent, Vec2 position);
// An image of the given sprite that does not take the pointer.
Image* Picture(const char* name, Transform* parent, SpritePtr sprite, Vec2 size, Vec2 position, const Color& color);
// A raised, rounded green button with a play mark and a label; it shrinks a little while pressed.
Button* PlayButton(Transform* parent, Vec2 position, const char* label);

}  // namespace AppScreen

}  // namespace qs
