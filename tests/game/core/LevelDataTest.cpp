/*
 * Pins down the level records, the rules that rewrite shots, and the reading of level tables from
 * JSON. The first tests build LevelMaster, LevelData and EnemyData by hand and check lookups,
 * defaults and angle rounding. The RapidShoot tests then hand an authored enemy to
 * GetRapidShootEnemyData, which turns the first and last shot into an evenly spaced burst. The
 * LevelReading tests write small JSON files through ContentFixture, load them with Resources and
 * look at either the filled records or the logged errors. LogCapture has to exist before the call
 * whose messages a test wants to see.
 */
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Log.h"
#include "game/data/LevelData.h"
#include "tests/engine/resources/FieldBounds.h"
#include "tests/game/core/ContentFixture.h"

namespace qs {
namespace {

// Gives each level a ClearBonus of 100 plus its zero-based index, so a test can tell which level a
// lookup returned: GetLevel(3) must show 102.
LevelMaster MasterOf(int levels) {
    LevelMaster m;
    m.levels.resize(size_t(levels));
    for (int i = 0; i < levels; ++i) m.levels[size_t(i)].ClearBonus = 100 + i;
    return m;
}

// Level and stage numbers start at 1, so number n is element n - 1. Zero, negative numbers and
// numbers past the end give null, which callers have to expect.
TEST(LevelData, LevelAndStageLookupsAreOneBased) {
    LevelMaster master = MasterOf(3);
    EXPECT_EQ(master.LevelNum(), 3);
    EXPECT_EQ(master.GetLevel(0), nullptr);
    EXPECT_EQ(master.GetLevel(4), nullptr);
    EXPECT_EQ(master.GetLevel(-1), nullptr);
    ASSERT_NE(master.GetLevel(1), nullptr);
    // The lookup hands out the address of the element inside the vector, not a copy, so resizing
    // the vector can leave such a pointer dangling.
    EXPECT_EQ(master.GetLevel(1), &master.levels[0]);
    EXPECT_EQ(master.GetLevel(3)->ClearBonus, 102);

    LevelData level;
    level.stages.resize(2);
    EXPECT_EQ(level.StageNum(), 2);
    EXPECT_EQ(level.GetStage(0), nullptr);
    EXPECT_EQ(level.GetStage(3), nullptr);
    EXPECT_EQ(level.GetStage(2), &level.stages[1]);
}

// Two default stages hold the same values, so comparing content would find b's first stage in a.
// The number comes from the address instead, and a foreign or null pointer gives -1.
TEST(LevelData, StageNumberIsByIdentityNotContent) {
    LevelData a, b;
    a.stages.resize(3);
    b.stages.resize(3);  // the same (empty) content
    EXPECT_EQ(a.GetStageNumber(&a.stages[0]), 1);
    EXPECT_EQ(a.GetStageNumber(&a.stages[2]), 3);
    EXPECT_EQ(a.GetStageNumber(&b.stages[0]), -1);
    EXPECT_EQ(a.GetStageNumber(nullptr), -1);
}

// A new enemy already owns one shot, fired at time 0 straight ahead. The JSON reading below relies
// on these defaults for fields that are left out.
TEST(LevelData, NewRecordsHaveTheirDefaults) {
    EnemyData e;
    EXPECT_EQ(e.Weapon, EnemyWeaponType::Gun);
    EXPECT_EQ(e.Coin, 10);
    EXPECT_EQ(e.ThrowCoin, 10);
    EXPECT_FALSE(e.RunAway);
    EXPECT_FALSE(e.isGoldman());
    ASSERT_EQ(e.shoots.size(), 1u);
    EXPECT_EQ(e.shoots[0].Time, 0.f);
    EXPECT_EQ(e.shoots[0].Angle, 0);
    EXPECT_FALSE(e.shoots[0].AutoAim);
    EXPECT_EQ(e.shoots[0].Pitch, 0.f);
    EXPECT_EQ(e.shoots[0].Roll, 0.f);
    LevelData l;
    EXPECT_EQ(l.ClearBonus, 100);
    EXPECT_EQ(l.BackgroundShape, BackgroundShape::Rectangle);
    EXPECT_EQ(l.BackgroundColor, BackgroundColor::A);
}

// Being a goldman follows from the weapon alone: no coins, running away or an empty shot list
// change nothing. The loop sets each named weapon in turn, so a newly named one is covered without
// editing the test.
TEST(LevelData, CoinWeaponMakesAGoldmanWhateverElse) {
    EnemyData e;
    e.Weapon = EnemyWeaponType::Coin;
    e.Coin = 0;
    e.RunAway = true;
    e.shoots.clear();
    EXPECT_TRUE(e.isGoldman());
    for (auto& [name, type] : EnemyWeaponTypeExtensions::Names()) {
        e.Weapon = type;
        EXPECT_EQ(e.isGoldman(), type == EnemyWeaponType::Coin) << name;
        EXPECT_EQ(EnemyWeaponTypeExtensions::isRapidShoot(type), type == EnemyWeaponType::Machinegun) << name;
        EXPECT_EQ(EnemyWeaponTypeExtensions::Name(type), name);
    }
    // The number behind Coin is fixed here, so inserting an enumerator before it fails the test. A
    // value without a name gives an empty string.
    EXPECT_EQ(int(EnemyWeaponType::Coin), 8);
    EXPECT_EQ(EnemyWeaponTypeExtensions::Name(EnemyWeaponType(42)), "");
}

TEST(LevelData, AngleEditsRoundToMultiplesOfTenTiesToEven) {
    struct Case {
        int edited, stored;
    };
    // The angle is divided by ten, rounded and multiplied back, with halves going to the even
    // neighbour. So 35 is 3.5 and becomes 40, while 45 is 4.5 and also becomes 40; -5 is -0.5 and
    // becomes 0. 44 and 46 are no ties and go to the nearest ten.
    const Case cases[] = {{35, 40}, {45, 40}, {-5, 0},  {15, 20}, {25, 20}, {-15, -20}, {-25, -20},
                          {5, 0},   {44, 40}, {46, 50}, {0, 0},   {90, 90}, {-90, -90}, {175, 180}};
    for (const Case& c : cases) {
        ShootData s;
        s.Angle = c.edited;
        s.OnAngleChanged();
        EXPECT_EQ(s.Angle, c.stored) << "edited " << c.edited;
    }
    // RoundAngle takes fractions too: 33.3 is 3.33 tens and gives 30, -36 is -3.6 tens and gives
    // -40.
    EXPECT_EQ(ShootData::RoundAngle(33.3), 30);
    EXPECT_EQ(ShootData::RoundAngle(-36.0), -40);
}

TEST(LevelMasterPack, AnIndexPicksATableAndOneOutsideThePackPicksTheFirst) {
    LevelMasterPack pack;
    pack.masters = {MasterOf(3), MasterOf(2), MasterOf(1)};
    struct Case {
        int index;
        int expected;
    };
    // With three tables, indices 0 to 2 pick their own table; 3, 5 and -1 fall back to table 0
    // instead of null. Only an empty pack, which has no first table, gives null.
    const Case cases[] = {{1, 1}, {2, 2}, {5, 0}, {3, 0}, {-1, 0}, {0, 0}};
    for (const Case& c : cases) EXPECT_EQ(pack.Get(c.index), &pack.masters[size_t(c.expected)]) << "index " << c.index;
    EXPECT_EQ(LevelMasterPack{}.Get(0), nullptr);
}

// The burst runs from the first authored shot to the last, with time, angle, pitch and roll all
// interpolated. The middle shot, with its angle of 90 and pitch of 50, must leave no trace, and
// the shots do not aim themselves although both end shots do.
TEST(RapidShoot, SweepFromFirstToLastAngleInStepsOfTheRapidAngle) {
    EnemyData authored;
    authored.Weapon = EnemyWeaponType::Machinegun;
    authored.Coin = 30;
    authored.ThrowCoin = 5;
    authored.RunAway = true;
    authored.From = {4, 6, 12};
    authored.To = {4, 0, 12};
    authored.shoots = {{1.0f, -40, true, 0, 0}, {1.5f, 90, false, 50, 50}, {3.0f, 35, true, 16, 80}};
    EnemyData burst = GetRapidShootEnemyData(authored, 10);

    // The range of 75 degrees over a step of 10 is 7.5, rounded up to 8 intervals and so 9 shots,
    // 9.375 degrees apart. The fractions are cut toward zero: -30.625 becomes -30 and 6.875
    // becomes 6.
    const int angles[] = {-40, -30, -21, -11, -2, 6, 16, 25, 35};
    ASSERT_EQ(burst.shoots.size(), 9u);
    for (size_t i = 0; i < 9; ++i) {
        const ShootData& s = burst.shoots[i];
        EXPECT_EQ(s.Angle, angles[i]) << "shot " << i;
        EXPECT_FLOAT_EQ(s.Time, 1.0f + 2.0f * float(i) / 8.f) << "shot " << i;
        EXPECT_FLOAT_EQ(s.Pitch, 16.f * float(i) / 8.f) << "shot " << i;
        EXPECT_FLOAT_EQ(s.Roll, 80.f * float(i) / 8.f) << "shot " << i;
        EXPECT_FALSE(s.AutoAim) << "shot " << i;
    }
    // Only the weapon and the places carry over; coins and running away are the constructor's.
    EXPECT_EQ(burst.Weapon, EnemyWeaponType::Machinegun);
    EXPECT_EQ(burst.From, authored.From);
    EXPECT_EQ(burst.To, authored.To);
    EXPECT_EQ(burst.Coin, 10);
    EXPECT_EQ(burst.ThrowCoin, 10);
    EXPECT_FALSE(burst.RunAway);
    // The authored record is untouched.
    EXPECT_EQ(authored.Coin, 30);
    EXPECT_EQ(authored.shoots.size(), 3u);

    // A downward sweep and a step that does not divide the range.
    authored.shoots = {{0.5f, 30, false, 0, 0}, {0.5f, -30, false, 0, 0}};
    burst = GetRapidShootEnemyData(authored, 25);  // 60 / 25 -> 3 steps of 20
    ASSERT_EQ(burst.shoots.size(), 4u);
    // Falling angles work the same way: 30, 10, -10, -30. The step shrinks from 25 to 20 so that
    // the last shot lands exactly on the authored angle.
    EXPECT_EQ(burst.shoots[1].Angle, 10);
    EXPECT_EQ(burst.shoots[3].Angle, -30);
}

// Cases where a sweep has no intervals to divide. Each must still give one shot, never an empty
// list or a division by zero.
TEST(RapidShoot, EqualAnglesOrNoShotsGiveOneShot) {
    EnemyData authored;
    authored.Weapon = EnemyWeaponType::Machinegun;
    authored.shoots = {{2.0f, 20, false, 10, 30}, {4.0f, 20, false, 0, 0}};
    EnemyData burst = GetRapidShootEnemyData(authored, 10);
    ASSERT_EQ(burst.shoots.size(), 1u);
    // With equal angles the first shot supplies the time and pitch; the later time of 4 is
    // ignored.
    EXPECT_FLOAT_EQ(burst.shoots[0].Time, 2.0f);
    EXPECT_EQ(burst.shoots[0].Angle, 20);
    EXPECT_FLOAT_EQ(burst.shoots[0].Pitch, 10.f);

    LogCapture log;
    authored.shoots.clear();
    burst = GetRapidShootEnemyData(authored, 10);
    EXPECT_EQ(burst.shoots.size(), 1u);
    EXPECT_TRUE(log.Contains("without shots"));

    authored.shoots = {{0, -40, false, 0, 0}, {0, 40, false, 0, 0}};
    // The two angles differ here, so the single shot comes from the step of 0, which is refused
    // with a message.
    burst = GetRapidShootEnemyData(authored, 0);
    EXPECT_EQ(burst.shoots.size(), 1u);
    EXPECT_TRUE(log.Contains("EnemyRapidShootAngle must be positive"));
}

// A machine-gun burst between two far-apart angles must not overflow its shot count or the angles (a burst of
// billions of shots, or undefined conversions), and is cut to a bounded length with a message.
TEST(RapidShoot, ExtremeAnglesGiveABoundedBurstWithinTheAuthoredRange) {
    struct Case {
        int32_t first, last;
        int step;
    };
    // The first range is 4294967280 degrees, twice what an int32_t can hold, so even the
    // subtraction needs a wider type. The second asks for more than two billion shots at a step of
    // 1. The last starts at the smallest int32_t, written as a difference because the literal
    // 2147483648 does not fit an int.
    const Case cases[] = {
        {-2147483640, 2147483640, 10},
        {0, 2147483640, 1},
        {2147483640, -2147483640, 1},
        {-2147483647 - 1, 2147483647, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " -> " + std::to_string(c.last) + " step " + std::to_string(c.step));
        EnemyData authored;
        authored.Weapon = EnemyWeaponType::Machinegun;
        authored.shoots = {{0.f, c.first, false, 0, 0}, {1.f, c.last, false, 0, 0}};
        LogCapture log;
        EnemyData burst = GetRapidShootEnemyData(authored, c.step);
        ASSERT_GE(burst.shoots.size(), 2u);
        EXPECT_LE(burst.shoots.size(), 1000u);
        EXPECT_TRUE(log.Contains("burst")) << "the cut is reported";
        const int64_t lo = std::min(c.first, c.last), hi = std::max(c.first, c.last);
        for (const ShootData& s : burst.shoots) {
            EXPECT_GE(s.Angle, lo);
            EXPECT_LE(s.Angle, hi);
        }
        // The start must be exact even at the extremes. A float cannot hold 2147483640 and rounds
        // it to 2147483648, which is already outside int32_t.
        EXPECT_EQ(burst.shoots.front().Angle, c.first);
    }
}

using LevelReading = ContentFixture;

// Loading the pack also loads the tables it names, in the order of the names, so masterNames[i]
// belongs to masters[i].
TEST_F(LevelReading, ReadsTablesWithDefaultsForMissingFields) {
    Write("LevelMasterPack", R"({"masters": ["T1", "T2"]})");
    Write("T1", R"({"levels": [
        {"BackgroundShape": "Circle", "BackgroundColor": "D", "ClearBonus": 150, "stages": [
            {"Enemies": [
                {"Weapon": "BigAxe", "From": [0, 6, 10], "To": [0, 0, 10],
                 "shoots": [{"Time": 1.5, "Angle": -20, "Pitch": 15, "Roll": 90}, {"Time": 2.5, "AutoAim": true}]},
                {}
            ]}
        ]}
    ]})");
    Write("T2", R"({"levels": [{}]})");
    const auto* pack = Resources::Load<LevelMasterPack>(LevelMasterPack::ResourceName);
    ASSERT_NE(pack, nullptr);
    ASSERT_EQ(pack->masters.size(), 2u);
    EXPECT_EQ(pack->masterNames, (std::vector<std::string>{"T1", "T2"}));
    const LevelData* level = pack->masters[0].GetLevel(1);
    ASSERT_NE(level, nullptr);
    EXPECT_EQ(level->BackgroundShape, BackgroundShape::Circle);
    EXPECT_EQ(level->BackgroundColor, BackgroundColor::D);
    EXPECT_EQ(level->ClearBonus, 150);
    const StageData* stage = level->GetStage(1);
    ASSERT_NE(stage, nullptr);
    ASSERT_EQ(stage->Enemies.size(), 2u);
    const EnemyData& axe = stage->Enemies[0];
    EXPECT_EQ(axe.Weapon, EnemyWeaponType::BigAxe);
    EXPECT_EQ(axe.From, Vec3(0, 6, 10));
    ASSERT_EQ(axe.shoots.size(), 2u);
    EXPECT_FLOAT_EQ(axe.shoots[0].Roll, 90.f);
    EXPECT_TRUE(axe.shoots[1].AutoAim);
    // This shot names no angle, so it keeps the default of 0; one missing field does not disturb
    // the others.
    EXPECT_EQ(axe.shoots[1].Angle, 0);
    // An enemy written as {} is a default enemy with its one default shot.
    EXPECT_EQ(stage->Enemies[1].Weapon, EnemyWeaponType::Gun);
    EXPECT_EQ(stage->Enemies[1].shoots.size(), 1u);
    // A level written as {} has no stages and the default look.
    const LevelData* empty = pack->masters[1].GetLevel(1);
    ASSERT_NE(empty, nullptr);
    EXPECT_EQ(empty->StageNum(), 0);
    EXPECT_EQ(empty->ClearBonus, 100);
}

// One load gathers the errors of the pack and its tables instead of stopping at the first, and any
// of them makes the whole pack null. The paths count from 0 as JSON arrays do, unlike GetLevel.
TEST_F(LevelReading, ErrorsNameTheFileTheFieldAndTheValue) {
    LogCapture log;
    Write("LevelMasterPack", R"({"masters": ["T1", "Missing"]})");
    Write("T1", R"({"levels": [{"stages": [{"Enemies": [{"Weapon": "Laser", "shoots": [{"Angle": 12.5}]}]}]}]})");
    EXPECT_EQ(Resources::Load<LevelMasterPack>(LevelMasterPack::ResourceName), nullptr);
    EXPECT_TRUE(log.Contains("T1.json: field \"levels[0].stages[0].Enemies[0].Weapon\": bad value \"Laser\""));
    // Angles are whole numbers, so 12.5 is refused rather than rounded.
    EXPECT_TRUE(log.Contains("levels[0].stages[0].Enemies[0].shoots[0].Angle\": bad value 12.5"));
    // A table that cannot be read is reported twice: as a bad value in the pack, which shows who
    // asked for it, and as an asset that cannot be read.
    EXPECT_TRUE(log.Contains("field \"masters[1]\": bad value \"Missing\""));
    EXPECT_TRUE(log.Contains("cannot read the asset \"Missing\""));

    Write("Bonus", R"({"BonusLevel": {"BackgroundColor": "Z"}})");
    EXPECT_EQ(Resources::Load<BonusLevelMaster>("Bonus"), nullptr);
    EXPECT_TRUE(log.Contains("Bonus.json: field \"BonusLevel.BackgroundColor\": bad value \"Z\""));
}

TEST(LevelPackReading, ThePackNamesAtMostSixteenTables) {
    FieldBounds::ExpectBounded(
        [](const Json& document, std::vector<std::string>& problems) {
            // Only the names are read here, without loading the tables behind them, so the list
            // can be stretched to its bounds with names that have no file.
            std::vector<std::string> names;
            JsonReader r(document, "LevelMasterPack.json", "", &problems);
            ReadTableNames(r, names);
        },
        FieldBounds::Shipped("LevelMasterPack"), {{"/masters", 0, LevelBounds::MaxTables, FieldBounds::Row::List}});
}

}  // namespace
}  // namespace qs
