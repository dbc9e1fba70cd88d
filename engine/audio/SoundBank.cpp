/*
 * Turns JSON sound definitions into mono samples and keeps them in one list sorted by name. Effect
 * and Music each parse a text, have Synth render it and return a Sound, marked broken and without
 * samples when that fails, which Insert then puts in its sorted place. LoadDirectory does this for
 * two folders, the Add methods for a single text, and each of the three adds its running time to
 * renderSeconds_. Find relies on the order to search by halves, so an index it returns holds only
 * until the next new name is inserted.
 */
#include "engine/audio/SoundBank.h"

#include <algorithm>
#include <chrono>
#include <filesystem>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace qs {

namespace {

template <class T>
bool Parse(const std::string& file, const std::string& text, T& out, std::vector<std::string>& errors) {
    return ReadJsonText(text, file, out, errors);
}

void Report(const std::string& name, const std::vector<std::string>& errors) {
    Debug::LogErrors(errors, "the sound \"" + name + "\" is silent");
}

Sound Effect(const std::string& name, const std::string& file, const std::string& text) {
    Sound s;
    s.name = name;
    std::vector<std::string> errors;
    if (!Parse(file, text, s.params, errors)) {
        Report(name, errors);
        // A failed parse may have filled some fields already, so the settings go back to their
        // defaults.
        s.params = {};
        s.broken = true;
        return s;
    }
    s.pcm = Synth::Render(s.params);
    s.params.layers.clear();
    return s;
}

Sound Music(const std::string& name, const std::string& file, const std::string& text) {
    Sound s;
    s.name = SoundBank::MusicPrefix + name;
    s.music = true;
    MusicLoop loop;
    std::vector<std::string> errors;
    if (Parse(file, text, loop, errors)) s.pcm = Synth::RenderLoop(loop, errors);
    // Errors come from the parse or from notes that RenderLoop could not read, so one bad note
    // silences the whole loop even though the rest of it was rendered.
    if (!errors.empty()) {
        Report(s.name, errors);
        s.pcm.clear();
        s.broken = true;
    }
    return s;
}

}  // namespace

void SoundBank::Insert(Sound sound) {
    auto it = std::lower_bound(sounds_.begin(), sounds_.end(), sound.name,
                               [](const Sound& s, const std::string& n) { return s.name < n; });
    // A name already present is replaced in place and keeps its index. A new one shifts those
    // behind it: with coin and win loaded, jump takes index 1 and win moves to 2.
    if (it != sounds_.end() && it->name == sound.name)
        *it = std::move(sound);
    else
        sounds_.insert(it, std::move(sound));
}

void SoundBank::AddEffect(const std::string& name, const std::string& jsonText) {
    const auto t0 = std::chrono::steady_clock::now();
    Insert(Effect(name, name, jsonText));
    renderSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void SoundBank::AddMusic(const std::string& name, const std::string& jsonText) {
    const auto t0 = std::chrono::steady_clock::now();
    Insert(Music(name, name, jsonText));
    renderSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

void SoundBank::LoadDirectory(const std::string& contentDir) {
    const auto t0 = std::chrono::steady_clock::now();
    namespace fs = std::filesystem;
    for (const bool music : {false, true}) {
        const fs::path dir = fs::path(contentDir) / (music ? "music" : "sounds");
        std::error_code ec;
        if (!fs::is_directory(dir, ec)) {
            Debug::LogWarning("Audio: no sound definitions in " + dir.string());
            continue;
        }
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(dir, ec))
            if (entry.path().extension() == ".json") files.push_back(entry.path());
        // Directory iteration has no set order; sorting makes the load and log order the same on
        // each run.
        std::sort(files.begin(), files.end());
        for (const fs::path& file : files) {
            const std::string name = file.stem().string();
            if (!Resources::IsPlainName(name)) continue;
            std::string text;
            if (!Resources::ReadText(file.string(), text)) {
                Debug::LogError("Audio: the sound \"" + name + "\" is silent: its definition cannot be read");
                continue;
            }
            Insert(music ? Music(name, file.string(), text) : Effect(name, file.string(), text));
        }
    }
    renderSeconds_ += std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

int SoundBank::Find(std::string_view name) const {
    auto it = std::lower_bound(sounds_.begin(), sounds_.end(), name,
                               [](const Sound& s, std::string_view n) { return std::string_view(s.name) < n; });
    return it != sounds_.end() && it->name == name ? int(it - sounds_.begin()) : -1;
}

}  // namespace qs
