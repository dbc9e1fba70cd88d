#include "engine/audio/Mixer.h"

#include <algorithm>
#include <cmath>

namespace qs {

namespace {
constexpr float kMusicFadeSeconds = 0.4f;
constexpr float kMusicGainSmoothing = 0.0015f;  // per frame: about 15 ms to settle
constexpr float kLimiterRelease = 0.0002f;      // per frame: about 0.1 s back to unity
}  // namespace

Mixer::Mixer(const SoundBank& bank) : bank_(bank) {}

bool Mixer::Push(const Command& c) {
    // Relaxed is enough here because only the producing thread writes tail_. Both counters run
    // freely and wrap at 2^32, which the unsigned subtraction absorbs: a tail of 5 and a head of
    // 4294967295 give 6 waiting.
    const uint32_t tail = tail_.load(std::memory_order_relaxed);
    if (tail - head_.load(std::memory_order_acquire) >= QueueSize) {
        dropped_.fetch_add(1, std::memory_order_relaxed);
        return false;
    }
    // The slot must be filled before tail_ is released, or Render could read a half-written
    // command.
    queue_[tail & (QueueSize - 1)] = c;
    tail_.store(tail + 1, std::memory_order_release);
    return true;
}

bool Mixer::Play(int sound, const PlayParams& params) {
    // Checked before queueing because Start looks the index up without a bounds check.
    if (sound < 0 || size_t(sound) >= bank_.sounds().size()) return false;
    return Push({Op::Play, sound, false, params});
}
// Needs no range check: Apply takes an index outside the bank as a request for silence.
bool Mixer::PlayMusic(int sound) { return Push({Op::Music, sound, false, {}}); }
bool Mixer::SetEffectsOn(bool on) { return Push({Op::EffectsOn, -1, on, {}}); }
bool Mixer::SetMusicOn(bool on) { return Push({Op::MusicOn, -1, on, {}}); }
bool Mixer::SetDucked(bool ducked) { return Push({Op::Duck, -1, ducked, {}}); }

std::array<Mixer::VoiceInfo, Mixer::MaxVoices> Mixer::Voices() const {
    std::array<VoiceInfo, MaxVoices> out;
    for (int i = 0; i < MaxVoices; ++i) out[size_t(i)] = {voices_[size_t(i)].sound, voices_[size_t(i)].order};
    return out;
}

Mixer::Voice& Mixer::PickVoice(int sound, int maxVoices) {
    // Over the sound's own cap: its oldest voice. Else a free one; else the oldest of the same sound, then the
    // oldest of all, so that a burst of one sound never silences the others while it has voices of its own.
    Voice* oldestSame = nullptr;
    Voice* oldest = nullptr;
    Voice* free = nullptr;
    int same = 0;
    for (Voice& v : voices_) {
        if (v.sound < 0) {
            if (!free) free = &v;
            continue;
        }
        if (v.sound == sound) {
            ++same;
            if (!oldestSame || v.order < oldestSame->order) oldestSame = &v;
        }
        if (!oldest || v.order < oldest->order) oldest = &v;
    }
    // The cap comes before the free voice, so a sound capped at 3 restarts its oldest voice even
    // while others are idle.
    if (oldestSame && same >= maxVoices) return *oldestSame;
    if (free) return *free;
    // With no free voice every slot is taken, so oldest cannot be null here.
    return oldestSame ? *oldestSame : *oldest;
}

void Mixer::Start(const Command& c) {
    const Sound& s = bank_.at(c.sound);
    if (s.pcm.empty() || !effectsOn_) return;
    Voice& v = PickVoice(c.sound, s.params.maxVoices);
    const float pan = std::clamp(c.params.pan, -1.f, 1.f);
    // Maps pan -1..1 to 0..pi/2. At pan 0 both sides get 0.5; at -1 the left gets about 0.707 and
    // the right 0, so the summed power stays the same.
    const float angle = (pan + 1.f) * 0.25f * 3.14159265f;
    const float gain = std::max(0.f, c.params.volume * s.params.volume);
    v.sound = c.sound;
    v.order = nextOrder_++;
    // A delay is a negative position counted up one per output frame, so pitch does not stretch
    // it.
    v.pos = -double(std::max(0.f, c.params.delay)) * AudioFormat::SampleRate;
    v.rate = std::clamp(c.params.pitch, 0.05f, 8.f);
    v.left = gain * std::cos(angle) * 1.41421356f * 0.5f;  // equal power; the centre at half gain a side
    v.right = gain * std::sin(angle) * 1.41421356f * 0.5f;
    v.ducks = s.params.ducksMusic;
}

void Mixer::Apply(const Command& c) {
    switch (c.op) {
        case Op::Play: Start(c); break;
        case Op::Music:
            if (c.sound == music_.sound) break;
            fading_ = music_;
            fading_.fadeStep = -1.f / (kMusicFadeSeconds * AudioFormat::SampleRate);
            music_ = {};
            if (c.sound >= 0 && size_t(c.sound) < bank_.sounds().size() && !bank_.at(c.sound).pcm.empty()) {
                music_.sound = c.sound;
                music_.fadeStep = 1.f / (kMusicFadeSeconds * AudioFormat::SampleRate);
            }
            break;
        case Op::EffectsOn:
            effectsOn_ = c.flag;
            if (!effectsOn_)
                for (Voice& v : voices_) v.sound = -1;
            break;
        case Op::MusicOn:
            musicOn_ = c.flag;
            // The gain glides so that a switch never clicks; with no music heard yet there is nothing to glide
            // from (a game started with the music off must not let its first notes through).
            if (music_.fade <= 0.f && fading_.sound < 0) musicGain_ = musicOn_ ? 1.f : 0.f;
            break;
        case Op::Duck: duckedOutside_ = c.flag; break;
    }
}

void Mixer::MixVoice(Voice& v, float* out, int frames) {
    const Sound& s = bank_.at(v.sound);
    const float* pcm = s.pcm.data();
    const double length = double(s.pcm.size());
    for (int i = 0; i < frames; ++i) {
        if (v.pos >= 0) {
            const size_t at = size_t(v.pos);
            // Interpolation reads the next sample too, so the voice is freed once there is none,
            // however far a high rate has jumped.
            if (at + 1 >= s.pcm.size()) {
                v.sound = -1;
                return;
            }
            const float frac = float(v.pos - double(at));
            const float x = pcm[at] + (pcm[at + 1] - pcm[at]) * frac;
            out[2 * i] += x * v.left;
            out[2 * i + 1] += x * v.right;
            v.pos += v.rate;
        } else {
            v.pos = std::min(v.pos + 1.0, length);
        }
    }
}

void Mixer::MixMusic(MusicSlot& m, float* out, int frames, float gainFrom, float gainTo) {
    if (m.sound < 0) return;
    const Sound& s = bank_.at(m.sound);
    const size_t length = s.pcm.size();
    if (length == 0) {
        m.sound = -1;
        return;
    }
    size_t at = size_t(m.pos) % length;
    // The bus gain is ramped across the block, since a single jump at its start would click.
    const float step = frames > 0 ? (gainTo - gainFrom) / float(frames) : 0.f;
    float gain = gainFrom;
    for (int i = 0; i < frames; ++i) {
        m.fade = std::clamp(m.fade + m.fadeStep, 0.f, 1.f);
        const float x = s.pcm[at] * gain * m.fade * 0.70710678f;
        out[2 * i] += x;
        out[2 * i + 1] += x;
        if (++at == length) at = 0;
        gain += step;
    }
    m.pos = double(at);
    // The sign test keeps a loop that is only starting, also at fade 0, from being freed.
    if (m.fade <= 0.f && m.fadeStep < 0) m.sound = -1;
}

void Mixer::Render(float* out, int frames) {
    const uint32_t tail = tail_.load(std::memory_order_acquire);
    uint32_t head = head_.load(std::memory_order_relaxed);
    for (; head != tail; ++head) Apply(queue_[head & (QueueSize - 1)]);
    head_.store(head, std::memory_order_release);

    std::fill(out, out + size_t(frames) * 2, 0.f);
    bool fanfare = false;
    int active = 0;
    for (Voice& v : voices_) {
        if (v.sound < 0) continue;
        fanfare = fanfare || (v.ducks && v.pos >= 0);
        MixVoice(v, out, frames);
        if (v.sound >= 0) ++active;
    }
    activeVoices_.store(active, std::memory_order_relaxed);

    const float musicTarget = musicOn_ ? (duckedOutside_ || fanfare ? DuckLevel : 1.f) : 0.f;
    const float from = musicGain_;
    musicGain_ += (musicTarget - musicGain_) * std::min(1.f, kMusicGainSmoothing * float(frames));
    MixMusic(music_, out, frames, from, musicGain_);
    MixMusic(fading_, out, frames, from, musicGain_);

    // Master gain, then a peak limiter: instant attack, slow release, so that a pile of coins never clips.
    for (int i = 0; i < frames; ++i) {
        out[2 * i] *= MasterGain;
        out[2 * i + 1] *= MasterGain;
        const float peak = std::max(std::abs(out[2 * i]), std::abs(out[2 * i + 1]));
        // A hair under the level, so that rounding of x * (level / x) never lands above it.
        const float target = peak > LimitLevel ? LimitLevel * 0.9999f / peak : 1.f;
        if (target < limiterGain_)
            limiterGain_ = target;
        else
            limiterGain_ += (target - limiterGain_) * kLimiterRelease;
        out[2 * i] *= limiterGain_;
        out[2 * i + 1] *= limiterGain_;
    }
}

}  // namespace qs
