#include <gtest/gtest.h>

#include <sstream>

#include "engine/core/Log.h"
#include "game/core/data/LevelData.h"
#include "game/enemies/LevelsTool.h"
#include "tests/game/core/ContentFixture.h"

namespace qs {
namespace {

Json Shot(double time, Json angle, Json extra = Json::object()) {
    Json s = {{"Time", time}, {"Angle", angle}};
    s.update(extra);
    return s;
}
Json Enemy(Json to, Json shots, const char* weapon = "Gun") {
    return {{"Weapon", weapon}, {"From", to}, {"To", to}, {"shoots", shots}};
}
Json Level(Json stages) { return {{"stages", stages}}; }
Json GoodLevel() { return Level({{{"Enemies", {Enemy({0, 0, 11}, {Shot(0.5, 0), Shot(2.0, 30)})}}}}); }

class LevelsToolTest : public ContentFixture {
protected:
    void SetUp() override {
        ContentFixture::SetUp();
        Write("GameSettings", R"({"slowMotionSpeedRate": 0.2, "slowMotionDistance": 4.0, "stageChangeDuration": 1.5,
            "enemyRunSpeed": 6.0, "enemyFallSpeed": 10.0, "enemyRapidShootAngle": 10,
            "enemyRapidShootDuration": 0.12, "revivePrice": 200})");
        Json shapes = Json::array(), colors = Json::array();
        for (int i = 0; i < 5; ++i)
            shapes.push_back(
                {{"Template", "T" + std::to_string(i)}, {"Parts", {{{"Name", "Floor"}, {"Primitive", "Box"}}}}});
        for (int i = 0; i < 7; ++i)
            colors.push_back({{"Wall", "#ffffff"}, {"Floor", "#000000"}, {"Camera", "#808080"}, {"Fog", "#808080"}});
        Write("BackgroundMaster", Json{{"Shapes", shapes}, {"Colors", colors}}.dump());
        Write("LevelMasterPack", R"({"masters": ["T"]})");
        WriteBonus(GoodLevel());
        table = Json::array();
        for (int i = 0; i < 12; ++i) table.push_back(GoodLevel());
    }
    void WriteTable(const std::string& name = "T") { Write(name, Json{{"levels", table}}.dump()); }
    void WriteBonus(Json level) {
        Write("BonusLevelMaster", Json{{"BonusLevel", level}}.dump());
        Write("HardBonusMaster", Json{{"BonusLevel", GoodLevel()}}.dump());
    }
    int Run(const std::string& command) {
        std::ostringstream o, e;
        int rc = LevelsTool::Run({command}, o, e);
        out = o.str();
        err = e.str();
        return rc;
    }
    bool Printed(const std::string& line) const { return out.find(line) != std::string::npos; }

    Json table;
    std::string out, err;
};

TEST_F(LevelsToolTest, CleanContentPasses) {
    WriteTable();
    EXPECT_EQ(Run("check"), 0) << out;
    EXPECT_TRUE(Printed("levels check: no problems"));
    EXPECT_TRUE(Printed("T: 12 levels, 12 stages, 12 enemies, 24 shots"));
    EXPECT_TRUE(Printed("BonusLevelMaster: bonus level, 1 stages"));
}

TEST_F(LevelsToolTest, EveryProblemNamesLevelStageEnemyAndShot) {
    // Level 2: a second enemy whose second shot has an angle off the grid.
    table[1]["stages"][0]["Enemies"].push_back(Enemy({3, 0, 12}, {Shot(1.0, 10), Shot(2.5, 35)}));
    // Level 3: an empty second stage.
    table[2]["stages"].push_back({{"Enemies", Json::array()}});
    // Level 4: an enemy far to the side whose shot bends sideways so hard that it passes behind the head's plane
    // before it comes near the head.
    table[3]["stages"][0]["Enemies"].push_back(Enemy({8, 0, 4}, {Shot(1.0, 0, {{"Pitch", 60}, {"Roll", 90}})}));
    // Level 5: no stage; level 6: an enemy without shots; level 7: a misspelt field.
    table[4]["stages"] = Json::array();
    table[5]["stages"][0]["Enemies"][0]["shoots"] = Json::array();
    table[6]["stages"][0]["Enemies"][0]["shoots"][1]["Angel"] = 20;
    // Level 8: an enemy standing inside the slow-motion zone; level 9: shots out of order.
    table[7]["stages"][0]["Enemies"][0] = Enemy({0, 0, 2}, {Shot(0.5, 0)});
    table[8]["stages"][0]["Enemies"][0]["shoots"][1]["Time"] = 0.2;
    WriteTable();
    // The bonus level: an enemy behind the player, and a machine gun whose sweep the check expands.
    Json bonus = GoodLevel();
    bonus["stages"].push_back(
        {{"Enemies",
          {Enemy({0, 0, -5}, {Shot(0.5, 0)}), Enemy({0, 0, 11}, {Shot(0.5, -40), Shot(1.5, 30)}, "Machinegun")}}});
    WriteBonus(bonus);

    EXPECT_EQ(Run("check"), 1);
    const char* expected[] = {
        "T: level 2, stage 1, enemy 2, shot 2: Angle 35 is not a multiple of 10 (fmt makes it 40)",
        "T: level 3, stage 2: has no enemy",
        "T: level 4, stage 1, enemy 2, shot 1: the path crosses the head's plane before it enters the slow-motion zone",
        "T: level 5: has no stage",
        "T: level 6, stage 1, enemy 1: has no shot",
        "T: level 7, stage 1, enemy 1, shot 2: unknown field \"Angel\"",
        "T: level 8, stage 1, enemy 1, shot 1: the path starts inside the slow-motion zone",
        "T: level 9, stage 1, enemy 1, shot 2: Time 0.2 comes before the previous shot's 0.5",
        "BonusLevelMaster: stage 2, enemy 1, shot 1: the path crosses the head's plane before it enters",
        "levels check: 9 problems",
    };
    for (const char* line : expected) EXPECT_TRUE(Printed(line)) << "missing: " << line << "\n" << out;
    // The machine gun's nine burst shots fly well; nothing else is reported.
    EXPECT_FALSE(Printed("burst shot")) << out;
    EXPECT_FALSE(Printed("level 1,")) << out;
}

TEST_F(LevelsToolTest, TablesNeedTwelveLevelsAndEveryFileMustLoad) {
    Write("LevelMasterPack", R"({"masters": ["T", "Short", "Gone"]})");
    WriteTable();
    table.erase(table.begin());
    table[0]["BackgroundColor"] = "Purple";
    WriteTable("Short");
    LogCapture log;
    EXPECT_EQ(Run("check"), 1);
    EXPECT_TRUE(Printed("Short.json: field \"levels[0].BackgroundColor\": bad value \"Purple\"")) << out;
    EXPECT_TRUE(Printed("Gone.json: cannot read the file")) << out;
    table[0].erase("BackgroundColor");
    WriteTable("Short");
    EXPECT_EQ(Run("check"), 1);
    EXPECT_TRUE(Printed("Short: the table has 11 levels; at least 12 are needed")) << out;
}

TEST_F(LevelsToolTest, BrokenSettingsAreReportedAndTheFallbacksUsed) {
    WriteTable();
    Write("GameSettings", R"({"slowMotionSpeedRate": 0.2})");
    EXPECT_EQ(Run("check"), 1);
    EXPECT_TRUE(Printed("GameSettings.json: field \"slowMotionDistance\" (missing)")) << out;
    EXPECT_TRUE(Printed("T: 12 levels")) << out;  // the tables are still checked
}

TEST_F(LevelsToolTest, FmtRoundsAnglesAndKeepsTheLayoutStable) {
    table[0]["stages"][0]["Enemies"][0]["shoots"] = {Shot(0.5, 35), Shot(1.0, 45), Shot(1.5, -5), Shot(2.0, 12.5)};
    table[1]["stages"][0]["Enemies"][0]["shoots"][0]["Angle"] = -15;
    WriteTable();
    WriteBonus(Level({{{"Enemies", {Enemy({0, 0, 11}, {Shot(0.5, 25)})}}}}));

    EXPECT_EQ(Run("fmt"), 0) << err;
    EXPECT_TRUE(Printed("T: level 1, stage 1, enemy 1, shot 1: Angle 35 -> 40")) << out;
    EXPECT_TRUE(Printed("T: level 1, stage 1, enemy 1, shot 4: Angle 12.5 -> 10")) << out;
    EXPECT_TRUE(Printed("BonusLevelMaster: stage 1, enemy 1, shot 1: Angle 25 -> 20")) << out;
    EXPECT_TRUE(Printed("levels fmt: 6 angles rounded, 3 files rewritten")) << out;  // the hard bonus gets the layout

    LevelMaster master;
    std::vector<std::string> errors;
    ASSERT_TRUE(Resources::LoadInto("T", master, errors));
    const auto& shots = master.levels[0].stages[0].Enemies[0].shoots;
    ASSERT_EQ(shots.size(), 4u);
    EXPECT_EQ(shots[0].Angle, 40);
    EXPECT_EQ(shots[1].Angle, 40);
    EXPECT_EQ(shots[2].Angle, 0);
    EXPECT_EQ(shots[3].Angle, 10);
    EXPECT_EQ(master.levels[1].stages[0].Enemies[0].shoots[0].Angle, -20);
    EXPECT_EQ(Run("check"), 0) << out;

    // A second run finds nothing to do; the layout keeps the file's key order (sorted here, as the fixture was
    // written) and short records on one line.
    std::string before = Read("T");
    EXPECT_EQ(Run("fmt"), 0);
    EXPECT_TRUE(Printed("levels fmt: 0 angles rounded, 0 files rewritten")) << out;
    EXPECT_EQ(Read("T"), before);
    EXPECT_NE(before.find(R"({"Angle": 40, "Time": 0.5},)"), std::string::npos) << before;
}

TEST_F(LevelsToolTest, FmtLeavesUnreadableFilesAlone) {
    WriteTable();
    Write("BonusLevelMaster", "{ not json");
    EXPECT_EQ(Run("fmt"), 1);
    EXPECT_NE(err.find("BonusLevelMaster.json: not valid JSON, left as it is"), std::string::npos) << err;
    EXPECT_EQ(Read("BonusLevelMaster"), "{ not json");
}

TEST_F(LevelsToolTest, UsageErrors) {
    std::ostringstream o, e;
    EXPECT_EQ(LevelsTool::Run({}, o, e), 2);
    EXPECT_EQ(LevelsTool::Run({"lint"}, o, e), 2);
    EXPECT_EQ(LevelsTool::Run({"check", "extra"}, o, e), 2);
    EXPECT_NE(e.str().find("usage: quickstep levels check"), std::string::npos);
}

TEST(LevelsToolLayout, OneLineWhenItFitsElseOneMemberPerLine) {
    auto j = nlohmann::ordered_json::parse(R"({"b": [1, 2.5, -0.25], "a": {"long": ")" + std::string(120, 'x') +
                                           R"(", "n": true}, "e": []})");
    EXPECT_EQ(LevelsTool::Layout(j), "{\n  \"b\": [1, 2.5, -0.25],\n  \"a\": {\n    \"long\": \"" +
                                         std::string(120, 'x') + "\",\n    \"n\": true\n  },\n  \"e\": []\n}");
}

using ShippedContent = ContentFixture;

TEST_F(ShippedContent, PassesTheLevelCheck) {
    UseContent(ShippedContentDir());
    auto report = LevelsTool::Check(LevelsTool::Geometry{});
    for (auto& p : report.problems) ADD_FAILURE() << p;
    EXPECT_EQ(report.summary.size(), 4u);  // two tables and two bonus levels
}

}  // namespace
}  // namespace qs
