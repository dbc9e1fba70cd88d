#pragma once
// SDL mouse and touch events -> the engine's pointer events. The left mouse button acts as the finger (moves
// count only while it is held); with touch, the first finger down is the primary pointer and other fingers are
// ignored until it lifts. Positions become drawable pixels with the origin at the lower-left corner.
#include <SDL2/SDL.h>

#include <optional>

#include "engine/core/Input.h"

namespace qs {

class PointerTranslator {
public:
    // Window size in window coordinates (mouse events) and in drawable pixels (GL, Input).
    void SetSizes(int windowWidth, int windowHeight, int pixelWidth, int pixelHeight);
    std::optional<PointerEvent> Translate(const SDL_Event& e);
    // Ends a press that would otherwise stay held (focus lost while the button was down).
    std::optional<PointerEvent> Release();
    bool pressed() const { return mouseDown_ || touchDown_; }

private:
    Vec2 FromWindow(int x, int y) const;
    Vec2 FromTouch(float x, float y) const;
    int winW_ = 1, winH_ = 1, pixW_ = 1, pixH_ = 1;
    bool mouseDown_ = false;
    bool touchDown_ = false;
    SDL_FingerID primary_ = 0;
    Vec2 last_{0};
};

}  // namespace qs
