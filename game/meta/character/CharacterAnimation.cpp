#include "game/meta/character/CharacterAnimation.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/anim/AnimationLoader.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"

namespace qs::CharacterAnimation {

namespace {
std::optional<bool>& Loaded() {
    static std::optional<bool> loaded;
    return loaded;
}

bool LoadFolder() {
    namespace fs = std::filesystem;
    fs::path dir = fs::path(Resources::ContentDir()) / Folder;
    std::error_code ec;
    std::vector<fs::path> files;
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    if (ec || files.empty()) {
        Debug::LogError("No animation files in " + dir.string() + (ec ? ": " + ec.message() : ""));
        return false;
    }
    std::sort(files.begin(), files.end());
    bool ok = true;
    for (auto& f : files) ok = AnimationLoader::LoadFile(f.string()).ok() && ok;
    return ok;
}
}  // namespace

bool EnsureLoaded() {
    if (!Loaded()) Loaded() = LoadFolder();
    return *Loaded();
}

bool Reload() {
    Loaded() = LoadFolder();
    return *Loaded();
}

}  // namespace qs::CharacterAnimation
