#pragma once
// The desktop SDK's full-screen video ad, drawn over everything in the game window: a short procedural game
// trailer ("Jelly Hop") with the ad badge, the countdown to the reward, a progress bar, the advertiser's
// install bar and, once the close delay has passed, a close button; after the end an end card. Layout and
// drawing only; the SDK owns the timing and the input.
#include <string>

#include "engine/render/DrawList2D.h"
#include "engine/render/Rect.h"

namespace qs {

struct AdOverlayState {
    float elapsed = 0;  // seconds of the video shown
    float videoSeconds = 15;
    float closeButtonSeconds = 5;
    std::string networkName;

    bool ended() const { return elapsed >= videoSeconds; }
    bool closeVisible() const { return elapsed >= closeButtonSeconds || ended(); }
    // Whole seconds left before the reward, counting down to 1 (0 once the video ended).
    int secondsLeft() const;
};

namespace AdOverlay {

// Where the buttons are, in screen pixels (origin lower-left), for a screen of w x h pixels.
struct Layout {
    Rect closeButton;          // top right
    Rect callToAction;         // the install button of the bottom bar
    Rect endCardCallToAction;  // the end card's larger install button
};
Layout LayoutFor(int width, int height);

// Appends the overlay's triangles for a screen of w x h pixels.
void Draw(DrawList2D& list, int width, int height, const AdOverlayState& state);

}  // namespace AdOverlay

}  // namespace qs
