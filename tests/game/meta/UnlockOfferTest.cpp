// After which stage a new weapon or a new enemy skin is offered: the stage, the player-skin gauge against the
// remote weapon timing, what is left to own, and the levels taking turns between the offers.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "game/meta/offer/NewEnemySkinUtil.h"
#include "game/meta/offer/NewWeaponUtil.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/persistence/SaveData.h"
#include "game/services/ABTestUtil.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs {
namespace {

using W = PlayerWeaponType;

// Tests the two checks that decide whether a stage ends with an offer, NewWeaponUtil::Check and
// NewEnemySkinUtil::Check. They are given only a stage number, so each test first writes the rest
// of the state: level, gauge, next enemy skin and owned weapons in the save data, the timing in
// ABTestUtil and the weapon table in PlayerWeaponMaster. The fixture resets the timing and the
// table around each test and keeps saves in a scratch directory. The last test plays eight levels
// in a row to see how the two offers alternate.
PlayerWeaponMaster TableOf(std::vector<W> types) {
    PlayerWeaponMaster master;
    for (W t : types) {
        PlayerWeaponData row;
        row.Type = t;
        master.data.push_back(row);
    }
    return master;
}

// The table SetUp installs. The owned lists in the weapon cases are written against these six, so
// adding a weapon here turns "every weapon owned" into one left.
const std::vector<W> SixWeapons = {W::Gun, W::RPG, W::Machinegun, W::Katana, W::Kunai, W::EnergyBlast};

class UnlockOfferTest : public ::testing::Test {
protected:
    void SetUp() override {
        ABTestUtil::ResetToDefaults();
        PlayerWeaponMaster::SetInstance(TableOf(SixWeapons));
    }
    void TearDown() override {
        ABTestUtil::ResetToDefaults();
        PlayerWeaponMaster::Reset();
    }

    // Takes names as text, not enum values, so a case can own something the table does not know,
    // such as "Laser".
    static void Own(const std::vector<std::string>& names) { SaveData::SetWeaponStatusData({names}); }

    test::ScratchSaveDir dir;
};

}  // namespace

TEST_F(UnlockOfferTest, AWeaponIsOfferedAfterStageTwoOfTheLevelWhoseGaugeIsAtTheTiming) {
    // NaN compares false with everything, so a check that only refuses a gauge too far from the
    // timing would let it through; the last case demands a refusal.
    const float nan = std::numeric_limits<float>::quiet_NaN();
    struct Case {
        const char* what;
        int32_t stage;
        float gauge;
        int timing;  // WeaponDialogTiming, whole percent
        std::vector<std::string> owned;
        bool offered;
    };
    const std::vector<std::string> starter = {"Gun"};
    const std::vector<std::string> allButKatana = {"Gun", "RPG", "Machinegun", "Kunai", "EnergyBlast"};
    const std::vector<std::string> all = {"Gun", "RPG", "Machinegun", "Katana", "Kunai", "EnergyBlast"};
    // The timing is a whole percent and the gauge a fraction, so 50 matches 0.5 and 30 matches
    // 0.3. A gauge of 0.49 against 50 is refused, which keeps any tolerance below one percent.
    // With the stale name seven weapons are owned against six in the table, so comparing the two
    // counts for equality would wrongly find something left.
    const Case cases[] = {
        {"the default timing", 2, 0.5f, 50, starter, true},
        {"stage 1", 1, 0.5f, 50, starter, false},
        {"stage 3", 3, 0.5f, 50, starter, false},
        {"the last stage of a long level", 5, 0.5f, 50, starter, false},
        {"stage 0", 0, 0.5f, 50, starter, false},
        {"the gauge empty", 2, 0.f, 50, starter, false},
        {"the gauge full", 2, 1.f, 50, starter, false},
        {"the gauge a rounding away", 2, 0.25f + 0.25f * (1 + 1e-7f), 50, starter, true},
        {"the gauge a percent away", 2, 0.49f, 50, starter, false},
        {"another timing", 2, 0.3f, 30, starter, true},
        {"another timing, the default gauge", 2, 0.5f, 30, starter, false},
        {"a timing of 0 with the gauge empty", 2, 0.f, 0, starter, true},
        {"one weapon left", 2, 0.5f, 50, allButKatana, true},
        {"every weapon owned", 2, 0.5f, 50, all, false},
        {"every weapon owned and a stale name",
         2,
         0.5f,
         50,
         {"Gun", "RPG", "Machinegun", "Katana", "Kunai", "EnergyBlast", "Laser"},
         false},
        {"a broken gauge", 2, nan, 50, starter, false},
    };
    // Every case sets the gauge, the timing and the owned weapons anew, so none depends on the one
    // before it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveData::SetPlayerSkinGauge(c.gauge);
        // An assertion, because if the override were refused the case would run with the timing of
        // the previous one.
        ASSERT_TRUE(ABTestUtil::SetOverrideVariables("weapon_dialog_timing", c.timing));
        Own(c.owned);
        EXPECT_EQ(NewWeaponUtil::Check(c.stage), c.offered);
    }
}

TEST_F(UnlockOfferTest, OnlyWeaponsOfTheTableCount) {
    // With the default timing and stage 2 these would allow an offer, so only the table and the
    // owned weapons decide below.
    SaveData::SetPlayerSkinGauge(0.5f);
    Own({"Gun", "RPG"});
    PlayerWeaponMaster::SetInstance(TableOf({W::Gun, W::RPG}));
    EXPECT_FALSE(NewWeaponUtil::Check(2));  // nothing of the table is left
    PlayerWeaponMaster::SetInstance(TableOf({}));
    EXPECT_FALSE(NewWeaponUtil::Check(2));  // a missing table offers nothing
    // RPG is owned but no longer in the table and must not count; Kunai is in it and not owned, so
    // one weapon is left.
    PlayerWeaponMaster::SetInstance(TableOf({W::Gun, W::Kunai}));
    EXPECT_TRUE(NewWeaponUtil::Check(2));
}

TEST_F(UnlockOfferTest, TheEnemySkinStageIsStageTwoOfALaterLevelWithTheGaugeEmpty) {
    struct Case {
        const char* what;
        int32_t level, stage;
        float gauge;
        SkinType next;
        bool offered;
    };
    // SkinType::Default as the next skin stands for none left. The gauge must be exactly empty:
    // 1e-6 is already refused, while negative zero passes because it compares equal to zero.
    const Case cases[] = {
        {"level 2, gauge empty", 2, 2, 0.f, SkinType::Astronaut, true},
        {"a later level", 17, 2, 0.f, SkinType::Blonde, true},
        {"stage 1", 2, 1, 0.f, SkinType::Astronaut, false},
        {"stage 3", 2, 3, 0.f, SkinType::Astronaut, false},
        {"level 1", 1, 2, 0.f, SkinType::Astronaut, false},
        {"a broken level 0", 0, 2, 0.f, SkinType::Astronaut, false},
        {"no enemy skin left", 2, 2, 0.f, SkinType::Default, false},
        {"the gauge at the weapon share", 2, 2, 0.5f, SkinType::Astronaut, false},
        {"the gauge a hair above empty", 2, 2, 1e-6f, SkinType::Astronaut, false},
        {"the gauge negative zero", 2, 2, -0.f, SkinType::Astronaut, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SaveData::SetLevel(c.level);
        SaveData::SetPlayerSkinGauge(c.gauge);
        SaveData::SetEnemyNextSkin(c.next);
        EXPECT_EQ(NewEnemySkinUtil::Check(c.stage), c.offered);
    }
}

TEST_F(UnlockOfferTest, WithTheDefaultValuesTheLevelsTakeTurnsBetweenTheOffers) {
    // The gauge as the clear screen moves it: one increment per cleared level, emptied once it is full.
    const float increment = float(ABTestUtil::SkinGaugeIncrement()) * 0.01f;
    // Set once and left alone, so for the skin offer only the level and the gauge change during
    // the loop.
    SaveData::SetEnemyNextSkin(SkinType::Astronaut);
    float gauge = 0.f;
    std::string offers;
    for (int32_t level = 1; level <= 8; ++level) {
        SaveData::SetLevel(level);
        SaveData::SetPlayerSkinGauge(gauge);
        const bool weapon = NewWeaponUtil::Check(NewWeaponUtil::NewWeaponStage);
        const bool skin = NewEnemySkinUtil::Check(NewEnemySkinUtil::NewEnemySkinStage);
        // 'B' marks a level that makes both offers; it is absent from the expected text, so an
        // overlap would fail the test.
        offers += weapon && skin ? 'B' : weapon ? 'W' : skin ? 'S' : '-';
        // Moved after both checks, so level 1 is judged with an empty gauge.
        gauge += increment;
        if (gauge >= 1.f) gauge = 0.f;
    }
    // Traced with an increment of 50: level 1 has gauge 0 but is too early for a skin, giving '-'.
    // Level 2 has 0.5 and gives 'W', then the gauge reaches 1 and is emptied. Level 3 has 0 and
    // gives 'S', and the pair repeats up to level 8.
    EXPECT_EQ(offers, "-WSWSWSW");
}

}  // namespace qs
