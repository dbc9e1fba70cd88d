/*
 * Backs asset loading with two function-local statics, the content directory and the record cache,
 * each built on first use. Load checks a name with IsAssetName before PathOf turns it into a path,
 * then reads it through the size-capped ReadTextFile.
 */
#include "engine/resources/Resources.h"

#include <cstdlib>

#include "engine/core/DurableFile.h"

namespace qs {

namespace {
std::string& ContentDirStorage() {
    static std::string dir = [] {
        // Read once, on first use; a variable set but empty counts as unset.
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
    // Cache keys hold type and name, not directory, so old records and remembered failures would
    // otherwise still be served.
    ClearCache();
}
const std::string& Resources::ContentDir() { return ContentDirStorage(); }

Resources::CacheMap& Resources::Cache() {
    static CacheMap cache;
    return cache;
}

Outcome<std::string> Resources::ReadTextFile(const std::string& path) {
    return DurableFile::ReadText(path, MaxTextFileSize);
}

bool Resources::ReadText(const std::string& path, std::string& out) {
    auto text = ReadTextFile(path);
    if (!text) {
        Debug::LogError(path + ": cannot read the file (" + text.error + ")");
        return false;
    }
    out = std::move(*text.value);
    return true;
}

bool Resources::IsPlainName(std::string_view name) {
    // The 128 limit is per piece, not for a whole asset name.
    if (name.empty() || name.size() > 128) return false;
    for (char c : name) {
        const bool plain =
            (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-';
        if (!plain) return false;
    }
    return true;
}

bool Resources::IsAssetName(std::string_view name) {
    for (;;) {
        const size_t slash = name.find('/');
        // With no slash left, npos makes substr take the whole rest. "a/" leaves an empty last
        // piece, which is refused.
        if (!IsPlainName(name.substr(0, slash))) return false;
        if (slash == std::string_view::npos) return true;
        name.remove_prefix(slash + 1);
    }
}

}  // namespace qs
