#pragma once
// The --autoplay bots: play a stage through the same pointer input a finger gives, one decision per frame from
// what the last frame shows. While the dodge is on the finger is down and its pilot (DodgePilot) says where it
// presses and which lean it drags to; when the dodge ends it lifts the finger, and while the shoot control is up
// it taps.
//
// Between stages it goes through the screens as a player would: it presses the start area, takes the bonus
// level, the claim, the revive and the offered items by video when videos are on (`videos`), pays coins for a
// revive when it can (a few revives per stage at most), and otherwise takes the "No thanks" and "Lose it" ways
// once they show. In --ads ready it closes a finished video itself.
#include <cstdint>
#include <memory>
#include <optional>
#include <random>
#include <string_view>

#include "app/quickstep/bot/DodgePilot.h"
#include "engine/core/Input.h"
#include "engine/core/Object.h"

namespace qs::app {

struct AutoplayOptions {
    bool lean = true;  // false: the finger stays off during the dodge (the comparison bot)
    int tapIntervalFrames = 12;
    bool videos = false;              // rewarded videos end in a reward (--ads reward or ready): take them
    bool closeFinishedVideo = false;  // --ads ready: the viewer closes the video after its end
    int settleFrames = 20;            // frames a screen is left alone after each click, so it can change
    int maxRevivesPerStage = 2;
    // With videos: the claim at a moment drawn at random (from seed) in each clear screen's first seconds, however
    // far its sequence has come, rather than once it has settled.
    bool claimAnyTime = false;
    uint64_t seed = 1;
};

class AutoplayBot {
public:
    AutoplayBot(AutoplayOptions options, std::unique_ptr<DodgePilot> pilot);
    ~AutoplayBot();

    // Called before each frame's step: queues this frame's pointer events from the state the last frame left.
    void Tick(Input& input);

    int presses() const { return presses_; }
    // Choices made on the screens between stages.
    int clicks() const { return clicks_; }
    int videosAsked() const { return videosAsked_; }
    int taps() const { return taps_; }
    bool fingerDown() const { return down_; }

private:
    void Drag(Input& input);
    void Tap(Input& input);
    // The screens between stages; true when this frame's input was used.
    bool Screens(Input& input);
    bool Click(Input& input, const GameObject* control, bool video = false);
    bool CloseVideo(Input& input);
    // The claim of a clear screen at its drawn moment; true when the bot does nothing else on this frame.
    bool ClaimAtItsMoment(Input& input, const GameObject* claim, std::string_view screen);

    AutoplayOptions options_;
    std::unique_ptr<DodgePilot> pilot_;
    bool wasDodging_ = false;
    std::optional<Vec2> repressAt_;  // where the finger goes down again after a lift the pilot asked for
    bool down_ = false;
    bool tapDown_ = false;
    Vec2 finger_{0};  // screen pixels, origin bottom-left
    int framesSinceTap_ = 0;
    int presses_ = 0;
    int taps_ = 0;
    bool clickDown_ = false;
    int settle_ = 0;
    int clicks_ = 0;
    int videosAsked_ = 0;
    int lastVideoFrame_ = -100000;
    int reviveStage_ = 0;  // level * 100 + stage of the revives counted
    int revives_ = 0;
    std::mt19937_64 claimRandom_;  // its own: the game's random draws stay as without the option
    int claimAt_ = -1;             // the frame of this clear screen's claim; -1 while no clear screen is up
};

}  // namespace qs::app
