#pragma once
// The --autoplay bot: plays a stage through the same pointer input a finger gives, one decision per frame from
// what the last frame shows. While the dodge is on it holds the finger down and drags it so the player's lean
// follows the safe angle of its own auto-dodge table, fed by the same danger messages the best-move ghost listens
// to; when the dodge ends it lifts the finger, and while the shoot control is up it taps.
//
// It reads only what a player could see: the body's lean, the danger the ghost would show, whether the shoot
// control is up. Bullets' paths ahead are never read.
#include "engine/core/Input.h"
#include "engine/core/Object.h"

namespace qs {
class PlayerAutoDodgeController;
}

namespace qs::app {

struct AutoplayOptions {
    bool lean = true;          // false: the finger stays off during the dodge (the comparison bot)
    float followKeep = 0.8f;   // the share of the way to the safe angle left after each frame's drag
    int tapIntervalFrames = 12;
};

class AutoplayBot {
public:
    explicit AutoplayBot(AutoplayOptions options = {});
    ~AutoplayBot();

    // Called before each frame's step: queues this frame's pointer events from the state the last frame left.
    void Tick(Input& input);

    int presses() const { return presses_; }
    int taps() const { return taps_; }
    bool fingerDown() const { return down_; }

private:
    void Drag(Input& input);
    void Tap(Input& input);
    PlayerAutoDodgeController* Dodge();

    AutoplayOptions options_;
    Ref<GameObject> dodgeObject_;  // the bot's own ear on the danger messages
    bool down_ = false;
    bool tapDown_ = false;
    Vec2 finger_{0};               // screen pixels, origin bottom-left
    int framesSinceTap_ = 0;
    int presses_ = 0;
    int taps_ = 0;
};

}  // namespace qs::app
