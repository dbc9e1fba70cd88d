#pragma once
// The software mixer behind every output (the device's callback, a WAV of game time): a fixed pool of effect
// voices, one music stream, bus gains, ducking and a peak limiter. The game thread sends commands through a
// lock-free queue; Render, on the audio thread, drains it and mixes. Neither side allocates after construction.
#include <array>
#include <atomic>
#include <cstdint>

#include "engine/audio/SoundBank.h"

namespace qs {

struct PlayParams {
    float volume = 1.f;
    float pitch = 1.f;  // playback rate factor
    float pan = 0.f;    // -1 left .. 1 right
    float delay = 0.f;  // seconds before it sounds
};

class Mixer {
public:
    static constexpr int MaxVoices = 32;
    // The sum of the voices and the music is raised by the master gain (the sounds are made with headroom, and a
    // phone speaker wants a loud mix), then limited: the output never goes past LimitLevel (about -1.5 dBFS, so
    // that peaks between samples stay under -1 dBFS too).
    static constexpr float MasterGain = 2.f;
    static constexpr float LimitLevel = 0.84f;
    static constexpr float DuckLevel = 0.3f;  // music gain while ducked

    // The bank must outlive the mixer and stay unchanged while it renders.
    explicit Mixer(const SoundBank& bank);

    // ---- game thread ----
    // False when the queue is full (the play is dropped).
    bool Play(int sound, const PlayParams& params);
    bool PlayMusic(int sound);   // -1 stops the music
    bool SetEffectsOn(bool on);  // off also silences the effects sounding now
    bool SetMusicOn(bool on);
    bool SetDucked(bool ducked);  // from outside (an ad overlay); sounds marked ducksMusic duck by themselves

    // ---- audio thread ----
    // Interleaved stereo float samples, frames of them.
    void Render(float* out, int frames);

    // Read from any thread.
    int activeVoices() const { return activeVoices_.load(std::memory_order_relaxed); }
    int droppedCommands() const { return dropped_.load(std::memory_order_relaxed); }

    // The voices sounding now (the audio thread's view; tests read it between renders).
    struct VoiceInfo {
        int sound = -1;
        uint64_t order = 0;
    };
    std::array<VoiceInfo, MaxVoices> Voices() const;

private:
    enum class Op : uint8_t { Play, Music, EffectsOn, MusicOn, Duck };
    struct Command {
        Op op = Op::Play;
        int sound = -1;
        bool flag = false;
        PlayParams params;
    };
    struct Voice {
        int sound = -1;  // -1: free
        uint64_t order = 0;
        double pos = 0;  // frames into the sound (negative: still waiting out its delay)
        float rate = 1;
        float left = 0, right = 0;
        bool ducks = false;
    };
    struct MusicSlot {
        int sound = -1;
        double pos = 0;
        float fade = 0;      // 0..1
        float fadeStep = 0;  // per frame
    };
    bool Push(const Command& c);
    void Apply(const Command& c);
    void Start(const Command& c);
    Voice& PickVoice(int sound, int maxVoices);
    void MixVoice(Voice& v, float* out, int frames);
    void MixMusic(MusicSlot& m, float* out, int frames, float gainFrom, float gainTo);

    const SoundBank& bank_;
    static constexpr uint32_t QueueSize = 512;  // a power of two
    std::array<Command, QueueSize> queue_;
    std::atomic<uint32_t> head_{0}, tail_{0};
    std::atomic<int> activeVoices_{0}, dropped_{0};

    std::array<Voice, MaxVoices> voices_;
    MusicSlot music_, fading_;
    uint64_t nextOrder_ = 1;
    bool effectsOn_ = true, musicOn_ = true, duckedOutside_ = false;
    float musicGain_ = 1.f;  // smoothed bus gain, duck included
    float limiterGain_ = 1.f;
};

}  // namespace qs
