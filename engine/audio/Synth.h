#pragma once
// Sounds made from definitions: an effect is a recipe of layers (oscillator or noise, pitch sweep, envelope,
// filter), rendered to mono PCM once at load; a music loop is patterns of notes played by instruments that are
// recipes themselves, rendered the same way into one seamless loop.
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "engine/resources/JsonReader.h"

namespace qs {

namespace AudioFormat {
inline constexpr int SampleRate = 48000;
inline constexpr int Channels = 2;
}  // namespace AudioFormat

enum class Wave { Sine, Square, Saw, Triangle, Noise };
enum class FilterType { None, Lowpass, Highpass, Bandpass };

struct SynthLayer {
    Wave wave = Wave::Sine;
    float freq = 440.f;     // Hz at the start (for an instrument: when it plays A4)
    float freqEnd = 0.f;    // Hz at the end of the layer; 0 keeps freq
    float duty = 0.5f;      // square waves: the high part of a period
    float delay = 0.f;      // seconds after the sound starts
    float attack = 0.002f;  // envelope, seconds: up to 1, down to sustain, hold, down to 0
    float decay = 0.1f;
    float sustain = 0.f;  // level 0..1
    float hold = 0.f;
    float release = 0.05f;
    float gain = 0.5f;
    float vibratoRate = 0.f;   // Hz
    float vibratoDepth = 0.f;  // semitones
    FilterType filter = FilterType::None;
    float cutoff = 2000.f;  // Hz at the start
    float cutoffEnd = 0.f;  // Hz at the end; 0 keeps cutoff
    float q = 0.707f;
    int seed = 1;  // noise

    float Length() const { return delay + attack + decay + hold + release; }
};

struct SoundRecipe {
    float volume = 1.f;          // playback gain of the whole sound
    float pitchVariation = 0.f;  // semitones either way, drawn per play
    int maxVoices = 4;           // at most this many at once; a new one takes the oldest's voice
    bool ducksMusic = false;     // the music steps back while it plays (fanfares)
    // Plays in quick succession form a chain whose members rise by chainStep semitones each (up to chainMax
    // steps), spaced at least chainSpacing seconds apart; a gap longer than chainWindow starts a new chain.
    float chainStep = 0.f;
    int chainMax = 12;
    float chainSpacing = 0.f;
    float chainWindow = 0.4f;
    std::vector<SynthLayer> layers;
};

struct MusicTrack {
    std::string instrument;
    float gain = 1.f;
    std::string pattern;  // one token a step: a note ("C4", "F#2", "Bb3"), "x" (the instrument's own pitch),
                          // "-" (holds the note before), "." (rest); "|" separates bars and counts for nothing
};

struct MusicLoop {
    float tempo = 120.f;  // beats a minute
    int stepsPerBeat = 4;
    int bars = 4;
    int beatsPerBar = 4;
    float volume = 0.4f;
    std::map<std::string, SoundRecipe> instruments;
    std::vector<MusicTrack> tracks;

    int Steps() const { return bars * beatsPerBar * stepsPerBeat; }
    float StepSeconds() const { return 60.f / tempo / float(stepsPerBeat); }
};

bool ReadAsset(JsonReader& r, SynthLayer& out);
bool ReadAsset(JsonReader& r, SoundRecipe& out);
bool ReadAsset(JsonReader& r, MusicTrack& out);
bool ReadAsset(JsonReader& r, MusicLoop& out);

namespace Synth {
// The effect as mono samples at AudioFormat::SampleRate; pitch scales every frequency, extraHold lengthens
// every layer's hold (a held note). The peak is kept at or under 1.
std::vector<float> Render(const SoundRecipe& recipe, float pitch = 1.f, float extraHold = 0.f);
// The whole loop, its last notes' tails wrapped round to the start so that it repeats without a seam. Notes
// that do not parse are reported in errors and play nothing.
std::vector<float> RenderLoop(const MusicLoop& loop, std::vector<std::string>& errors);
// "A4" -> 440; "C#3", "Db3", "C-1".."B8"; 0 when it is no note.
float NoteFrequency(const std::string& token);
}  // namespace Synth

}  // namespace qs
