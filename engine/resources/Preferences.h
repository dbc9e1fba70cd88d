#pragma once
// Key-value preferences in the files directory (prefs.json), read on first use and written on Save().
// A file that cannot be read or parsed is logged, kept aside as prefs.json.unreadable, and the values start
// empty; nothing stops the game.
#include <string>

namespace qs {

class Preferences {
public:
    static int GetInt(const std::string& key, int defaultValue = 0);
    static float GetFloat(const std::string& key, float defaultValue = 0.f);
    static std::string GetString(const std::string& key, const std::string& defaultValue = "");
    static void SetInt(const std::string& key, int value);
    static void SetFloat(const std::string& key, float value);
    static void SetString(const std::string& key, const std::string& value);
    static bool HasKey(const std::string& key);
    static void DeleteKey(const std::string& key);
    static void DeleteAll();
    // Writes the values crash-safely (temporary file synced, then renamed over the old one). False on failure.
    static bool Save();
    // Forgets the values read, as at a new launch (tests; a changed files directory).
    static void Reload();
    static std::string FilePath();
};

}  // namespace qs
