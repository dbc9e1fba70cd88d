#include "platform/remoteconfig/RemoteConfigSource.h"

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace qs {

bool ParseRemoteConfig(const std::string& text, RemoteEntries& out, std::vector<std::string>& problems) {
    auto j = nlohmann::json::parse(text, nullptr, false);
    if (j.is_discarded() || !j.is_object()) {
        problems.push_back("remote_config.json is not a JSON object of key/value pairs; ignored");
        return false;
    }
    for (auto it = j.begin(); it != j.end(); ++it) {
        const auto& v = it.value();
        if (v.is_string())
            out.emplace_back(it.key(), v.get<std::string>());
        else if (v.is_boolean())
            out.emplace_back(it.key(), v.get<bool>() ? "1" : "0");
        else if (v.is_number())
            out.emplace_back(it.key(), v.dump());
        else
            problems.push_back("remote_config.json: \"" + it.key() + "\" has a value that is not text or a number; ignored");
    }
    return true;
}

bool ReadRemoteConfigFile(const std::string& dir, RemoteEntries& out, std::vector<std::string>& problems) {
    std::filesystem::path path = std::filesystem::path(dir) / "remote_config.json";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return true;
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        problems.push_back("cannot read " + path.string());
        return false;
    }
    std::stringstream ss;
    ss << in.rdbuf();
    return ParseRemoteConfig(ss.str(), out, problems);
}

}  // namespace qs
