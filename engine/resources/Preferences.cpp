/*
 * Keeps key-value preferences in one in-memory JSON object that is loaded from prefs.json the
 * first time it is needed. Getters and setters all go through Values(), which does that loading.
 * Setting and deleting change memory only; nothing reaches the disk until Save writes the whole
 * object. Reload drops the object, unsaved changes included, and the next access reads the file
 * again. The shared store has no lock, so calls from several threads need outside ordering.
 */
#include "engine/resources/Preferences.h"

#include <cmath>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <optional>

#include "engine/core/DurableFile.h"
#include "engine/core/JsonText.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"

namespace qs {

namespace {
struct Store {
    // An unset optional means not loaded yet, which differs from loaded and holding no keys.
    std::optional<nlohmann::json> values;  // an object of key -> int, float or string; empty until first use
};
Store& TheStore() {
    // A function-local static is constructed on the first call, so it is ready even for code that
    // runs during static initialisation.
    static Store store;
    return store;
}

nlohmann::json& Values() {
    Store& s = TheStore();
    if (s.values) return *s.values;
    // Set before the file is touched, so every early return below leaves a usable empty object,
    // and a failed load is not repeated on each access.
    s.values = nlohmann::json::object();
    const std::string path = Preferences::FilePath();
    bool missing = false;
    auto bytes = DurableFile::ReadAll(path, &missing);
    if (!bytes) {
        // An absent file is the normal state before the first Save and is not logged.
        if (!missing) Debug::LogError("Preferences: " + bytes.error);
        return *s.values;
    }
    auto parsed =
        JsonText::Parse(std::string_view(reinterpret_cast<const char*>(bytes.value->data()), bytes.value->size()));
    if (parsed.is_discarded() || !parsed.is_object()) {
        // Moving the file out of the way keeps its content from being replaced by the next Save.
        auto aside = DurableFile::MoveAside(path, path + ".unreadable");
        Debug::LogError("Preferences: " + path + " is not a JSON object; kept as " +
                        aside.value.value_or("(could not move it)") + " and starting from empty preferences");
        return *s.values;
    }
    std::vector<std::string> dropped;
    // Only numbers and strings are kept. Booleans, nulls, lists and objects are left out one by
    // one, so a single bad entry does not cost the others.
    for (auto it = parsed.begin(); it != parsed.end(); ++it)
        if (it->is_number() || it->is_string())
            (*s.values)[it.key()] = *it;
        else
            dropped.push_back(it.key());
    // One line for the file, however many keys it spoils.
    if (!dropped.empty())
        Debug::LogWarning(
            "Preferences: \"" + Debug::Excerpt(dropped[0]) + "\" has a value of an unknown kind; dropped" +
            (dropped.size() > 1 ? " (and " + std::to_string(dropped.size() - 1) + " more keys like it)" : ""));
    return *s.values;
}
}  // namespace

std::string Preferences::FilePath() {
    return (std::filesystem::path(Paths::PersistentDataPath()) / "prefs.json").string();
}

int Preferences::GetInt(const std::string& key, int defaultValue) {
    auto& v = Values();
    auto it = v.find(key);
    // A key stored with another type counts as absent: a string or a float under this key gives
    // defaultValue, without conversion or message.
    return it != v.end() && it->is_number_integer() ? it->get<int>() : defaultValue;
}
float Preferences::GetFloat(const std::string& key, float defaultValue) {
    auto& v = Values();
    auto it = v.find(key);
    // Just as strict: an integer 3 in the file is not a float and gives defaultValue. Values from
    // SetFloat survive a save, since 2 is written as 2.0.
    return it != v.end() && it->is_number_float() ? it->get<float>() : defaultValue;
}
std::string Preferences::GetString(const std::string& key, const std::string& defaultValue) {
    auto& v = Values();
    auto it = v.find(key);
    return it != v.end() && it->is_string() ? it->get<std::string>() : defaultValue;
}
// Adds the key or replaces its value, even one of a different type.
void Preferences::SetInt(const std::string& key, int value) { Values()[key] = value; }
void Preferences::SetFloat(const std::string& key, float value) {
    // JSON has no NaN or infinity; such a value would make the file unreadable.
    if (!std::isfinite(value)) {
        Debug::LogWarning("Preferences: \"" + key + "\" is not a finite number; not stored");
        return;
    }
    Values()[key] = double(value);
}
void Preferences::SetString(const std::string& key, const std::string& value) { Values()[key] = value; }
bool Preferences::HasKey(const std::string& key) { return Values().contains(key); }
void Preferences::DeleteKey(const std::string& key) { Values().erase(key); }
// Leaves the store loaded but empty, so the file is not read again; its old content remains on
// disk until Save.
void Preferences::DeleteAll() { Values() = nlohmann::json::object(); }
void Preferences::Reload() { TheStore().values.reset(); }

bool Preferences::Save() {
    // Bytes that are not UTF-8 become U+FFFD: dump would throw on them otherwise.
    const std::string text = Values().dump(2, ' ', false, nlohmann::json::error_handler_t::replace);
    const std::string path = FilePath();
    // The call gets a pointer into text, so text must outlive it. An empty string returned means
    // success.
    std::string error =
        DurableFile::WriteReplacing(path, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
    if (!error.empty()) {
        Debug::LogError("Preferences: cannot save: " + error);
        return false;
    }
    return true;
}

}  // namespace qs
