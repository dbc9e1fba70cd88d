#pragma once
// The game's audio: the bank of rendered sounds, the mixer, and where the mix goes (the sound card, a WAV file of
// game time, or nowhere). The game names sounds through Audio::Play; it never sees the mixer or SDL_mixer.
//   AudioSystem audio;                 // renders every sound of content/
//   audio.OpenDevice();                // or audio.RecordTo("out.wav", error)
//   audio.Attach(engine);              // per-frame bookkeeping, the scene's music
//   Audio::Play("shot_gun", {.pan = -0.3f});
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/AudioDevice.h"
#include "engine/audio/Mixer.h"
#include "engine/audio/SoundBank.h"
#include "engine/audio/WavWriter.h"

namespace qs {

class Engine;

class AudioSystem {
public:
    // Renders every definition of the content directory.
    AudioSystem();
    explicit AudioSystem(SoundBank bank);
    ~AudioSystem();
    AudioSystem(const AudioSystem&) = delete;
    AudioSystem& operator=(const AudioSystem&) = delete;

    // The one Audio:: reaches: the most recently constructed live one.
    static AudioSystem* Current();

    // ---- where the mix goes ----
    // The sound card. Without one: one line in the log, false, and the game goes on silent.
    bool OpenDevice();
    // While the application is in the background: the card plays silence (a recording is untouched, as it
    // follows game time, which stops too).
    void SetDevicePaused(bool paused) { device_.SetPaused(paused); }
    // Every sound from now on, at its game time, into a WAV file (in place of the card).
    bool RecordTo(const std::string& path, std::string& error);
    bool FinishRecording(std::string& error);
    // Mixes the next frames of a recording by hand (tests without an engine); Attach does it every frame.
    void Advance(double seconds);

    // Frame hooks: the list of sounds started this frame, the recording, the music of each scene
    // ("music/<scene name>", none if there is no such loop).
    void Attach(Engine& engine);
    void Detach();

    // ---- playing ----
    // False when the sound switch is off or the sound does not exist or is broken (that one is logged once).
    bool Play(std::string_view name, const PlayParams& params = {});
    // A "music/..." loop; "" stops the music. Unchanged music keeps playing.
    void PlayMusic(std::string_view name);
    void SetDucked(bool ducked);
    void SetEffectsOn(bool on);
    void SetMusicOn(bool on);
    bool effectsOn() const { return effectsOn_; }
    bool musicOn() const { return musicOn_; }
    bool ducked() const { return ducked_; }

    // ---- looking on ----
    // The sounds (and music) started in the running frame, in order (for the first frame, with those started
    // before it).
    std::span<const int> StartedThisFrame() const { return {started_.data(), size_t(startedCount_)}; }
    using StartListener = std::function<void(const Sound&, const PlayParams&)>;
    void SetStartListener(StartListener listener) { listener_ = std::move(listener); }
    const SoundBank& bank() const { return *bank_; }
    Mixer& mixer() { return *mixer_; }
    bool deviceOpen() const { return device_.IsOpen(); }
    bool recording() const { return wav_.IsOpen(); }

private:
    struct Chain {
        double start = -1e9, last = -1e9;
        int count = 0;
    };
    bool outputActive() const { return device_.IsOpen() || wav_.IsOpen(); }
    void NoteStarted(int sound, const PlayParams& params);
    float RandomSigned();
    double Now() const;
    void EndOfFrame();
    void SendState();

    std::unique_ptr<SoundBank> bank_;
    std::unique_ptr<Mixer> mixer_;
    AudioDevice device_;
    WavWriter wav_;
    double owedFrames_ = 0;
    std::array<float, 2048> block_{};
    std::vector<Chain> chains_;
    std::vector<std::string> missing_;  // names asked for that do not exist, logged once each
    std::array<int, 64> started_{};
    int startedCount_ = 0;
    bool frameEnded_ = false;
    StartListener listener_;
    Engine* engine_ = nullptr;
    int hooks_[2] = {0, 0};
    std::string scene_;
    int music_ = -1;
    bool effectsOn_ = true, musicOn_ = true, ducked_ = false;
    uint32_t random_ = 0x9e3779b9u;
    AudioSystem* previous_ = nullptr;
};

// The game's calls; each does nothing while no AudioSystem lives.
namespace Audio {
bool Play(std::string_view name, const PlayParams& params = {});
void SetDucked(bool ducked);
}  // namespace Audio

}  // namespace qs
