// The typed save facade: defaults and the first flush, enumerations stored by name, the status records,
// the next-skin lottery, the global stage number and the flush on the application's lifecycle.
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <set>

#include "TestSupport.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveFileCodec.h"

using namespace qs;
using namespace qs::test;

namespace {

// Shared base of the save tests. It gives each test a scratch directory and two ways around the
// typed facade: reading a key's file directly, and planting a value that the facade would not
// write itself.
class SaveDataTest : public ::testing::Test {
protected:
    // A member rather than a shared object: the framework builds a new fixture for each test, so
    // files do not carry over from one test to the next.
    ScratchSaveDir dir;

    // A later launch: a fresh store over the same files.
    static void Relaunch() { DataSerializer::ResetInstance(); }

    // The value in the key's file, decoded apart from the store; none without a file.
    static std::optional<SaveValue> OnDisk(const std::string& key) {
        const std::string path = DataSerializer::GetFilePath(key);
        // A missing file is an ordinary answer, used to tell a key that was not flushed from one
        // that was.
        if (!std::filesystem::exists(path)) return std::nullopt;
        // Goes through the codec and not the store, whose cache would also show values that have
        // not reached the disk.
        auto value = SaveFileCodec::Decode(ReadBytes(path), SaveFileSettings{});
        // Not a fatal check, because the framework allows those only in functions that return
        // void.
        EXPECT_TRUE(value) << key << ": " << value.error;
        return value.value;
    }

    // Stores a raw value under a key as an earlier build or a hand edit could have left it.
    template <class T>
    static void Stored(const std::string& key, T value) {
        // The stored type is the one deduced for T, so a text has to be passed as std::string; a
        // bare literal would arrive here as const char*.
        DataSerializer::SetData(key, std::move(value));
        ASSERT_TRUE(DataSerializer::Apply());
        // Comes after the flush, so that the value is safe in its file and the next read has to
        // fetch it from there instead of the cache.
        Relaunch();
    }
};

}  // namespace

// The reads below are more than checks: a flush writes just the keys that were read or set, and
// the count after it is compared with the whole key table. A key added to the table therefore
// needs a read here too.
TEST_F(SaveDataTest, AFreshInstallReadsTheDefaultsAndItsFirstFlushWritesEveryKeyRead) {
    EXPECT_EQ(SaveData::Level(), 1);
    EXPECT_EQ(SaveData::PlayedStage(), 0);
    EXPECT_EQ(SaveData::ClearedStage(), 0);
    EXPECT_EQ(SaveData::Coin(), 0);
    EXPECT_EQ(SaveData::PlayerSkin(), SkinType::Default);
    EXPECT_EQ(SaveData::PlayerNextSkin(), SkinType::Default);
    EXPECT_EQ(SaveData::PlayerSkinStatusData().availables, std::vector<std::string>{"Default"});
    EXPECT_TRUE(SaveData::PlayerSkinStatusData().unlocks.empty());
    EXPECT_EQ(SaveData::PlayerSkinGauge(), 0.0f);
    EXPECT_EQ(SaveData::EnemySkin(), SkinType::Default);
    EXPECT_EQ(SaveData::EnemyNextSkin(), SkinType::Default);
    EXPECT_EQ(SaveData::EnemySkinStatusData().availables, std::vector<std::string>{"Default"});
    EXPECT_FALSE(SaveData::Shield());
    EXPECT_FALSE(SaveData::BestMove());
    EXPECT_EQ(SaveData::Weapon(), PlayerWeaponType::Gun);
    EXPECT_EQ(SaveData::WeaponStatusData().availables, std::vector<std::string>{"Gun"});
    EXPECT_EQ(SaveData::FirstLaunch(), 0);
    EXPECT_EQ(SaveData::RetainedDays(), 0);
    // Both lists of the room record start with the same two items, so these are unlocked and
    // already placed at first launch.
    const std::vector<std::string> defaultItems{"Room_08_01", "Room_10_01"};
    EXPECT_EQ(SaveData::RoomStatus().unlockItems, defaultItems);
    EXPECT_EQ(SaveData::RoomStatus().placedItems, defaultItems);
    EXPECT_TRUE(SaveData::EnableHaptic());
    EXPECT_EQ(SaveData::ClickRewardVideoCount(), 0);

    // Nothing is written before the flush; the flush writes every key with the default it read.
    EXPECT_TRUE(SaveDirectoryFiles().empty());
    ASSERT_TRUE(SaveData::Apply());
    // Fatal, so that a missing or surplus file is reported as a count before the single keys are
    // looked at.
    ASSERT_EQ(SaveDirectoryFiles().size(), SaveData::Keys().size());
    for (const SaveData::KeyInfo& info : SaveData::Keys()) {
        auto value = OnDisk(info.key);
        ASSERT_TRUE(value) << info.key;
        // Compares the type along with the value, through the variant, so the table's default must
        // have exactly the type that its property stores.
        EXPECT_TRUE(SameValue(*value, info.defaultValue)) << info.key << " holds " << SaveValueTypeName(*value);
    }
    // Enumerations are stored as the empty string, records whole.
    EXPECT_TRUE(SameValue(*OnDisk("skin"), std::string()));
    EXPECT_TRUE(SameValue(*OnDisk("weapon"), std::string()));
    EXPECT_TRUE(SameValue(*OnDisk("enable_haptic"), true));
    EXPECT_TRUE(SameValue(*OnDisk("room_status"), RoomStatusData{defaultItems, defaultItems}));
}

TEST_F(SaveDataTest, OnlyTheKeysReadAreWrittenAndTheKeyTableIsWhatTheGameReads) {
    // The result is dropped on purpose. Reading is what puts the key with its default in line for
    // the next flush.
    SaveData::Coin();
    SaveData::EnableHaptic();
    ASSERT_TRUE(SaveData::Apply());
    EXPECT_EQ(SaveDirectoryFiles().size(), 2u);
    EXPECT_TRUE(OnDisk("coin"));
    EXPECT_TRUE(OnDisk("enable_haptic"));

    // The table names each key once, with the key strings the properties use.
    std::set<std::string> keys;
    // Inserting reports whether the key was new, so a key listed twice fails here under its own
    // name.
    for (const auto& info : SaveData::Keys()) EXPECT_TRUE(keys.insert(info.key).second) << info.key;
    // The table size is spelled out, so adding or removing a key must be a deliberate change here
    // as well.
    EXPECT_EQ(keys.size(), 20u);
    // The trailing underscore belongs to the stored key. The lookup is exact, so the same text
    // without it finds nothing.
    EXPECT_EQ(SaveData::FindKey("first_launch_")->property, "FirstLaunch");
    EXPECT_EQ(SaveData::FindKey("first_launch"), nullptr);
    // Compares addresses, not text: the table has to refer to the very constant that the property
    // uses, so the two cannot drift apart.
    EXPECT_EQ(&SaveData::FindKey("skin")->key, &SaveData::PlayerSkinKey);
}

TEST_F(SaveDataTest, ValuesWrittenWaitForTheFlushAndSurviveARelaunch) {
    SaveData::SetLevel(7);
    SaveData::SetCoin(1250);
    SaveData::SetPlayerSkin(SkinType::Ninja);
    SaveData::SetEnemyNextSkin(SkinType::Goldman);
    // One half has an exact binary form, so it can be compared with plain equality after the round
    // trip.
    SaveData::SetPlayerSkinGauge(0.5f);
    SaveData::SetShield(true);
    SaveData::SetWeapon(PlayerWeaponType::EnergyBlast);
    // Large enough to show a loss on the way: it does not fit 32 bits, and at this size a double
    // can hold just multiples of 128, which this number is not.
    SaveData::SetFirstLaunch(638712345678901234);
    SaveData::SetEnableHaptic(false);
    // The setters have changed the store's memory so far, and no file exists yet.
    EXPECT_TRUE(SaveDirectoryFiles().empty());
    ASSERT_TRUE(SaveData::Apply());
    // Without this the getters below could be answered from the cache and would prove nothing
    // about the files.
    Relaunch();
    EXPECT_EQ(SaveData::Level(), 7);
    EXPECT_EQ(SaveData::Coin(), 1250);
    EXPECT_EQ(SaveData::PlayerSkin(), SkinType::Ninja);
    EXPECT_EQ(SaveData::EnemyNextSkin(), SkinType::Goldman);
    EXPECT_EQ(SaveData::PlayerSkinGauge(), 0.5f);
    EXPECT_TRUE(SaveData::Shield());
    EXPECT_EQ(SaveData::Weapon(), PlayerWeaponType::EnergyBlast);
    EXPECT_EQ(SaveData::FirstLaunch(), 638712345678901234);
    EXPECT_FALSE(SaveData::EnableHaptic());
    // Enumerations go to storage by name.
    EXPECT_TRUE(SameValue(*OnDisk("skin"), std::string("Ninja")));
    // Read from the file itself, as the getters would give the same answer whether a name or a
    // number had been stored.
    EXPECT_TRUE(SameValue(*OnDisk("enemy_next_skin"), std::string("Goldman")));
    EXPECT_TRUE(SameValue(*OnDisk("weapon"), std::string("EnergyBlast")));
}

// The same text is put under a skin key and a weapon key, because the two enumerations share the
// parsing rules but differ in names and numbers.
TEST_F(SaveDataTest, StoredSkinAndWeaponTextsReadByTheEnumerationRules) {
    struct Case {
        // The text exactly as it stands in the file, before any parsing.
        std::string stored;
        SkinType skin;
        PlayerWeaponType weapon;
    };
    // A known name gives its value, so "Katana" is a weapon but, unknown as a skin, falls back to
    // the default there. A whole number with an optional sign is taken as the value itself: "5" is
    // Cheerleader and EnergyBlast, "+3" is BasketWhite and Katana, and "42" is kept although
    // neither enumeration names it. Text that is neither, such as "5x" or " 5", gives the default,
    // and so does a number that does not fit.
    const Case cases[] = {
        {"", SkinType::Default, PlayerWeaponType::Gun},
        {"Astronaut", SkinType::Astronaut, PlayerWeaponType::Gun},
        {"Katana", SkinType::Default, PlayerWeaponType::Katana},
        {"5", SkinType::Cheerleader, PlayerWeaponType::EnergyBlast},
        {"+3", SkinType::BasketWhite, PlayerWeaponType::Katana},
        {"999", SkinType::Goldman, PlayerWeaponType(999)},
        {"42", SkinType(42), PlayerWeaponType(42)},
        {"-1", SkinType(-1), PlayerWeaponType(-1)},
        {"astronaut", SkinType::Default, PlayerWeaponType::Gun},  // names are case-sensitive
        {"Bogus", SkinType::Default, PlayerWeaponType::Gun},
        {"5x", SkinType::Default, PlayerWeaponType::Gun},
        {" 5", SkinType::Default, PlayerWeaponType::Gun},
        {"-", SkinType::Default, PlayerWeaponType::Gun},
        {"99999999999", SkinType::Default, PlayerWeaponType::Gun},  // beyond 32 bits
    };
    for (const Case& c : cases) {
        // Each call flushes and relaunches. The second one does not disturb the first, whose value
        // is already on disk.
        Stored(SaveData::PlayerSkinKey, c.stored);
        Stored(SaveData::WeaponKey, c.stored);
        EXPECT_EQ(SaveData::PlayerSkin(), c.skin) << '"' << c.stored << '"';
        EXPECT_EQ(SaveData::Weapon(), c.weapon) << '"' << c.stored << '"';
    }
}

// The counterpart of the numeric rows above: a value without a name must not be lost or turned
// into the default when it is saved.
TEST_F(SaveDataTest, AValueOutsideTheNamesIsWrittenAsItsNumberAndReadBack) {
    SaveData::SetEnemySkin(SkinType(42));
    SaveData::SetWeapon(PlayerWeaponType(7));
    // The status record stores skins as texts too, so the same rule has to hold for its list
    // entries.
    SaveData::MakeAvailablePlayerSkin(SkinType(42));
    ASSERT_TRUE(SaveData::Apply());
    Relaunch();
    EXPECT_TRUE(SameValue(*OnDisk("enemy_skin"), std::string("42")));
    EXPECT_TRUE(SameValue(*OnDisk("weapon"), std::string("7")));
    EXPECT_EQ(SaveData::EnemySkin(), SkinType(42));
    EXPECT_EQ(SaveData::Weapon(), PlayerWeaponType(7));
    EXPECT_EQ(SaveData::PlayerSkinStatusData().availables, (std::vector<std::string>{"Default", "42"}));
    // The membership test has to form the same text "42" that was stored, or an owned skin would
    // look missing.
    EXPECT_TRUE(IsAvailable(SaveData::PlayerSkinStatusData(), SkinType(42)));
}

// Follows one record through its operations in order; each step relies on the state that the
// previous one left.
TEST_F(SaveDataTest, SkinRecordOperations) {
    // Unlocked for video, then owned: it moves from unlocks to availables.
    SaveData::UnlockPlayerSkinRV(SkinType::Maid);
    EXPECT_TRUE(IsUnlockRV(SaveData::PlayerSkinStatusData(), SkinType::Maid));
    EXPECT_FALSE(IsAvailable(SaveData::PlayerSkinStatusData(), SkinType::Maid));
    SaveData::MakeAvailablePlayerSkin(SkinType::Maid);
    // The getter hands out a copy, so it is fetched anew after each operation that should be seen.
    SkinStatusData s = SaveData::PlayerSkinStatusData();
    EXPECT_EQ(s.availables, (std::vector<std::string>{"Default", "Maid"}));
    EXPECT_TRUE(s.unlocks.empty());

    // Unlocking an owned skin for video adds it all the same: it is then both.
    SaveData::UnlockPlayerSkinRV(SkinType::Maid);
    // Making a skin available clears its unlock, but unlocking does not look at what is owned. The
    // two lists may therefore overlap, and code that reads them must not take them as exclusive.
    s = SaveData::PlayerSkinStatusData();
    EXPECT_TRUE(IsAvailable(s, SkinType::Maid));
    EXPECT_TRUE(IsUnlockRV(s, SkinType::Maid));

    // Repeats change nothing.
    SaveData::MakeAvailablePlayerSkin(SkinType::Default);
    // Both calls repeat something already recorded. A second entry would show in the exact
    // comparison of the lists below.
    SaveData::UnlockPlayerSkinRV(SkinType::Maid);
    EXPECT_EQ(SaveData::PlayerSkinStatusData().availables, (std::vector<std::string>{"Default", "Maid"}));
    EXPECT_EQ(SaveData::PlayerSkinStatusData().unlocks, std::vector<std::string>{"Maid"});

    // Player and enemy records are separate keys.
    SaveData::MakeAvailableEnemySkin(SkinType::Cop);
    SaveData::UnlockEnemySkinRV(SkinType::FBI);
    // Cop went into the enemy record just above and must not appear in the player's.
    EXPECT_FALSE(IsAvailable(SaveData::PlayerSkinStatusData(), SkinType::Cop));
    EXPECT_EQ(SaveData::EnemySkinStatusData().availables, (std::vector<std::string>{"Default", "Cop"}));
    EXPECT_EQ(SaveData::EnemySkinStatusData().unlocks, std::vector<std::string>{"FBI"});

    // The operations write the record back to the store for the next flush.
    ASSERT_TRUE(SaveData::Apply());
    // Drops the cache, so the checks below see what the operations really handed to the store.
    Relaunch();
    EXPECT_TRUE(IsUnlockRV(SaveData::EnemySkinStatusData(), SkinType::FBI));
    EXPECT_TRUE(IsAvailable(SaveData::PlayerSkinStatusData(), SkinType::Maid));
}

TEST_F(SaveDataTest, WeaponAndRoomRecordOperations) {
    SaveData::MakeAvailableWeapon(PlayerWeaponType::Katana);
    // The repeated call is intended: the list must still hold Katana once.
    SaveData::MakeAvailableWeapon(PlayerWeaponType::Katana);
    EXPECT_EQ(SaveData::WeaponStatusData().availables, (std::vector<std::string>{"Gun", "Katana"}));
    EXPECT_TRUE(IsAvailable(SaveData::WeaponStatusData(), PlayerWeaponType::Katana));
    EXPECT_FALSE(IsAvailable(SaveData::WeaponStatusData(), PlayerWeaponType::RPG));

    // Put away: no longer placed, still unlocked. Placing an item already placed changes nothing.
    SaveData::PutAwayRoomItem("Room_08_01");
    // The item was taken from the placed list just before; the unlocked list must keep it, so that
    // it can be placed again.
    RoomStatusData room = SaveData::RoomStatus();
    EXPECT_TRUE(isUnlocked(room, "Room_08_01"));
    EXPECT_FALSE(isPlaced(room, "Room_08_01"));
    // This item is placed by default, so a second entry would show in the next comparison.
    SaveData::PlaceRoomItem("Room_10_01");
    EXPECT_EQ(SaveData::RoomStatus().placedItems, std::vector<std::string>{"Room_10_01"});

    // New items go to the end of a list, so the expected lists below follow the order of the
    // calls.
    SaveData::UnlockRoomItem("Room_03_02");
    SaveData::PlaceRoomItem("Room_03_02");
    room = SaveData::RoomStatus();
    EXPECT_EQ(room.unlockItems, (std::vector<std::string>{"Room_08_01", "Room_10_01", "Room_03_02"}));
    EXPECT_EQ(room.placedItems, (std::vector<std::string>{"Room_10_01", "Room_03_02"}));
    // IDs are exact strings.
    EXPECT_FALSE(isUnlocked(room, "room_03_02"));
    // Differs from a placed item in letter case alone, so nothing may be removed.
    SaveData::PutAwayRoomItem("ROOM_10_01");
    EXPECT_TRUE(isPlaced(SaveData::RoomStatus(), "Room_10_01"));
}

TEST_F(SaveDataTest, ARecordReadIsACopyUntilItsSetterIsCalled) {
    SkinStatusData s = SaveData::PlayerSkinStatusData();
    // Changes the local record and nothing else. A caller that edits a record this way has to hand
    // it back through the setter, as happens below, or the edit is lost.
    MakeAvailable(s, SkinType::Rapper);
    EXPECT_FALSE(IsAvailable(SaveData::PlayerSkinStatusData(), SkinType::Rapper));
    SaveData::SetPlayerSkinStatusData(s);
    EXPECT_TRUE(IsAvailable(SaveData::PlayerSkinStatusData(), SkinType::Rapper));
}

TEST_F(SaveDataTest, GetLevelStageIsLevelTimesHundredPlusStage) {
    // No level was set, so the default level 1 gives 1 * 100 + 0.
    EXPECT_EQ(SaveData::GetLevelStage(0), 100);
    SaveData::SetLevel(3);
    // 3 * 100 + 2 makes 302. Two digits are left for the stage before numbers of neighbouring
    // levels meet.
    EXPECT_EQ(SaveData::GetLevelStage(2), 302);
    EXPECT_EQ(SaveData::GetLevelStage(0), 300);
    SaveData::SetLevel(12);
    EXPECT_EQ(SaveData::GetLevelStage(5), 1205);
    // A tampered level saturates instead of overflowing.
    SaveData::SetLevel(INT32_MAX);
    // The product alone is far beyond 32 bits, so the result has to be held at the upper bound.
    EXPECT_EQ(SaveData::GetLevelStage(1), INT32_MAX);
}

// The amount added is 64 bits wide while the balance has 32, so the sum has to be brought back
// into range in both directions.
TEST_F(SaveDataTest, CoinsAddedSaturateAtTheInt32RangeInsteadOfWrapping) {
    // 2147483600 + 100 is 2147483700, which is 53 above the largest balance. INT32_MAX with
    // INT64_MAX, and INT32_MIN with INT64_MIN, would overflow even a 64-bit sum, so widening
    // before the addition is not enough. INT32_MAX with INT64_MIN does fit 64 bits and has to end
    // at the lower bound.
    const struct {
        int32_t held;
        int64_t added;
        int32_t expected;
    } cases[] = {
        {100, 25, 125},
        {100, -25, 75},
        {2147483600, 100, INT32_MAX},
        {INT32_MAX, 1, INT32_MAX},
        {INT32_MAX, INT64_MAX, INT32_MAX},
        {-2147483600, -100, INT32_MIN},
        {INT32_MIN, INT64_MIN, INT32_MIN},
        {INT32_MAX, INT64_MIN, INT32_MIN},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.held) + " + " + std::to_string(c.added));
        // Sets the starting balance anew, so no case depends on the one before it.
        SaveData::SetCoin(c.held);
        SaveData::AddCoin(c.added);
        EXPECT_EQ(SaveData::Coin(), c.expected);
    }
}

// Needs no save directory, as the function works on its two arguments alone.
TEST(SaveDataLevelStage, SaturatesInsteadOfOverflowing) {
    struct Case {
        int32_t level, stage, number;
    };
    // 21474836 * 100 + 47 is exactly INT32_MAX and must come out unclamped, while a stage of 48 is
    // one too many. On the other side, -21474836 * 100 - 49 is one below INT32_MIN. The rows with
    // extreme arguments check that the calculation itself does not overflow before the result is
    // clamped.
    const Case cases[] = {
        {3, 2, 302},
        {21474836, 47, INT32_MAX},
        {21474836, 48, INT32_MAX},
        {INT32_MAX, INT32_MAX, INT32_MAX},
        {INT32_MIN, 1, INT32_MIN},
        {-21474836, -49, INT32_MIN},
        {INT32_MIN, INT32_MIN, INT32_MIN},
        {1, INT32_MAX, INT32_MAX},
        {-1, INT32_MIN, INT32_MIN},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SaveData::LevelStage(c.level, c.stage), c.number) << c.level << " " << c.stage;
}

namespace {

// Only type and price differ between the rows of these tests, so the three texts stay empty. The
// values are given by position and must follow the field order of SkinData.
SkinData Row(SkinType type, int32_t price) { return SkinData{type, "", "", "", price}; }

// Adds small catalogues with known rows to the save fixture, so the expected draws can be written
// down and do not change with the game's content.
class SaveDataLotteryTest : public SaveDataTest {
protected:
    void SetUp() override {
        // Kept for TearDown, because the content directory is global and two of the tests change
        // it.
        original = Resources::ContentDir();
        // Video skins Ninja, Cook, Mummy, Maid; priced Astronaut, Cop; never drawn Goldman (below 0).
        auto player = std::make_shared<SkinMaster>();
        // The Default row has price 0 like the skins that can be drawn. It is there to show that
        // it is left out all the same, as its value also stands for having nothing to offer.
        player->data = {Row(SkinType::Default, 0), Row(SkinType::Astronaut, 1500), Row(SkinType::Ninja, 0),
                        Row(SkinType::Cook, 0),    Row(SkinType::Cop, 2000),       Row(SkinType::Mummy, 0),
                        Row(SkinType::Maid, 0),    Row(SkinType::Goldman, -1)};
        auto enemy = std::make_shared<SkinMaster>();
        // Just Rapper can be drawn here, which makes the enemy draw predictable without many
        // repetitions.
        enemy->data = {Row(SkinType::Default, 0), Row(SkinType::Rapper, 0), Row(SkinType::Jeans, 1000)};
        Resources::Provide<SkinMaster>(PlayerSkinMaster::ResourceName, player);
        Resources::Provide<SkinMaster>(EnemySkinMaster::ResourceName, enemy);
        // The resets follow the registration. In the other order, a catalogue picked up in between
        // would still be the old one.
        PlayerSkinMaster::Reset();
        EnemySkinMaster::Reset();
    }
    void TearDown() override {
        // Puts the directory back before the resets, so that later tests do not meet these
        // catalogues.
        Resources::SetContentDir(original);
        PlayerSkinMaster::Reset();
        EnemySkinMaster::Reset();
    }

    std::string original;

    // Every skin the draw gives over many draws, the state left unchanged between them.
    static std::set<SkinType> Draws(int n = 400) {
        // A set, because the question is which skins can come up, not how often. With four
        // candidates drawn evenly, the chance that a given one is missing after 400 draws is about
        // 1 in 10^50, so a random failure is not a concern.
        std::set<SkinType> seen;
        for (int i = 0; i < n; ++i) {
            // A draw replaces the offered skin and leaves the lists of owned and unlocked skins
            // alone, so each round has the same candidates.
            SaveData::LotPlayerNextSkin();
            seen.insert(SaveData::PlayerNextSkin());
        }
        return seen;
    }
};

}  // namespace

TEST_F(SaveDataLotteryTest, DrawsOnlyFreeSkinsNeitherOwnedNorUnlockedUntilNoneIsLeft) {
    // Leaves out the priced skins, the one with a negative price and Default.
    EXPECT_EQ(Draws(), (std::set<SkinType>{SkinType::Ninja, SkinType::Cook, SkinType::Mummy, SkinType::Maid}));

    SaveData::MakeAvailablePlayerSkin(SkinType::Ninja);
    SaveData::UnlockPlayerSkinRV(SkinType::Mummy);
    // Being owned and being unlocked each take a skin out of the draw, one example of either.
    EXPECT_EQ(Draws(), (std::set<SkinType>{SkinType::Cook, SkinType::Maid}));

    // What the clear screen does after each full gauge: unlock the offered skin, draw the next.
    std::vector<SkinType> offered;
    // Two candidates are left for three rounds, so the last round finds none.
    for (int i = 0; i < 3; ++i) {
        SaveData::LotPlayerNextSkin();
        offered.push_back(SaveData::PlayerNextSkin());
        SaveData::UnlockPlayerSkinRV(offered.back());
    }
    // The order of the first two is random, so they are compared as a set.
    EXPECT_EQ(std::set<SkinType>(offered.begin(), offered.begin() + 2),
              (std::set<SkinType>{SkinType::Cook, SkinType::Maid}));
    // With nothing left, the draw stores Default, which callers have to read as no offer.
    EXPECT_EQ(offered[2], SkinType::Default);

    // The draw does not flush.
    EXPECT_TRUE(SaveDirectoryFiles().empty());
}

TEST_F(SaveDataLotteryTest, EnemyDrawUsesTheEnemyCatalogueAndRecord) {
    SaveData::LotEnemyNextSkin();
    EXPECT_EQ(SaveData::EnemyNextSkin(), SkinType::Rapper);
    // The player's offer is a separate key and stays at its default.
    EXPECT_EQ(SaveData::PlayerNextSkin(), SkinType::Default);
    // Takes away the sole candidate of the enemy catalogue, so the next draw has to come out
    // empty.
    SaveData::UnlockEnemySkinRV(SkinType::Rapper);
    SaveData::LotEnemyNextSkin();
    EXPECT_EQ(SaveData::EnemyNextSkin(), SkinType::Default);
    // The player's record does not hide enemy skins.
    SaveData::SetEnemySkinStatusData(SkinStatusData{});
    // The enemy record has just been emptied, so Rapper can be drawn again. Owning it as a player
    // must make no difference.
    SaveData::MakeAvailablePlayerSkin(SkinType::Rapper);
    SaveData::LotEnemyNextSkin();
    EXPECT_EQ(SaveData::EnemyNextSkin(), SkinType::Rapper);
}

TEST_F(SaveDataLotteryTest, AMissingCatalogueLeavesNothingToDraw) {
    // The switch must also put the catalogue registered in SetUp out of use, since this test
    // expects none to be found.
    Resources::SetContentDir(dir.path());  // no assets here
    PlayerSkinMaster::Reset();
    // Set to something other than Default, so that the check at the end proves the failed draw
    // replaced the old offer.
    SaveData::SetPlayerNextSkin(SkinType::Ninja);
    {
        // Created right before the draw, so the message it finds comes from the draw and not from
        // the setup.
        LogCapture log;
        SaveData::LotPlayerNextSkin();
        EXPECT_TRUE(log.Contains("PlayerSkinMaster"));
    }
    EXPECT_EQ(SaveData::PlayerNextSkin(), SkinType::Default);
}

TEST_F(SaveDataLotteryTest, TheShippedCataloguesGiveEveryVideoSkinBeforeRunningOut) {
    // Turns from the small catalogues of SetUp to the real content in the source tree, so a change
    // of that content is tested as well.
    Resources::SetContentDir(std::string(QS_SOURCE_DIR) + "/content");
    PlayerSkinMaster::Reset();
    EnemySkinMaster::Reset();
    for (bool player : {true, false}) {
        // Worked out from the rows by the same rule the draw follows, so the content can change
        // without an edit here.
        std::set<SkinType> expected;
        for (const SkinData& row : player ? PlayerSkinMaster::All() : EnemySkinMaster::All())
            if (row.CoinPrice == 0 && row.Type != SkinType::Default) expected.insert(row.Type);
        // An empty catalogue would otherwise pass, with nothing expected and nothing drawn.
        ASSERT_FALSE(expected.empty());
        std::set<SkinType> offered;
        // Ends when the draw has nothing left. If a skin came up twice, the fatal check below
        // would stop the loop, so it cannot run forever.
        for (;;) {
            player ? SaveData::LotPlayerNextSkin() : SaveData::LotEnemyNextSkin();
            SkinType next = player ? SaveData::PlayerNextSkin() : SaveData::EnemyNextSkin();
            if (next == SkinType::Default) break;
            ASSERT_TRUE(offered.insert(next).second) << "drawn twice: " << int(next);
            // Unlocking is what removes the skin from the next draw; without it the loop would
            // meet a repeat.
            player ? SaveData::UnlockPlayerSkinRV(next) : SaveData::UnlockEnemySkinRV(next);
        }
        EXPECT_EQ(offered, expected);
    }
}

// Each case changes the balance, fires one event and relaunches, so the balance survives just when
// the event flushed it.
TEST_F(SaveDataTest, GoingToTheBackgroundOrQuittingStoresWhatWasWritten) {
    struct Case {
        const char* what;
        // The lambdas capture nothing, which is what lets them convert to plain function pointers.
        void (*event)();
        bool stored;
    };
    const Case cases[] = {
        {"background", [] { SaveData::OnApplicationPause(true); }, true},
        {"quit", [] { SaveData::OnApplicationQuit(); }, true},
        {"resume", [] { SaveData::OnApplicationPause(false); }, false},
        {"killed without a notification", [] {}, false},
    };
    // Grows with each case, so a stored value cannot be confused with the one before: 101 and 102
    // are stored, then 103 and 104 are lost and the balance stays 102.
    int coins = 100;
    for (const Case& c : cases) {
        // Has to be read before the change, as the cache no longer shows the stored value
        // afterwards.
        const int before = SaveData::Coin();
        SaveData::SetCoin(++coins);
        c.event();
        Relaunch();  // the process ends here
        EXPECT_EQ(SaveData::Coin(), c.stored ? coins : before) << c.what;
    }
}

// A file that decodes to another type than its key's is kept aside, as an unreadable one is, before the
// default is written in its place.
TEST_F(SaveDataTest, AValueOfAnotherTypeIsKeptAsideReportedOnceAndTheDefaultUsed) {
    struct Case {
        // The three keys hold 32-bit integers, so one signature serves for their getters; the
        // planted values are a text, a float and a whole record.
        const char* key;
        SaveValue foreign;
        int32_t (*read)();
        int32_t fallback;
    };
    const Case cases[] = {
        {"level", std::string("seven"), &SaveData::Level, 1},
        {"coin", 1.5f, &SaveData::Coin, 0},
        {"played_stage", SkinStatusData{{"Default"}, {}}, &SaveData::PlayedStage, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.key);
        // Unpacks the variant, so that the helper stores the plain value under its own type and
        // not the variant around it.
        std::visit([&](const auto& v) { Stored(c.key, v); }, c.foreign);
        const std::string path = DataSerializer::GetFilePath(c.key);
        // Taken before the first read, which is the step that sets the file aside.
        const Bytes foreign = ReadBytes(path);
        LogCapture log;
        EXPECT_EQ(c.read(), c.fallback);
        // The second read has to give the default again without another report, which the count of
        // 1 below checks.
        EXPECT_EQ(c.read(), c.fallback);
        EXPECT_EQ(log.Count("\"" + std::string(c.key) + "\" holds a value of another type"), 1);
        EXPECT_TRUE(log.Contains("kept as " + path + ".unreadable")) << log.entries()[0].message;
        EXPECT_TRUE(ReadBytes(path + ".unreadable") == foreign);

        // The flush writes the default; the kept file stays as it was.
        ASSERT_TRUE(SaveData::Apply());
        // The key's own file now holds a value of the right type, so this read must leave the copy
        // that was kept aside alone.
        Relaunch();
        EXPECT_EQ(c.read(), c.fallback);
        EXPECT_TRUE(ReadBytes(path + ".unreadable") == foreign);
        EXPECT_TRUE(SameValue(*OnDisk(c.key), SaveValue(c.fallback)));
    }
    // The balance was one of the damaged keys above. It has to work like any other key again once
    // its file has been replaced.
    SaveData::SetCoin(10);
    ASSERT_TRUE(SaveData::Apply());
    Relaunch();
    EXPECT_EQ(SaveData::Coin(), 10);
}

// Every write is published by its key as it happens; inside a batch the keys wait for its end and come once each.
TEST_F(SaveDataTest, EveryWriteIsPublishedByKeyAndABatchPublishesEachKeyOnceAtItsEnd) {
    // Collects the published keys in order, repeats included, so that both a missing and a surplus
    // notice show.
    std::vector<std::string> keys;
    Subscription all = SaveData::ChangesAsObservable().Subscribe([&](const std::string& k) { keys.push_back(k); });
    std::vector<int32_t> levels;
    // An observed value differs from the stream of keys: it gives the current value on subscribing
    // and afterwards a value just when it has changed.
    Subscription level =
        SaveData::Observe(SaveData::LevelKey, &SaveData::Level).Subscribe([&](int32_t l) { levels.push_back(l); });
    EXPECT_EQ(levels, std::vector<int32_t>{1}) << "the value at subscription";

    SaveData::SetLevel(4);
    SaveData::SetLevel(4);  // published, but the observed value did not change
    SaveData::MakeAvailableWeapon(PlayerWeaponType::Kunai);
    // The second write of the same level is published as well, and the weapon operation comes out
    // under the key of the record it wrote back. Reading the default level on subscribing
    // published nothing.
    EXPECT_EQ(keys, (std::vector<std::string>{"level", "level", "weapon_status"}));
    EXPECT_EQ(levels, (std::vector<int32_t>{1, 4}));

    // Drops the earlier notices, so the checks below concern the batch alone.
    keys.clear();
    {
        SaveData::ChangeBatch outer;
        SaveData::SetCoin(5);
        {
            // Batches nest. The end of this one must not release anything while the outer one is
            // open.
            SaveData::ChangeBatch inner;
            SaveData::SetLevel(5);
            SaveData::SetCoin(6);
        }
        // Checked after the inner batch has ended and before the outer one does.
        EXPECT_TRUE(keys.empty()) << "held back until the outermost batch ends";
        EXPECT_EQ(SaveData::Level(), 5) << "the cache has the value already";
    }
    // The balance was written twice but comes once, and first, because the order follows the first
    // write of each key.
    EXPECT_EQ(keys, (std::vector<std::string>{"coin", "level"}));
    EXPECT_EQ(levels, (std::vector<int32_t>{1, 4, 5}));
    // Both callbacks refer to local vectors, so the subscriptions end before those go out of
    // scope.
    all.Dispose();
    level.Dispose();
}
