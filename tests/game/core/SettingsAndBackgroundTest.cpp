/*
 * Checks the two pieces of content read behind static accessors: the game settings and the
 * background master. ContentFixture's Write puts a JSON file in place, and the first accessor call
 * loads it, so the file has to be written before any lookup. GameSettings keeps what it loaded for
 * the process until Reset, whereas a broken file is logged and answered with the built-in
 * defaults. Background lookups use the enumeration value as an index into the lists and give
 * nothing when there is no entry. The last tests fix the enumeration order and the allowed ranges
 * of the fields.
 */
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "game/data/BackgroundMaster.h"
#include "game/data/GameSettings.h"
#include "tests/game/core/ContentFixture.h"
#include "tests/engine/resources/FieldBounds.h"

namespace qs {
namespace {

using GameSettingsTest = ContentFixture;

// Each field gets its own value, so an accessor wired to the wrong field shows up. A revivePrice
// of 0 is valid, unlike a distance or an angle of 0 or less.
TEST_F(GameSettingsTest, LoadedOnFirstUseAndKept) {
    Write("GameSettings", R"({"slowMotionSpeedRate": 0.25, "slowMotionDistance": 3.5, "stageChangeDuration": 1.2,
        "enemyRunSpeed": 5.0, "enemyFallSpeed": 9.0, "enemyRapidShootAngle": 15, "enemyRapidShootDuration": 0.1,
        "revivePrice": 0})");
    EXPECT_FLOAT_EQ(GameSettings::SlowMotionSpeedRate(), 0.25f);
    EXPECT_FLOAT_EQ(GameSettings::SlowMotionDistance(), 3.5f);
    EXPECT_FLOAT_EQ(GameSettings::StageChangeDuration(), 1.2f);
    EXPECT_FLOAT_EQ(GameSettings::EnemyRunSpeed(), 5.f);
    EXPECT_FLOAT_EQ(GameSettings::EnemyFallSpeed(), 9.f);
    EXPECT_EQ(GameSettings::EnemyRapidShootAngle(), 15);
    EXPECT_FLOAT_EQ(GameSettings::EnemyRapidShootDuration(), 0.1f);
    EXPECT_EQ(GameSettings::RevivePrice(), 0);
    // Kept for the process: a changed file is not read again.
    Write("GameSettings", R"({"slowMotionSpeedRate": 0.5})");
    // Clearing the resource cache rules it out as the source of the old value: 0.25 can now come
    // only from what GameSettings itself keeps.
    Resources::ClearCache();
    EXPECT_FLOAT_EQ(GameSettings::SlowMotionSpeedRate(), 0.25f);
    EXPECT_EQ(&GameSettings::Instance(), &GameSettings::Instance());
}

TEST_F(GameSettingsTest, BrokenOrMissingSettingsAreLoggedAndFallBack) {
    LogCapture log;
    Write("GameSettings", R"({"slowMotionSpeedRate": 0.2, "slowMotionDistance": 0, "stageChangeDuration": 1.5,
        "enemyRunSpeed": 6.0, "enemyFallSpeed": 10.0, "enemyRapidShootAngle": -10, "enemyRapidShootDuration": 0.12,
        "revivePrice": -1})");
    // A freshly built object carries the defaults, so the expected values follow them when they
    // are tuned.
    GameSettings fallback;
    EXPECT_FLOAT_EQ(GameSettings::SlowMotionDistance(), fallback.slowMotionDistance);
    EXPECT_EQ(GameSettings::EnemyRapidShootAngle(), fallback.enemyRapidShootAngle);
    EXPECT_TRUE(
        log.Contains("GameSettings.json: field \"slowMotionDistance\": bad value 0 (expected a positive number)"));
    // One load reports all three bad fields, including those no accessor has asked for yet.
    EXPECT_TRUE(log.Contains("field \"enemyRapidShootAngle\": bad value -10"));
    EXPECT_TRUE(log.Contains("field \"revivePrice\": bad value -1 (expected 0 or more)"));

    // Reset comes first because kept settings survive ClearCache, as the test above shows.
    // Clearing the log then makes sure that the message below belongs to the missing file and not
    // to the broken one.
    GameSettings::Reset();
    Resources::ClearCache();
    std::filesystem::remove(dir / "GameSettings.json");
    log.Clear();
    EXPECT_EQ(GameSettings::RevivePrice(), fallback.revivePrice);
    EXPECT_TRUE(log.Contains("cannot read the asset \"GameSettings\""));
}

using BackgroundMasterTest = ContentFixture;

// The file has two shapes and one colour, so Rectangle (0), Triangle (1) and colour A (0) have
// entries, while Circle (2) and colour B (1) lie past the end. Negative values are refused as
// well.
TEST_F(BackgroundMasterTest, LookupsByEnumerationValueAndOutOfRange) {
    Write("BackgroundMaster", R"({
        "Shapes": [{"Template": "BgTestRect", "Parts": [{"Name": "Floor", "Primitive": "Box", "Scale": [4, 1, 4]}]},
                   {"Template": "BgTestUnregistered", "Parts": []}],
        "Colors": [{"Wall": "#ff0000", "Floor": "#00ff00", "Camera": "#0000ff", "Fog": "#ffffff80"}]})");
    Engine engine;
    // Only the first shape's template is registered. A shape thus has two ways to give an empty
    // Template: its name is unknown to the registry, or the list has no entry for it.
    Template::Register("BgTestRect", [](Transform* parent) { return GameObject::Create("Rect", parent); });

    const BackgroundColorData* a = BackgroundColorExtensions::GetColorData(BackgroundColor::A);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->Wall, Color(1, 0, 0));
    EXPECT_EQ(a->Floor, Color(0, 1, 0));
    EXPECT_EQ(a->Camera, Color(0, 0, 1));
    // Eight hex digits carry the alpha last: 80 is 128 of 255, about 0.5.
    EXPECT_FLOAT_EQ(a->Fog.a, 128 / 255.f);
    EXPECT_EQ(BackgroundColorExtensions::GetColorData(BackgroundColor::B), nullptr);
    EXPECT_EQ(BackgroundColorExtensions::GetColorData(BackgroundColor(-1)), nullptr);

    Template rect = BackgroundShapeExtensions::GetTemplate(BackgroundShape::Rectangle);
    ASSERT_TRUE(bool(rect));
    EXPECT_EQ(rect.name(), "BgTestRect");
    EXPECT_FALSE(bool(BackgroundShapeExtensions::GetTemplate(BackgroundShape::Triangle)));  // not registered
    EXPECT_FALSE(bool(BackgroundShapeExtensions::GetTemplate(BackgroundShape::Circle)));    // no entry
    EXPECT_FALSE(bool(BackgroundShapeExtensions::GetTemplate(BackgroundShape(-3))));
    const BackgroundShapeData* data = BackgroundShapeExtensions::GetShapeData(BackgroundShape::Rectangle);
    ASSERT_NE(data, nullptr);
    ASSERT_EQ(data->Parts.size(), 1u);
    EXPECT_EQ(data->Parts[0].Scale, Vec3(4, 1, 4));
    // The part leaves out Rotation, which then reads as zero.
    EXPECT_EQ(data->Parts[0].Rotation, Vec3(0));
}

// One bad value anywhere drops the master as a whole, so lookups find nothing even for entries 0.
// Both errors are still reported by the same load.
TEST_F(BackgroundMasterTest, ABrokenMasterIsLoggedAndLeavesNothingToLookUp) {
    LogCapture log;
    Write("BackgroundMaster", R"({"Shapes": [{"Template": "X", "Parts": [{"Name": "Floor", "Primitive": "Cone"}]}],
                                  "Colors": [{"Wall": "red"}]})");
    EXPECT_EQ(BackgroundColorExtensions::GetColorData(BackgroundColor::A), nullptr);
    EXPECT_EQ(BackgroundShapeExtensions::GetShapeData(BackgroundShape::Rectangle), nullptr);
    EXPECT_TRUE(log.Contains("BackgroundMaster.json: field \"Shapes[0].Parts[0].Primitive\": bad value \"Cone\""));
    EXPECT_TRUE(log.Contains("field \"Colors[0].Wall\": bad value \"red\""));
}

// The enumeration values index the lists in BackgroundMaster.json, so reordering the names would
// silently swap the looks of the levels. The names are also what level files write.
TEST(BackgroundEnums, ValuesAreTheIndices) {
    const char* shapes[] = {"Rectangle", "Triangle", "Circle", "Bonus", "HardBonus"};
    const char* colors[] = {"A", "B", "C", "D", "E", "Bonus", "HardBonus"};
    ASSERT_EQ(BackgroundShapeNames().size(), 5u);
    ASSERT_EQ(BackgroundColorNames().size(), 7u);
    for (int i = 0; i < 5; ++i) {
        EXPECT_STREQ(BackgroundShapeNames()[size_t(i)].first, shapes[i]);
        EXPECT_EQ(int(BackgroundShapeNames()[size_t(i)].second), i);
    }
    for (int i = 0; i < 7; ++i) {
        EXPECT_STREQ(BackgroundColorNames()[size_t(i)].first, colors[i]);
        EXPECT_EQ(int(BackgroundColorNames()[size_t(i)].second), i);
    }
}

TEST(BackgroundMasterBounds, EveryListAndEveryPartsPlaceAndSizeIsBounded) {
    using FieldBounds::Row;
    // Both limits hold in either direction, so a position may be as far as Reach on the negative
    // side and a scale may be negative down to -Size.
    constexpr double Reach = PrimitivePartData::MaxReach, Size = PrimitivePartData::MaxSize;
    FieldBounds::ExpectBounded(FieldBounds::ReaderOf<BackgroundMaster>("BackgroundMaster.json"),
                               FieldBounds::Shipped("BackgroundMaster"),
                               {{"/Shapes", 0, BackgroundMaster::MaxEntries, Row::List},
                                {"/Colors", 0, BackgroundMaster::MaxEntries, Row::List},
                                {"/Shapes/0/Parts", 0, PrimitivePartData::MaxParts, Row::List},
                                {"/Shapes/0/Parts/0/Position/2", -Reach, Reach, Row::Component},
                                {"/Shapes/0/Parts/0/Scale/0", -Size, Size, Row::Component}});
}

}  // namespace
}  // namespace qs
