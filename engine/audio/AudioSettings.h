#pragma once
// The player's sound switch and music switch: preferences in the files directory (prefs.json), not save data,
// so that they stay with the device. Setting one applies it to the running audio at once and writes it.
namespace qs {

class AudioSettings {
public:
    static constexpr const char* SoundKey = "sound_on";
    static constexpr const char* MusicKey = "music_on";

    static bool SoundOn();  // on unless switched off
    static bool MusicOn();
    static void SetSoundOn(bool on);
    static void SetMusicOn(bool on);
};

}  // namespace qs
