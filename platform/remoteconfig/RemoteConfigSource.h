#pragma once
// Desktop stand-in for the remote-configuration fetch: values come from a remote_config.json in the files
// directory (an object of key -> value) and from --ab key=value flags, as text for the game to convert.
#include <cstddef>
#include <string>
#include <utility>
#include <vector>

namespace qs {

using RemoteEntries = std::vector<std::pair<std::string, std::string>>;

// Reads remote_config.json-style text: a JSON object whose values are strings, numbers or booleans. Returns
// false with a message when the text is not such an object; entries of other kinds are skipped and reported.
bool ParseRemoteConfig(const std::string& text, RemoteEntries& out, std::vector<std::string>& problems);

// The remote values are a few short texts; a larger file is not read.
inline constexpr size_t MaxRemoteConfigSize = size_t(1) << 20;

// Reads dir/remote_config.json if present; a missing file yields no entries and no problem. A file that is not a
// regular file or is larger than MaxRemoteConfigSize is a problem, and gives no entries.
bool ReadRemoteConfigFile(const std::string& dir, RemoteEntries& out, std::vector<std::string>& problems);

}  // namespace qs
