#pragma once
// The game's persistent key-value store. Each key has a file of its own under
// <files directory>/serialize_data, named by the SHA-256 of the key: a flags byte and the value in the
// binary formatter's format. Values are cached after the first read or write; writes change the cache
// only and reach storage when the owner flushes (Apply). One instance per process, made on first use.
//
// A flush is one step across all the keys it writes: every new file is written and synced under a name of its
// own in tmp_data; a commit journal (tmp_data/commit) naming them is written and synced; then each is renamed
// over its key's file and the journal removed. A journal found when the store starts (a flush cut short) is
// finished before anything is read, so a crash at any moment leaves every key of a flush old, or every one
// new. A key whose value cannot be encoded is logged and left out; the others are still written. A file that cannot be
// read or decoded is logged with its key and moved aside as "<name>.unreadable" (never over another
// file); the key then counts as absent, so the caller goes on with its default.
#include <map>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "game/persistence/SaveFileCodec.h"
#include "game/persistence/SaveJournal.h"
#include "game/persistence/SaveValue.h"

namespace qs {

class DataSerializer {
public:
    using Flags = SaveFileFlags;
    static constexpr std::string_view saveDirectory = "serialize_data";
    static constexpr std::string_view tmpDirectory = "tmp_data";
    static constexpr std::string_view unreadableSuffix = ".unreadable";
    static constexpr std::string_view journalName = "commit";

    struct CacheData {
        SaveValue Data;
        bool Saved = false;     // equals what is on disk
        bool Disabled = false;  // removed; the file goes at the next flush
        CacheData(SaveValue data, bool saved) : Data(std::move(data)), Saved(saved) {}
        void ChangeData(SaveValue data) {
            Data = std::move(data);
            Saved = false;
            Disabled = false;
        }
    };

    // Puts `data` (one of the stored kinds, or a SaveValue) in the cache; with `withApply`, flushes the key
    // at once. False when that flush failed.
    template <class T>
    static bool SetData(const std::string& key, T&& data, bool withApply = false) {
        using V = SaveValueTypeOf<T>;
        if constexpr (std::is_same_v<V, SaveValue>) {
            return Instance().SetValue(key, SaveValue(std::forward<T>(data)), withApply);
        } else {
            static_assert(IsSaveValueType<V>, "Argument object is not Serializable");
            return Instance().SetValue(key, SaveValue(std::in_place_type<V>, std::forward<T>(data)), withApply);
        }
    }

    // The cached or stored value; T{} when there is none, the key was removed, or it holds another type
    // (that is logged).
    template <class T>
    static T GetData(const std::string& key) {
        static_assert(IsSaveValueType<T>, "Argument object is not Serializable");
        const CacheData* entry = Instance().GetCacheData(key);
        if (!entry || entry->Disabled) return T{};
        if (const T* v = std::get_if<T>(&entry->Data)) return *v;
        ReportInvalidCast(key, SaveValueTypeName<T>(), entry->Data);
        return T{};
    }

    // True when the key's cached or stored value is of type T.
    template <class T>
    static bool HoldsData(const std::string& key) {
        const CacheData* entry = Instance().GetCacheData(key);
        return entry && std::holds_alternative<T>(entry->Data);
    }

    template <class T>
    static T GetData(const std::string& key, T defaultValue) {
        return ExistsData(key) ? GetData<T>(key) : std::move(defaultValue);
    }

    // True when the key has a cache entry (removed ones too) or a readable file; reads that file into the
    // cache.
    static bool ExistsData(const std::string& key);

    // Marks the key removed; with `withApply`, flushes it at once. False when that flush failed.
    static bool RemoveData(const std::string& key, bool withApply = false);

    // For a stored value the caller cannot use (a type other than its key's): the key's file is kept aside as
    // an unreadable one is, before anything can write over it, and the key counts as absent. `why` goes into
    // the log line. A value set in this run and not yet flushed is only dropped.
    static void SetAside(const std::string& key, const std::string& why);

    // Deletes every file in the save directory and empties the cache.
    static void ClearAllData();

    // No key: no encryption. No IV: the key text serves. Neither is ever logged.
    static void EnableEncryption(std::optional<std::string> key, std::optional<std::string> iv = std::nullopt);
    static void EnableCompression(bool enable);

    // Flushes one key / every changed key. A failed write is logged and stops the flush; the key stays
    // unsaved for the next one. False on failure.
    static bool Apply(const std::string& key);
    static bool Apply();

    static void PreLoad(std::span<const std::string> keys);

    static std::string GetFilePath(const std::string& key);
    static std::string SaveDirectoryPath();
    static std::string TmpDirectoryPath();
    static std::string JournalPath();

    // Makes the instance now (every other operation makes it on first use): a flush a crash cut short is
    // finished, and temporary files nothing refers to removed, before anything is read.
    static void Open();

    // Drops the instance with its cache and settings, as a restart would; the next call makes a new one.
    static void ResetInstance();

private:
    std::map<std::string, CacheData, std::less<>> cacheDict_;
    SaveFileSettings settings_;

    DataSerializer();
    static DataSerializer& Instance();
    static void ReportInvalidCast(const std::string& key, const char* wanted, const SaveValue& held);

    bool SetValue(const std::string& key, SaveValue data, bool withApply);
    CacheData* GetCacheData(const std::string& key);
    static void KeepFileAside(const std::string& key, const std::string& why);
    bool ApplyKey(const std::string& key);
    bool Commit(const std::vector<std::string>& keys);
    bool ReadyToCommit();
    bool CommitSteps(const std::vector<SaveJournal::Step>& steps, const std::vector<std::string>& stepKeys);
    void Recover();
};

}  // namespace qs
