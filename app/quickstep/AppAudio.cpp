#include "app/quickstep/AppAudio.h"

namespace qs::app {

bool StartAudio(const Options& options, AudioSystem& audio, std::string& error) {
    if (!options.audioOut.empty()) {
        if (audio.RecordTo(options.audioOut, error)) return true;
        error = "flag --audio-out: " + error;
        return false;
    }
    return true;
}

void OpenSoundCard(const Options& options, AudioSystem& audio) {
    // Headless runs are for tests and tools: they never wait on, or fight over, a sound card.
    if (options.headless || !options.audioOut.empty()) return;
    audio.OpenDevice();
}

nlohmann::json SoundsThisFrame(const AudioSystem& audio) {
    nlohmann::json names = nlohmann::json::array();
    for (int sound : audio.StartedThisFrame()) names.push_back(audio.bank().at(sound).name);
    return names;
}

}  // namespace qs::app
