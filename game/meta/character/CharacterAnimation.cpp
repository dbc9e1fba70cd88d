/*
 * Loads the animation folder at most once per process unless asked to reload, and remembers the
 * outcome. Posing a clip triggers that load, looks the clip up in the engine's library and samples
 * its tracks onto the bones.
 */
#include "game/meta/character/CharacterAnimation.h"

#include <algorithm>
#include <filesystem>
#include <optional>
#include <system_error>
#include <vector>

#include "engine/anim/AnimationClip.h"
#include "engine/anim/AnimationLoader.h"
#include "engine/core/Object.h"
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
    // A missing folder sets ec, which skips the loop and is reported below.
    for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec))
        if (it->is_regular_file() && it->path().extension() == ".json") files.push_back(it->path());
    if (ec || files.empty()) {
        Debug::LogError("No animation files in " + dir.string() + (ec ? ": " + ec.message() : ""));
        return false;
    }
    // Directory order is unspecified; sorting makes the load order repeatable.
    std::sort(files.begin(), files.end());
    bool ok = true;
    // LoadFile stands left of the &&, so the remaining files still load after one fails.
    for (auto& f : files) ok = AnimationLoader::LoadFile(f.string()).ok() && ok;
    return ok;
}
}  // namespace

bool EnsureLoaded() {
    // A failure is remembered too; only Reload tries again.
    if (!Loaded()) Loaded() = LoadFolder();
    return *Loaded();
}

bool Reload() {
    Loaded() = LoadFolder();
    return *Loaded();
}

bool ApplyClipPose(Transform& root, std::string_view clipName, float time) {
    EnsureLoaded();
    auto clip = AnimationClips::Find(clipName);
    if (!clip) {
        Debug::LogError("Clip '" + std::string(clipName) + "' not found");
        return false;
    }
    for (const BoneTrack& track : clip->tracks) {
        // An empty path means the root itself. Bones the model lacks are skipped, and channels
        // without keys keep their current value.
        Transform* bone = track.path.empty() ? &root : root.Find(track.path);
        if (!bone) continue;
        if (!track.position.empty()) bone->SetLocalPosition(AnimationClip::Sample(track.position, time));
        if (!track.rotation.empty()) bone->SetLocalRotation(AnimationClip::Sample(track.rotation, time));
        if (!track.scale.empty()) bone->SetLocalScale(AnimationClip::Sample(track.scale, time));
    }
    return true;
}

}  // namespace qs::CharacterAnimation
