/*
 * Builds complete stages through the harness's static Setup call and inspects what comes out: the
 * player, the enemies with their models and weapons, the camera and the background. The fixture
 * owns the engine and prepares process-wide state before a test fills in its options and calls
 * Setup. The first test then steps the engine through the fight, while the others read the result
 * at once. Failed set-ups and the parsing of bonus names are covered as well.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Paths.h"
#include "engine/render/Camera.h"
#include "game/core/GameScene.h"
#include "game/core/StageBackgroundLoader.h"
#include "game/core/StageHarness.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWeaponMaster.h"
#include "game/enemies/EnemyAnimation.h"
#include "game/enemies/EnemySkinController.h"
#include "game/enemies/EnemyWeaponController.h"
#include "game/meta/character/CharacterRig.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/meta/skin/SkinLoader.h"
#include "game/player/PlayerController.h"

namespace qs {
namespace {

constexpr float kDt = 1 / 60.f;

class StageHarnessTest : public ::testing::Test {
protected:
    // The saved-skin source, the weapon master and the data path are static state, so what another
    // test left there has to be replaced before a test calls Setup. The engine is a fixture member
    // and already exists when this runs.
    void SetUp() override {
        const auto dir = std::filesystem::path(QS_BINARY_DIR) / "test-data" / "StageHarness";
        std::filesystem::create_directories(dir);
        Paths::SetPersistentDataPath(dir.string());
        EnemyController::SetSavedSkinSource(nullptr);
        EnemyWeaponMaster::Reset();
        // The real skin models and clips (other tests of this binary register stand-ins under the same names).
        RegisterPlayerTemplates();
    }
    // Puts back a source that answers Default, because the static source would otherwise stay null
    // for tests that run later in the same process.
    void TearDown() override { EnemyController::SetSavedSkinSource([] { return SkinType::Default; }); }
    Engine e;
};

TEST_F(StageHarnessTest, PlaysAStageAgainstThePlayerWhoDiesStandingUpright) {
    StageHarnessOptions o;
    o.level = 5;
    o.stage = 2;
    ASSERT_TRUE(StageHarness::Setup(o));
    StageHarness* h = StageHarness::Current();
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(StageHarness::Level(), 5);
    EXPECT_EQ(StageHarness::Stage(), 2);
    ASSERT_EQ(h->enemies().size(), 2u);
    ASSERT_NE(h->player(), nullptr);
    ASSERT_NE(h->player()->Head(), nullptr);
    EXPECT_NE(Camera::main(), nullptr) << "a camera when the scene has none";
    ASSERT_NE(h->background()->bg(), nullptr);
    EXPECT_EQ(h->background()->bg()->name, "Background_Triangle");

    // The skin models' own rig and clips: the weapon sits in the right hand, the shot moment comes from the clip.
    EnemyController* knife = h->enemies()[0];
    auto* rig = knife->skinLoader->current->GetComponent<CharacterRig>();
    ASSERT_NE(rig, nullptr);
    ASSERT_NE(knife->weaponCtrl(), nullptr);
    EXPECT_EQ(knife->weaponCtrl()->transform().parent(), rig->rightWeaponRoot);
    EXPECT_GT(EnemyAnimation::GetShootAnimationEventTime(knife->animator(), "Knife"), 0.f);
    EXPECT_TRUE(EnemyAnimation::HasShootEvent(knife->animator(), "Knife"));

    int shots = 0;
    for (EnemyController* enemy : h->enemies()) shots += int(enemy->data()->shoots.size());
    // Keeps the peak, since the count is back at zero by the end; without it the final check would
    // also hold for a stage in which nobody fired.
    int maxInFlight = 0;
    // 1200 steps of a sixtieth of a second make 20 seconds of game time, with no player input.
    for (int f = 0; f < 20 * 60; ++f) {
        e.Step(kDt);
        maxInFlight = std::max(maxInFlight, StageHarness::BulletsInFlight());
    }
    EXPECT_FALSE(h->player()->isAlive()) << "upright, an aimed bullet finds the body";
    EXPECT_EQ(StageHarness::EnemiesAlive(), 2);
    EXPECT_FALSE(h->shootTapShown());
    EXPECT_FALSE(h->cleared());
    EXPECT_GE(maxInFlight, 1);
    EXPECT_EQ(StageHarness::BulletsInFlight(), 0) << "every bullet flew its tail and went";
}

TEST_F(StageHarnessTest, AHardBonusStageDressesEveryEnemyInARandomCatalogueSkin) {
    StageHarnessOptions o;
    o.stage = 1;
    o.bonus = BonusLevelType::Hard;
    ASSERT_TRUE(StageHarness::Setup(o));
    for (EnemyController* enemy : StageHarness::Current()->enemies()) {
        GameObject* model = enemy->skinLoader->current.get();
        ASSERT_NE(model, nullptr);
        // Such an enemy wears the Goldman model, which the last check in the loop forbids; it must
        // still have passed the null check above.
        if (enemy->isGoldman()) continue;
        EXPECT_NE(model->name.find("EnemySkin/"), std::string::npos);
        EXPECT_EQ(model->name.find("EnemySkin/Default"), std::string::npos) << model->name;
        EXPECT_EQ(model->name.find("EnemySkin/Goldman"), std::string::npos) << model->name;
    }
}

TEST_F(StageHarnessTest, AStageThatDoesNotExistIsReportedAndNothingIsBuilt) {
    LogCapture log;
    StageHarnessOptions o;
    o.level = 5;
    o.stage = 99;
    EXPECT_FALSE(StageHarness::Setup(o));
    // Level 5 and stage 99 give 599, which fits level * 100 + stage; the int-limit cases below
    // would overflow that formula and are expected to stop at the limits.
    EXPECT_TRUE(log.Contains("Stage [599] not found !!!"));
    EXPECT_EQ(StageHarness::Current(), nullptr);
    EXPECT_EQ(StageHarness::EnemiesAlive(), 0);
    o.level = 0;
    o.stage = 1;
    EXPECT_FALSE(StageHarness::Setup(o));

    // Numbers from the command line can be anything; the message's global stage number does not overflow.
    struct Case {
        int level, stage;
        const char* message;
    };
    const Case cases[] = {
        {INT_MAX, INT_MAX, "Stage [2147483647] not found"},
        {INT_MAX, 1, "Stage [2147483647] not found"},
        {INT_MIN, -1, "Stage [-2147483648] not found"},
    };
    for (const Case& c : cases) {
        o.level = c.level;
        o.stage = c.stage;
        EXPECT_FALSE(StageHarness::Setup(o));
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
}

// Needs no engine, hence no fixture. Matching is case-sensitive, and an unknown name gives nullopt
// instead of None, which lets a caller tell a typing error from a request for no bonus.
TEST(StageHarnessFlags, BonusNames) {
    EXPECT_EQ(StageHarness::BonusFromName(""), BonusLevelType::None);
    EXPECT_EQ(StageHarness::BonusFromName("none"), BonusLevelType::None);
    EXPECT_EQ(StageHarness::BonusFromName("normal"), BonusLevelType::Normal);
    EXPECT_EQ(StageHarness::BonusFromName("hard"), BonusLevelType::Hard);
    EXPECT_EQ(StageHarness::BonusFromName("Hard"), std::nullopt);
}

}  // namespace
}  // namespace qs
