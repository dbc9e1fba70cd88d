#pragma once
// Between the game and the ad's shell (shell.html): the shell starts and pauses the frames, mutes the sound and
// shows the end card; the game tells it when a frame was shown and when the slice has ended.
namespace qs {
class AudioSystem;
class GameController;
}  // namespace qs

namespace qs::playable {

// The sound the shell switches on and off (muted from the start: nothing plays before the first touch).
void Install(AudioSystem& audio);
// The end of the level's slice (cleared or lost) goes to the shell's end card, and the moments worth a picture
// for it; its "try again" comes back here.
void Follow(GameController& game);
// Called after each frame is drawn; the first one tells the shell that the game is on screen.
void FrameShown();

}  // namespace qs::playable
