#include "engine/resources/Resources.h"

#include <cstdlib>
#include <fstream>
#include <sstream>

namespace qs {

namespace {
std::string& ContentDirStorage() {
    static std::string dir = [] {
        if (const char* env = std::getenv("QS_CONTENT_DIR"); env && *env) return std::string(env);
#ifdef QS_DEFAULT_CONTENT_DIR
        return std::string(QS_DEFAULT_CONTENT_DIR);
#else
        return std::string("content");
#endif
    }();
    return dir;
}
}  // namespace

void Resources::SetContentDir(const std::string& dir) {
    ContentDirStorage() = dir;
    ClearCache();
}
const std::string& Resources::ContentDir() { return ContentDirStorage(); }

Resources::CacheMap& Resources::Cache() {
    static CacheMap cache;
    return cache;
}

bool Resources::ReadTextQuiet(const std::string& path, std::string& out) {
    std::ifstream in(path, std::ios::binary);
    if (!in) return false;
    std::ostringstream ss;
    ss << in.rdbuf();
    out = ss.str();
    return bool(in) || in.eof();
}

bool Resources::ReadText(const std::string& path, std::string& out) {
    if (ReadTextQuiet(path, out)) return true;
    Debug::LogError(path + ": cannot read the file");
    return false;
}

}  // namespace qs
