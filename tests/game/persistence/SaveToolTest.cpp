// The save inspector: dump of every known key, unreadable and unknown files, set with the key's type,
// and refusals of unknown keys, malformed values and bad usage.
#include <gtest/gtest.h>

#include <algorithm>
#include <nlohmann/json.hpp>
#include <sstream>

#include "TestSupport.h"
#include "engine/core/DirectoryLock.h"
#include "engine/core/DurableFile.h"
#include "engine/core/Log.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveTool.h"

using namespace qs;
using namespace qs::test;
using Json = nlohmann::json;

namespace {

// Both streams hold the output of the latest Run only, so a test must look at them before it runs
// the tool again.
class SaveToolTest : public ::testing::Test {
protected:
    ScratchSaveDir dir;
    std::ostringstream out, err;

    // The arguments are taken by value because the directory option is appended to them. Tests
    // that pass their own directory call SaveTool::Run directly, since a repeated option is
    // refused.
    int Run(std::vector<std::string> args) {
        out.str("");
        err.str("");
        args.push_back("--data-dir");
        args.push_back(dir.path());
        return SaveTool::Run(args, out, err);
    }
    // Uses EXPECT rather than ASSERT because a fatal assertion cannot be used in a function that
    // returns a value.
    Json Dump() {
        EXPECT_EQ(Run({"dump"}), 0) << err.str();
        // The false turns parse exceptions off: bad JSON comes back as a discarded value, which
        // the next line reports along with the raw text.
        Json j = Json::parse(out.str(), nullptr, false);
        EXPECT_FALSE(j.is_discarded()) << out.str();
        return j;
    }
    static std::string FileName(const std::string& key) {
        return std::filesystem::path(DataSerializer::GetFilePath(key)).filename().string();
    }
    // Written as the game would, then the store is dropped as at the end of a run.
    static void GameWrites(void (*write)()) {
        write();
        // A failed assertion returns from this helper only. The calling test carries on, with the
        // store not reset.
        ASSERT_TRUE(SaveData::Apply());
        DataSerializer::ResetInstance();
    }
};

}  // namespace

TEST_F(SaveToolTest, DumpOfAFreshInstallListsEveryKeyAsMissing) {
    Json j = Dump();
    EXPECT_EQ(j["data_dir"], dir.path());
    EXPECT_TRUE(j["values"].empty());
    ASSERT_EQ(j["missing"].size(), SaveData::Keys().size());
    EXPECT_EQ(j["missing"][0], "level");
    // The trailing underscore is part of the key;
    // SetRefusesUnknownKeysAndMalformedValuesAndWritesNothing shows that the name without it is
    // unknown.
    EXPECT_EQ(j["missing"][15], "first_launch_");
    EXPECT_TRUE(j["unreadable"].empty());
    EXPECT_TRUE(j["unknown_files"].empty());
}

TEST_F(SaveToolTest, DumpShowsEveryStoredKeyWithItsDecodedValue) {
    // Eight keys are touched. The three status values start from defaults rather than from
    // nothing, which is why Default, Gun and Room_10_01 appear below although no call here names
    // them.
    GameWrites([] {
        SaveData::SetLevel(3);
        SaveData::SetPlayerSkin(SkinType::Ninja);
        SaveData::SetPlayerSkinGauge(0.1f);
        SaveData::SetFirstLaunch(638712345678901234);
        SaveData::SetEnableHaptic(false);
        SaveData::UnlockPlayerSkinRV(SkinType::Maid);
        SaveData::MakeAvailableWeapon(PlayerWeaponType::Kunai);
        SaveData::PutAwayRoomItem("Room_08_01");
    });
    Json j = Dump();
    const Json& v = j["values"];
    EXPECT_EQ(v["level"], 3);
    EXPECT_EQ(v["skin"], "Ninja");
    // Compares the printed text. Widened to double, 0.1f would print as 0.10000000149011612, so
    // "0.1" shows that the dump uses the float's own short form.
    EXPECT_EQ(v["skin_gauge"].dump(), "0.1");
    // This value is above 2^53 and has no exact double, so it survives only if the dump writes it
    // as an integer.
    EXPECT_EQ(v["first_launch_"], 638712345678901234);
    EXPECT_EQ(v["enable_haptic"], false);
    EXPECT_EQ(v["skin_status"], Json::parse(R"({"availables": ["Default"], "unlocks": ["Maid"]})"));
    EXPECT_EQ(v["weapon_status"], Json::parse(R"({"availables": ["Gun", "Kunai"]})"));
    // Putting an item away removes it from placedItems but leaves it unlocked.
    EXPECT_EQ(v["room_status"],
              Json::parse(R"({"unlockItems": ["Room_08_01", "Room_10_01"], "placedItems": ["Room_10_01"]})"));
    EXPECT_EQ(v.size(), 8u);
    // Every key is either in values or in missing here, so the two sizes add up to the whole key
    // table.
    EXPECT_EQ(j["missing"].size(), SaveData::Keys().size() - 8);
    EXPECT_TRUE(j["warnings"].empty()) << j["warnings"];
    // Keys come in the table's order.
    EXPECT_LT(out.str().find("\"level\""), out.str().find("\"skin\""));
    // The order is looked up in the raw text because a parsed Json object sorts its members by
    // name.
    EXPECT_LT(out.str().find("\"skin_gauge\""), out.str().find("\"weapon_status\""));
}

TEST_F(SaveToolTest, DumpNamesUnreadableAndUnknownFilesAndChangesNothing) {
    GameWrites([] {
        SaveData::SetLevel(4);
        SaveData::SetCoin(10);
    });
    const std::string saveDir = DataSerializer::SaveDirectoryPath();
    // Overwrites the coin file just written. The leading 0 marks a plain file, but what follows is
    // no valid stream, so coin must be listed as unreadable rather than missing.
    WriteBytes(DataSerializer::GetFilePath("coin"), Bytes{0, 1, 2, 3});
    // A file set aside under the ".unreadable" suffix is still traced back to its key, even though
    // shield has no regular file here.
    WriteBytes(saveDir + "/" + FileName("shield") + ".unreadable", Bytes{0, 9});
    WriteBytes(saveDir + "/notes.txt", Bytes{'h', 'i'});
    // Only names are recorded, which is enough to notice a file being renamed, added or removed.
    const auto before = SaveDirectoryFiles();

    Json j = Dump();
    EXPECT_EQ(j["values"]["level"], 4);
    EXPECT_FALSE(j["values"].contains("coin"));
    ASSERT_EQ(j["unreadable"].size(), 2u) << j["unreadable"];
    EXPECT_EQ(j["unreadable"][0]["key"], "coin");
    EXPECT_EQ(j["unreadable"][0]["file"], FileName("coin"));
    EXPECT_FALSE(j["unreadable"][0]["error"].get<std::string>().empty());
    EXPECT_EQ(j["unreadable"][1]["key"], "shield");
    EXPECT_EQ(j["unreadable"][1]["file"], FileName("shield") + ".unreadable");
    EXPECT_EQ(j["unknown_files"], Json::array({"notes.txt"}));
    // Read only: the unreadable file is neither moved aside nor repaired.
    EXPECT_EQ(SaveDirectoryFiles(), before);
}

TEST_F(SaveToolTest, DumpWarnsOfValuesTheGameReadsDifferently) {
    GameWrites([] {
        // SetData stores the string as given. The typed setters take enum values and could not
        // produce an undeclared name.
        DataSerializer::SetData(SaveData::PlayerSkinKey, "Bogus");
        DataSerializer::SetData(SaveData::EnemySkinKey, "5");
        DataSerializer::SetData(SaveData::LevelKey, "three");
        // Only one of the two entries is undeclared, so the list adds a single warning and the
        // total is four.
        DataSerializer::SetData(SaveData::WeaponStatusDataKey, PlayerWeaponStatusData{{"Gun", "Laser"}});
    });
    Json j = Dump();
    const std::string w = j["warnings"].dump();
    EXPECT_EQ(j["warnings"].size(), 4u) << w;
    // The array is dumped back to JSON before the search, so each quote inside a warning appears
    // as a backslash and a quote, and the pattern has to escape both.
    EXPECT_NE(w.find("skin: \\\"Bogus\\\" is not a declared name; the game reads it as Default"), std::string::npos)
        << w;
    EXPECT_NE(w.find("enemy_skin: \\\"5\\\" is not a declared name; the game reads it as Cheerleader"),
              std::string::npos)
        << w;
    EXPECT_NE(w.find("level: holds String but the game reads Int32"), std::string::npos) << w;
    EXPECT_NE(w.find("weapon_status.availables: \\\"Laser\\\""), std::string::npos) << w;
    // A value of the wrong type is still shown as stored; the mismatch only adds a warning.
    EXPECT_EQ(j["values"]["level"], "three");
}

// Text that is not UTF-8 can reach the dump from a stray file name, a damaged saved string or the data folder's
// own name; the dump stays valid JSON and shows U+FFFD for the bad bytes.
TEST_F(SaveToolTest, DumpShowsTextThatIsNotUtf8WithReplacementCharacters) {
    // The byte 0xff never occurs in valid UTF-8, whatever stands around it.
    const std::string odd = dir.path() + "/data\xff";
    std::filesystem::create_directories(odd);
    // The path must move before GameWrites runs, and the old store must go with it, so that the
    // values and the stray file land in the odd folder.
    Paths::SetPersistentDataPath(odd);
    DataSerializer::ResetInstance();
    GameWrites([] {
        DataSerializer::SetData(SaveData::PlayerSkinKey, std::string("Nin\xffja"));
        SaveData::UnlockPlayerSkinRV(SkinType::Maid);
    });
    WriteBytes(DataSerializer::SaveDirectoryPath() + "/stray\xfe.txt", Bytes{'x'});
    // The fixture's Run would add a second --data-dir, which is a usage error, so the tool is
    // called directly with local streams.
    std::ostringstream o, e;
    ASSERT_EQ(SaveTool::Run({"dump", "--data-dir", odd}, o, e), 0) << e.str();
    Json j = Json::parse(o.str(), nullptr, false);
    ASSERT_FALSE(j.is_discarded()) << o.str();
    // These three bytes are the UTF-8 form of U+FFFD. Each bad byte below turns into exactly one
    // of them, with the text around it kept.
    const std::string replacement = "\xEF\xBF\xBD";
    EXPECT_EQ(j["data_dir"], dir.path() + "/data" + replacement);
    EXPECT_EQ(j["values"]["skin"], "Nin" + replacement + "ja");
    EXPECT_EQ(j["unknown_files"], Json::array({"stray" + replacement + ".txt"}));
    EXPECT_NE(j["warnings"].dump().find("Nin" + replacement + "ja"), std::string::npos) << j["warnings"];

    // A set in such a folder reports the value it wrote.
    std::ostringstream so, se;
    // The odd folder name must not get in the way of a write either: the bytes are used as they
    // are for the path and replaced only for display.
    ASSERT_EQ(SaveTool::Run({"set", "coin=5", "--data-dir", odd}, so, se), 0) << se.str();
    EXPECT_EQ(so.str(), "coin = 5\n");
}

TEST_F(SaveToolTest, SetWritesOneValueWithTheKeysType) {
    struct Case {
        std::string assignment;
        // The alternative held here also picks the C++ type the value is read back with, so 0.5f
        // and 12 are checked as float and int32_t, not just as numbers.
        SaveValue stored;
    };
    // Integers may carry either sign, and lists may be empty, as placedItems is in the last row.
    const Case cases[] = {
        {"level=12", int32_t(12)},
        {"coin=-5", int32_t(-5)},
        {"click_reward_video_count=+7", int32_t(7)},
        {"shield=true", true},
        {"enable_haptic=false", false},
        {"first_launch_=638712345678901234", int64_t(638712345678901234)},
        {"skin_gauge=0.5", 0.5f},
        {"skin=Ninja", std::string("Ninja")},
        {"enemy_next_skin=Default", std::string("Default")},
        {"weapon=Katana", std::string("Katana")},
        {R"(skin_status={"availables": ["Default", "Cop"], "unlocks": ["Maid"]})",
         SkinStatusData{{"Default", "Cop"}, {"Maid"}}},
        {R"(weapon_status={"availables": ["Gun", "RPG"]})", PlayerWeaponStatusData{{"Gun", "RPG"}}},
        {R"(room_status={"unlockItems": ["Room_08_01", "Room_02_03"], "placedItems": []})",
         RoomStatusData{{"Room_08_01", "Room_02_03"}, {}}},
    };
    for (const Case& c : cases) {
        const std::string key = c.assignment.substr(0, c.assignment.find('='));
        // Clears what the previous row wrote, so the listing below can expect exactly one file.
        std::filesystem::remove_all(DataSerializer::SaveDirectoryPath());
        ASSERT_EQ(Run({"set", c.assignment}), 0) << c.assignment << ": " << err.str();
        // Searching backwards from position 0 can match only at the start, so this is a prefix
        // test.
        EXPECT_EQ(out.str().rfind(key + " = ", 0), 0u) << out.str();
        // Only that key's file is written, and the game reads it back with its type.
        EXPECT_EQ(SaveDirectoryFiles(), std::vector<std::string>{FileName(key)}) << c.assignment;
        // Drops any loaded store so that GetData has to read the file the tool wrote.
        DataSerializer::ResetInstance();
        std::visit(
            [&](const auto& want) {
                using T = std::decay_t<decltype(want)>;
                // T follows the expected alternative, so a row fails if the tool stored its value
                // as another type. Floats are compared by bit pattern.
                EXPECT_TRUE(SameValue(DataSerializer::GetData<T>(key), want)) << c.assignment;
            },
            c.stored);
        // The next row deletes the directory, and nothing loaded from it should outlive it.
        DataSerializer::ResetInstance();
    }
    ASSERT_EQ(Run({"set", "weapon=Kunai"}), 0);
    // Closes the loop through the typed getter: the name given on the command line comes back as
    // the enum value the game uses.
    EXPECT_EQ(SaveData::Weapon(), PlayerWeaponType::Kunai);
}

TEST_F(SaveToolTest, SetRefusesUnknownKeysAndMalformedValuesAndWritesNothing) {
    struct Case {
        const char* assignment;
        const char* message;  // part of what the user is told
    };
    // Matching is strict. Names and booleans are case-sensitive, a skin's number does not stand in
    // for its name, and no blank may precede a number. 2147483648 is one more than the largest
    // int32, so it is refused rather than wrapped.
    const Case cases[] = {
        {"lvl=3", "unknown key \"lvl\""},
        {"first_launch=1", "unknown key \"first_launch\""},
        {"level", "expected KEY=VALUE"},
        {"=3", "expected KEY=VALUE"},
        {"level=", "expected a decimal integer"},
        {"level=abc", "expected a decimal integer"},
        {"level=3.5", "expected a decimal integer"},
        {"level=2147483648", "expected a decimal integer"},
        {"coin= 5", "expected a decimal integer"},
        {"shield=yes", "expected true or false"},
        {"shield=True", "expected true or false"},
        {"skin_gauge=half", "expected a finite decimal number"},
        {"skin_gauge=nan", "expected a finite decimal number"},
        {"skin_gauge=inf", "expected a finite decimal number"},
        {"skin=ninja", "expected one of Default, Astronaut"},
        {"skin=5", "expected one of"},
        {"skin=", "expected one of"},
        {"weapon=Bazooka", "expected one of Gun, RPG, Machinegun, Katana, Kunai, EnergyBlast"},
        {"skin_status=[]", "expected a JSON object"},
        {"skin_status={\"availables\": [\"Default\"]}", "member \"unlocks\" must be a list of strings"},
        {"skin_status={\"availables\": [\"Robot\"], \"unlocks\": []}", "\"Robot\" is not one of"},
        {"skin_status={\"availables\": [\"Default\", \"Default\"], \"unlocks\": []}", "listed twice"},
        {"skin_status={\"availables\": [1], \"unlocks\": []}", "must hold non-empty strings"},
        {"weapon_status={\"availables\": [\"Gun\"], \"extra\": []}", "unknown member \"extra\""},
        {"room_status={\"unlockItems\": [\"\"], \"placedItems\": []}", "must hold non-empty strings"},
    };
    for (const Case& c : cases) {
        // Exit code 2 stands for a bad command or value. Failures of the directory itself give 1,
        // as UsageErrorsAndUnusableDirectories checks.
        EXPECT_EQ(Run({"set", c.assignment}), 2) << c.assignment;
        EXPECT_NE(err.str().find(c.message), std::string::npos) << c.assignment << " -> " << err.str();
        EXPECT_TRUE(out.str().empty()) << c.assignment;
    }
    // The rows share one directory and all must leave it empty, so a single look at the end covers
    // every refusal.
    EXPECT_TRUE(SaveDirectoryFiles().empty());
}

// However large, deep or undecodable a value is, it is refused with one short line showing only its start.
TEST_F(SaveToolTest, SetRefusesHugeDeepAndNonUtf8ValuesWithOneShortLine) {
    struct Case {
        std::string assignment;
        const char* message;
    };
    // The first row never closes its brackets and the second closes them all, yet both must be
    // refused for depth: the limit has to act before the end of the text is reached. The 1 << 20
    // rows carry 1048576 characters each.
    const Case cases[] = {
        {"skin_status=" + std::string(100000, '['), "nested more than 64 deep"},
        {"skin_status={\"availables\": " + std::string(50000, '[') + std::string(50000, ']') + "}",
         "nested more than 64 deep"},
        {"skin=Nin\xffja", "is not UTF-8 text"},
        {"skin_status={\"availables\": [\"\xff\"], \"unlocks\": []}", "is not UTF-8 text"},
        {"level=" + std::string(1 << 20, '9'), "expected a decimal integer"},
        {"skin_status={\"availables\": [\"" + std::string(1 << 20, 'x') + "\"], \"unlocks\": []}", "is not one of"},
    };
    for (const Case& c : cases) {
        // Keeps a failing row from printing a megabyte into the test log.
        const std::string shown = c.assignment.substr(0, 60);
        EXPECT_EQ(Run({"set", c.assignment}), 2) << shown;
        const std::string e = err.str();
        EXPECT_NE(e.find(c.message), std::string::npos) << shown << " -> " << e.substr(0, 400);
        EXPECT_EQ(std::count(e.begin(), e.end(), '\n'), 1) << shown;
        // The message quotes the value, so this bound fails if more than a short start of a huge
        // input is echoed.
        EXPECT_LT(e.size(), 1000u) << shown << " -> " << e.substr(0, 400);
        EXPECT_TRUE(out.str().empty()) << shown;
    }
    EXPECT_TRUE(SaveDirectoryFiles().empty());
}

TEST_F(SaveToolTest, UsageErrorsAndUnusableDirectories) {
    const std::vector<std::vector<std::string>> usage = {
        {}, {"frob"}, {"dump", "extra"}, {"set"}, {"set", "level=1", "coin=2"}, {"dump", "--verbose"},
    };
    // Called without the helper, whose added --data-dir would mean that the empty argument list is
    // never tried.
    for (const auto& args : usage) {
        std::ostringstream o, e;
        EXPECT_EQ(SaveTool::Run(args, o, e), 2) << (args.empty() ? "(none)" : args[0]);
        EXPECT_NE(e.str().find("usage: quickstep save"), std::string::npos);
    }
    // These two streams are not cleared between the calls below, so the text found in e may come
    // from any of them.
    std::ostringstream o, e;
    EXPECT_EQ(SaveTool::Run({"dump", "--data-dir"}, o, e), 2);
    EXPECT_EQ(SaveTool::Run({"dump", "--data-dir", "a", "--data-dir", "b"}, o, e), 2);
    // A dump never makes the directory it is pointed at; only a set does, as the next case shows.
    EXPECT_EQ(SaveTool::Run({"dump", "--data-dir", dir.path() + "/nope"}, o, e), 1);
    EXPECT_NE(e.str().find("no such directory"), std::string::npos);
    // A set on a directory the game has not made yet makes it, with the value in it.
    const std::string fresh = dir.path() + "/new/data";
    EXPECT_EQ(SaveTool::Run({"set", "coin=77", "--data-dir", fresh}, o, e), 0) << e.str();
    EXPECT_TRUE(std::filesystem::is_directory(fresh));
    DataSerializer::ResetInstance();
    // No path is set before this read, so it relies on the tool having left the persistent data
    // path on the directory it was given.
    EXPECT_EQ(SaveData::Coin(), 77);
    // Where it cannot be made (a file in the way), it says so.
    WriteBytes(dir.path() + "/blocked", Bytes{1});
    // A new stream is needed because e already holds "no such directory" from the dump above, and
    // the search would succeed on that.
    std::ostringstream e2;
    EXPECT_EQ(SaveTool::Run({"set", "coin=1", "--data-dir", dir.path() + "/blocked/data"}, o, e2), 1);
    EXPECT_NE(e2.str().find("no such directory"), std::string::npos) << e2.str();
    // The direct runs above leave the data path on other directories. It is put back before
    // SaveDirectoryPath is asked for the place to block.
    Paths::SetPersistentDataPath(dir.path());
    DataSerializer::ResetInstance();

    // A save directory that cannot be written to: the set fails and says so.
    WriteBytes(DataSerializer::SaveDirectoryPath(), Bytes{1});  // a file where the directory should be
    LogCapture log;
    EXPECT_EQ(Run({"set", "coin=5"}), 1);
    EXPECT_NE(err.str().find("could not write coin"), std::string::npos) << err.str();
}

namespace {

// A save a crash cut short between its journal and its renames: dump shows what the game will read, the whole
// save, once no game holds the directory; while one does, it touches nothing.
TEST_F(SaveToolTest, DumpFinishesASaveCutShortUnlessAGameHoldsTheDirectory) {
    // A completed save comes first, so the directory holds a consistent older state, coin 900 and
    // no weapon file, for the interrupted one to replace.
    GameWrites([] {
        SaveData::SetCoin(900);
        SaveData::SetLevel(3);
    });
    SaveData::SetCoin(400);
    SaveData::MakeAvailableWeapon(PlayerWeaponType::Katana);
    // Every move into the save directory fails: the journal is written, no key is in place.
    DurableFile::SetFaultHook([](std::string_view step, const std::string& path) {
        // A non-empty result makes the step fail with that text, and an empty one lets it proceed.
        // The path check limits the failure to moves into the save directory.
        return step == "rename" && path.find("serialize_data") != std::string::npos ? std::string("cut")
                                                                                    : std::string();
    });
    {
        LogCapture quiet;
        EXPECT_FALSE(SaveData::Apply());
    }
    // The hook has to go before the dumps, because finishing the save needs the same renames it
    // blocks.
    DurableFile::SetFaultHook(nullptr);
    // Drops the unsaved 400 from memory, so what the dumps show can come only from the files and
    // the journal.
    DataSerializer::ResetInstance();
    ASSERT_TRUE(DurableFile::Exists(DataSerializer::JournalPath()));
    // The order matters: the pass without a game finishes the save and removes the journal, so run
    // first it would leave nothing unfinished for the other pass.
    for (const bool gameRunning : {true, false}) {
        SCOPED_TRACE(gameRunning ? "a game holds the directory" : "no game");
        // Declared inside the loop so that the first pass's lock does not last into the second,
        // where the directory has to be free.
        DirectoryLock game;
        std::string why;
        if (gameRunning) {
            ASSERT_TRUE(game.Acquire(dir.path(), 0, why)) << why;
        }
        const Json dump = Dump();
        // While the lock is held the dump shows the old save, 900; otherwise it completes the
        // journal first and shows 400.
        EXPECT_EQ(dump["values"]["coin"], gameRunning ? 900 : 400);
        EXPECT_EQ(DurableFile::Exists(DataSerializer::JournalPath()), gameRunning);
        // The first save never touched the weapons, so this key is absent while the journal is
        // pending. The fallbacks turn that into an empty list instead of an exception.
        const Json weapons = dump["values"].value("weapon_status", Json::object()).value("availables", Json::array());
        // Katana must arrive together with the new coin value, which shows that the journal
        // restores the save as a whole and not just one key.
        EXPECT_EQ(std::find(weapons.begin(), weapons.end(), "Katana") != weapons.end(), !gameRunning) << weapons;
    }
}

}  // namespace
