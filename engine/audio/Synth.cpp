/*
 * Builds sounds by arithmetic from checked definitions. The ReadAsset functions fill the structs
 * from JSON and refuse values outside the ranges that the rendering code counts on. Render sums
 * the layers of a recipe into one buffer, each made sample by sample from an oscillator, an
 * optional filter and an envelope, then removes the constant offset and caps the peak. RenderLoop
 * splits each track's pattern into steps, calls Render for every note with its pitch and held
 * time, and adds the result into a buffer of fixed length that wraps round. No state is kept
 * between calls.
 */
#include "engine/audio/Synth.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <sstream>

namespace qs {

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kMaxSeconds = 8.f;       // a single effect or a note
constexpr float kMaxLoopSeconds = 60.f;  // a music loop
constexpr size_t kMaxLayers = 16;
constexpr size_t kMaxInstruments = 16;      // (ours: 5)
constexpr size_t kMaxPatternChars = 16384;  // a token a step of the longest loop, with room to spare (ours: 165)

// Band-limited step correction for the square and saw edges (fewer harsh aliases at high pitches).
float PolyBlep(float t, float dt) {
    // t is the phase, 0 up to 1, and dt its step a sample. Only samples within one step of the
    // wrap are corrected: with dt 0.01, phase 0.995 gives 0.25 and phase 0.005 gives -0.25, which
    // rounds off the jump. A dt of 0 fails both tests, so nothing is divided by it.
    if (t < dt) {
        t /= dt;
        return t + t - t * t - 1.f;
    }
    if (t > 1.f - dt) {
        t = (t - 1.f) / dt;
        return t * t + t + t + 1.f;
    }
    return 0.f;
}

// RBJ biquad, coefficients refreshed as the cutoff sweeps.
struct Biquad {
    float b0 = 1, b1 = 0, b2 = 0, a1 = 0, a2 = 0;
    float x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    void Set(FilterType type, float cutoff, float q) {
        // The clamp holds the cutoff between 20 Hz and 21600 Hz, under half the sample rate, where
        // the sine stays positive and a0 therefore above 1. Set leaves the four history values
        // alone, so a sweep goes on without a jump in them.
        const float f = std::clamp(cutoff, 20.f, float(AudioFormat::SampleRate) * 0.45f);
        const float w = 2.f * kPi * f / float(AudioFormat::SampleRate);
        const float cw = std::cos(w), alpha = std::sin(w) / (2.f * std::max(q, 0.05f));
        const float a0 = 1.f + alpha;
        switch (type) {
            case FilterType::Lowpass:
                b0 = (1 - cw) / 2;
                b1 = 1 - cw;
                b2 = (1 - cw) / 2;
                break;
            case FilterType::Highpass:
                b0 = (1 + cw) / 2;
                b1 = -(1 + cw);
                b2 = (1 + cw) / 2;
                break;
            case FilterType::Bandpass:
                b0 = alpha;
                b1 = 0;
                b2 = -alpha;
                break;
            case FilterType::None:
                b0 = a0;
                b1 = 0;
                b2 = 0;
                break;
        }
        b0 /= a0;
        b1 /= a0;
        b2 /= a0;
        a1 = -2 * cw / a0;
        a2 = (1 - alpha) / a0;
    }
    float Run(float x) {
        const float y = b0 * x + b1 * x1 + b2 * x2 - a1 * y1 - a2 * y2;
        x2 = x1;
        x1 = x;
        y2 = y1;
        y1 = y;
        return y;
    }
};

// Each stage subtracts its own length from t, so the next one counts from zero; a stage of zero
// length is skipped and never divides. With attack 0.01, decay 0.1 and sustain 0.5, time 0.06 is
// half way down the decay and gives 0.75. The hold comes in as an argument because a held note has
// more of it than the layer says.
float Envelope(const SynthLayer& l, float hold, float t) {
    if (t < 0) return 0;
    if (t < l.attack) return t / l.attack;
    t -= l.attack;
    if (t < l.decay) return 1.f + (l.sustain - 1.f) * (t / l.decay);
    t -= l.decay;
    if (t < hold) return l.sustain;
    t -= hold;
    if (t < l.release) return l.sustain * (1.f - t / l.release);
    return 0;
}

// Adds one layer into out, starting at its delay.
void RenderLayer(const SynthLayer& l, float pitch, float extraHold, std::vector<float>& out) {
    const float sr = float(AudioFormat::SampleRate);
    const float hold = l.hold + extraHold;
    // With no sustain the decay ends the note; a release after it would be silence.
    const float body = l.attack + l.decay + (l.sustain > 0 ? hold + l.release : 0.f);
    const size_t start = size_t(l.delay * sr);
    // The extra sample keeps n above zero for the shortest layer. The buffer only ever grows, so
    // layers of different lengths and delays add up over each other.
    const size_t n = size_t(body * sr) + 1;
    if (out.size() < start + n) out.resize(start + n, 0.f);
    const float f0 = l.freq * pitch;
    const float f1 = (l.freqEnd > 0 ? l.freqEnd : l.freq) * pitch;
    const float c0 = l.cutoff * (l.filter == FilterType::Bandpass ? 1.f : pitch);
    const float c1 = (l.cutoffEnd > 0 ? l.cutoffEnd : l.cutoff) * (l.filter == FilterType::Bandpass ? 1.f : pitch);
    Biquad filter;
    uint32_t noise = uint32_t(l.seed) * 2654435761u + 12345u;
    // Exponential sweeps sound even across octaves: one factor a sample.
    double sweep = f0;
    // From 880 to 440 Hz over 0.1 s, or 4800 samples, the factor is 0.5 to the power 1/4800, which
    // passes 622 Hz half way. Without a freqEnd it is 1. The sweep is a double because the
    // rounding of thousands of multiplications adds up.
    const double sweepStep = std::pow(double(f1) / double(f0), 1.0 / std::max(double(body) * sr, 1.0));
    float phase = 0, held = 0;
    float noisePhase = 1.f;  // noise is sample-and-hold at the layer's frequency (a lower freq gives a darker hiss)
    for (size_t i = 0; i < n; ++i) {
        const float t = float(i) / sr;
        const float u = body > 0 ? std::min(t / body, 1.f) : 0.f;
        float f = float(sweep);
        sweep *= sweepStep;
        if (l.vibratoDepth > 0) f *= std::exp2(l.vibratoDepth / 12.f * std::sin(2 * kPi * l.vibratoRate * t));
        const float dt = std::clamp(f / sr, 0.f, 0.5f);
        float s = 0;
        switch (l.wave) {
            case Wave::Sine: s = std::sin(2 * kPi * phase); break;
            case Wave::Square:
                s = phase < l.duty ? 1.f : -1.f;
                s += PolyBlep(phase, dt);
                // The falling edge lies at duty, so the phase is shifted to wrap there: with duty
                // 0.25, phase 0.25 becomes 0.
                s -= PolyBlep(std::fmod(phase + 1.f - l.duty, 1.f), dt);
                break;
            case Wave::Saw: s = 2.f * phase - 1.f - PolyBlep(phase, dt); break;
            case Wave::Triangle: s = 4.f * std::abs(phase - 0.5f) - 1.f; break;
            case Wave::Noise:
                // Two new values a period: at 1000 Hz the step is about 0.042, so each value lasts
                // 24 samples. Since noisePhase starts at 1, the first sample draws at once.
                noisePhase += std::max(dt, 1e-4f) * 2.f;
                if (noisePhase >= 1.f) {
                    noisePhase -= std::floor(noisePhase);
                    noise = noise * 1664525u + 1013904223u;
                    held = float(noise >> 8) / float(1u << 23) - 1.f;
                }
                s = held;
                break;
        }
        phase += dt;
        phase -= std::floor(phase);
        if (l.filter != FilterType::None) {
            // Refreshed every 32 samples, about 0.7 ms, which saves costly functions; sample 0 is
            // included, so the filter is set before its first Run. The cutoff moves by ratio, so
            // 800 to 200 Hz passes 400 half way.
            if ((i & 31) == 0) filter.Set(l.filter, c0 * std::pow(std::max(c1, 1.f) / std::max(c0, 1.f), u), l.q);
            s = filter.Run(s);
        }
        out[start + i] += s * Envelope(l, hold, t) * l.gain;
    }
}

// A falling sine from phase 0 carries an offset that would sit on the mix; a 10 Hz high-pass takes it out.
void BlockDc(std::vector<float>& pcm) {
    // r is about 0.9987. A steady input makes s - x1 zero, and what is left in y1 then shrinks by
    // r each sample until the offset is gone.
    const float r = 1.f - 2.f * kPi * 10.f / float(AudioFormat::SampleRate);
    float x1 = 0, y1 = 0;
    for (float& s : pcm) {
        const float y = s - x1 + r * y1;
        x1 = s;
        y1 = y;
        s = y;
    }
}

// Scales the whole buffer by one factor, so the waveform keeps its shape: a peak of 1.6 under a
// limit of 1 multiplies the samples by 0.625. Quieter buffers are left as they are, not raised.
void LimitPeak(std::vector<float>& pcm, float limit) {
    float peak = 0;
    for (float s : pcm) peak = std::max(peak, std::abs(s));
    if (peak > limit)
        for (float& s : pcm) s *= limit / peak;
}

std::string Member(const JsonReader& r, const char* key) { return r.path().empty() ? key : r.path() + "." + key; }

bool ReadWave(JsonReader& r, const char* key, Wave& out) {
    return r.Enum(key, out,
                  {{"sine", Wave::Sine},
                   {"square", Wave::Square},
                   {"saw", Wave::Saw},
                   {"triangle", Wave::Triangle},
                   {"noise", Wave::Noise}},
                  false);
}

}  // namespace

bool ReadAsset(JsonReader& r, SynthLayer& out) {
    ReadWave(r, "wave", out.wave);
    r.OptionalWithin("freq", out.freq, 1.f, 20000.f);
    r.OptionalWithin("freqEnd", out.freqEnd, 0.f, 20000.f);
    r.OptionalWithin("duty", out.duty, 0.05f, 0.95f);
    r.OptionalWithin("delay", out.delay, 0.f, kMaxSeconds);
    r.OptionalWithin("attack", out.attack, 0.0005f, kMaxSeconds);
    r.OptionalWithin("decay", out.decay, 0.0005f, kMaxSeconds);
    r.OptionalWithin("sustain", out.sustain, 0.f, 1.f);
    r.OptionalWithin("hold", out.hold, 0.f, kMaxSeconds);
    r.OptionalWithin("release", out.release, 0.0005f, kMaxSeconds);
    r.OptionalWithin("gain", out.gain, 0.f, 2.f);
    r.OptionalWithin("vibratoRate", out.vibratoRate, 0.f, 50.f);
    r.OptionalWithin("vibratoDepth", out.vibratoDepth, 0.f, 12.f);
    r.Enum("filter", out.filter,
           {{"none", FilterType::None},
            {"lowpass", FilterType::Lowpass},
            {"highpass", FilterType::Highpass},
            {"bandpass", FilterType::Bandpass}},
           false);
    r.OptionalWithin("cutoff", out.cutoff, 20.f, 20000.f);
    r.OptionalWithin("cutoffEnd", out.cutoffEnd, 0.f, 20000.f);
    r.OptionalWithin("q", out.q, 0.1f, 20.f);
    r.OptionalWithin("seed", out.seed, 0, 1 << 30);
    // The fields are each within 8 s, yet their sum need not be, hence this check. A note held by
    // dashes can still run longer, as RenderLoop adds its hold at render time.
    if (r.ok() && out.Length() > kMaxSeconds) r.Fail("a layer is at most 8 s long");
    return r.ok();
}

bool ReadAsset(JsonReader& r, SoundRecipe& out) {
    r.OptionalWithin("volume", out.volume, 0.f, 2.f);
    r.OptionalWithin("pitchVariation", out.pitchVariation, 0.f, 12.f);
    r.OptionalWithin("maxVoices", out.maxVoices, 1, 32);
    r.Optional("ducksMusic", out.ducksMusic);
    r.OptionalWithin("chainStep", out.chainStep, 0.f, 12.f);
    r.OptionalWithin("chainMax", out.chainMax, 1, 48);
    r.OptionalWithin("chainSpacing", out.chainSpacing, 0.f, 1.f);
    r.OptionalWithin("chainWindow", out.chainWindow, 0.f, 5.f);
    if (r.ListOf("layers", out.layers, kMaxLayers, true) && out.layers.empty())
        r.FailAt(Member(r, "layers"), Json::array(), "expected at least one layer");
    return r.ok();
}

bool ReadAsset(JsonReader& r, MusicTrack& out) {
    r.Required("instrument", out.instrument);
    r.OptionalWithin("gain", out.gain, 0.f, 2.f);
    if (r.Required("pattern", out.pattern) && out.pattern.size() > kMaxPatternChars)
        r.FailAt(Member(r, "pattern"), Json(out.pattern),
                 "expected at most " + std::to_string(kMaxPatternChars) + " characters, not " +
                     std::to_string(out.pattern.size()));
    return r.ok();
}

bool ReadAsset(JsonReader& r, MusicLoop& out) {
    r.OptionalWithin("tempo", out.tempo, 30.f, 300.f);
    r.OptionalWithin("stepsPerBeat", out.stepsPerBeat, 1, 8);
    r.OptionalWithin("bars", out.bars, 1, 32);
    r.OptionalWithin("beatsPerBar", out.beatsPerBar, 1, 12);
    r.OptionalWithin("volume", out.volume, 0.f, 2.f);
    r.ListOf("instruments", out.instruments, kMaxInstruments, true);
    r.ListOf("tracks", out.tracks, 16, true);
    if (!r.ok()) return false;
    if (float(out.Steps()) * out.StepSeconds() > kMaxLoopSeconds) return r.Fail("a loop is at most 60 s long");
    // RenderLoop looks instruments up with at, which throws on an unknown name, so each track's
    // name is checked here.
    for (size_t i = 0; i < out.tracks.size(); ++i)
        if (!out.instruments.count(out.tracks[i].instrument))
            r.FailAt(Member(r, "tracks") + "[" + std::to_string(i) + "].instrument", Json(out.tracks[i].instrument),
                     "names no instrument of this loop");
    return r.ok();
}

namespace Synth {

std::vector<float> Render(const SoundRecipe& recipe, float pitch, float extraHold) {
    std::vector<float> out;
    for (const SynthLayer& layer : recipe.layers) RenderLayer(layer, pitch, extraHold, out);
    // The offset goes first because removing it changes the peak that LimitPeak measures.
    BlockDc(out);
    LimitPeak(out, 1.f);
    return out;
}

float NoteFrequency(const std::string& token) {
    static const int semis[7] = {9, 11, 0, 2, 4, 5, 7};  // A B C D E F G from C
    if (token.size() < 2) return 0;
    const char letter = char(std::toupper(static_cast<unsigned char>(token[0])));
    if (letter < 'A' || letter > 'G') return 0;
    int semitone = semis[letter - 'A'];
    size_t i = 1;
    if (token[i] == '#')
        semitone += 1, ++i;
    else if (token[i] == 'b')
        semitone -= 1, ++i;
    if (i >= token.size()) return 0;
    int octave = 0;
    bool negative = false;
    if (token[i] == '-') negative = true, ++i;
    if (i + 1 != token.size() || !std::isdigit(static_cast<unsigned char>(token[i]))) return 0;
    octave = (token[i] - '0') * (negative ? -1 : 1);
    // A4 gives 5 * 12 + 9 = 69, hence 440 Hz; Bb3 gives 4 * 12 + 10 = 58, about 233 Hz.
    const int midi = (octave + 1) * 12 + semitone;
    return 440.f * std::exp2(float(midi - 69) / 12.f);
}

std::vector<float> RenderLoop(const MusicLoop& loop, std::vector<std::string>& errors) {
    const int steps = loop.Steps();
    const float stepSeconds = loop.StepSeconds();
    const size_t length = size_t(double(steps) * stepSeconds * AudioFormat::SampleRate);
    std::vector<float> out(length, 0.f);
    if (length == 0) return out;
    for (size_t t = 0; t < loop.tracks.size(); ++t) {
        const MusicTrack& track = loop.tracks[t];
        const SoundRecipe& instrument = loop.instruments.at(track.instrument);
        std::vector<std::string> tokens;
        std::istringstream in(track.pattern);
        for (std::string tok; in >> tok;)
            if (tok != "|") tokens.push_back(tok);
        if (tokens.empty()) continue;
        // The pattern repeats to fill the loop; each note is rendered with its held steps, then wrapped in.
        for (int s = 0; s < steps; ++s) {
            const std::string& tok = tokens[size_t(s) % tokens.size()];
            if (tok == "." || tok == "-") continue;
            const float f = tok == "x" ? 440.f : NoteFrequency(tok);
            if (f <= 0) {
                if (size_t(s) >= tokens.size()) continue;  // reported on the pattern's first pass
                errors.push_back("track " + std::to_string(t) + ", step " + std::to_string(s) + ": \"" + tok +
                                 "\" is no note");
                continue;
            }
            // Dashes are counted across the pattern's repeat but not past the end of the loop. In
            // "C4 - - ." the note holds 2 more steps, 0.25 s at the default tempo.
            int held = 0;
            while (s + held + 1 < steps && tokens[size_t(s + held + 1) % tokens.size()] == "-") ++held;
            const std::vector<float> note = Render(instrument, f / 440.f, float(held) * stepSeconds);
            const size_t at = size_t(double(s) * stepSeconds * AudioFormat::SampleRate);
            const float gain = track.gain * instrument.volume;
            // In a loop of 384000 samples, a note at 380000 puts its sample 5000 at 1000. A tail
            // longer than the loop wraps more than once.
            for (size_t i = 0; i < note.size(); ++i) out[(at + i) % length] += note[i] * gain;
        }
    }
    // Volume comes after the cap, so the loudest sample is at most loop.volume.
    LimitPeak(out, 1.f);
    for (float& s : out) s *= loop.volume;
    return out;
}

}  // namespace Synth

}  // namespace qs
