// Our MS-NRBF writer and reader against files written by the runtime's own BinaryFormatter
// (tools/nrbf-fixtures): write_* must come out byte for byte, and every file must read back to the value
// it was made from.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <limits>
#include <set>

#include "TestSupport.h"
#include "game/persistence/Nrbf.h"

using namespace qs;
using namespace qs::test;

namespace {

using Names = std::vector<std::string>;

// Pairs a fixture file with the value it stands for; two tables of these pairs drive the tests.
// Entries of the first table are checked both ways, as our bytes must equal the file and the file
// must decode to the value. Entries of the second are decoded, then written by us and decoded
// again, with values compared instead of bytes. The last test holds the tables against the fixture
// directory, so a new fixture needs an entry and a new entry needs its file.
struct Golden {
    const char* file;
    // The alternative held matters as much as the content: the reading test compares type names as
    // well as values.
    SaveValue value;
};

// Gives "Skin000" to "Skin299", in that order. 300 entries are more than a single byte can count,
// so list lengths beyond 255 are covered.
Names ManyNames() {
    Names names;
    char buffer[16];
    for (int i = 0; i < 300; ++i) {
        std::snprintf(buffer, sizeof buffer, "Skin%03d", i);
        names.push_back(buffer);
    }
    return names;
}

// Takes indices 0, 7, 14 and so on up to 294, which makes 43 names out of 300. They all occur in
// the full list too, so the fixture has many strings shared between its two lists.
Names EverySeventh(const Names& all) {
    Names out;
    for (size_t i = 0; i < all.size(); i += 7) out.push_back(all[i]);
    return out;
}

SkinStatusData Skin(Names a, Names u) { return SkinStatusData{std::move(a), std::move(u)}; }
PlayerWeaponStatusData Weapon(Names a) { return PlayerWeaponStatusData{std::move(a)}; }
RoomStatusData Room(Names u, Names p) { return RoomStatusData{std::move(u), std::move(p)}; }

// BinaryFormatter output our writer reproduces.
const std::vector<Golden>& Written() {
    // Built on the first call and kept for the whole run, so the tests may hold its address. The
    // string lengths sit on the edges of the length prefix, which carries 7 bits per byte: 127
    // fits in one byte, 128 needs two and 16384 needs three.
    static const std::vector<Golden> table = {
        {"write_int32_zero", std::int32_t(0)},
        {"write_int32_one", std::int32_t(1)},
        {"write_int32_negative", std::int32_t(-123456789)},
        {"write_int32_max", std::numeric_limits<std::int32_t>::max()},
        {"write_int32_min", std::numeric_limits<std::int32_t>::min()},
        {"write_bool_true", true},
        {"write_bool_false", false},
        {"write_int64_zero", std::int64_t(0)},
        {"write_int64_ticks", std::int64_t(638400000000000000)},
        {"write_int64_min", std::numeric_limits<std::int64_t>::min()},
        {"write_int64_max", std::numeric_limits<std::int64_t>::max()},
        {"write_single_zero", 0.0f},
        {"write_single_negative_zero", -0.0f},
        {"write_single_half", 0.5f},
        {"write_single_gauge", 0.3333333f},
        {"write_single_epsilon", std::numeric_limits<float>::denorm_min()},
        {"write_single_max", std::numeric_limits<float>::max()},
        {"write_single_negative_infinity", -std::numeric_limits<float>::infinity()},
        {"write_string_empty", std::string()},
        {"write_string_name", std::string("Astronaut")},
        {"write_string_unicode", std::string("Ünïcødé – 日本語 🎮")},
        {"write_string_127", std::string(127, 'a')},
        {"write_string_128", std::string(128, 'b')},
        {"write_string_16384", std::string(16384, 'c')},
        {"write_skin_status_new", Skin({"Default"}, {})},
        {"write_skin_status_both_empty", Skin({}, {})},
        {"write_skin_status_shared_names", Skin({"Default", "Astronaut", "Ninja"}, {"Astronaut", "Zombie"})},
        {"write_skin_status_repeated_name", Skin({"Default", "Default"}, {"Default"})},
        {"write_skin_status_name_again", Skin({"Default", "Ninja", "Default"}, {"Robot"})},
        {"write_skin_status_many", Skin(ManyNames(), EverySeventh(ManyNames()))},
        {"write_weapon_status_new", Weapon({"Gun"})},
        {"write_weapon_status_all", Weapon({"Gun", "RPG", "Machinegun", "Katana", "Kunai", "EnergyBlast"})},
        {"write_weapon_status_empty", Weapon({})},
        {"write_room_status_new", RoomStatusData{}},
        {"write_room_status_placed_empty", Room({"Room_08_01", "Room_10_01", "Room_03_02"}, {})},
        {"write_room_status_mixed", Room({"Room_08_01", "Room_10_01", "Room_03_02", "Room_05_01", "Room_01_04"},
                                         {"Room_05_01", "Room_08_01", "Room_01_04"})},
    };
    return table;
}

// BinaryFormatter output and hand-built records (checked against BinaryFormatter when made) that our
// writer lays out differently but our reader must take.
const std::vector<Golden>& ReadOnly() {
    // Some values here do not mirror the file exactly: a null list item is read as an empty string
    // and a null list as an empty one. Two repeated "Default" names also appear in the other table
    // with the same value, so one value can have several valid layouts, and these files cannot be
    // used to check the writer.
    static const std::vector<Golden> table = {
        {"read_skin_status_grown",
         Skin({"Default", "Astronaut", "Ninja", "Zombie", "Pirate"}, {"Cheerleader", "Robot", "Chef"})},
        {"read_skin_status_removed", Skin({"Default", "Ninja"}, {"Ninja"})},
        {"read_weapon_status_capacity_512", Weapon({"Gun"})},
        {"read_skin_status_null_item", Skin({"Default", "", "Ninja"}, {""})},
        {"read_skin_status_distinct_strings", Skin({"Default", "Default"}, {"Default"})},
        {"read_skin_status_same_list", Skin({"Default", "Ninja"}, {"Default", "Ninja"})},
        {"read_skin_status_null_member", Skin({"Default"}, {})},
        {"read_room_status_cleared", Room({}, {"Room_08_01", "Room_10_01"})},
        {"read_single_nan", std::numeric_limits<float>::quiet_NaN()},
        {"read_int32_untyped", std::int32_t(42)},
        {"read_bool_untyped", true},
        {"read_int64_untyped", std::int64_t(638400000000000000)},
        {"read_single_untyped", 0.25f},
        {"read_string_untyped", std::string("Gun")},
        {"read_skin_status_untyped", Skin({"Default", "Ninja"}, {})},
        {"read_weapon_status_untyped", Weapon({"Gun", "Katana"})},
        {"read_room_status_untyped", Room({"Room_08_01", "Room_10_01"}, {"Room_10_01"})},
        {"crafted_skin_status_libraries", Skin({"Default"}, {})},
        {"crafted_weapon_status_inline", Weapon({"Gun", "Kunai"})},
        {"crafted_room_status_forward", Room({"Room_08_01", "Room_10_01", "Room_02_02"}, {"Room_10_01", "Room_08_01"})},
        {"crafted_skin_status_binary_array", Skin({"Default", "Robot"}, {"Chef"})},
        {"crafted_weapon_status_library_version", Weapon({"RPG"})},
    };
    return table;
}

// Turns a mismatch into a short message, since printing whole files would not help. For ours {0,
// 1, 2} against {0, 1} the scan stops at offset 2 and reports ours 2, BinaryFormatter end, sizes 3
// and 2.
std::string FirstDifference(const Bytes& ours, const Bytes& theirs) {
    size_t i = 0;
    while (i < ours.size() && i < theirs.size() && ours[i] == theirs[i]) ++i;
    // The offset can equal the size of the shorter file, or of both when they match, so the bound
    // is checked before indexing.
    auto at = [](const Bytes& b, size_t i) { return i < b.size() ? std::to_string(b[i]) : std::string("end"); };
    return "first difference at offset " + std::to_string(i) + ": ours " + at(ours, i) + ", BinaryFormatter " +
           at(theirs, i) + " (sizes " + std::to_string(ours.size()) + " and " + std::to_string(theirs.size()) + ")";
}

}  // namespace

TEST(NrbfFixtures, WriterMatchesBinaryFormatterByteForByte) {
    for (const Golden& g : Written()) {
        SCOPED_TRACE(g.file);
        Bytes theirs = Fixture(std::string(g.file) + ".bin");
        // Stops with a clear message when there is no file to compare with; the byte comparison
        // would otherwise blame the writer.
        ASSERT_FALSE(theirs.empty()) << "missing fixture";
        Bytes ours = Nrbf::Serialize(g.value);
        EXPECT_TRUE(ours == theirs) << FirstDifference(ours, theirs);
    }
}

TEST(NrbfFixtures, EveryFixtureReadsBackToItsValue) {
    // The list holds pointers because an initializer list cannot hold references, and copying the
    // tables is not needed.
    for (const auto* table : {&Written(), &ReadOnly()}) {
        for (const Golden& g : *table) {
            SCOPED_TRACE(g.file);
            auto read = Nrbf::Deserialize(Fixture(std::string(g.file) + ".bin"));
            // This must abort the test and not just record a failure, because the lines below
            // dereference the value.
            ASSERT_TRUE(read) << read.error;
            EXPECT_STREQ(SaveValueTypeName(*read.value), SaveValueTypeName(g.value));
            // SameValue is used in place of ==, which could not pass for the NaN entry, as NaN
            // never equals itself.
            EXPECT_TRUE(SameValue(*read.value, g.value));
        }
    }
}

TEST(NrbfFixtures, ReadOnlyFixturesSurviveARewrite) {
    // A read-only file re-written by us reads back to the same value: nothing the reader keeps is lost.
    for (const Golden& g : ReadOnly()) {
        SCOPED_TRACE(g.file);
        auto read = Nrbf::Deserialize(Fixture(std::string(g.file) + ".bin"));
        ASSERT_TRUE(read) << read.error;
        // Our bytes may differ from the fixture's, so the rewritten form is decoded again and the
        // two values are compared.
        auto again = Nrbf::Deserialize(Nrbf::Serialize(*read.value));
        ASSERT_TRUE(again) << again.error;
        EXPECT_TRUE(SameValue(*again.value, *read.value));
    }
}

TEST(NrbfFixtures, EveryFixtureFileIsChecked) {
    // The file names from both tables, gathered in a set so that each counts once.
    std::set<std::string> known;
    for (const auto* table : {&Written(), &ReadOnly()})
        for (const Golden& g : *table) known.insert(std::string(g.file) + ".bin");
    int files = 0;
    for (auto& e : std::filesystem::directory_iterator(FixturePath(""))) {
        std::string name = e.path().filename().string();
        if (e.path().extension() != ".bin" || name.starts_with("file_")) continue;  // whole files: SaveFileCodecTest
        ++files;
        // Catches a fixture that was added without a table entry and would otherwise go untested.
        EXPECT_TRUE(known.count(name)) << name << " is not in a table";
    }
    // Catches the opposite case, an entry whose file is gone. Both checks are needed: one stray
    // file and one lost file would leave the two counts equal.
    EXPECT_EQ(files, int(known.size()));
}
