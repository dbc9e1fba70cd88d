/*
 * Keeps the sound and music switches in Preferences, where an unset key reads as on. A setter
 * stores and saves the value first, then passes it to the current AudioSystem if one lives.
 */
#include "engine/audio/AudioSettings.h"

#include "engine/audio/AudioSystem.h"
#include "engine/core/Log.h"
#include "engine/resources/Preferences.h"

namespace qs {

namespace {
void Store(const char* key, bool on) {
    Preferences::SetInt(key, on ? 1 : 0);
    // A failed save is only logged, so the setter still switches the running audio.
    if (!Preferences::Save())
        Debug::LogWarning(std::string("AudioSettings: cannot write ") + key + "; it holds until the game closes");
}
}  // namespace

bool AudioSettings::SoundOn() { return Preferences::GetInt(SoundKey, 1) != 0; }
bool AudioSettings::MusicOn() { return Preferences::GetInt(MusicKey, 1) != 0; }

void AudioSettings::SetSoundOn(bool on) {
    Store(SoundKey, on);
    if (AudioSystem* a = AudioSystem::Current()) a->SetEffectsOn(on);
}

void AudioSettings::SetMusicOn(bool on) {
    Store(MusicKey, on);
    if (AudioSystem* a = AudioSystem::Current()) a->SetMusicOn(on);
}

}  // namespace qs
