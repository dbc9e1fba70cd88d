#pragma once
// Where the game's sound goes: the sound card in the window, a WAV file with --audio-out, nowhere headless.
#include <nlohmann/json.hpp>
#include <string>

#include "app/quickstep/Options.h"
#include "engine/audio/AudioSystem.h"

namespace qs::app {

// False (error set) only when --audio-out's file cannot be written. The sound card is not opened here.
bool StartAudio(const Options& options, AudioSystem& audio, std::string& error);
// The window's sound card, once the window is open (without a display there is nothing to say about sound); a
// missing card is one log line. Nothing with --audio-out or headless.
void OpenSoundCard(const Options& options, AudioSystem& audio);
// The trace's "sounds": the names started in this frame.
nlohmann::json SoundsThisFrame(const AudioSystem& audio);

}  // namespace qs::app
