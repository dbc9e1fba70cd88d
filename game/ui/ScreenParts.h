#pragma once
// Pieces the game scene's screens share, in the theme's look: a full-canvas screen root, a button with an icon
// and a word on its face, and a text control that only catches the pointer.
#include <string>

#include "engine/core/Object.h"
#include "engine/render/Texture.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/ui/Theme.h"

namespace qs::ScreenParts {

// An element stretched over its parent (the whole canvas for a screen).
RectTransform* Stretched(const char* name, Transform* parent);
// A raised button at pos (from the parent's centre) with an optional icon left of the word.
Theme::ButtonParts IconButton(const char* name, Transform* parent, Vec2 size, Vec2 pos, const Color& fill,
                              const Color& shade, const SpritePtr& icon, const std::string& word,
                              float fontSize = Theme::ButtonTextSize);
// A line of muted text that takes the pointer (the "No thanks" controls).
ClickableGraphic* TextControl(const char* name, Transform* parent, Vec2 size, Vec2 pos, const std::string& text);
// The screen centre of an element in screen pixels (origin lower-left), for the bot and tests.
Vec2 ScreenCenter(const RectTransform& rect);
// The object and all its parents are active.
bool Visible(const GameObject* object);

}  // namespace qs::ScreenParts
