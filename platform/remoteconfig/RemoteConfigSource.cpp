/*
 * Turns remote_config.json into key and text pairs. ReadRemoteConfigFile fetches the text within
 * the size limit and hands it to ParseRemoteConfig; both append to the caller's lists and clear
 * neither.
 */
#include "platform/remoteconfig/RemoteConfigSource.h"

#include <filesystem>
#include <nlohmann/json.hpp>

#include "engine/core/DurableFile.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"

namespace qs {

bool ParseRemoteConfig(const std::string& text, RemoteEntries& out, std::vector<std::string>& problems) {
    auto j = JsonText::Parse(text);
    if (j.is_discarded() || !j.is_object()) {
        problems.push_back("remote_config.json is not a JSON object of key/value pairs; ignored");
        return false;
    }
    // {"a":true,"b":2.5,"c":null} gives a = "1" and b = "2.5" and reports c. A skipped entry does
    // not fail the file: the result is still true.
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        if (v.is_string())
            out.emplace_back(it.key(), v.get<std::string>());
        else if (v.is_boolean())
            out.emplace_back(it.key(), v.get<bool>() ? "1" : "0");
        else if (v.is_number())
            out.emplace_back(it.key(), v.dump());
        else
            problems.push_back("remote_config.json: \"" + Debug::Excerpt(it.key()) +
                               "\" has a value that is not text or a number; ignored");
    }
    return true;
}

bool ReadRemoteConfigFile(const std::string& dir, RemoteEntries& out, std::vector<std::string>& problems) {
    const std::string path = (std::filesystem::path(dir) / "remote_config.json").string();
    bool missing = false;
    auto text = DurableFile::ReadText(path, MaxRemoteConfigSize, &missing);
    // Tested before the text, so that an absent file counts as success and is not reported as
    // unreadable.
    if (missing) return true;
    if (!text) {
        problems.push_back("remote_config.json cannot be read (" + text.error + "); ignored");
        return false;
    }
    return ParseRemoteConfig(*text.value, out, problems);
}

}  // namespace qs
