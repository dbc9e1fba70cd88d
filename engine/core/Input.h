#pragma once
// Pointer input: the mouse acts as the finger; with touch, the primary pointer is the first touch.
// Positions are screen pixels with the origin at the bottom-left, as the cameras' screen conversions expect.
#include <vector>

#include "engine/core/Math.h"

namespace qs {

struct PointerEvent {
    enum class Type { Down, Move, Up };
    Type type = Type::Move;
    Vec2 position{0};  // screen pixels, origin bottom-left
};

// The reference screen of scripted input and of the UI canvas: 1080 x 1920 portrait, origin top-left.
inline constexpr float ReferenceWidth = 1080.f;
inline constexpr float ReferenceHeight = 1920.f;

class Input {
public:
    // Backends (window, script) queue events; they take effect at the next poll, in order.
    void Queue(const PointerEvent& e) { queued_.push_back(e); }
    // The back key of a phone (Escape on desktop) was pressed; it counts at the next poll.
    void QueueBack() { ++queuedBack_; }
    void SetScreenSize(int width, int height);
    // Converts a reference-screen point (1080x1920, top-left origin) to screen pixels (bottom-left origin).
    Vec2 FromReference(const Vec2& referencePoint) const;
    Vec2 ToReference(const Vec2& screenPoint) const;
    // Applies queued events to this frame's state (called by the engine at the start of a frame).
    void Poll();
    // Events applied in this frame, in order (for the UI dispatcher).
    const std::vector<PointerEvent>& frameEvents() const { return frameEvents_; }

    bool pointerDown() const { return down_; }  // went down in this frame
    bool pointerHeld() const { return held_; }
    bool pointerUp() const { return up_; }            // went up in this frame
    int backPresses() const { return backPresses_; }  // presses of the back key applied in this frame
    // A layer over the game (a full-screen ad) took this frame's back presses: later readers see none.
    void TakeBackPresses() { backPresses_ = 0; }
    Vec2 pointerPosition() const { return position_; }
    int screenWidth() const { return width_; }
    int screenHeight() const { return height_; }

    // Facade over the current engine's input, in the engine's familiar names (button 0 = primary pointer).
    static bool GetMouseButtonDown(int button = 0);
    static bool GetMouseButton(int button = 0);
    static bool GetMouseButtonUp(int button = 0);
    static Vec2 mousePosition();
    static Input& Current();

private:
    std::vector<PointerEvent> queued_;
    std::vector<PointerEvent> frameEvents_;
    bool down_ = false, held_ = false, up_ = false;
    int queuedBack_ = 0, backPresses_ = 0;
    Vec2 position_{0};
    int width_ = int(ReferenceWidth), height_ = int(ReferenceHeight);
};

struct Screen {
    static int width();
    static int height();
};

}  // namespace qs
