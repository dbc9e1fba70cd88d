#include "engine/audio/AudioDevice.h"

#include <SDL.h>
#include <SDL_mixer.h>
#include <fcntl.h>
#include <unistd.h>

#include "engine/audio/Mixer.h"

#ifdef __EMSCRIPTEN__
#include <emscripten.h>

// SDL's Web Audio output keeps its context here; a browser starts it suspended until the player's first gesture.
// clang-format off
EM_JS(int, PageAudioRunning, (), {
    var sdl = Module['SDL2'];
    return sdl && sdl.audioContext && sdl.audioContext.state === 'running' ? 1 : 0;
});
// clang-format on
#endif

namespace qs {

namespace {
void SDLCALL Pull(void* mixer, Uint8* stream, int bytes) {
    static_cast<Mixer*>(mixer)->Render(reinterpret_cast<float*>(stream),
                                       bytes / int(sizeof(float) * AudioFormat::Channels));
}
// Sound libraries below SDL (ALSA's) print their own complaints on stderr when there is no card; the reason comes
// back through SDL_GetError for the game's one line instead.
struct QuietStderr {
    QuietStderr() : saved(dup(STDERR_FILENO)) {
        const int null = open("/dev/null", O_WRONLY);
        if (saved >= 0 && null >= 0) dup2(null, STDERR_FILENO);
        if (null >= 0) close(null);
    }
    ~QuietStderr() {
        if (saved < 0) return;
        dup2(saved, STDERR_FILENO);
        close(saved);
    }
    QuietStderr(const QuietStderr&) = delete;
    QuietStderr& operator=(const QuietStderr&) = delete;
    int saved;
};
}  // namespace

bool AudioDevice::Open(Mixer& mixer, std::string& error) {
    Close();
    QuietStderr quiet;
    if (!SDL_WasInit(SDL_INIT_AUDIO)) {
        if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
            error = SDL_GetError();
            return false;
        }
        initedAudio_ = true;
    }
    // No format changes allowed: SDL converts to whatever the card wants, the mixer always renders float stereo.
    if (Mix_OpenAudioDevice(AudioFormat::SampleRate, AUDIO_F32SYS, AudioFormat::Channels, BufferFrames, nullptr, 0) !=
        0) {
        error = Mix_GetError();
        if (initedAudio_) SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initedAudio_ = false;
        return false;
    }
    Mix_AllocateChannels(0);  // the engine's mixer has the voices
    mixer_ = &mixer;
    Mix_HookMusic(paused_ ? nullptr : Pull, paused_ ? nullptr : mixer_);
    open_ = true;
    return true;
}

bool AudioDevice::live() const {
    if (!open_ || paused_) return false;
#ifdef __EMSCRIPTEN__
    return PageAudioRunning() != 0;
#else
    return true;
#endif
}

void AudioDevice::SetPaused(bool paused) {
    if (paused == paused_) return;
    paused_ = paused;
    // Without the hook SDL_mixer fills the card's buffers with silence itself (it has no channels of its own).
    if (open_) Mix_HookMusic(paused ? nullptr : Pull, paused ? nullptr : mixer_);
}

void AudioDevice::Close() {
    if (open_) {
        Mix_HookMusic(nullptr, nullptr);
        Mix_CloseAudio();
        open_ = false;
        mixer_ = nullptr;
    }
    if (initedAudio_) {
        SDL_QuitSubSystem(SDL_INIT_AUDIO);
        initedAudio_ = false;
    }
}

}  // namespace qs
