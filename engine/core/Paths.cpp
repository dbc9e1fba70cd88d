/*
 * Keeps one mutex-guarded directory string for the process; the setter normalises before storing,
 * and the getter returns a copy or, while it is empty, resolves the working directory afresh.
 */
#include "engine/core/Paths.h"

#include <filesystem>
#include <mutex>
#include <system_error>

namespace qs::Paths {
namespace {
struct PathState {
    std::mutex mutex;
    std::string dataPath;
};
PathState& State() {
    static PathState state;
    return state;
}
std::string Canonical(const std::string& dir) {
    std::error_code ec;
    auto p = std::filesystem::weakly_canonical(std::filesystem::absolute(dir, ec), ec);
    // On failure the caller's path comes back unchanged, so it may still be relative.
    if (ec) return dir;
    std::string s = p.string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}
}  // namespace

void SetPersistentDataPath(const std::string& dir) {
    // Empty stays empty, which restores the getter's fallback.
    std::string canonical = dir.empty() ? std::string() : Canonical(dir);
    auto& s = State();
    std::lock_guard lock(s.mutex);
    s.dataPath = std::move(canonical);
}

std::string PersistentDataPath() {
    {
        auto& s = State();
        std::lock_guard lock(s.mutex);
        if (!s.dataPath.empty()) return s.dataPath;
    }
    return Canonical(".");
}

}  // namespace qs::Paths
