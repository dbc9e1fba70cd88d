#pragma once
// Data assets loaded by name from the content directory (content/<name>.json), read into typed records once
// and kept for the life of the process. A broken asset is logged with file, field and value, never fatal.
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <typeindex>
#include <unordered_map>

#include "engine/core/Log.h"
#include "engine/core/Outcome.h"
#include "engine/resources/JsonReader.h"

namespace qs {

class Resources {
public:
    // Where content/ lives; defaults to the QS_CONTENT_DIR environment variable, else the source tree's content/.
    static void SetContentDir(const std::string& dir);
    static const std::string& ContentDir();
    static std::string PathOf(const std::string& name) { return ContentDir() + "/" + name + ".json"; }

    // Text files from outside (assets, scripts) are read as save files are: regular files only, and no more
    // than this.
    static constexpr size_t MaxTextFileSize = size_t(16) << 20;
    // Reads a file's text; false (and a logged error with the reason) if it cannot be read.
    static bool ReadText(const std::string& path, std::string& out);
    // The same without the log: the text, or why there is none.
    static Outcome<std::string> ReadTextFile(const std::string& path);

    // A name of letters, digits, '_' and '-': what a table of assets may name. A name from a file must be one, or
    // it could reach outside the content directory ("../../x").
    static bool IsPlainName(std::string_view name);
    // Plain names joined by '/' ("characters/Rig"): every asset name.
    static bool IsAssetName(std::string_view name);

    // The record T of asset `name`, loaded on first use; nullptr (errors logged) when missing or invalid.
    template <class T>
    static const T* Load(const std::string& name) {
        auto key = std::make_pair(std::type_index(typeid(T)), name);
        auto& cache = Cache();
        if (auto it = cache.find(key); it != cache.end()) return static_cast<const T*>(it->second.get());
        auto record = std::make_shared<T>();
        std::vector<std::string> errors;
        if (!LoadInto(name, *record, errors)) {
            Debug::LogErrors(errors);
            cache[key] = nullptr;  // reported once; later loads give nullptr quietly
            return nullptr;
        }
        cache[key] = record;
        return record.get();
    }
    // Reads asset `name` into out without caching; errors name file, field and value.
    template <class T>
    static bool LoadInto(const std::string& name, T& out, std::vector<std::string>& errors) {
        if (!IsAssetName(name)) {
            errors.push_back(JsonText::Quoted(name.substr(0, 80)) + " is not an asset name");
            return false;
        }
        std::string path = PathOf(name);
        auto text = ReadTextFile(path);
        if (!text) {
            errors.push_back(path + ": cannot read the asset \"" + name + "\" (" + text.error + ")");
            return false;
        }
        return ReadJsonText(*text.value, path, out, errors);
    }
    // Drops every cached asset (tests, tools that rewrite content).
    static void ClearCache() { Cache().clear(); }
    // Installs a record under a name, as if loaded (tests and generated content).
    template <class T>
    static void Provide(const std::string& name, std::shared_ptr<T> record) {
        Cache()[std::make_pair(std::type_index(typeid(T)), name)] = std::move(record);
    }

private:
    struct KeyHash {
        size_t operator()(const std::pair<std::type_index, std::string>& k) const {
            return k.first.hash_code() ^ (std::hash<std::string>()(k.second) * 31);
        }
    };
    using CacheMap = std::unordered_map<std::pair<std::type_index, std::string>, std::shared_ptr<const void>, KeyHash>;
    static CacheMap& Cache();
};

}  // namespace qs
