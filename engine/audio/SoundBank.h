#pragma once
// Every sound of the game, rendered once from its definition: effects from content/sounds/<name>.json, music
// loops from content/music/<name>.json (named "music/<name>"). A definition that cannot be read is logged with
// file, field and value and its sound stays silent; the rest load as usual.
#include <string>
#include <string_view>
#include <vector>

#include "engine/audio/Synth.h"

namespace qs {

struct Sound {
    std::string name;
    std::vector<float> pcm;  // mono, AudioFormat::SampleRate; empty when the definition is broken
    SoundRecipe params;      // playback settings (layers dropped once rendered)
    bool music = false;
    bool broken = false;
};

class SoundBank {
public:
    static constexpr const char* MusicPrefix = "music/";

    // Reads and renders every definition under contentDir/sounds and contentDir/music.
    void LoadDirectory(const std::string& contentDir);
    // Renders one definition given as JSON text (tests, tools); a broken one is logged and kept silent.
    void AddEffect(const std::string& name, const std::string& jsonText);
    void AddMusic(const std::string& name, const std::string& jsonText);

    // The sound's index, or -1; no allocation.
    int Find(std::string_view name) const;
    const Sound& at(int index) const { return sounds_[size_t(index)]; }
    const std::vector<Sound>& sounds() const { return sounds_; }
    double renderSeconds() const { return renderSeconds_; }

private:
    void Insert(Sound sound);
    std::vector<Sound> sounds_;  // sorted by name
    double renderSeconds_ = 0;
};

}  // namespace qs
