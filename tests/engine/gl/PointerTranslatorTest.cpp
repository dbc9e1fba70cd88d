/*
 * Feeds hand-built SDL events to a PointerTranslator and checks the single pointer stream that
 * comes out. Mouse and finger input both end up as drawable pixels counted from the bottom left,
 * while SDL counts from the top left. Each test sets the sizes first, because the conversion
 * depends on them. The translator remembers which press is active, so the order of events within a
 * test matters. With QS_NO_GL defined the tests are compiled out.
 */
#ifndef QS_NO_GL
#include "engine/gl/PointerTranslator.h"

#include <gtest/gtest.h>

using namespace qs;

namespace {
// SDL_Event is a union, so only the member that belongs to the type is filled. The button argument
// has no effect on motion events.
SDL_Event Mouse(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT, Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}
// Finger coordinates are fractions of the window, with y growing downwards, not pixels.
SDL_Event Finger(Uint32 type, SDL_FingerID id, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.fingerId = id;
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}
}  // namespace

TEST(PointerTranslator, LeftMouseButtonActsAsTheFingerInBottomLeftPixels) {
    PointerTranslator t;
    t.SetSizes(540, 960, 1080, 1920);  // a high-density display: two drawable pixels per window unit
    EXPECT_FALSE(t.Translate(Mouse(SDL_MOUSEMOTION, 10, 10)));  // hovering is not touching
    EXPECT_FALSE(t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 10, 10, SDL_BUTTON_RIGHT)));
    auto down = t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 0, 0));
    ASSERT_TRUE(down);
    EXPECT_EQ(down->type, PointerEvent::Type::Down);
    EXPECT_EQ(down->position, Vec2(1, 1919));  // the top-left window pixel's centre
    auto move = t.Translate(Mouse(SDL_MOUSEMOTION, 539, 959));
    ASSERT_TRUE(move);
    // (539 + 0.5) * 2 = 1079 across, and 1920 - (959 + 0.5) * 2 = 1 up.
    EXPECT_EQ(move->position, Vec2(1079, 1));
    auto up = t.Translate(Mouse(SDL_MOUSEBUTTONUP, 539, 959));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->type, PointerEvent::Type::Up);
    EXPECT_FALSE(t.Translate(Mouse(SDL_MOUSEBUTTONUP, 539, 959)));  // no second release
}

TEST(PointerTranslator, FirstTouchIsThePrimaryPointerAndOthersAreIgnored) {
    PointerTranslator t;
    t.SetSizes(540, 960, 540, 960);
    auto down = t.Translate(Finger(SDL_FINGERDOWN, 7, 0.5f, 0.25f));
    ASSERT_TRUE(down);
    // 0.5 * 540 = 270, and (1 - 0.25) * 960 = 720 after the flip.
    EXPECT_EQ(down->position, Vec2(270, 720));
    EXPECT_FALSE(t.Translate(Finger(SDL_FINGERDOWN, 8, 0.1f, 0.1f)));
    EXPECT_FALSE(t.Translate(Finger(SDL_FINGERMOTION, 8, 0.2f, 0.2f)));
    EXPECT_FALSE(t.Translate(Finger(SDL_FINGERUP, 8, 0.2f, 0.2f)));
    // Mouse events that SDL makes from touches, and real mouse presses during a touch, are dropped.
    EXPECT_FALSE(t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5, SDL_BUTTON_LEFT, SDL_TOUCH_MOUSEID)));
    EXPECT_FALSE(t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 5, 5)));
    auto move = t.Translate(Finger(SDL_FINGERMOTION, 7, 1.2f, -0.1f));  // slightly outside: clamped to the window
    ASSERT_TRUE(move);
    // The fractions 1.2 and -0.1 become 1 and 0, which is the top right corner after the flip.
    EXPECT_EQ(move->position, Vec2(540, 960));
    auto up = t.Translate(Finger(SDL_FINGERUP, 7, 1.f, 0.f));
    ASSERT_TRUE(up);
    EXPECT_EQ(up->type, PointerEvent::Type::Up);
    // With the primary lifted, the next finger down becomes the primary.
    auto next = t.Translate(Finger(SDL_FINGERDOWN, 8, 0.f, 1.f));
    ASSERT_TRUE(next);
    EXPECT_EQ(next->position, Vec2(0, 0));
}

// Release ends a press without an SDL event and reports it at the last known position, here that
// of the motion and not of the button press. With nothing pressed it returns nothing.
TEST(PointerTranslator, ReleaseEndsAPressThatLostItsWindow) {
    PointerTranslator t;
    t.SetSizes(540, 960, 540, 960);
    EXPECT_FALSE(t.Release());
    t.Translate(Mouse(SDL_MOUSEBUTTONDOWN, 100, 100));
    t.Translate(Mouse(SDL_MOUSEMOTION, 120, 100));
    auto up = t.Release();
    ASSERT_TRUE(up);
    EXPECT_EQ(up->type, PointerEvent::Type::Up);
    // Sizes are one to one here, so the pixel centre gives 120 + 0.5 and 960 - 100.5.
    EXPECT_EQ(up->position, Vec2(120.5f, 859.5f));
    EXPECT_FALSE(t.pressed());
}
#endif
