/*
 * Keeps values in a cache keyed by name and moves them to and from one file per key. Reads go
 * through GetCacheData, which asks the cache first and decodes the file otherwise. Writes and
 * removals only mark cache entries; Commit turns the marked ones into temporary files and steps,
 * and CommitSteps carries the steps out and updates the marks. Recover finishes a journal left
 * behind, both when the instance is made and before a new flush. Nothing here takes a lock, so
 * callers must not use the store from two threads at once.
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
#include "game/persistence/SaveJournal.h"

namespace qs {
namespace {

// Instance and ResetInstance share this one pointer; it is null before the first use and again
// after a reset.
std::unique_ptr<DataSerializer>& Slot() {
    static std::unique_ptr<DataSerializer> instance;
    return instance;
}

// The hash makes a valid file name of fixed length from a key with any characters. The key cannot
// be read back from it, which is why log lines name the key itself.
std::string FileName(const std::string& key) { return CryptoUtil::Hash(key, HashAlgorithm::SHA256); }

void LogWriteFailure(const std::string& key, const std::string& why) {
    Debug::LogError("Filed to write file : key=" + key);
    Debug::LogError(why);
}

}  // namespace

// Both directories are made before Recover works in them. A failure is only logged here, as
// ReadyToCommit tries again before each flush.
DataSerializer::DataSerializer() {
    for (const std::string& dir : {SaveDirectoryPath(), TmpDirectoryPath()}) {
        std::string error = DurableFile::EnsureDirectory(dir);
        if (!error.empty()) Debug::LogError("DataSerializer: " + error);
    }
    Recover();
}

// Finishes a flush that a crash cut short, then drops the temporary files nothing refers to any more (those of
// flushes that never reached their journal).
void DataSerializer::Recover() {
    const std::string journal = JournalPath();
    bool missing = false;
    // `missing` tells the usual case, no journal at all, from one that exists but cannot be read.
    // The limit is 1 << 20 = 1048576 bytes.
    auto text = DurableFile::ReadText(journal, size_t(1) << 20, &missing);
    if (text) {
        auto steps = SaveJournal::Parse(*text.value);
        if (!steps) {
            Debug::LogError("DataSerializer: the journal of an unfinished save cannot be read (" + steps.error +
                            "); that save is dropped");
        } else {
            auto errors = SaveJournal::RollForward(SaveDirectoryPath(), TmpDirectoryPath(), *steps.value, false);
            for (size_t i = 0; i < errors.size(); ++i)
                if (!errors[i].empty())
                    Debug::LogError("DataSerializer: cannot finish the unfinished save of " + (*steps.value)[i].target +
                                    ": " + errors[i]);
        }
        std::string error = DurableFile::RemoveSynced(journal);
        if (!error.empty()) Debug::LogError("DataSerializer: " + error);
    } else if (!missing) {
        Debug::LogError("DataSerializer: " + text.error);
        if (DurableFile::Exists(journal)) DurableFile::MoveAside(journal, journal + std::string(unreadableSuffix));
    }
    // This sweep has to follow the roll-forward, which still needs the temporary files named by
    // the journal. The paths are collected first so that the directory does not change while it is
    // being listed.
    std::error_code ec;
    std::vector<std::string> leftovers;
    for (const auto& entry : std::filesystem::directory_iterator(TmpDirectoryPath(), ec))
        if (entry.is_regular_file(ec)) leftovers.push_back(entry.path().string());
    for (const std::string& file : leftovers) DurableFile::RemoveSynced(file);
}

DataSerializer& DataSerializer::Instance() {
    auto& slot = Slot();
    // The constructor runs Recover while the slot is still empty, so nothing on that path may call
    // Instance: it would start building a second store.
    if (!slot) slot.reset(new DataSerializer());
    return *slot;
}

// Changes not yet flushed are lost with the cache; call Apply first to keep them.
void DataSerializer::ResetInstance() { Slot().reset(); }

void DataSerializer::Open() { Instance(); }

std::string DataSerializer::SaveDirectoryPath() {
    return Paths::PersistentDataPath() + "/" + std::string(saveDirectory);
}

std::string DataSerializer::TmpDirectoryPath() { return Paths::PersistentDataPath() + "/" + std::string(tmpDirectory); }

std::string DataSerializer::JournalPath() { return TmpDirectoryPath() + "/" + std::string(journalName); }

std::string DataSerializer::GetFilePath(const std::string& key) { return SaveDirectoryPath() + "/" + FileName(key); }

void DataSerializer::ReportInvalidCast(const std::string& key, const char* wanted, const SaveValue& held) {
    Debug::LogError("DataSerializer: key \"" + key + "\" holds " + SaveValueTypeName(held) + ", not " + wanted);
}

// Does not look at the disk: a key not yet cached gets a new unsaved entry, and the flush replaces
// whatever file it had. Setting a removed key revives it, because ChangeData clears Disabled.
// Without `withApply` the result is true and says nothing about storage.
bool DataSerializer::SetValue(const std::string& key, SaveValue data, bool withApply) {
    auto it = cacheDict_.find(key);
    if (it != cacheDict_.end())
        it->second.ChangeData(std::move(data));
    else
        cacheDict_.emplace(key, CacheData(std::move(data), false));
    return withApply ? ApplyKey(key) : true;
}

// Returns null for an absent key and does not remember that, so the next call looks at the disk
// again. A removed key still returns its entry until the flush, so callers must check Disabled.
// The pointer stays valid while other keys are added, as map nodes do not move, but not after its
// own entry is erased.
DataSerializer::CacheData* DataSerializer::GetCacheData(const std::string& key) {
    auto it = cacheDict_.find(key);
    if (it != cacheDict_.end()) return &it->second;
    const std::string path = GetFilePath(key);
    if (!DurableFile::Exists(path)) return nullptr;

    bool missing = false;
    auto bytes = DurableFile::ReadAll(path, &missing);
    // The file can vanish between the check above and the read; that counts as absent, with
    // nothing to move aside.
    if (missing) return nullptr;
    // Decoding uses the settings of this moment, so EnableEncryption has to come before the first
    // read of an encrypted key; a file that fails to decode is moved aside.
    Outcome<SaveValue> value =
        bytes ? SaveFileCodec::Decode(*bytes.value, settings_) : Outcome<SaveValue>::Fail(std::move(bytes.error));
    if (!value) {
        KeepFileAside(key, "cannot be read: " + value.error);
        return nullptr;
    }
    // Marked as saved because it equals the file, so flushes skip it until it changes.
    return &cacheDict_.emplace(key, CacheData(std::move(*value.value), true)).first->second;
}

// Touches only the file and the log; dropping a cache entry is left to the caller.
void DataSerializer::KeepFileAside(const std::string& key, const std::string& why) {
    const std::string path = GetFilePath(key);
    auto aside = DurableFile::MoveAside(path, path + std::string(unreadableSuffix));
    Debug::LogError("DataSerializer: the file of key \"" + key + "\" " + why + "; " +
                    (aside ? "kept as " + *aside.value : "it could not be moved aside: " + aside.error) +
                    "; the key is treated as absent");
}

void DataSerializer::SetAside(const std::string& key, const std::string& why) {
    auto& self = Instance();
    // Looks in the cache only: a value the caller has just read is there, and a key that was never
    // loaded is left alone.
    auto it = self.cacheDict_.find(key);
    if (it == self.cacheDict_.end()) return;
    // Only a value that is what the file holds is the file's fault.
    if (it->second.Saved && DurableFile::Exists(GetFilePath(key))) KeepFileAside(key, why);
    self.cacheDict_.erase(it);
}

bool DataSerializer::ExistsData(const std::string& key) { return Instance().GetCacheData(key) != nullptr; }

bool DataSerializer::RemoveData(const std::string& key, bool withApply) {
    auto& self = Instance();
    // Loads the file if need be, so that there is an entry to carry the removal mark until the
    // flush. An absent key needs no mark, and its flush succeeds with nothing to do.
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
    std::vector<std::string> files;
    // Lists the directory instead of the cache, since files of keys not loaded in this run must go
    // too.
    for (const auto& entry : std::filesystem::directory_iterator(dir, ec))
        if (entry.is_regular_file(ec)) files.push_back(entry.path().filename().string());
    if (ec) Debug::LogError("DataSerializer: cannot list " + dir + ": " + ec.message());
    // Every file goes in one step, as a flush writes its keys.
    std::vector<SaveJournal::Step> steps;
    // An empty temporary name stands for deleting the target.
    for (const std::string& file : files) steps.push_back({file, ""});
    // No keys are passed, so CommitSteps leaves the cache entries alone and logs file names
    // instead.
    if (self.ReadyToCommit()) self.CommitSteps(steps, {});
    self.cacheDict_.clear();
}

// Applies to later reads and flushes. Files already written keep their form until their value is
// changed and flushed again, because Commit skips saved entries.
void DataSerializer::EnableEncryption(std::optional<std::string> key, std::optional<std::string> iv) {
    auto& s = Instance().settings_;
    s.cryptKey = std::move(key);
    s.cryptIv = std::move(iv);
}

void DataSerializer::EnableCompression(bool enable) { Instance().settings_.enableCompression = enable; }

bool DataSerializer::Apply(const std::string& key) { return Instance().ApplyKey(key); }

bool DataSerializer::Apply() {
    auto& self = Instance();
    // The keys are copied out first because the commit erases removed entries from the map being
    // walked here.
    std::vector<std::string> changed;
    for (const auto& [key, entry] : self.cacheDict_)
        if (!entry.Saved) changed.push_back(key);
    return self.Commit(changed);
}

void DataSerializer::PreLoad(std::span<const std::string> keys) {
    auto& self = Instance();
    for (const std::string& key : keys) self.GetCacheData(key);
}

bool DataSerializer::ApplyKey(const std::string& key) { return Commit({key}); }

bool DataSerializer::Commit(const std::vector<std::string>& keys) {
    const std::string tmpDir = TmpDirectoryPath();
    // Must run before any temporary file is written: it may call Recover, which deletes every
    // regular file in that directory.
    if (!ReadyToCommit()) return false;
    bool allEncoded = true;
    std::vector<std::string> stepKeys;
    std::vector<SaveJournal::Step> steps;
    auto dropTemps = [&] {
        for (const auto& step : steps)
            if (!step.temp.empty()) DurableFile::RemoveSynced(tmpDir + "/" + step.temp);
    };
    for (const std::string& key : keys) {
        CacheData* entry = GetCacheData(key);
        // Nothing to write counts as success, so applying an unknown or unchanged key returns
        // true.
        if (!entry || entry->Saved) continue;
        const std::string name = FileName(key);
        if (entry->Disabled) {
            // `stepKeys` and `steps` grow together; CommitSteps matches them by index.
            stepKeys.push_back(key);
            steps.push_back({name, ""});
            continue;
        }
        auto file = SaveFileCodec::Encode(entry->Data, settings_);
        if (!file) {
            LogWriteFailure(key, file.error);  // this value can never be written; the others still are
            allEncoded = false;
            continue;
        }
        auto temp = DurableFile::WriteUnique(tmpDir, name, *file.value);
        if (!temp) {
            // No save file has been touched yet, so dropping the temporary files undoes the whole
            // flush; the entries stay unsaved for the next one.
            LogWriteFailure(key, temp.error);
            dropTemps();
            return false;
        }
        stepKeys.push_back(key);
        // Steps hold bare names: the cut removes the directory and its slash, so "<tmpDir>/abc"
        // becomes "abc".
        steps.push_back({name, temp.value->substr(tmpDir.size() + 1)});
    }
    // CommitSteps stands first so that it runs even when a value could not be encoded; with the
    // operands swapped, && would skip it.
    return CommitSteps(steps, stepKeys) && allEncoded;
}

bool DataSerializer::ReadyToCommit() {
    for (const std::string& dir : {TmpDirectoryPath(), SaveDirectoryPath()})
        if (std::string error = DurableFile::EnsureDirectory(dir); !error.empty()) {
            Debug::LogError("DataSerializer: " + error);
            return false;
        }
    // A journal this run could not remove: its flush is finished first, so no older value lands after a newer.
    if (DurableFile::Exists(JournalPath())) Recover();
    // A journal that is still there blocks the flush, as writing a new one would replace steps not
    // yet finished.
    return !DurableFile::Exists(JournalPath());
}

bool DataSerializer::CommitSteps(const std::vector<SaveJournal::Step>& steps,
                                 const std::vector<std::string>& stepKeys) {
    const std::string saveDir = SaveDirectoryPath(), tmpDir = TmpDirectoryPath(), journal = JournalPath();
    if (steps.empty()) return true;
    auto dropTemps = [&] {
        for (const auto& step : steps)
            if (!step.temp.empty()) DurableFile::RemoveSynced(tmpDir + "/" + step.temp);
    };
    // One rename is one step by itself; more need the journal to be one.
    const bool journaled = steps.size() > 1;
    if (journaled) {
        const std::string text = SaveJournal::Encode(steps);
        std::string error =
            DurableFile::WriteReplacing(journal, {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()});
        if (!error.empty()) {
            Debug::LogError("DataSerializer: cannot write the save journal, nothing was saved: " + error);
            dropTemps();
            return false;
        }
    }
    // Gives one error text per step, in the same order; an empty one means the step is done.
    auto errors = SaveJournal::RollForward(saveDir, tmpDir, steps, journaled);
    bool allMoved = true;
    for (size_t i = 0; i < steps.size(); ++i) {
        const std::string key = i < stepKeys.size() ? stepKeys[i] : steps[i].target;
        if (!errors[i].empty()) {
            LogWriteFailure(key, errors[i]);
            allMoved = false;
            // The entry stays unsaved, so a later flush picks the key up again.
            continue;
        }
        if (i >= stepKeys.size()) continue;
        auto it = cacheDict_.find(key);
        if (it == cacheDict_.end()) continue;
        // A removed entry goes only once its file is gone; erased earlier, the next read would
        // bring the old value back.
        if (it->second.Disabled)
            cacheDict_.erase(it);
        else
            it->second.Saved = true;
    }
    // Kept while a step failed: the next flush, or the next start, tries that step again before anything else.
    if (journaled && allMoved) {
        // A journal that cannot be removed does not fail this flush, whose files are all in place;
        // ReadyToCommit deals with it before the next one.
        std::string error = DurableFile::RemoveSynced(journal);
        if (!error.empty()) Debug::LogError("DataSerializer: " + error);
    }
    return allMoved;
}

}  // namespace qs
