/*
 * Folds mouse and finger input into a single press. Translate starts a press only while neither
 * flag is set, so mouseDown_ and touchDown_ are never both true, and a Move or Up it returns
 * belongs to a press already begun. Positions are scaled with the sizes last given to SetSizes and
 * kept in last_, so that Release can end the press where it was last seen.
 */
#include "engine/gl/PointerTranslator.h"

#include <algorithm>

namespace qs {

// Sizes are kept at 1 or more, since FromWindow divides by the window's.
void PointerTranslator::SetSizes(int ww, int wh, int pw, int ph) {
    winW_ = std::max(1, ww);
    winH_ = std::max(1, wh);
    pixW_ = std::max(1, pw);
    pixH_ = std::max(1, ph);
}

Vec2 PointerTranslator::FromWindow(int x, int y) const {
    // The added half aims at the pixel's centre, and y is flipped: with a 540x960 window on
    // 1080x1920 pixels, (0, 0) becomes (1, 1919).
    float sx = float(pixW_) / float(winW_), sy = float(pixH_) / float(winH_);
    return {(float(x) + 0.5f) * sx, (float(winH_) - float(y) - 0.5f) * sy};
}

Vec2 PointerTranslator::FromTouch(float x, float y) const {
    // Touch coordinates are normalised to the window; odd devices report slightly outside 0..1.
    x = std::clamp(x, 0.f, 1.f);
    y = std::clamp(y, 0.f, 1.f);
    return {x * float(pixW_), (1.f - y) * float(pixH_)};
}

std::optional<PointerEvent> PointerTranslator::Translate(const SDL_Event& e) {
    switch (e.type) {
        case SDL_MOUSEBUTTONDOWN:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || touchDown_ || mouseDown_)
                break;
            mouseDown_ = true;
            last_ = FromWindow(e.button.x, e.button.y);
            return PointerEvent{PointerEvent::Type::Down, last_};
        case SDL_MOUSEMOTION:
            if (e.motion.which == SDL_TOUCH_MOUSEID || !mouseDown_) break;
            last_ = FromWindow(e.motion.x, e.motion.y);
            return PointerEvent{PointerEvent::Type::Move, last_};
        case SDL_MOUSEBUTTONUP:
            if (e.button.which == SDL_TOUCH_MOUSEID || e.button.button != SDL_BUTTON_LEFT || !mouseDown_) break;
            mouseDown_ = false;
            last_ = FromWindow(e.button.x, e.button.y);
            return PointerEvent{PointerEvent::Type::Up, last_};
        case SDL_FINGERDOWN:
            if (touchDown_ || mouseDown_) break;
            touchDown_ = true;
            primary_ = e.tfinger.fingerId;
            last_ = FromTouch(e.tfinger.x, e.tfinger.y);
            return PointerEvent{PointerEvent::Type::Down, last_};
        case SDL_FINGERMOTION:
            if (!touchDown_ || e.tfinger.fingerId != primary_) break;
            last_ = FromTouch(e.tfinger.x, e.tfinger.y);
            return PointerEvent{PointerEvent::Type::Move, last_};
        case SDL_FINGERUP:
            if (!touchDown_ || e.tfinger.fingerId != primary_) break;
            touchDown_ = false;
            last_ = FromTouch(e.tfinger.x, e.tfinger.y);
            return PointerEvent{PointerEvent::Type::Up, last_};
        default: break;
    }
    return std::nullopt;
}

// Returns nothing when no press is held. Once the flags are cleared, the button's or finger's own
// later release is dropped, so the press gets one Up.
std::optional<PointerEvent> PointerTranslator::Release() {
    if (!pressed()) return std::nullopt;
    mouseDown_ = touchDown_ = false;
    return PointerEvent{PointerEvent::Type::Up, last_};
}

}  // namespace qs
