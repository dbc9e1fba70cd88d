// The shipped content keeps its promises: it loads without errors, both tables are long enough and use every
// idea the game has, and the bonus levels are what their offers say.
#include <gtest/gtest.h>

#include <set>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "game/data/BackgroundMaster.h"
#include "game/data/GameSettings.h"
#include "game/data/LevelData.h"
#include "game/services/ABTestUtil.h"

namespace qs {
namespace {

// Reads the real content directory instead of files written by a test, so editing a shipped JSON
// file can fail these tests.
class ShippedContentTest : public ::testing::Test {
protected:
    void SetUp() override {
        Resources::SetContentDir(std::string(QS_SOURCE_DIR) + "/content");
        // The overrides outlive a single test: the table test below sets "levels" to 1. Resetting
        // both before and after keeps that choice from leaking in or out.
        ABTestUtil::ResetToDefaults();
    }
    void TearDown() override { ABTestUtil::ResetToDefaults(); }
    template <class T>
    T Load(const std::string& name) {
        // Any error becomes a test failure, but not a fatal one: the caller still gets whatever
        // was read and goes on with its own checks.
        T out;
        std::vector<std::string> errors;
        EXPECT_TRUE(Resources::LoadInto(name, out, errors)) << name;
        for (auto& e : errors) ADD_FAILURE() << e;
        return out;
    }
};

// Which of the game's ideas a level uses.
struct Ideas {
    // The flags only ever turn on, so after Add has run over all levels of a table they tell
    // whether an idea occurs somewhere in it.
    std::set<EnemyWeaponType> weapons;
    bool curved = false, rolled = false, volley = false, autoAim = false, drop = false, runIn = false,
         coinThrower = false, runAwayCoinThrower = false;

    void Add(const LevelData& level) {
        for (auto& stage : level.stages)
            for (auto& e : stage.Enemies) {
                weapons.insert(e.Weapon);
                // An enemy starting above the ground drops in. One starting on the ground at a
                // place other than its target runs in, so From {0, 6, 10} counts as a drop and
                // never as both.
                drop = drop || e.From.y > 0;
                runIn = runIn || (e.From.y <= 0 && e.From != e.To);
                coinThrower = coinThrower || e.isGoldman();
                runAwayCoinThrower = runAwayCoinThrower || (e.isGoldman() && e.RunAway);
                for (size_t k = 0; k < e.shoots.size(); ++k) {
                    const ShootData& s = e.shoots[k];
                    curved = curved || s.Pitch != 0;
                    // Roll counts only together with a pitch; a shot with a roll but no pitch does
                    // not show the idea.
                    rolled = rolled || (s.Pitch != 0 && s.Roll != 0);
                    autoAim = autoAim || s.AutoAim;
                    // Two neighbouring shots with exactly the same time make a volley, such as 1.5
                    // and 1.5. Machine guns are left out because their shots describe the ends of
                    // a sweep, which GetRapidShootEnemyData spreads out. The test for k > 0 keeps
                    // the first shot from looking before the list.
                    volley =
                        volley || (k > 0 && s.Time == e.shoots[k - 1].Time && e.Weapon != EnemyWeaponType::Machinegun);
                }
            }
    }
};

TEST_F(ShippedContentTest, SettingsAndBackgrounds) {
    auto settings = Load<GameSettings>(GameSettings::ResourceName);
    // The dodge window: the zone reaches well out from the head, and bullets crawl through it.
    EXPECT_GE(settings.slowMotionDistance, 3.f);
    EXPECT_LE(settings.slowMotionSpeedRate, 0.3f);

    auto bg = Load<BackgroundMaster>(BackgroundMaster::ResourceName);
    // One entry for each of the five shape and seven colour values, since the lookups use the
    // value as an index.
    ASSERT_EQ(bg.Shapes.size(), 5u);
    ASSERT_EQ(bg.Colors.size(), 7u);
    std::set<std::string> templates;
    for (auto& shape : bg.Shapes) {
        templates.insert(shape.Template);
        int floors = 0;
        // Each comparison adds 0 or 1, so this counts the parts named Floor.
        for (auto& p : shape.Parts) floors += p.Name == "Floor";
        EXPECT_GE(floors, 1) << shape.Template;
        EXPECT_GE(shape.Parts.size(), 4u) << shape.Template;
    }
    // The set drops duplicates, so five names mean that no two shapes share a template.
    EXPECT_EQ(templates.size(), 5u);
}

TEST_F(ShippedContentTest, TwoTablesThatBringInEveryIdea) {
    // Captures from before the load, so that the check for an empty log at the end covers
    // everything in between.
    LogCapture log;
    auto pack = Load<LevelMasterPack>(LevelMasterPack::ResourceName);
    ASSERT_EQ(pack.masters.size(), 2u);
    const size_t minimum[] = {30, 20};
    for (size_t t = 0; t < 2; ++t) {
        const LevelMaster& table = pack.masters[t];
        EXPECT_GE(table.levels.size(), minimum[t]) << pack.masterNames[t];
        // Started anew for each table: a player sees only one of them, so each has to bring in all
        // ideas by itself.
        Ideas ideas;
        for (int l = 1; l <= table.LevelNum(); ++l) {
            // Numbers from 1 to LevelNum() always have a level, so the pointer can be followed
            // without a check.
            const LevelData& level = *table.GetLevel(l);
            EXPECT_GE(level.StageNum(), 3) << pack.masterNames[t] << " level " << l;
            EXPECT_LE(level.StageNum(), 5) << pack.masterNames[t] << " level " << l;
            ideas.Add(level);
        }
        // The set holds each weapon once, so equal sizes mean every named weapon is used in this
        // table.
        EXPECT_EQ(ideas.weapons.size(), EnemyWeaponTypeExtensions::Names().size()) << pack.masterNames[t];
        EXPECT_TRUE(ideas.curved && ideas.rolled && ideas.volley && ideas.autoAim && ideas.drop && ideas.runIn &&
                    ideas.coinThrower && ideas.runAwayCoinThrower)
            << pack.masterNames[t];

        // A gentle start: one enemy with one shot in every stage of the first level.
        for (auto& stage : table.GetLevel(1)->stages) {
            // Stops the test before Enemies[0] is read from an empty stage.
            ASSERT_EQ(stage.Enemies.size(), 1u);
            EXPECT_EQ(stage.Enemies[0].shoots.size(), 1u);
            EXPECT_EQ(stage.Enemies[0].Weapon, EnemyWeaponType::Gun);
        }
    }
    // Runs the whole choice of a table: the override makes Levels() return 1, and Get(1) must give
    // the second table rather than fall back to the first.
    ASSERT_TRUE(ABTestUtil::SetOverrideVariables("levels", RemoteValue(1)));
    EXPECT_EQ(pack.Get(ABTestUtil::Levels()), &pack.masters[1]);
    EXPECT_TRUE(log.entries().empty());
}

TEST_F(ShippedContentTest, BonusLevels) {
    auto normal = Load<BonusLevelMaster>(BonusLevelMaster::NormalResourceName);
    // Also keeps the loop over the stages below from passing with nothing to check.
    EXPECT_GE(normal.BonusLevel.StageNum(), 3);
    EXPECT_EQ(normal.BonusLevel.BackgroundShape, BackgroundShape::Bonus);
    EXPECT_EQ(normal.BonusLevel.BackgroundColor, BackgroundColor::Bonus);
    bool someRunAway = false;
    for (auto& stage : normal.BonusLevel.stages)
        for (auto& e : stage.Enemies) {
            EXPECT_TRUE(e.isGoldman());  // "Catch All Coins !": coin throwers only
            someRunAway = someRunAway || e.RunAway;
        }
    // At least one coin thrower has to run away; it need not be one in each stage.
    EXPECT_TRUE(someRunAway);

    auto hard = Load<BonusLevelMaster>(BonusLevelMaster::HardResourceName);
    EXPECT_GE(hard.BonusLevel.StageNum(), 3);
    EXPECT_EQ(hard.BonusLevel.BackgroundShape, BackgroundShape::HardBonus);
    EXPECT_EQ(hard.BonusLevel.BackgroundColor, BackgroundColor::HardBonus);
    // The harder level must pay more for clearing it, whatever the two amounts are.
    EXPECT_GT(hard.BonusLevel.ClearBonus, normal.BonusLevel.ClearBonus);
}

}  // namespace
}  // namespace qs
