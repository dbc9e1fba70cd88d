/*
 * Reads and changes save files from the command line. Run sorts the arguments, points the data
 * path at the chosen directory and hands over to Dump or Set. Dump decodes the key files itself,
 * prints one JSON report and gathers oddities as warnings instead of stopping at them. Set checks
 * the key and turns the text into the exact type the key table names before it takes the directory
 * lock, then writes through the store. Exit codes are 0 for success, 2 for a wrong command or
 * value and 1 for trouble with the directory or the files.
 */
#include "game/persistence/SaveTool.h"

#include <algorithm>
#include "engine/compat/CharConv.h"
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <optional>
#include <string_view>
#include <system_error>

#include "engine/core/DirectoryLock.h"
#include "engine/core/DurableFile.h"
#include "engine/core/JsonText.h"
#include "engine/core/Paths.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveEnum.h"
#include "game/persistence/SaveFileCodec.h"

namespace qs {
namespace {

using OrderedJson = nlohmann::ordered_json;

// How long `save set` waits for a game that is just quitting.
constexpr int LockWaitMs = 1000;
using Kind = SaveData::Kind;

constexpr const char* Usage =
    "usage: quickstep save dump [--data-dir DIR]\n"
    "       quickstep save set KEY=VALUE [--data-dir DIR]\n";

const char* KindName(Kind kind) {
    switch (kind) {
        case Kind::Int32: return "Int32";
        case Kind::Boolean: return "Boolean";
        case Kind::Int64: return "Int64";
        case Kind::Single: return "Single";
        case Kind::SkinName: return "skin name";
        case Kind::WeaponName: return "weapon name";
        case Kind::SkinStatus: return "SkinStatusData";
        case Kind::WeaponStatus: return "PlayerWeaponStatusData";
        case Kind::RoomStatus: return "RoomStatusData";
    }
    return "?";
}

// Checks the stored type only: skin and weapon names are both plain strings, so a weapon's name
// under a skin key passes here and is left to CheckEnumText.
bool KindHolds(Kind kind, const SaveValue& value) {
    switch (kind) {
        case Kind::Int32: return std::holds_alternative<int32_t>(value);
        case Kind::Boolean: return std::holds_alternative<bool>(value);
        case Kind::Int64: return std::holds_alternative<int64_t>(value);
        case Kind::Single: return std::holds_alternative<float>(value);
        case Kind::SkinName:
        case Kind::WeaponName: return std::holds_alternative<std::string>(value);
        case Kind::SkinStatus: return std::holds_alternative<SkinStatusData>(value);
        case Kind::WeaponStatus: return std::holds_alternative<PlayerWeaponStatusData>(value);
        case Kind::RoomStatus: return std::holds_alternative<RoomStatusData>(value);
    }
    return false;
}

// Output is JSON: text that is not UTF-8 (a stray file name, a damaged string, a folder's name) shows U+FFFD for
// the bad bytes rather than stopping the dump. A message shows no more of a value than its start.
std::string Quoted(std::string_view text) { return JsonText::Quoted(text, 80); }
std::string Text(const OrderedJson& value, int indent = -1) {
    return value.dump(indent, ' ', false, OrderedJson::error_handler_t::replace);
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string s;
    for (const auto& n : names) s += (s.empty() ? "" : ", ") + n;
    return s;
}

template <class E>
std::vector<std::string> NamesOf(const SaveEnum::NameTable<E>& table) {
    std::vector<std::string> names;
    for (auto& [name, value] : table) names.emplace_back(name);
    return names;
}

std::vector<std::string> SkinNames() { return NamesOf(SkinTypeExtensions::Names()); }
std::vector<std::string> WeaponNames() { return NamesOf(PlayerWeaponTypeExtensions::Names()); }

bool IsOneOf(const std::vector<std::string>& names, std::string_view name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// ---- dump ----

// Floats print with the fewest digits that read back as the same float (0.1, not 0.10000000149011612).
OrderedJson FloatJson(float v) {
    if (!std::isfinite(v)) return OrderedJson(std::to_string(v));  // JSON has no NaN or infinity
    char buf[32];
    auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v);
    // The JSON value holds a double, so the short text is parsed again as one: 0.1f becomes the
    // text 0.1 and then the double that prints as 0.1. Widening v directly would bring the long
    // tail back.
    double d = 0;
    std::from_chars(buf, end, d);
    return OrderedJson(d);
}

// Records come out with the member names that ReadLists takes, so a list printed by a dump can be
// edited and passed to set. A plain name differs: it prints in quotes but set takes it without.
OrderedJson ValueJson(const SaveValue& value) {
    return std::visit(
        [](const auto& v) -> OrderedJson {
            using T = std::decay_t<decltype(v)>;
            if constexpr (std::is_same_v<T, float>)
                return FloatJson(v);
            else if constexpr (std::is_same_v<T, SkinStatusData>)
                return OrderedJson{{"availables", v.availables}, {"unlocks", v.unlocks}};
            else if constexpr (std::is_same_v<T, PlayerWeaponStatusData>)
                return OrderedJson{{"availables", v.availables}};
            else if constexpr (std::is_same_v<T, RoomStatusData>)
                return OrderedJson{{"unlockItems", v.unlockItems}, {"placedItems", v.placedItems}};
            else
                return OrderedJson(v);
        },
        value);
}

// How the game reads an enumerated value, when that is not simply the stored name.
void CheckEnumText(const std::string& where, const std::string& text, const std::vector<std::string>& names,
                   bool isSkin, std::vector<std::string>& warnings) {
    // Empty is the ordinary state of a key not chosen yet, so it draws no warning.
    if (text.empty() || IsOneOf(names, text)) return;
    // Parsed with the same tables and empty values as the SaveData getters, so the warning tells
    // what the game will use: a number such as 7 shows the name of value 7 if it has one, and an
    // unknown word shows value 0.
    int32_t value = isSkin ? int32_t(SaveEnum::Parse(text, SkinTypeExtensions::Names(), SkinType::Default))
                           : int32_t(SaveEnum::Parse(text, PlayerWeaponTypeExtensions::Names(), PlayerWeaponType::Gun));
    std::string reads = isSkin ? SkinTypeSaveName(SkinType(value)) : PlayerWeaponTypeSaveName(PlayerWeaponType(value));
    warnings.push_back(where + ": " + Quoted(text) + " is not a declared name; the game reads it as " + reads);
}

void CheckList(const std::string& where, const std::vector<std::string>& list, const std::vector<std::string>& names,
               std::vector<std::string>& warnings) {
    // The record operations compare entries as exact strings, so a number is reported here as it
    // stands and not resolved to a name.
    for (const auto& entry : list)
        if (!IsOneOf(names, entry)) warnings.push_back(where + ": " + Quoted(entry) + " is not a declared name");
}

void CheckValue(const SaveData::KeyInfo& info, const SaveValue& value, std::vector<std::string>& warnings) {
    const std::string key(info.key);
    // Has to return early: below, std::get would throw on a value of another type.
    if (!KindHolds(info.kind, value)) {
        warnings.push_back(key + ": holds " + SaveValueTypeName(value) + " but the game reads " + KindName(info.kind) +
                           "; it gets the type's empty value");
        return;
    }
    if (info.kind == Kind::SkinName) CheckEnumText(key, std::get<std::string>(value), SkinNames(), true, warnings);
    if (info.kind == Kind::WeaponName) CheckEnumText(key, std::get<std::string>(value), WeaponNames(), false, warnings);
    // Picked by the type held, not by the kind. Room lists go unchecked, as no list of item IDs is
    // at hand.
    if (auto* s = std::get_if<SkinStatusData>(&value)) {
        CheckList(key + ".availables", s->availables, SkinNames(), warnings);
        CheckList(key + ".unlocks", s->unlocks, SkinNames(), warnings);
    }
    if (auto* w = std::get_if<PlayerWeaponStatusData>(&value))
        CheckList(key + ".availables", w->availables, WeaponNames(), warnings);
}

// A damaged, missing or unknown file is part of the report and leaves the exit code at 0; 1 means
// that the directory could not be listed.
int Dump(std::ostream& out, std::ostream& err) {
    // What the game will read: a save a crash cut short is finished first, as the game's start does, unless a
    // running game holds the directory (then the files are shown as they are, and nothing is touched).
    {
        DirectoryLock lock;
        std::string busy;
        // The journal is looked for first, so an ordinary dump takes no lock, and the wait of 0
        // keeps it from hanging on a running game.
        if (DurableFile::Exists(DataSerializer::JournalPath()) && lock.Acquire(Paths::PersistentDataPath(), 0, busy)) {
            DataSerializer::ResetInstance();
            DataSerializer::Open();
            DataSerializer::ResetInstance();
        }
    }
    const std::string saveDir = DataSerializer::SaveDirectoryPath();
    OrderedJson values = OrderedJson::object();
    OrderedJson missing = OrderedJson::array();
    OrderedJson unreadable = OrderedJson::array();
    OrderedJson unknownFiles = OrderedJson::array();
    std::vector<std::string> warnings;

    std::map<std::string, std::string> keyOfFile;  // file name -> key
    for (const SaveData::KeyInfo& info : SaveData::Keys()) {
        const std::string path = DataSerializer::GetFilePath(info.key);
        // File names come from the store's own mapping, so that the listing below can tell a key's
        // file from a stray one.
        keyOfFile[std::filesystem::path(path).filename().string()] = info.key;
        bool absent = false;
        auto bytes = DurableFile::ReadAll(path, &absent);
        // No file is the normal state of a value not saved yet; any other read failure goes on to
        // the unreadable list.
        if (absent) {
            missing.push_back(info.key);
            continue;
        }
        // Read-only: decoded here rather than through the store, which would set an unreadable file aside.
        Outcome<SaveValue> value =
            bytes ? SaveFileCodec::Decode(*bytes.value, SaveFileSettings{}) : Outcome<SaveValue>::Fail(bytes.error);
        if (!value) {
            unreadable.push_back(
                {{"key", info.key}, {"file", std::filesystem::path(path).filename().string()}, {"error", value.error}});
            continue;
        }
        values[info.key] = ValueJson(*value.value);
        CheckValue(info, *value.value, warnings);
    }

    std::error_code ec;
    std::vector<std::string> files;
    // A directory not made yet is no error: the keys were listed as missing and the report is
    // still printed.
    if (std::filesystem::exists(saveDir, ec)) {
        for (const auto& entry : std::filesystem::directory_iterator(saveDir, ec))
            files.push_back(entry.path().filename().string());
        // Tested after the loop because a directory that cannot be opened gives an end iterator,
        // and the loop simply runs zero times.
        if (ec) {
            err << "save: cannot list " << saveDir << ": " << ec.message() << "\n";
            return 1;
        }
    }
    // Directory order is unspecified; sorting makes two dumps of the same files comparable.
    std::sort(files.begin(), files.end());
    const std::string aside(DataSerializer::unreadableSuffix);
    for (const std::string& name : files) {
        if (keyOfFile.count(name)) continue;
        // The suffix may be followed by more text, so the key's file name is what stands before
        // its first occurrence. The count test guards the [] below, which would otherwise add an
        // entry for a name it does not know.
        auto dot = name.find(aside);
        if (dot != std::string::npos && keyOfFile.count(name.substr(0, dot))) {
            unreadable.push_back({{"key", keyOfFile[name.substr(0, dot)]},
                                  {"file", name},
                                  {"error", "set aside by the game after a failed read"}});
            continue;
        }
        unknownFiles.push_back(name);
    }

    OrderedJson report;
    report["data_dir"] = Paths::PersistentDataPath();
    report["values"] = std::move(values);
    report["missing"] = std::move(missing);
    report["unreadable"] = std::move(unreadable);
    report["unknown_files"] = std::move(unknownFiles);
    report["warnings"] = warnings;
    out << Text(report, 2) << "\n";
    return 0;
}

// ---- set ----

template <class I>
std::optional<I> ParseInteger(std::string_view text) {
    if (text.empty()) return std::nullopt;
    // from_chars takes a minus sign but no plus sign.
    if (text.front() == '+') text.remove_prefix(1);
    I v{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // The whole text has to be used: 12a stops at the a and is refused. 2147483648 as int32_t
    // comes back as out of range instead of wrapping, and a lone + leaves nothing to parse.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
    return v;
}

std::optional<float> ParseFloat(std::string_view text) {
    float v = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), v);
    // from_chars also reads inf and nan, hence the isfinite test; 1e39 is out of a float's range
    // and 0,5 stops at the comma, so both are refused.
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || !std::isfinite(v)) return std::nullopt;
    return v;
}

// Reads the named lists of a record from a JSON object; every member must be there and nothing else.
// Entries must be non-empty, unique and, when `names` is given, one of them.
bool ReadLists(std::string_view text, const std::vector<std::pair<const char*, std::vector<std::string>*>>& members,
               const std::vector<std::string>* names, std::string& why) {
    // The lists are filled in place and may be half full when this returns false, so the caller
    // drops the record then, as ParseValue does.
    std::string notJson;
    OrderedJson j = JsonText::Parse<OrderedJson>(text, &notJson);
    if (j.is_discarded()) {
        why = "expected a JSON object: " + notJson;
        return false;
    }
    if (!j.is_object()) {
        why = "expected a JSON object";
        return false;
    }
    std::string wanted;
    for (auto& [member, list] : members) wanted += (wanted.empty() ? "" : ", ") + std::string(member);
    // Strangers are looked for before the wanted members, so a misspelt available is named in the
    // message instead of showing up as a missing availables.
    for (auto it = j.begin(); it != j.end(); ++it) {
        bool known = std::any_of(members.begin(), members.end(), [&](auto& m) { return it.key() == m.first; });
        if (!known) {
            why = "unknown member " + Quoted(it.key()) + " (members: " + wanted + ")";
            return false;
        }
    }
    for (auto& [member, list] : members) {
        auto it = j.find(member);
        if (it == j.end() || !it->is_array()) {
            why = std::string("member \"") + member + "\" must be a list of strings";
            return false;
        }
        list->clear();
        for (const auto& entry : *it) {
            // The string test goes first, since get throws on a number or a null.
            if (!entry.is_string() || entry.get<std::string>().empty()) {
                why = std::string("member \"") + member + "\" must hold non-empty strings";
                return false;
            }
            std::string s = entry.get<std::string>();
            // No names are given for room items, so their IDs are taken as written.
            if (names && !IsOneOf(*names, s)) {
                why = std::string("member \"") + member + "\": " + Quoted(s) + " is not one of " + JoinNames(*names);
                return false;
            }
            if (IsOneOf(*list, s)) {
                why = std::string("member \"") + member + "\": " + Quoted(s) + " is listed twice";
                return false;
            }
            list->push_back(std::move(s));
        }
    }
    return true;
}

// The value of the key's type for `text`, or none with the reason.
std::optional<SaveValue> ParseValue(Kind kind, std::string_view text, std::string& why) {
    // What is returned has the very type SaveData reads for that kind; an int32_t under an Int64
    // key would be set aside by the game on its next read.
    switch (kind) {
        case Kind::Int32:
            if (auto v = ParseInteger<int32_t>(text)) return SaveValue(*v);
            why = "expected a decimal integer from -2147483648 to 2147483647";
            return std::nullopt;
        case Kind::Int64:
            if (auto v = ParseInteger<int64_t>(text)) return SaveValue(*v);
            why = "expected a decimal 64-bit integer";
            return std::nullopt;
        case Kind::Boolean:
            if (text == "true") return SaveValue(true);
            if (text == "false") return SaveValue(false);
            why = "expected true or false";
            return std::nullopt;
        case Kind::Single:
            if (auto v = ParseFloat(text)) return SaveValue(*v);
            why = "expected a finite decimal number";
            return std::nullopt;
        case Kind::SkinName:
        case Kind::WeaponName: {
            const std::vector<std::string> names = kind == Kind::SkinName ? SkinNames() : WeaponNames();
            // Stricter than the game, which also reads an empty text or a decimal number: only a
            // declared name is taken, in its exact case.
            if (IsOneOf(names, text)) return SaveValue(std::string(text));
            why = "expected one of " + JoinNames(names);
            return std::nullopt;
        }
        case Kind::SkinStatus: {
            SkinStatusData record;
            const auto names = SkinNames();
            if (ReadLists(text, {{"availables", &record.availables}, {"unlocks", &record.unlocks}}, &names, why))
                return SaveValue(std::move(record));
            return std::nullopt;
        }
        case Kind::WeaponStatus: {
            PlayerWeaponStatusData record;
            const auto names = WeaponNames();
            if (ReadLists(text, {{"availables", &record.availables}}, &names, why)) return SaveValue(std::move(record));
            return std::nullopt;
        }
        case Kind::RoomStatus: {
            RoomStatusData record;
            if (ReadLists(text, {{"unlockItems", &record.unlockItems}, {"placedItems", &record.placedItems}}, nullptr,
                          why))
                return SaveValue(std::move(record));
            return std::nullopt;
        }
    }
    why = "unsupported key";
    return std::nullopt;
}

std::string KnownKeys() {
    std::vector<std::string> keys;
    for (const auto& info : SaveData::Keys()) keys.push_back(info.key);
    return JoinNames(keys);
}

int Set(const std::string& assignment, std::ostream& out, std::ostream& err) {
    // The first = divides, so the value may hold more of them. coin=5 gives coin and 5, =5 is
    // refused for want of a key, and coin= goes on with an empty text that ParseValue turns down.
    const auto eq = assignment.find('=');
    if (eq == std::string::npos || eq == 0) {
        err << "save set: expected KEY=VALUE, got " << Quoted(assignment) << "\n";
        return 2;
    }
    const std::string key = assignment.substr(0, eq);
    const std::string text = assignment.substr(eq + 1);
    const SaveData::KeyInfo* info = SaveData::FindKey(key);
    if (!info) {
        err << "save set: unknown key " << Quoted(key) << "; known keys: " << KnownKeys() << "\n";
        return 2;
    }
    std::string why;
    if (!JsonText::IsUtf8(text)) {
        err << "save set: the value for " << key << " is not UTF-8 text\n";
        return 2;
    }
    // The last check of the input. A mistyped command ends before the lock, so it neither waits
    // nor touches the store.
    std::optional<SaveValue> value = ParseValue(info->kind, text, why);
    if (!value) {
        err << "save set: malformed value " << Quoted(text) << " for " << key << " (" << KindName(info->kind)
            << "): " << why << "\n";
        return 2;
    }
    // Not under a running game's feet: it would write its own value over this one.
    DirectoryLock lock;
    // busy carries the reason; the exact text "in use" stands for a directory held by someone else
    // and gets a plainer message.
    if (std::string busy; !lock.Acquire(Paths::PersistentDataPath(), LockWaitMs, busy)) {
        err << "save set: "
            << (busy == "in use" ? "the data directory is in use by a running game; quit it first" : busy) << "\n";
        return 1;
    }
    // A store of its own for this one key: nothing else is read, cached or written.
    DataSerializer::ResetInstance();
    // visit hands SetData the value as its own type, such as int32_t, not as the variant around
    // it.
    std::visit([&](const auto& v) { DataSerializer::SetData(key, v); }, *value);
    const bool written = DataSerializer::Apply(key);
    DataSerializer::ResetInstance();
    if (!written) {
        err << "save set: could not write " << key << " under " << DataSerializer::SaveDirectoryPath() << "\n";
        return 1;
    }
    // Printed from the typed value, so the user sees what was stored: coin=+5 answers coin = 5.
    out << key << " = " << Text(ValueJson(*value)) << "\n";
    return 0;
}

}  // namespace

int SaveTool::Run(const std::vector<std::string>& args, std::ostream& out, std::ostream& err) {
    std::string command;
    std::vector<std::string> positional;
    std::optional<std::string> dataDir;
    for (size_t i = 0; i < args.size(); ++i) {
        const std::string& a = args[i];
        // Options may stand before or after the command. The test of i + 1 keeps the ++i below
        // inside the list, and a second --data-dir is refused instead of overriding the first.
        if (a == "--data-dir") {
            if (i + 1 >= args.size() || dataDir) {
                err << "save: --data-dir takes one directory, once\n" << Usage;
                return 2;
            }
            dataDir = args[++i];
        } else if (a.size() > 2 && a.compare(0, 2, "--") == 0) {
            err << "save: unknown option " << a << "\n" << Usage;
            return 2;
        } else if (command.empty()) {
            command = a;
        } else {
            positional.push_back(a);
        }
    }
    // The counts are exact: dump with a further word, set without an assignment or no command at
    // all prints the usage and returns 2.
    const bool isDump = command == "dump" && positional.empty();
    const bool isSet = command == "set" && positional.size() == 1;
    if (!isDump && !isSet) {
        err << Usage;
        return 2;
    }
    if (dataDir) {
        std::error_code ec;
        // A set may come before the game's first launch on that directory: it is made, as the game would.
        if (isSet && !std::filesystem::exists(*dataDir, ec)) std::filesystem::create_directories(*dataDir, ec);
        if (!std::filesystem::is_directory(*dataDir, ec)) {
            err << "save: no such directory: " << *dataDir << (isSet && ec ? " (" + ec.message() + ")" : "") << "\n";
            return 1;
        }
        // Has to come before Dump and Set, which ask Paths for the directory; without the option
        // the path stays as it was.
        Paths::SetPersistentDataPath(*dataDir);
    }
    return isDump ? Dump(out, err) : Set(positional[0], out, err);
}

}  // namespace qs
