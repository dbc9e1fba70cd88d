/*
 * Turns requests for named sounds and music into mixer calls, and drives the WAV recording frame
 * by frame in game time. The switches, ducking and current music are remembered here even while no
 * output is open, and SendState replays them to the mixer when the card or a recording starts.
 * Once attached, a hook at the end of each frame follows the scene's music and then renders that
 * frame's share of the recording.
 */
#include "engine/audio/AudioSystem.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <utility>

#include "engine/audio/AudioSettings.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace qs {

namespace {
AudioSystem* g_current = nullptr;

SoundBank LoadContent() {
    SoundBank bank;
    bank.LoadDirectory(Resources::ContentDir());
    return bank;
}
}  // namespace

AudioSystem::AudioSystem() : AudioSystem(LoadContent()) {}

AudioSystem::AudioSystem(SoundBank bank)
    : bank_(std::make_unique<SoundBank>(std::move(bank))), mixer_(std::make_unique<Mixer>(*bank_)),
      chains_(bank_->sounds().size()) {
    // Live systems form a chain through previous_, so destroying the newest makes the one before
    // it current again.
    previous_ = g_current;
    g_current = this;
    SetEffectsOn(AudioSettings::SoundOn());
    SetMusicOn(AudioSettings::MusicOn());
}

AudioSystem::~AudioSystem() {
    // The hooks capture this, so they have to be removed before the object goes.
    Detach();
    device_.Close();
    std::string ignored;
    FinishRecording(ignored);
    if (g_current == this) g_current = previous_;
}

AudioSystem* AudioSystem::Current() { return g_current; }

bool AudioSystem::OpenDevice() {
    std::string why;
    if (!device_.Open(*mixer_, why)) {
        Debug::Log("Audio: no sound device (" + why + "); the game plays without sound");
        return false;
    }
    SendState();
    return true;
}

bool AudioSystem::RecordTo(const std::string& path, std::string& error) {
    // The card pulls from the same mixer and would take audio away from the recording. If the file
    // then fails to open, the card stays closed.
    device_.Close();
    owedFrames_ = 0;
    if (!wav_.Open(path, AudioFormat::SampleRate, error)) return false;
    SendState();
    return true;
}

// True when nothing is being recorded, so it can be called at any time. A full file is still
// closed, but reported as a failure.
bool AudioSystem::FinishRecording(std::string& error) {
    if (!wav_.IsOpen()) return true;
    const bool full = wav_.full();
    if (!wav_.Close()) {
        error = "cannot finish the audio recording";
        return false;
    }
    if (full) {
        error = "the audio recording reached the 4 GiB a WAV file can hold and stops there";
        return false;
    }
    return true;
}

void AudioSystem::Advance(double seconds) {
    if (!wav_.IsOpen()) return;
    // The fraction of a frame is carried over so that rounding does not accumulate: at 48 kHz,
    // 1/144 s is 333.33 frames, so 333 are rendered and 0.33 stays owed.
    owedFrames_ += std::max(0.0, seconds) * AudioFormat::SampleRate;
    int frames = int(owedFrames_);
    owedFrames_ -= frames;
    while (frames > 0) {
        // block_ holds interleaved stereo, so its 2048 floats are 1024 frames; 2500 frames go out
        // as 1024, 1024 and 452.
        const int n = std::min(frames, int(block_.size() / 2));
        mixer_->Render(block_.data(), n);
        wav_.Write(block_.data(), n);
        frames -= n;
    }
}

void AudioSystem::Attach(Engine& engine) {
    Detach();
    engine_ = &engine;
    // The list starts afresh with the first frame after one ended, so that sounds started while a scene was
    // built before the first frame count for the first frame.
    hooks_[0] = engine.AddHook(Phase::Input, INT_MIN, [this] {
        if (std::exchange(frameEnded_, false)) startedCount_ = 0;
    });
    hooks_[1] = engine.AddHook(Phase::EndOfFrame, INT_MAX, [this] { EndOfFrame(); });
}

void AudioSystem::Detach() {
    if (!engine_) return;
    for (int& id : hooks_) engine_->RemoveHook(std::exchange(id, 0));
    engine_ = nullptr;
}

void AudioSystem::EndOfFrame() {
    frameEnded_ = true;
    const std::string& scene = engine_->scenes().activeName();
    // Only a change of scene name touches the music, so a loop chosen through PlayMusic lasts
    // until the next scene.
    if (scene != scene_) {
        scene_ = scene;
        const std::string music = std::string(SoundBank::MusicPrefix) + scene;
        if (bank_->Find(music) >= 0)
            PlayMusic(music);
        else
            PlayMusic("");
    }
    Advance(engine_->time().unscaledDeltaTime);
}

// Without an engine the clock stands at 0, so a chain with a non-negative window never expires.
double AudioSystem::Now() const { return engine_ ? engine_->time().unscaledTime : 0.0; }

float AudioSystem::RandomSigned() {
    random_ ^= random_ << 13;
    random_ ^= random_ >> 17;
    random_ ^= random_ << 5;
    // The top 24 bits divided by 2^23 give 0 up to just under 2, so the result lies in [-1, 1).
    return float(random_ >> 8) / float(1u << 23) - 1.f;
}

void AudioSystem::NoteStarted(int sound, const PlayParams& params) {
    // Starts beyond the 64th in a frame are left out of the list, but the listener still hears of
    // them.
    if (startedCount_ < int(started_.size())) started_[size_t(startedCount_++)] = sound;
    if (listener_) listener_(bank_->at(sound), params);
}

bool AudioSystem::Play(std::string_view name, const PlayParams& params) {
    if (!effectsOn_) return false;
    const int sound = bank_->Find(name);
    if (sound < 0) {
        if (std::find(missing_.begin(), missing_.end(), name) == missing_.end()) {
            missing_.emplace_back(name);
            Debug::LogError("Audio: there is no sound \"" + std::string(name) + "\"; it stays silent");
        }
        return false;
    }
    const Sound& s = bank_->at(sound);
    if (s.broken || s.music) return false;
    PlayParams p = params;
    float semitones = s.params.pitchVariation * RandomSigned();
    if (s.params.chainStep > 0) {
        Chain& c = chains_[size_t(sound)];
        const double now = Now();
        // The window runs from the latest play, not the first, so steady repeats keep one chain
        // going.
        if (now - c.last > double(s.params.chainWindow)) {
            c.start = now;
            c.count = 0;
        }
        semitones += s.params.chainStep * float(std::min(c.count, s.params.chainMax));
        // Plays of a chain are spread chainSpacing apart from its start. With a step of 2 and a
        // spacing of 0.05, a third play 0.03 s after the start is raised 4 semitones and delayed
        // 0.1 - 0.03 = 0.07 s.
        p.delay += float(std::max(0.0, c.start + double(c.count) * s.params.chainSpacing - now));
        c.last = now;
        ++c.count;
    }
    // Twelve semitones double the pitch.
    p.pitch *= std::exp2(semitones / 12.f);
    // An effect for a card that does not play now would sound late, in a heap with the others, once it does.
    if (wav_.IsOpen() || device_.live()) mixer_->Play(sound, p);
    NoteStarted(sound, p);
    return true;
}

void AudioSystem::PlayMusic(std::string_view name) {
    // An unknown name gives -1 just as "" does, so it stops the music without a log line.
    const int sound = name.empty() ? -1 : bank_->Find(name);
    if (sound == music_) return;
    music_ = sound;
    if (outputActive()) mixer_->PlayMusic(sound);
    if (sound >= 0 && musicOn_ && !bank_->at(sound).broken) NoteStarted(sound, {});
}

// The mixer hears of changes only while something drains its queue; an output that opens gets the whole state.
void AudioSystem::SendState() {
    mixer_->SetEffectsOn(effectsOn_);
    mixer_->SetMusicOn(musicOn_);
    mixer_->SetDucked(ducked_);
    mixer_->PlayMusic(music_);
}

void AudioSystem::SetDucked(bool ducked) {
    ducked_ = ducked;
    if (outputActive()) mixer_->SetDucked(ducked);
}

void AudioSystem::SetEffectsOn(bool on) {
    effectsOn_ = on;
    if (outputActive()) mixer_->SetEffectsOn(on);
}

void AudioSystem::SetMusicOn(bool on) {
    // Music chosen while the switch was off was not noted then, so it counts as started now;
    // musicOn_ must still hold the old value here.
    if (on && !musicOn_ && music_ >= 0 && !bank_->at(music_).broken) NoteStarted(music_, {});
    musicOn_ = on;
    if (outputActive()) mixer_->SetMusicOn(on);
}

namespace Audio {
bool Play(std::string_view name, const PlayParams& params) {
    AudioSystem* a = AudioSystem::Current();
    return a && a->Play(name, params);
}
void SetDucked(bool ducked) {
    if (AudioSystem* a = AudioSystem::Current()) a->SetDucked(ducked);
}
}  // namespace Audio

}  // namespace qs
