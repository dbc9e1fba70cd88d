/*
 * Keeps values in a map in memory and moves them to and from one file per key. Reads go through
 * GetCacheData, which loads a file when its key is not cached yet; sets and removals only leave
 * the entry unsaved, and ApplyKey later writes or deletes the file. The static functions all work
 * on the one instance held by Slot. Its settings are used for decoding as well as encoding, so
 * encryption and compression belong before the first key is read.
 */
#include "game/persistence/DataSerializer.h"

#include <filesystem>
#include <memory>
#include <system_error>
#include <vector>

#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "game/persistence/CryptoUtil.h"
#include "engine/core/DurableFile.h"

namespace qs {
namespace {

// A local static is built on first call, so it exists whatever order other files initialize in.
// Holding a pointer lets ResetInstance empty it again.
std::unique_ptr<DataSerializer>& Slot() {
    static std::unique_ptr<DataSerializer> instance;
    return instance;
}

// The hash turns any key text, slashes included, into hex digits that can serve as a file name.
// The key cannot be read back from it, which is why log lines name the key itself.
std::string FileName(const std::string& key) { return CryptoUtil::Hash(key, HashAlgorithm::SHA256); }

void LogWriteFailure(const std::string& key, const std::string& why) {
    Debug::LogError("Filed to write file : key=" + key);
    Debug::LogError(why);
}

}  // namespace

// A directory that cannot be made is only logged here; WriteFile tries both again before each
// write.
DataSerializer::DataSerializer() {
    for (const std::string& dir : {SaveDirectoryPath(), TmpDirectoryPath()}) {
        std::string error = DurableFile::EnsureDirectory(dir);
        if (!error.empty()) Debug::LogError("DataSerializer: " + error);
    }
}

DataSerializer& DataSerializer::Instance() {
    auto& slot = Slot();
    // The constructor is private, so std::make_unique could not call it.
    if (!slot) slot.reset(new DataSerializer());
    return *slot;
}

// Changes not yet flushed go with the cache.
void DataSerializer::ResetInstance() { Slot().reset(); }

std::string DataSerializer::SaveDirectoryPath() {
    return Paths::PersistentDataPath() + "/" + std::string(saveDirectory);
}

std::string DataSerializer::TmpDirectoryPath() {
    return Paths::PersistentDataPath() + "/" + std::string(tmpDirectory);
}

std::string DataSerializer::GetFilePath(const std::string& key) { return SaveDirectoryPath() + "/" + FileName(key); }

void DataSerializer::ReportInvalidCast(const std::string& key, const char* wanted, const SaveValue& held) {
    Debug::LogError("DataSerializer: key \"" + key + "\" holds " + SaveValueTypeName(held) + ", not " + wanted);
}

bool DataSerializer::SetValue(const std::string& key, SaveValue data, bool withApply) {
    auto it = cacheDict.find(key);
    // ChangeData also clears Disabled, so setting a removed key brings it back. The old file is
    // not read first, since its value would be replaced anyway.
    if (it != cacheDict.end()) it->second.ChangeData(std::move(data));
    else cacheDict.emplace(key, CacheData(std::move(data), false));
    // Without a flush, true says only that the cache took the value.
    return withApply ? ApplyKey(key) : true;
}

// The pointer leads into a map node, so it stays valid until that entry is erased or the cache
// cleared. A removed entry is returned too, which keeps its file from being read again before the
// flush deletes it.
DataSerializer::CacheData* DataSerializer::GetCacheData(const std::string& key) {
    auto it = cacheDict.find(key);
    if (it != cacheDict.end()) return &it->second;
    const std::string path = GetFilePath(key);
    if (!DurableFile::Exists(path)) return nullptr;

    bool missing = false;
    auto bytes = DurableFile::ReadAll(path, &missing);
    if (missing) return nullptr;
    Outcome<SaveValue> value = bytes ? SaveFileCodec::Decode(*bytes.value, settings)
                                     : Outcome<SaveValue>::Fail(std::move(bytes.error));
    if (!value) {
        // Moved away now, because the caller goes on with a default and the next flush would write
        // that over this path.
        KeepFileAside(key, "cannot be read: " + value.error);
        return nullptr;
    }
    // Starts as saved, so a flush does not rewrite a file that was only read.
    return &cacheDict.emplace(key, CacheData(std::move(*value.value), true)).first->second;
}

void DataSerializer::KeepFileAside(const std::string& key, const std::string& why) {
    const std::string path = GetFilePath(key);
    auto aside = DurableFile::MoveAside(path, path + std::string(unreadableSuffix));
    Debug::LogError("DataSerializer: the file of key \"" + key + "\" " + why + "; " +
                    (aside ? "kept as " + *aside.value : "it could not be moved aside: " + aside.error) +
                    "; the key is treated as absent");
}

void DataSerializer::SetAside(const std::string& key, const std::string& why) {
    auto& self = Instance();
    auto it = self.cacheDict.find(key);
    if (it == self.cacheDict.end()) return;
    // Only a value that is what the file holds is the file's fault.
    if (it->second.Saved && DurableFile::Exists(GetFilePath(key))) KeepFileAside(key, why);
    self.cacheDict.erase(it);
}

bool DataSerializer::ExistsData(const std::string& key) { return Instance().GetCacheData(key) != nullptr; }

// The lookup loads the file first, so a key known only from disk also gets an entry to mark. Saved
// has to be cleared with it, as ApplyKey skips saved entries.
bool DataSerializer::RemoveData(const std::string& key, bool withApply) {
    auto& self = Instance();
    if (CacheData* entry = self.GetCacheData(key)) {
        entry->Saved = false;
        entry->Disabled = true;
    }
    return withApply ? self.ApplyKey(key) : true;
}

void DataSerializer::ClearAllData() {
    auto& self = Instance();
    const std::string dir = SaveDirectoryPath();
    std::error_code ec;
    // Paths are gathered first, so the directory does not change while it is being listed.
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path().string());
    if (ec) Debug::LogError("DataSerializer: cannot list " + dir + ": " + ec.message());
    for (const std::string& file : files) {
        std::string error = DurableFile::RemoveSynced(file);
        if (!error.empty()) Debug::LogError("DataSerializer: " + error);
    }
    // Drops unflushed changes too; otherwise the next flush would bring files back.
    self.cacheDict.clear();
}

// Entries already in the cache are not marked unsaved, so their files keep the old form until the
// value is set again.
void DataSerializer::EnableEncryption(std::optional<std::string> key, std::optional<std::string> iv) {
    auto& s = Instance().settings;
    s.cryptKey = std::move(key);
    s.cryptIv = std::move(iv);
}

void DataSerializer::EnableCompression(bool enable) { Instance().settings.enableCompression = enable; }

bool DataSerializer::Apply(const std::string& key) { return Instance().ApplyKey(key); }

bool DataSerializer::Apply() {
    auto& self = Instance();
    // The keys are copied because ApplyKey erases the entries of removed keys, which would break a
    // loop over the map itself.
    std::vector<std::string> changed;
    for (const auto& [key, entry] : self.cacheDict)
        if (!entry.Saved) changed.push_back(key);
    for (const std::string& key : changed)
        if (!self.ApplyKey(key)) return false;
    return true;
}

void DataSerializer::PreLoad(std::span<const std::string> keys) {
    auto& self = Instance();
    for (const std::string& key : keys) self.GetCacheData(key);
}

bool DataSerializer::ApplyKey(const std::string& key) {
    CacheData* entry = GetCacheData(key);
    if (!entry || entry->Saved) return true;
    if (entry->Disabled) {
        // The file goes before the entry. If the deletion fails, the entry stays marked and the
        // next flush tries again; erasing it first would let the next lookup load the old value.
        std::string error = DurableFile::RemoveSynced(GetFilePath(key));
        if (!error.empty()) {
            Debug::LogError("DataSerializer: cannot delete the file of key \"" + key + "\": " + error);
            return false;
        }
        cacheDict.erase(key);
        return true;
    }
    if (!WriteFile(key, entry->Data)) return false;
    entry->Saved = true;
    return true;
}

// Each step runs only if the ones before it succeeded, so the key's old file is not touched until
// the new one is completely written.
bool DataSerializer::WriteFile(const std::string& key, const SaveValue& value) {
    auto file = SaveFileCodec::Encode(value, settings);
    if (!file) {
        LogWriteFailure(key, file.error);
        return false;
    }
    const std::string name = FileName(key);
    const std::string tmp = TmpDirectoryPath() + "/" + name;
    std::string error = DurableFile::EnsureDirectory(TmpDirectoryPath());
    if (error.empty()) error = DurableFile::EnsureDirectory(SaveDirectoryPath());
    if (error.empty()) error = DurableFile::WriteSynced(tmp, *file.value);
    if (error.empty()) error = DurableFile::ReplaceSynced(tmp, SaveDirectoryPath() + "/" + name);
    if (!error.empty()) LogWriteFailure(key, error);
    // After a successful rename nothing is left here; this clears what a failed step left behind.
    if (DurableFile::Exists(tmp)) DurableFile::RemoveSynced(tmp);
    return error.empty();
}

}  // namespace qs
