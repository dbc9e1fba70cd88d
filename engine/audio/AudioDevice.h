#pragma once
// The sound card, through SDL2_mixer: it opens the default output at the mixer's format and, from its audio
// thread, pulls every buffer from the Mixer (SDL_mixer's music hook carries the whole mix: effects and music
// alike, so that the device plays exactly what a recording of the same frames holds).
#include <string>

namespace qs {

class Mixer;

class AudioDevice {
public:
    AudioDevice() = default;
    ~AudioDevice() { Close(); }
    AudioDevice(const AudioDevice&) = delete;
    AudioDevice& operator=(const AudioDevice&) = delete;

    static constexpr int BufferFrames = 512;  // about 10 ms at 48 kHz
    // False, with the reason in error, when there is no device to open (no sound card, SDL_AUDIODRIVER=dummy
    // is fine and opens).
    bool Open(Mixer& mixer, std::string& error);
    void Close();
    bool IsOpen() const { return open_; }
    // Paused, the card plays silence and the mixer is not pulled: what it holds plays on when resumed.
    void SetPaused(bool paused);
    bool paused() const { return paused_; }
    // Open, not paused, and playing: in the browser, only once the page's audio output has been allowed to
    // start (a touch, a click or a key).
    bool live() const;

private:
    Mixer* mixer_ = nullptr;
    bool paused_ = false;
    bool open_ = false;
    bool initedAudio_ = false;
};

}  // namespace qs
