/*
 * Runs the levels tool on small content folders and checks what it prints, what it returns and
 * what it leaves on disk. The fixture starts from content without problems: table holds twelve
 * good levels in memory, a test spoils some of them, WriteTable puts them on disk, and Run keeps
 * the output of the last command. The tool reads the files and not the table, so an edit counts
 * only once it is written. Exit code 0 means success, 1 means problems or a refused file, and 2 a
 * wrong command line. The last test points the same check at the shipped content.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Log.h"
#include "game/data/LevelData.h"
#include "game/enemies/LevelsTool.h"
#include "tests/game/core/ContentFixture.h"

namespace qs {
namespace {

// The angle is Json and not a plain number, so whole and fractional values keep their kind. Fields
// in extra are merged last and win over Time and Angle.
Json Shot(double time, Json angle, Json extra = Json::object()) {
    Json s = {{"Time", time}, {"Angle", angle}};
    s.update(extra);
    return s;
}
// From and To are the same place, so the enemy neither runs nor drops; a case that needs movement
// writes its JSON in full.
Json Enemy(Json to, Json shots, const char* weapon = "Gun") {
    return {{"Weapon", weapon}, {"From", to}, {"To", to}, {"shoots", shots}};
}
Json Level(Json stages) { return {{"stages", stages}}; }
// One stage with one enemy 11 ahead and two shots, at leans 0 and 30. nlohmann's braces turn a
// list of pairs that start with a string into an object, so the outer braces make the list of
// stages and the next ones the stage itself.
Json GoodLevel() { return Level({{{"Enemies", {Enemy({0, 0, 11}, {Shot(0.5, 0), Shot(2.0, 30)})}}}}); }

// The content passes the check as it stands, so a reported problem comes from the test's own edit.
// Write and Read take a file's name without its extension.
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
        // The shipped weapons are copied byte for byte, because the shots get their speeds from
        // them and the expected flight results depend on those speeds.
        std::ifstream weapons(ShippedContentDir() + "/EnemyWeaponMaster.json", std::ios::binary);
        Write("EnemyWeaponMaster", std::string(std::istreambuf_iterator<char>(weapons), {}));
        WriteBonus(GoodLevel());
        ResetTable();
    }
    // Refills the table in memory only. Twelve is the smallest number of levels the check accepts,
    // so taking one away is enough to cause a problem.
    void ResetTable() {
        table = Json::array();
        for (int i = 0; i < 12; ++i) table.push_back(GoodLevel());
    }
    void WriteTable(const std::string& name = "T") { Write(name, Json{{"levels", table}}.dump()); }
    // Writes both bonus files. The hard one gets a good level whatever is passed in, so a bad
    // bonus level is reported under BonusLevelMaster alone.
    void WriteBonus(Json level) {
        Write("BonusLevelMaster", Json{{"BonusLevel", level}}.dump());
        Write("HardBonusMaster", Json{{"BonusLevel", GoodLevel()}}.dump());
    }
    // Calls the tool within the test process. out and err are replaced by each run, so checks made
    // after a second Run see nothing of the first.
    int Run(const std::string& command, bool all = false) {
        std::ostringstream o, e;
        std::vector<std::string> args{command};
        if (all) args.push_back("--all");
        int rc = LevelsTool::Run(args, o, e);
        out = o.str();
        err = e.str();
        return rc;
    }
    // A substring search: the expected text may be just the start of a line, and one that ends in
    // a newline also proves that nothing follows it on that line.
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

// The faults are spread over the levels so that each message can be tied to its place. Of the 11
// problems, nine are in the table and two in the bonus level: the enemy far to the side and the
// one behind the player give two each, one for the bullet's path and one for the standing place.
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
    // The real Angle stays beside the misspelt field, so the unknown name is the only thing wrong
    // with this shot.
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

    // With --all, since by default a file's problems are folded into one line.
    EXPECT_EQ(Run("check", true), 1);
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
        "T: level 4, stage 1, enemy 2: the standing place [8, 0, 4] is not wholly inside the camera's view (the body "
        "spans 1.93 to 2.21 across and 0.41 to 0.60 up the screen, of 0 to 1)",
        "BonusLevelMaster: stage 2, enemy 1: the standing place [0, 0, -5] is not wholly inside the camera's view "
        "(behind the camera)",
        "levels check: 11 problems",
    };
    for (const char* line : expected) EXPECT_TRUE(Printed(line)) << "missing: " << line << "\n" << out;
    // The machine gun's nine burst shots fly well; nothing else is reported.
    EXPECT_FALSE(Printed("burst shot")) << out;
    // Level 1 gets its dodge line and no problem.
    std::istringstream lines(out);
    // rfind with position 0 matches only at the start of the line, and the comma keeps levels 10
    // to 12 out.
    for (std::string line; std::getline(lines, line);)
        if (line.rfind("T: level 1,", 0) == 0) {
            EXPECT_NE(line.find(": survivable, leans"), std::string::npos) << line;
        }
}

// By default a file's problems are one line, its first and how many more; --all lists every one.
TEST_F(LevelsToolTest, EachFileWithProblemsIsOneLineUnlessAllAreAskedFor) {
    struct Case {
        const char* what;
        int badLevels;                   // levels of table T with an angle off the grid
        int badSettings;                 // bad values in GameSettings
        std::vector<std::string> lines;  // the problem lines by default, in order
    } cases[] = {
        {"one problem: no count",
         1,
         0,
         {"T: level 1, stage 1, enemy 1, shot 2: Angle 35 is not a multiple of 10 (fmt makes it 40)"}},
        {"many problems in one table",
         12,
         0,
         {"T: level 1, stage 1, enemy 1, shot 2: Angle 35 is not a multiple of 10 (fmt makes it 40) (and 11 more)"}},
        {"a refused settings file and a table",
         3,
         2,
         {"GameSettings.json: field \"enemyRunSpeed\": bad value 1e+30 (expected at most 100) (and 1 more)",
          "T: level 1, stage 1, enemy 1, shot 2: Angle 35 is not a multiple of 10 (fmt makes it 40) (and 2 more)"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTable();
        for (int l = 0; l < c.badLevels; ++l) table[size_t(l)]["stages"][0]["Enemies"][0]["shoots"][1]["Angle"] = 35;
        WriteTable();
        Json settings = Json::parse(R"({"slowMotionSpeedRate": 0.2, "slowMotionDistance": 4.0,
            "stageChangeDuration": 1.5, "enemyRunSpeed": 6.0, "enemyFallSpeed": 10.0, "enemyRapidShootAngle": 10,
            "enemyRapidShootDuration": 0.12, "revivePrice": 200})");
        // The two settings are spoilt one after the other, so a count of 2 includes the first.
        if (c.badSettings > 0) settings["enemyRunSpeed"] = 1e30;
        if (c.badSettings > 1) settings["revivePrice"] = 2000000000;
        Write("GameSettings", settings.dump());

        EXPECT_EQ(Run("check"), 1);
        std::vector<std::string> problemLines;
        std::istringstream lines(out);
        // The problem lines are what is left after dropping the survivable lines, the summaries of
        // tables and bonus levels, and the closing tally.
        for (std::string line; std::getline(lines, line);)
            if (line.find(": survivable") == std::string::npos && line.find("levels, ") == std::string::npos &&
                line.find("bonus level, ") == std::string::npos && line.rfind("levels check:", 0) != 0)
                problemLines.push_back(line);
        ASSERT_EQ(problemLines.size(), c.lines.size()) << out;
        for (size_t i = 0; i < c.lines.size(); ++i)
            EXPECT_NE(problemLines[i].find(c.lines[i]), std::string::npos) << problemLines[i];
        for (const std::string& line : problemLines) EXPECT_EQ(line.find("(and 0 more)"), std::string::npos);
        // The tally counts problems and not printed lines: the third case prints two lines for 3 +
        // 2 = 5 problems. A tally of one is worded in the singular.
        const int total = c.badLevels + c.badSettings;
        EXPECT_TRUE(Printed("levels check: " + std::to_string(total) + (total == 1 ? " problem" : " problems")));

        // Every problem on a line of its own.
        EXPECT_EQ(Run("check", true), 1);
        for (int l = 1; l <= c.badLevels; ++l)
            EXPECT_TRUE(Printed("T: level " + std::to_string(l) +
                                ", stage 1, enemy 1, shot 2: Angle 35 is not a multiple of 10 (fmt makes it 40)\n"))
                << out;
        EXPECT_FALSE(Printed("more)")) << out;
    }
}

// Short is T without its first level, which leaves 11, and Gone is named in the pack but not
// written. Both must be reported by the same run, so one bad table does not stop the reading of
// the next.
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
    // The bad colour is taken out so that the table loads and its length can be judged.
    table[0].erase("BackgroundColor");
    WriteTable("Short");
    EXPECT_EQ(Run("check"), 1);
    EXPECT_TRUE(Printed("Short: the table has 11 levels; at least 12 are needed")) << out;
}

// Content the game would choke on: every number and count has a bound, which the check reports and the loader
// (the same reading) refuses.
TEST_F(LevelsToolTest, EveryNumberAndCountIsBoundedAlikeInTheCheckAndTheLoader) {
    // problem is the part of the message that the check's output and the loader's error must
    // share. An edit changes the first level only, so full paths start at levels[0].
    struct Case {
        const char* name;
        void (*edit)(Json& level);
        const char* problem;
    };
    const Case cases[] = {
        {"negative coins", [](Json& l) { l["stages"][0]["Enemies"][0]["Coin"] = -5; },
         "levels[0].stages[0].Enemies[0].Coin\": bad value -5 (expected a value from 0 to 1000)"},
        {"absurd coins", [](Json& l) { l["stages"][0]["Enemies"][0]["Coin"] = 2000000000; },
         "Enemies[0].Coin\": bad value 2000000000 (expected a value from 0 to 1000)"},
        {"negative thrown coins", [](Json& l) { l["stages"][0]["Enemies"][0]["ThrowCoin"] = -1; },
         "Enemies[0].ThrowCoin\": bad value -1 (expected a value from 0 to 1000)"},
        {"negative clear bonus", [](Json& l) { l["ClearBonus"] = -300; },
         "levels[0].ClearBonus\": bad value -300 (expected a value from 0 to 100000)"},
        {"far entry",
         [](Json& l) {
             // 1e38 still fits in a float, so it is the bound and not an overflow that refuses it.
             l["stages"][0]["Enemies"][0]["From"] = {0, 0, 1e38};
         },
         "Enemies[0].From\": bad value [0,0,1e+38] (expected each component from [-50, 0, -50] to [50, 50, 50])"},
        {"far place",
         [](Json& l) {
             l["stages"][0]["Enemies"][0]["To"] = {-1e38, 0, 11};
         },
         "Enemies[0].To\": bad value [-1e+38,0,11]"},
        {"underground",
         [](Json& l) {
             l["stages"][0]["Enemies"][0]["To"] = {0, -3, 11};
         },
         "Enemies[0].To\""},
        {"late shot", [](Json& l) { l["stages"][0]["Enemies"][0]["shoots"][1]["Time"] = 1e9; },
         "shoots[1].Time\": bad value 1000000000.0 (expected a value from 0 to 60)"},
        {"huge angle", [](Json& l) { l["stages"][0]["Enemies"][0]["shoots"][1]["Angle"] = 100000; },
         "shoots[1].Angle\": bad value 100000 (expected a value from -180 to 180)"},
        {"pitch", [](Json& l) { l["stages"][0]["Enemies"][0]["shoots"][0]["Pitch"] = 400; },
         "shoots[0].Pitch\": bad value 400 (expected a value from -90 to 90)"},
        {"roll", [](Json& l) { l["stages"][0]["Enemies"][0]["shoots"][0]["Roll"] = -1e30; }, "shoots[0].Roll\""},
        {"thousands of enemies",
         [](Json& l) {
             l["stages"][0]["Enemies"] = Json::array();
             for (int i = 0; i < 5000; ++i) l["stages"][0]["Enemies"].push_back(Enemy({0, 0, 11}, {Shot(0.5, 0)}));
         },
         "levels[0].stages[0].Enemies\": bad value [{\"From\":[0,0,11]"},
        {"many shots",
         [](Json& l) {
             // 40 shots on top of the two make 42. The last has a time of 42 s, inside the limit
             // of 60, so the count is the only thing wrong.
             for (int i = 0; i < 40; ++i) l["stages"][0]["Enemies"][0]["shoots"].push_back(Shot(3.0 + i, 0));
         },
         "(expected at most 32 entries, not 42)"},
        {"many stages",
         [](Json& l) {
             for (int i = 0; i < 30; ++i) l["stages"].push_back(l["stages"][0]);
         },
         "levels[0].stages\": bad value"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetTable();
        c.edit(table[0]);
        WriteTable();
        EXPECT_EQ(Run("check"), 1);
        EXPECT_TRUE(Printed(c.problem)) << out.substr(0, 2000);
        EXPECT_LT(out.size(), 4000u) << "a bad value is shown by its start only";
        LevelMaster master;
        std::vector<std::string> errors;
        // The loader must refuse the file with exactly one error that contains the same text,
        // which ties the game's reading to the check's.
        EXPECT_FALSE(Resources::LoadInto("T", master, errors));
        ASSERT_EQ(errors.size(), 1u);
        EXPECT_NE(errors[0].find(c.problem), std::string::npos) << errors[0];
    }
    // A table of absurd length is refused as a whole, before its levels are read.
    ResetTable();
    for (int i = 0; i < 1000; ++i) table.push_back(GoodLevel());
    WriteTable();
    EXPECT_EQ(Run("check"), 1);
    EXPECT_TRUE(Printed("(expected at most 1000 entries, not 1012)")) << out.substr(0, 2000);
}

// The other files the check reads are bounded as the game reads them, and reported the same way.
TEST_F(LevelsToolTest, ThePackAndTheSetPiecesAreBoundedAsTheGameReadsThem) {
    WriteTable();
    Json pack = {{"masters", Json::array()}};
    // The same good name 17 times, so the length of the list is the only thing wrong.
    for (int i = 0; i < 17; ++i) pack["masters"].push_back("T");
    Write("LevelMasterPack", pack.dump());
    EXPECT_EQ(Run("check"), 1);
    EXPECT_TRUE(Printed("LevelMasterPack.json: field \"masters\": bad value [\"T\",\"T\"")) << out;
    EXPECT_TRUE(Printed("(expected at most 16 entries, not 17)\n")) << out;

    Write("LevelMasterPack", R"({"masters": ["T"]})");
    Json master = Json::parse(Read("BackgroundMaster"));
    Json parts = Json::array();
    for (int i = 0; i < 65; ++i) parts.push_back({{"Name", "Floor"}, {"Primitive", "Box"}});
    // Two problems in one file: 65 parts in the first shape and a huge scale in the second. The
    // default run shows the first and counts the other, so --all is needed to read the second.
    master["Shapes"][0]["Parts"] = parts;
    master["Shapes"][1]["Parts"][0]["Scale"] = {1, 1e30, 1};
    Write("BackgroundMaster", master.dump());
    EXPECT_EQ(Run("check"), 1);
    EXPECT_TRUE(Printed("BackgroundMaster.json: field \"Shapes[0].Parts\": bad value")) << out;
    EXPECT_TRUE(Printed("(expected at most 64 entries, not 65) (and 1 more)\n")) << out;
    EXPECT_EQ(Run("check", true), 1);
    EXPECT_TRUE(
        Printed("BackgroundMaster.json: field \"Shapes[1].Parts[0].Scale\": bad value [1,1e+30,1] (expected "
                "each component from [-1000, -1000, -1000] to [1000, 1000, 1000])\n"))
        << out;
}

// The enemy weapons give the shots their speeds: a file the game would refuse is reported, not quietly replaced.
TEST_F(LevelsToolTest, TheEnemyWeaponsTheShotsFlyWithAreBoundedAsTheGameReadsThem) {
    WriteTable();
    Json weapons = Json::parse(Read("EnemyWeaponMaster"));
    // This speed is the only change to the copied file. The run must report it with the limit of
    // 200 instead of going on with other speeds unannounced.
    weapons["data"][0]["Bullet"]["Speed"] = 1e9;
    Write("EnemyWeaponMaster", weapons.dump());
    EXPECT_EQ(Run("check"), 1);
    EXPECT_TRUE(
        Printed("EnemyWeaponMaster.json: field \"data[0].Bullet.Speed\": bad value 1000000000.0 (expected a "
                "value from 0 to 200)\n"))
        << out;
}

// Four values are out of range in one file, so it takes --all to see them one by one.
TEST_F(LevelsToolTest, SettingsBeyondTheirBoundsAreReported) {
    WriteTable();
    Write("GameSettings", R"({"slowMotionSpeedRate": 2, "slowMotionDistance": 4.0, "stageChangeDuration": 1.5,
        "enemyRunSpeed": 1e30, "enemyFallSpeed": 10.0, "enemyRapidShootAngle": 100000,
        "enemyRapidShootDuration": 0.12, "revivePrice": 2000000000})");
    EXPECT_EQ(Run("check", true), 1);
    for (const char* line : {"\"slowMotionSpeedRate\": bad value 2 (expected at most 1)",
                             "\"enemyRunSpeed\": bad value 1e+30 (expected at most 100)",
                             "\"enemyRapidShootAngle\": bad value 100000 (expected at most 180)",
                             "\"revivePrice\": bad value 2000000000 (expected at most 1000000)"})
        EXPECT_TRUE(Printed(line)) << line << "\n" << out;
}

// A player cannot dodge what is off the screen: every enemy's body must be inside the game camera's portrait view
// where it stands and where it lands after a drop; a runner may enter from outside it.
TEST_F(LevelsToolTest, EveryEnemyStandsAndLandsInsideTheCameraView) {
    struct Case {
        const char* name;
        Json enemy;
        const char* problem;  // empty: none
    };
    // An enemy that starts higher than it ends drops first and lands at From's x and z on To's
    // height: From [-7, 6, 10] with To [0, 0, 11] lands at [-7, 0, 10], which is out of view. The
    // runner starts at the height of its goal, so it does not drop and its start outside the view
    // is allowed.
    const Case cases[] = {
        {"in the middle", Enemy({0, 0, 11}, {Shot(0.5, 0)}), ""},
        {"at the right edge, still inside", Enemy({4, 0, 11}, {Shot(0.5, 0)}), ""},
        {"past the right edge", Enemy({5, 0, 11}, {Shot(0.5, 0)}),
         "the standing place [5, 0, 11] is not wholly inside the camera's view (the body spans 0.97 to 1.09 across"},
        {"past the left edge, near", Enemy({-4, 0, 9}, {Shot(0.5, 0)}), "the standing place [-4, 0, 9] is not wholly"},
        {"far back and high", Enemy({0, 30, 40}, {Shot(0.5, 0)}), "the standing place [0, 30, 40]"},
        {"behind the camera", Enemy({0, 0, -4}, {Shot(0.5, 0)}),
         "the standing place [0, 0, -4] is not wholly inside the camera's view (behind the camera)"},
        {"a runner from outside", {{"From", {10, 0, 22}}, {"To", {1, 0, 11}}, {"shoots", {Shot(0.5, 0)}}}, ""},
        {"dropped outside, runs inside",
         {{"From", {-7, 6, 10}}, {"To", {0, 0, 11}}, {"shoots", {Shot(0.5, 0)}}},
         "the landing place [-7, 0, 10] is not wholly inside"},
        {"dropped inside", {{"From", {1, 6, 10}}, {"To", {1, 0, 10}}, {"shoots", {Shot(0.5, 0)}}}, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ResetTable();
        table[0]["stages"][0]["Enemies"].push_back(c.enemy);
        WriteTable();
        const int rc = Run("check");
        // For a place in view only the camera message is ruled out; the exit code is not tested,
        // so other problems with the added enemy do not matter here.
        if (!*c.problem) {
            EXPECT_FALSE(Printed("inside the camera's view")) << out;
            continue;
        }
        EXPECT_EQ(rc, 1);
        EXPECT_TRUE(Printed(std::string("T: level 1, stage 1, enemy 2: ") + c.problem)) << out;
    }
}

TEST_F(LevelsToolTest, BrokenSettingsAreReportedAndTheFallbacksUsed) {
    WriteTable();
    Write("GameSettings", R"({"slowMotionSpeedRate": 0.2})");
    EXPECT_EQ(Run("check"), 1);
    EXPECT_TRUE(Printed("GameSettings.json: field \"slowMotionDistance\" (missing)")) << out;
    EXPECT_TRUE(Printed("T: 12 levels")) << out;  // the tables are still checked
}

// Angles go to the nearest multiple of 10, and a tie goes to the even ten: 35 and 45 both become
// 40, 25 becomes 20, -15 becomes -20 and -5 becomes 0. 12.5 is no tie and becomes 10. Four angles
// in level 1, one in level 2 and one in the bonus level make the six.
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

    // The file is read back through the loader, which proves that the rewritten text is still
    // valid content with whole angles.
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

// A file that cannot be parsed must stay byte for byte as it was, and both commands must return 1
// for it.
TEST_F(LevelsToolTest, FmtLeavesUnreadableFilesAlone) {
    struct Case {
        const char* name;
        std::string text;
        const char* error;
    };
    const Case cases[] = {
        {"broken", "{ not json", "BonusLevelMaster.json: not valid JSON, left as it is"},
        // Nested far past any record: refused before anything walks it (which would overflow the stack).
        {"deep", "{\"BonusLevel\": " + std::string(100000, '[') + std::string(100000, ']') + "}",
         "BonusLevelMaster.json: not valid JSON (nested more than 64 deep), left as it is"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteTable();
        Write("BonusLevelMaster", c.text);
        EXPECT_EQ(Run("fmt"), 1);
        EXPECT_NE(err.find(c.error), std::string::npos) << err.substr(0, 400);
        EXPECT_EQ(Read("BonusLevelMaster"), c.text);
        EXPECT_EQ(Run("check"), 1);
        EXPECT_TRUE(Printed("BonusLevelMaster.json: not valid JSON")) << out.substr(0, 400);
        // The deep text is over 200000 characters long, so this bound shows that the input is not
        // echoed.
        EXPECT_LT(out.size(), 2000u);
    }
}

// The pack names its tables; a name that is not a plain asset name could make fmt rewrite any file it reaches.
TEST_F(LevelsToolTest, TableNamesThatAreNotPlainAssetNamesAreRefusedAndNothingIsRewritten) {
    WriteTable();
    // This is where the name ../Outside leads from the content folder, so fmt would reach this
    // file if it accepted the name.
    const std::filesystem::path outside = dir.parent_path() / "Outside.json";
    const std::string victim = R"({"levels": [ {"stages": []} ]})";
    std::ofstream(outside, std::ios::binary) << victim;
    std::filesystem::create_directories(dir / "sub");
    for (const char* name : {"../Outside", "sub/T", "/tmp/T", "", "T.json", "..", "T\nU"}) {
        SCOPED_TRACE(name);
        // The good name comes first and the bad one second, hence masters[1]. T is written without
        // fmt's layout and would be rewritten if the run got that far, so its unchanged text shows
        // that one bad name stops the whole command.
        Write("LevelMasterPack", Json{{"masters", {"T", name}}}.dump());
        const std::string table = Read("T");
        EXPECT_EQ(Run("fmt"), 1);
        EXPECT_NE(err.find("LevelMasterPack.json: field \"masters[1]\""), std::string::npos) << err;
        EXPECT_NE(err.find("expected the plain name of an asset"), std::string::npos) << err;
        EXPECT_EQ(Read("T"), table);
        EXPECT_EQ(Run("check"), 1);
        EXPECT_TRUE(Printed("expected the plain name of an asset")) << out;
    }
    std::ifstream in(outside, std::ios::binary);
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(in), {}), victim);
    // The file lies outside the content folder, so the test removes it itself.
    std::filesystem::remove(outside);
}

// A wrong command line returns 2, which keeps it apart from the 1 of a failed check. --all belongs
// to check alone, so fmt refuses it, and no further argument may follow it.
TEST_F(LevelsToolTest, UsageErrors) {
    std::ostringstream o, e;
    EXPECT_EQ(LevelsTool::Run({}, o, e), 2);
    EXPECT_EQ(LevelsTool::Run({"lint"}, o, e), 2);
    EXPECT_EQ(LevelsTool::Run({"check", "extra"}, o, e), 2);
    EXPECT_EQ(LevelsTool::Run({"check", "--all", "extra"}, o, e), 2);
    EXPECT_EQ(LevelsTool::Run({"fmt", "--all"}, o, e), 2);
    EXPECT_NE(e.str().find("usage: quickstep levels check"), std::string::npos);
}

// ordered_json keeps the members as written, b before a. The 120 letters make a too long for one
// line, and with it the object around it, so the members of both get lines of their own, while the
// short array and the empty one stay whole.
TEST(LevelsToolLayout, OneLineWhenItFitsElseOneMemberPerLine) {
    auto j = nlohmann::ordered_json::parse(R"({"b": [1, 2.5, -0.25], "a": {"long": ")" + std::string(120, 'x') +
                                           R"(", "n": true}, "e": []})");
    EXPECT_EQ(LevelsTool::Layout(j), "{\n  \"b\": [1, 2.5, -0.25],\n  \"a\": {\n    \"long\": \"" +
                                         std::string(120, 'x') + "\",\n    \"n\": true\n  },\n  \"e\": []\n}");
}

// Volleys from one enemy: every shot leaves at once, each aimed at a lean.
Json Volley(int from, int to) {
    Json shots = Json::array();
    // Both ends are included, so -90 to 90 gives 19 shots, of which shot 10 is the one at 0.
    for (int angle = from; angle <= to; angle += 10) shots.push_back(Shot(0.5, angle));
    return Enemy({0, 0, 11}, shots);
}

// A stage needs a lean that lives through its shots and is reached by a press in the middle third
// of the width, about 0.33 to 0.67. Shots from -90 to 90 leave no such lean. From -90 to 60 the
// dodge needs a press at 0.25, outside that third, so the stage fails too. From -90 to 0 a lean of
// 40 passes.
TEST_F(LevelsToolTest, EveryStageMustBeLivedThroughWithOnePressInTheMiddleThird) {
    struct Case {
        const char* what;
        Json enemies;
        std::vector<std::string> expected;
    } cases[] = {
        {"a volley at every lean",
         {Volley(-90, 90)},
         {"T: level 3, stage 1, enemy 1, shot 10: no lean within the finger's reach lives through this shot",
          "T: level 3, stage 1: not survivable"}},
        {"only the far right lives, which a press at the centre cannot reach",
         {Volley(-90, 60)},
         {"T: level 3, stage 1, enemy 1, shot 16: the dodge needs a press at 0.25 of the width, outside the middle third",
          "T: level 3, stage 1: needs a press at 0.25 of the width"}},
        {"a lean of 40 that a press at the centre reaches", {Volley(-90, 0)}, {"T: level 3, stage 1: survivable"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        ResetTable();
        table[2]["stages"][0]["Enemies"] = c.enemies;
        WriteTable();
        // A case with one expected line is the survivable one; a failing stage is expected to
        // print one line for the shot and one for the stage.
        const bool fair = c.expected.size() == 1;
        EXPECT_EQ(Run("check", true), fair ? 0 : 1) << out;
        for (const std::string& line : c.expected) EXPECT_TRUE(Printed(line)) << "missing: " << line << "\n" << out;
    }
}

using ShippedContent = ContentFixture;

TEST_F(ShippedContent, PassesTheLevelCheck) {
    UseContent(ShippedContentDir());
    // Check is called directly and not through Run, so each problem becomes a test failure with
    // its own text instead of a single exit code.
    auto report = LevelsTool::Check(LevelsTool::Geometry{});
    for (auto& p : report.problems) ADD_FAILURE() << p.text;
    EXPECT_EQ(report.summary.size(), 4u);  // two tables and two bonus levels
}

}  // namespace
}  // namespace qs
