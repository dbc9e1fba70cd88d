// The key-value store: files and their names, the cache and its states, removal, failures, and files
// that cannot be read.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <functional>
#include <thread>

#include "TestSupport.h"
#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"
#include "game/persistence/CryptoUtil.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/Nrbf.h"

using namespace qs;
using namespace qs::test;

namespace {

// Drives the static store over a scratch directory and then checks it from two sides: through its
// own calls, and by looking at the files directly. Values set with SetData sit in the cache until
// Apply writes them, so a test that wants to see what reached the disk flushes, calls Relaunch to
// drop the cache, and reads again. Without that reset a read can be answered from memory and
// proves nothing about the file. Failure tests damage or block paths between those steps and
// inspect the captured log.
class DataSerializerTest : public ::testing::Test {
protected:
    // gtest builds a new fixture object for each test, so this member gives each one its own
    // directory before the body runs.
    ScratchSaveDir dir;

    // What a later launch would find: a fresh store over the same files.
    static void Relaunch() { DataSerializer::ResetInstance(); }

    // Returns the raw bytes on disk, flag byte included, without going through the cache.
    static Bytes FileOf(const std::string& key) { return ReadBytes(DataSerializer::GetFilePath(key)); }
    // Asks the file system and not the store: ExistsData can say true for a key that has not been
    // flushed, this cannot.
    static bool HasFile(const std::string& key) { return std::filesystem::exists(DataSerializer::GetFilePath(key)); }
};

}  // namespace

TEST_F(DataSerializerTest, AKeysFileIsNamedByTheSha256OfTheKeyAndHoldsFlagsAndValue) {
    DataSerializer::SetData("level", 3);
    ASSERT_TRUE(DataSerializer::Apply());
    // The name is the bare digest of the key in lower-case hex, with no extension. Changing how it
    // is derived would leave files already saved under names the store no longer looks for.
    EXPECT_EQ(DataSerializer::GetFilePath("level"),
              dir.path() + "/serialize_data/0081779c287d567d9ca622f4c0cc2ede819b0cc7f286a5f01d8c3c0178191ad6");
    Bytes file = FileOf("level");
    ASSERT_FALSE(file.empty());
    // Neither encryption nor compression is on, so the flag byte is zero and the serialized value
    // follows it unaltered from offset 1.
    EXPECT_EQ(file[0], 0);
    EXPECT_TRUE(Bytes(file.begin() + 1, file.end()) == Nrbf::Serialize(std::int32_t(3)));
    // The temporary directory outlives the flush, but the file written there does not stay behind
    // once the key's file is in place.
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() + "/tmp_data"));
    EXPECT_TRUE(std::filesystem::is_empty(dir.path() + "/tmp_data"));
}

TEST_F(DataSerializerTest, WritesWaitForTheFlushAndAreWrittenOnce) {
    DataSerializer::SetData("coin", 10);
    EXPECT_FALSE(HasFile("coin"));
    // The value comes from the cache here, as the check before it showed that no file exists yet.
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 10);
    ASSERT_TRUE(DataSerializer::Apply());
    ASSERT_TRUE(HasFile("coin"));
    // A second flush has nothing to write: a file removed behind the store's back stays removed.
    std::filesystem::remove(DataSerializer::GetFilePath("coin"));
    ASSERT_TRUE(DataSerializer::Apply());
    EXPECT_FALSE(HasFile("coin"));
    // A change is written again, and a later launch reads it.
    DataSerializer::SetData("coin", 11);
    // Apply with a key flushes that key; the value read after the relaunch can then come from
    // nowhere but the file.
    ASSERT_TRUE(DataSerializer::Apply("coin"));
    Relaunch();
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 11);
}

TEST_F(DataSerializerTest, SetWithApplyFlushesThatKeyOnly) {
    DataSerializer::SetData("a", true);
    // The third argument flushes at once. "a" was set earlier and is still waiting, so its missing
    // file shows that this flush did not take other pending keys along.
    ASSERT_TRUE(DataSerializer::SetData("b", std::int64_t(5), true));
    EXPECT_TRUE(HasFile("b"));
    EXPECT_FALSE(HasFile("a"));
}

TEST_F(DataSerializerTest, EveryKindSurvivesARelaunch) {
    // The exact type of each initializer picks the SaveValue alternative, and so the kind that is
    // stored. That is why the integers are cast and the text is spelled as std::string.
    const std::pair<const char*, SaveValue> values[] = {
        {"level", std::int32_t(7)},
        {"shield", true},
        {"first_launch_", std::int64_t(638400000000000000)},
        {"skin_gauge", 0.75f},
        {"skin", std::string("Astronaut")},
        {"skin_status", SkinStatusData{{"Default", "Ninja"}, {"Robot"}}},
        {"weapon_status", PlayerWeaponStatusData{{"Gun", "Katana"}}},
        {"room_status", RoomStatusData{{"Room_08_01", "Room_10_01", "Room_03_01"}, {"Room_10_01"}}},
    };
    // The visit unwraps the variant, so SetData receives the concrete type, as it would from a
    // normal caller, and not a SaveValue.
    for (auto& [key, value] : values) std::visit([&](auto v) { DataSerializer::SetData(key, v); }, value);
    ASSERT_TRUE(DataSerializer::Apply());
    Relaunch();
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("level"), 7);
    EXPECT_EQ(DataSerializer::GetData<bool>("shield"), true);
    EXPECT_EQ(DataSerializer::GetData<std::int64_t>("first_launch_"), 638400000000000000);
    // Exact comparison is right here: 0.75 has an exact binary form, and the stored bits must come
    // back unchanged.
    EXPECT_EQ(DataSerializer::GetData<float>("skin_gauge"), 0.75f);
    EXPECT_EQ(DataSerializer::GetData<std::string>("skin"), "Astronaut");
    EXPECT_EQ(DataSerializer::GetData<SkinStatusData>("skin_status"),
              (SkinStatusData{{"Default", "Ninja"}, {"Robot"}}));
    EXPECT_EQ(DataSerializer::GetData<PlayerWeaponStatusData>("weapon_status").availables,
              (std::vector<std::string>{"Gun", "Katana"}));
    // The two room lists differ, three names against one, so reading them back in swapped order
    // would fail this check.
    EXPECT_EQ(DataSerializer::GetData<RoomStatusData>("room_status").placedItems,
              std::vector<std::string>{"Room_10_01"});
}

TEST_F(DataSerializerTest, ExistsForCacheOnlyAndDiskOnlyKeys) {
    EXPECT_FALSE(DataSerializer::ExistsData("coin"));
    DataSerializer::SetData("coin", 1);
    EXPECT_TRUE(DataSerializer::ExistsData("coin"));  // cache only
    ASSERT_TRUE(DataSerializer::Apply());
    Relaunch();
    EXPECT_TRUE(DataSerializer::ExistsData("coin"));  // disk only
    EXPECT_FALSE(DataSerializer::ExistsData("level"));
    // With neither an entry nor a file, the caller's default of 1 is returned.
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("level", 1), 1);
    EXPECT_FALSE(DataSerializer::ExistsData("level"));  // a default is not stored
    // The stored 1 wins over the default of 5, which shows that the file was really read.
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin", 5), 1);
}

TEST_F(DataSerializerTest, RemovalTakesEffectAtTheFlushAndASetRevivesTheKey) {
    DataSerializer::SetData("coin", 5);
    DataSerializer::SetData("level", 2);
    ASSERT_TRUE(DataSerializer::Apply());

    // Without the apply argument this only marks the key. Until the flush the key counts as
    // existing, but its value is already gone, so a read gives the type's zero and ignores the
    // caller's default.
    DataSerializer::RemoveData("coin");
    EXPECT_TRUE(DataSerializer::ExistsData("coin"));
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 0);
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin", 9), 0);  // it still exists until the flush
    EXPECT_TRUE(HasFile("coin"));
    ASSERT_TRUE(DataSerializer::Apply());
    EXPECT_FALSE(HasFile("coin"));
    EXPECT_FALSE(DataSerializer::ExistsData("coin"));

    // Removed and set again before the flush: the file stays and gets the new value.
    DataSerializer::RemoveData("level");
    // The set cancels the pending removal. If the mark survived, the flush would delete the file
    // and the read after the relaunch would give 0 instead of 3.
    DataSerializer::SetData("level", 3);
    ASSERT_TRUE(DataSerializer::Apply());
    Relaunch();
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("level"), 3);

    // A key with neither an entry nor a file is unaffected; removal with apply deletes at once.
    EXPECT_TRUE(DataSerializer::RemoveData("never", true));
    EXPECT_TRUE(DataSerializer::RemoveData("level", true));
    EXPECT_FALSE(HasFile("level"));
}

TEST_F(DataSerializerTest, AnotherTypeIsLoggedAndGivesTheDefault) {
    LogCapture log;
    DataSerializer::SetData("skin", "Ninja");
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("skin"), 0);
    EXPECT_TRUE(log.Contains("key \"skin\" holds String, not Int32"))
        << (log.entries().empty() ? "" : log.entries()[0].message);
    // The failed Int32 read must leave the entry as it was; asking with the right type still gives
    // the stored string.
    EXPECT_EQ(DataSerializer::GetData<std::string>("skin"), "Ninja");
    // For a structured type the default is a value-initialized object, with its lists empty.
    EXPECT_EQ(DataSerializer::GetData<SkinStatusData>("skin"), SkinStatusData{});
}

TEST_F(DataSerializerTest, PreLoadReadsIntoTheCache) {
    DataSerializer::SetData("coin", 4);
    DataSerializer::SetData("level", 8);
    ASSERT_TRUE(DataSerializer::Apply());
    Relaunch();
    // "missing" has no file. Preloading it must neither fail nor make the key appear to exist.
    const std::string keys[] = {"coin", "level", "missing"};
    DataSerializer::PreLoad(keys);
    // With the directory gone, the cache is the sole source left: a key that PreLoad had skipped
    // would now read as 0.
    std::filesystem::remove_all(DataSerializer::SaveDirectoryPath());
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 4);
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("level"), 8);
    EXPECT_FALSE(DataSerializer::ExistsData("missing"));
}

TEST_F(DataSerializerTest, ClearAllDataEmptiesTheSaveDirectoryAndTheCache) {
    DataSerializer::SetData("coin", 4);
    DataSerializer::SetData("level", 8);
    ASSERT_TRUE(DataSerializer::Apply());
    // This key lives in the cache alone, so emptying the directory would not be enough to make it
    // vanish.
    DataSerializer::SetData("unsaved", 1);
    // Placed outside the save directory to pin the limit of the clearing: files in the temporary
    // directory are left alone.
    WriteBytes(DataSerializer::TmpDirectoryPath() + "/leftover", {1, 2, 3});
    DataSerializer::ClearAllData();
    EXPECT_TRUE(SaveDirectoryFiles().empty());
    EXPECT_FALSE(DataSerializer::ExistsData("coin"));
    EXPECT_FALSE(DataSerializer::ExistsData("unsaved"));
    EXPECT_TRUE(std::filesystem::exists(DataSerializer::TmpDirectoryPath() + "/leftover"));
}

TEST_F(DataSerializerTest, AFailedWriteIsLoggedKeepsTheOldFileAndIsRetried) {
    DataSerializer::SetData("coin", 1);
    DataSerializer::SetData("level", 1);
    ASSERT_TRUE(DataSerializer::Apply());
    const Bytes oldCoin = FileOf("coin");

    // Something that is not a directory where the temporary directory should be.
    std::filesystem::remove_all(DataSerializer::TmpDirectoryPath());
    // A regular file on this path means the directory can be neither used nor created, so the
    // flush fails before it reaches either key.
    WriteBytes(DataSerializer::TmpDirectoryPath(), {0});
    DataSerializer::SetData("coin", 2);
    DataSerializer::SetData("level", 2);
    {
        LogCapture log;
        EXPECT_FALSE(DataSerializer::Apply());
        ASSERT_EQ(log.entries().size(), 1u);  // the flush is one step: one line, and no key written
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        EXPECT_NE(log.entries()[0].message.find("tmp_data"), std::string::npos) << log.entries()[0].message;
    }
    // The old bytes are still in place, while the cache keeps the new value 2 for the running
    // game.
    EXPECT_TRUE(FileOf("coin") == oldCoin);
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 2);

    std::filesystem::remove(DataSerializer::TmpDirectoryPath());
    // No SetData comes before this call, so it succeeds in writing 2 just because the failed flush
    // left both keys marked as unsaved.
    ASSERT_TRUE(DataSerializer::Apply());
    Relaunch();
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 2);
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("level"), 2);
}

TEST_F(DataSerializerTest, AFailedMoveLeavesNoTemporaryFile) {
    DataSerializer::SetData("coin", 1);
    ASSERT_TRUE(DataSerializer::Apply());
    DataSerializer::SetData("coin", 2);
    // The hook is asked at named steps of a write. A non-empty answer makes that step fail with
    // the given text, an empty one lets it go on, so here the temporary file is written and only
    // the move is refused.
    DurableFile::SetFaultHook([](std::string_view step, const std::string&) {
        return step == "rename" ? std::string("refused") : std::string();
    });
    LogCapture log;
    EXPECT_FALSE(DataSerializer::Apply("coin"));
    // The hook is set through a static function and not tied to this test object, so it has to be
    // cleared here or it would still refuse renames in later tests.
    DurableFile::SetFaultHook(nullptr);
    EXPECT_TRUE(log.Contains("Filed to write file : key=coin"));
    // The temporary file had been written in full by the time the move failed, so the failure path
    // itself has to delete it.
    EXPECT_TRUE(std::filesystem::is_empty(DataSerializer::TmpDirectoryPath()));
    // Dropping the cached 2 exposes the file, which still holds the 1 from the first flush.
    Relaunch();
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 1);
}

// Whatever stands where a key's file or its temporary file goes, the key is written, and so are the keys after it.
TEST_F(DataSerializerTest, SomethingInTheWayOfOneKeyBlocksNeitherItNorTheOthers) {
    // One obstacle: block runs after a first good flush and before the second, so it acts on a
    // store that already has files.
    struct Case {
        const char* name;
        std::function<void()> block;
    };
    const std::string coinName = CryptoUtil::Hash("coin", HashAlgorithm::SHA256);
    const Case cases[] = {
        {"a folder at the key's temporary file",
         [&] { std::filesystem::create_directories(DataSerializer::TmpDirectoryPath() + "/" + coinName + "/x"); }},
        {"a folder at the key's file",
         [] {
             std::filesystem::remove(DataSerializer::GetFilePath("coin"));
             // The inner folder makes the obstacle non-empty, so a plain single-directory remove
             // would not clear it.
             std::filesystem::create_directories(DataSerializer::GetFilePath("coin") + "/x");
         }},
        {"a pipe at the key's file",
         [] {
             // The key's file has to go first, because mkfifo fails on a path that already exists.
             std::filesystem::remove(DataSerializer::GetFilePath("coin"));
             ::mkfifo(DataSerializer::GetFilePath("coin").c_str(), 0600);
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both directories are wiped and the store reset for each case, so an obstacle from the
        // previous one cannot affect the next.
        std::filesystem::remove_all(DataSerializer::SaveDirectoryPath());
        std::filesystem::remove_all(DataSerializer::TmpDirectoryPath());
        Relaunch();
        for (const char* key : {"coin", "level", "skin"}) DataSerializer::SetData(key, 1);
        ASSERT_TRUE(DataSerializer::Apply());
        c.block();
        // New values mark the three keys as changed again. Without that the second flush would
        // have nothing to write and would never meet the obstacle.
        for (const char* key : {"coin", "level", "skin"}) DataSerializer::SetData(key, 2);
        EXPECT_TRUE(DataSerializer::Apply());
        Relaunch();
        // "level" and "skin" are checked along with "coin" because a flush that stopped at the
        // blocked key would leave them at 1.
        for (const char* key : {"coin", "level", "skin"})
            EXPECT_EQ(DataSerializer::GetData<std::int32_t>(key), 2) << key;
    }
}

TEST_F(DataSerializerTest, EncryptedAndCompressedFiles) {
    DataSerializer::EnableEncryption("a save key");
    DataSerializer::EnableCompression(true);
    DataSerializer::SetData("coin", 77);
    ASSERT_TRUE(DataSerializer::Apply());
    // The flag byte records both transformations, which lets a reader undo them from the file
    // itself.
    EXPECT_EQ(FileOf("coin")[0], DataSerializer::Flags::Crypt | DataSerializer::Flags::Compress);

    Relaunch();
    // The relaunch dropped the settings, so the key has to be given again; compression need not
    // be, as the file's own flag says that it is compressed.
    DataSerializer::EnableEncryption("a save key");
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 77);  // compression off: still read

    // Read without the key: not deciphered, so it cannot be decoded.
    Relaunch();
    LogCapture log;
    // A file that cannot be decoded counts as no data, so the key is reported as absent even
    // though it was saved.
    EXPECT_FALSE(DataSerializer::ExistsData("coin"));
    EXPECT_TRUE(log.Contains("no key is set"));
    // The message about the key must not reveal the key's text.
    EXPECT_FALSE(log.Contains("a save key"));
}

// Files that cannot be read must not stop the game: the key is logged, the file is kept beside the
// others under a name that says so, and the caller goes on with its default.
TEST_F(DataSerializerTest, UnreadableFilesAreKeptAsideAndTheDefaultIsUsed) {
    // A well-formed file for Int32 5 with default settings, from which the damaged cases are cut
    // or altered.
    const Bytes good = *SaveFileCodec::Encode(std::int32_t(5), SaveFileSettings{}).value;
    struct Case {
        const char* name;
        Bytes file;
    };
    // Each entry is put where the file of "level" belongs. The first five cannot be decoded and
    // must be set aside; the last decodes well but holds a string, and takes the other branch
    // below.
    const Case cases[] = {
        {"zero length", {}},
        {"truncated", Bytes(good.begin(), good.end() - 3)},
        {"corrupt",
         [&] {
             Bytes b = good;
             // XOR with a non-zero mask is sure to change the byte. The index needs an encoding of
             // more than 30 bytes, which matters if the sample value is ever replaced.
             b[30] ^= 0x5A;
             return b;
         }()},
        {"foreign", {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n', 0, 0, 0, 13}},
        {"text", {'l', 'e', 'v', 'e', 'l', '=', '3', '\n'}},
        {"another value kind", *SaveFileCodec::Encode(std::string("3"), SaveFileSettings{}).value},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // This also removes the file kept by the previous case. If it stayed, the next one would
        // be kept under a numbered name and the checks on the plain name would look at old bytes.
        DataSerializer::ClearAllData();
        Relaunch();
        // No flush has run in this round, so the directory may not exist yet, and the damaged file
        // is written into it directly.
        std::filesystem::create_directories(DataSerializer::SaveDirectoryPath());
        WriteBytes(DataSerializer::GetFilePath("level"), c.file);
        const std::string aside = DataSerializer::GetFilePath("level") + ".unreadable";

        LogCapture log;
        // This is the first touch of the key after the relaunch, so it is the call that reads the
        // file and moves it aside.
        const bool exists = DataSerializer::ExistsData("level");
        if (std::string(c.name) == "another value kind") {
            // Readable, just not what the caller asks for: that is an invalid cast, not a damaged file.
            EXPECT_TRUE(exists);
            EXPECT_EQ(DataSerializer::GetData<std::int32_t>("level"), 0);
            EXPECT_TRUE(log.Contains("holds String, not Int32"));
            continue;
        }
        EXPECT_FALSE(exists);
        EXPECT_EQ(DataSerializer::GetData<std::int32_t>("level", 1), 1);
        // Two calls asked for the key but one line is logged: the first moved the file away, and
        // the second simply found nothing.
        ASSERT_EQ(log.Count("key \"level\""), 1);
        EXPECT_EQ(log.entries()[0].level, LogLevel::Error);
        EXPECT_TRUE(log.Contains("kept as " + aside)) << log.entries()[0].message;
        // The kept file must hold the original bytes unchanged, down to the zero-length case.
        EXPECT_TRUE(ReadBytes(aside) == c.file);
        EXPECT_FALSE(HasFile("level"));

        // The game goes on: the key is written afresh and the kept file is left alone.
        DataSerializer::SetData("level", 1);
        ASSERT_TRUE(DataSerializer::Apply());
        Relaunch();
        EXPECT_EQ(DataSerializer::GetData<std::int32_t>("level"), 1);
        EXPECT_TRUE(ReadBytes(aside) == c.file);
    }
}

// Set aside by a caller that cannot use the value: the file goes aside only when it holds that value.
TEST_F(DataSerializerTest, SetAsideKeepsTheFileOnlyOfAStoredValue) {
    DataSerializer::SetData("level", std::string("3"));
    ASSERT_TRUE(DataSerializer::Apply());
    Relaunch();
    const std::string path = DataSerializer::GetFilePath("level");
    const Bytes stored = ReadBytes(path);
    // This loads the value from the file, so the cache entry and the file agree when SetAside is
    // called.
    ASSERT_TRUE(DataSerializer::ExistsData("level"));
    LogCapture log;
    DataSerializer::SetAside("level", "holds a value of another type");
    EXPECT_TRUE(log.Contains("kept as " + path + ".unreadable"));
    EXPECT_TRUE(ReadBytes(path + ".unreadable") == stored);
    // The cached value goes together with the file; otherwise the key would still seem to exist in
    // this run.
    EXPECT_FALSE(DataSerializer::ExistsData("level"));

    // Set in this run and not flushed: the file on disk is another value, and stays.
    DataSerializer::SetData("coin", 4);
    ASSERT_TRUE(DataSerializer::Apply());
    // The file holds the number 4 while the cache now holds unsaved text, so a complaint about the
    // value concerns the cache alone.
    DataSerializer::SetData("coin", std::string("four"));
    DataSerializer::SetAside("coin", "holds a value of another type");
    EXPECT_TRUE(HasFile("coin"));
    EXPECT_FALSE(std::filesystem::exists(DataSerializer::GetFilePath("coin") + ".unreadable"));
    // The unsaved text has been dropped and the read falls back to the file, which gives 4 again.
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 4);
}

TEST_F(DataSerializerTest, AKeptFileIsNeverOverwritten) {
    std::filesystem::create_directories(DataSerializer::SaveDirectoryPath());
    const std::string path = DataSerializer::GetFilePath("coin");
    // Each round plants a two-byte file that cannot be decoded, with the round number as its
    // second byte to tell the three apart later.
    for (std::uint8_t round = 1; round <= 3; ++round) {
        // A fresh store is needed each round so that the key is looked up on disk again.
        Relaunch();
        WriteBytes(path, {0, round});
        LogCapture log;
        EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin", 9), 9);
    }
    // The first kept file takes the plain suffix and the count starts at 2, so rounds 1, 2 and 3
    // end up under three names, none replacing another.
    EXPECT_TRUE(ReadBytes(path + ".unreadable") == (Bytes{0, 1}));
    EXPECT_TRUE(ReadBytes(path + ".unreadable-2") == (Bytes{0, 2}));
    EXPECT_TRUE(ReadBytes(path + ".unreadable-3") == (Bytes{0, 3}));
}

TEST_F(DataSerializerTest, OtherFilesInTheSaveDirectoryAndStaleTemporariesDoNoHarm) {
    DataSerializer::SetData("coin", 3);
    ASSERT_TRUE(DataSerializer::Apply());
    WriteBytes(DataSerializer::SaveDirectoryPath() + "/notes.txt", {'h', 'i'});
    // What a crash in the middle of writing leaves: half a temporary file.
    const std::string name = CryptoUtil::Hash("coin", HashAlgorithm::SHA256);
    WriteBytes(DataSerializer::TmpDirectoryPath() + "/" + name, {0, 0, 1});
    Relaunch();
    LogCapture log;
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 3);
    // The write has to get past the half-written leftover, and the read after the relaunch shows
    // that 4 and not its bytes reached the key's file.
    DataSerializer::SetData("coin", 4);
    ASSERT_TRUE(DataSerializer::Apply());
    Relaunch();
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin"), 4);
    // The capture spans both relaunches and the flush, so neither the stray file nor the leftover
    // may cause even one message.
    EXPECT_TRUE(log.entries().empty());
    EXPECT_TRUE(ReadBytes(DataSerializer::SaveDirectoryPath() + "/notes.txt") == (Bytes{'h', 'i'}));
}

TEST_F(DataSerializerTest, TheFilesDirectoryIsAskedForEachTime) {
    DataSerializer::SetData("coin", 1);
    ScratchSaveDir other;  // points the files directory elsewhere (and starts a fresh store)
    DataSerializer::SetData("coin", 2);
    ASSERT_TRUE(DataSerializer::Apply());
    // rfind with position 0 can match just at the start, so this tests that the path begins with
    // the new directory.
    EXPECT_EQ(DataSerializer::GetFilePath("coin").rfind(other.path(), 0), 0u);
    EXPECT_TRUE(std::filesystem::exists(other.path() + "/serialize_data"));
}

TEST_F(DataSerializerTest, SomethingOtherThanAFileInTheWayDoesNotHang) {
    std::filesystem::create_directories(DataSerializer::SaveDirectoryPath());
    const std::string path = DataSerializer::GetFilePath("coin");
    ASSERT_EQ(mkfifo(path.c_str(), 0600), 0);  // opening it for reading would wait for a writer
    LogCapture log;
    EXPECT_EQ(DataSerializer::GetData<std::int32_t>("coin", 4), 4);
    EXPECT_TRUE(log.Contains("is not a regular file"));
    // The pipe was renamed, not copied: what stands under the kept name is still a pipe. Its old
    // path is free again, which lets the flush below succeed.
    EXPECT_TRUE(std::filesystem::is_fifo(path + ".unreadable"));
    DataSerializer::SetData("coin", 5);
    EXPECT_TRUE(DataSerializer::Apply());
}

// Two writers of one key, with no lock between them (two threads of one process, or two processes with a store
// each), while a reader reads the key's file over and over: every read finds a whole value of one writer.
TEST_F(DataSerializerTest, TwoWritersOfOneKeyNeverLeaveAnUnreadableFile) {
    const std::string path = DataSerializer::GetFilePath("skin_status");
    // Values of very different sizes, so a mix of two writes would not decode.
    auto valueOf = [](int writer, int round) {
        SkinStatusData d;
        // The length varies between 0 and 39 names: writer 1 gives 13 in round 0, 20 in round 1
        // and, as 41 % 40, 1 in round 4, while writer 2 starts at 26.
        for (int i = 0; i < (round * 7 + writer * 13) % 40; ++i)
            d.availables.push_back("w" + std::to_string(writer) + "_" + std::to_string(i));
        return d;
    };
    constexpr int Rounds = 150;
    // The thread pass comes first and joins its threads before the process pass begins, so fork is
    // not called while those writers run.
    for (const bool processes : {false, true}) {
        SCOPED_TRACE(processes ? "two processes" : "two threads");
        // A complete file has to exist before reading starts, because a failed read counts as bad.
        DataSerializer::SetData("skin_status", valueOf(0, 0));
        ASSERT_TRUE(DataSerializer::Apply());
        std::vector<pid_t> children;
        std::vector<std::thread> threads;
        for (int w = 1; w <= 2; ++w) {
            if (processes) {
                pid_t pid = fork();
                ASSERT_GE(pid, 0);
                if (pid == 0) {
                    // The child inherits a copy of the parent's store; resetting it gives each
                    // process a store of its own.
                    DataSerializer::ResetInstance();
                    for (int r = 0; r < Rounds; ++r) {
                        DataSerializer::SetData("skin_status", valueOf(w, r));
                        DataSerializer::Apply();
                    }
                    // Leaving here keeps the child from going on with the loop and the rest of the
                    // test run, and skips the destructors of objects it shares a copy of with the
                    // parent.
                    _exit(0);
                }
                children.push_back(pid);
            } else {
                // w is copied because the loop changes it while the thread runs. The other
                // captures are references to locals that outlive the threads, which are joined
                // below.
                threads.emplace_back([&, w] {
                    for (int r = 0; r < Rounds; ++r) {
                        auto bytes = SaveFileCodec::Encode(SaveValue(valueOf(w, r)), SaveFileSettings{});
                        DurableFile::WriteReplacing(path, *bytes.value);
                    }
                });
            }
        }
        int reads = 0, bad = 0;
        auto running = [&] {
            // With threads the reader does a fixed 150 * 4 = 600 reads, whether or not the writers
            // have finished.
            if (!processes) return reads < Rounds * 4;
            // Finished children are reaped without blocking and set to 0. The check for pid > 0
            // matters, since waitpid with 0 would wait for any child of the process group.
            for (pid_t& pid : children)
                if (pid > 0 && waitpid(pid, nullptr, WNOHANG) == pid) pid = 0;
            return std::any_of(children.begin(), children.end(), [](pid_t p) { return p > 0; });
        };
        while (running()) {
            auto bytes = DurableFile::ReadAll(path);
            ++reads;
            if (!bytes || !SaveFileCodec::Decode(*bytes.value, SaveFileSettings{})) ++bad;
        }
        for (auto& t : threads) t.join();
        // Guards against an empty success: with hardly any reads, a bad count of zero would say
        // nothing.
        EXPECT_GT(reads, 10);
        EXPECT_EQ(bad, 0) << "of " << reads << " reads";
        // The parent's cache still holds the value from before the writers started, so it is
        // dropped to make the last check read their file.
        Relaunch();
        EXPECT_TRUE(DataSerializer::HoldsData<SkinStatusData>("skin_status"));
    }
}
