// The game controller over the real Game scene's stage controller: a stage asked for by number is played at once,
// each clear slides the next stage in and play goes on there, the level's last clear opens the clear screen.
#include <gtest/gtest.h>

#include <climits>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/ui/PointerEvents.h"
#include "game/core/GameScene.h"
#include "game/core/StageController.h"
#include "game/data/LevelData.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/weapons/PlayerWeaponController.h"
#include "game/persistence/SaveData.h"
#include "game/services/ABTestUtil.h"
#include "game/ui/ScreenParts.h"
#include "game/ui/UiController.h"
#include "game/ui/dialogs/NewSkinDialog.h"
#include "game/ui/dialogs/NewWeaponDialog.h"
#include "tests/support/ScratchSaveDir.h"

using namespace qs;

namespace {

constexpr float Dt = 1.f / 60.f;

class GameFlowScene : public ::testing::Test {
protected:
    void SetUp() override {
        ABTestUtil::ResetToDefaults();
        GameController::ResetStatic();
        RegisterGameScene();
        RegisterGameFlow();
        e.input().SetScreenSize(1080, 1920);
    }
    void TearDown() override { GameController::ResetStatic(); }

    // A new Game scene; its controller and stage before the first frame.
    void OpenScene() {
        ASSERT_TRUE(e.scenes().LoadNow(e, GameScene::SceneName));
        game = GameController::Current();
        stage = StageController::Current();
        ASSERT_NE(game, nullptr);
        ASSERT_NE(stage, nullptr);
    }
    std::string Screen() const {
        UiController* ui = UiController::Current();
        return ui ? std::string(ui->ScreenName()) : "";
    }
    void Click(const GameObject* control) {
        const Vec2 at = ScreenParts::ScreenCenter(*control->GetComponent<RectTransform>());
        e.input().Queue({PointerEvent::Type::Down, at});
        e.Step(Dt);
        e.input().Queue({PointerEvent::Type::Up, at});
        e.Step(Dt);
    }
    // Steps until done, declining the unlock offers between stages once their lose-it control shows.
    template <class P>
    bool RunUntil(P done, float seconds) {
        for (int i = 0; i < int(seconds / Dt); ++i) {
            if (done()) return true;
            UiController* ui = UiController::Current();
            const GameObject* loseIt = nullptr;
            if (Screen() == "weapon_dialog") loseIt = &ui->newWeaponDialog->loseItButton->gameObject();
            if (Screen() == "enemy_skin_dialog") loseIt = &ui->newEnemySkinDialog->loseItButton->gameObject();
            if (loseIt && ScreenParts::Visible(loseIt))
                Click(loseIt);
            else
                e.Step(Dt);
        }
        return done();
    }
    static void KillAll(StageController* stage) {
        for (EnemyController* enemy : stage->enemies()) enemy->OnBulletReached(nullptr);
    }
    // Plays from the stage in play to the level's end, every enemy shot as play starts; the stages played.
    std::vector<int> PlayToLevelEnd(const LevelData& level, int stagesLeft) {
        std::vector<int> seen;
        for (int played = 0; played < stagesLeft; ++played) {
            // Play starts: on the stage asked at once, on the next ones as the arena arrives.
            EXPECT_TRUE(RunUntil([&] { return stage->playing(); }, 6)) << "stage " << game->curStage();
            EXPECT_FALSE(stage->moving());
            EXPECT_EQ(stage->transform().position(), Vec3(0));
            EXPECT_EQ(Screen(), "play");
            seen.push_back(game->curStage());
            const StageData* data = stage->stageData();
            EXPECT_NE(data, nullptr);
            if (!data) break;
            EXPECT_EQ(stage->stageNumber(), level.GetStageNumber(data));
            EXPECT_EQ(stage->enemies().size(), data->Enemies.size()) << "the stage's own enemies are placed";
            KillAll(stage);
            if (played + 1 < stagesLeft) {
                EXPECT_TRUE(RunUntil([&] { return stage->moving(); }, 8)) << "the move to the next stage";
                EXPECT_EQ(game->curStage(), seen.back() + 1) << "the stage number changes as the arena moves";
            }
        }
        EXPECT_TRUE(RunUntil([&] { return Screen() == "clear" || Screen() == "skin_dialog"; }, 8)) << Screen();
        return seen;
    }
    static const LevelData* ShippedLevel(int level) {
        const auto* pack = Resources::Load<LevelMasterPack>(LevelMasterPack::ResourceName);
        return pack && pack->Get(ABTestUtil::Levels()) ? pack->Get(ABTestUtil::Levels())->GetLevel(level) : nullptr;
    }

    test::ScratchSaveDir saves;
    Engine e;
    GameController* game = nullptr;
    StageController* stage = nullptr;
};

TEST_F(GameFlowScene, EveryStageOfALevelIsPlayedOnTheRealStageToTheClearScreen) {
    const LevelData* level = ShippedLevel(5);
    ASSERT_NE(level, nullptr);
    ASSERT_EQ(level->StageNum(), 3);
    OpenScene();
    ASSERT_TRUE(game->StartAt(5, 1, BonusLevelType::None));
    EXPECT_EQ(SaveData::Level(), 5);
    EXPECT_EQ(PlayToLevelEnd(*level, 3), (std::vector<int>{1, 2, 3}));
    for (int i = 0; i < 300; ++i) e.Step(Dt);
    EXPECT_EQ(stage->stageData(), level->GetStage(3)) << "nothing is loaded while the clear screen shows";
    EXPECT_FALSE(stage->moving());
    EXPECT_EQ(SaveData::Level(), 6) << "the cleared level is saved";
    EXPECT_EQ(game->curStage(), 1) << "the next level starts at its first stage";
}

// A stage asked in the middle of a level goes on from there; a bonus level ends with its one stage.
TEST_F(GameFlowScene, PlayStartsAtTheStageAskedAndABonusLevelEndsWithIt) {
    struct Case {
        int level, stage;
        BonusLevelType bonus;
        int stagesToLevelEnd;
    };
    for (const Case& c : {Case{4, 3, BonusLevelType::None, 1}, Case{3, 3, BonusLevelType::None, 2},
                          Case{1, 2, BonusLevelType::Hard, 1}}) {
        SCOPED_TRACE("level " + std::to_string(c.level) + " stage " + std::to_string(c.stage));
        OpenScene();
        ASSERT_TRUE(game->StartAt(c.level, c.stage, c.bonus));
        const LevelData* level = game->GetCurrentLevelData();
        ASSERT_NE(level, nullptr);
        EXPECT_EQ(stage->stageData(), level->GetStage(c.stage)) << "the stage asked, a bonus level's too";
        EXPECT_EQ(PlayToLevelEnd(*level, c.stagesToLevelEnd).size(), size_t(c.stagesToLevelEnd));
    }
}

TEST_F(GameFlowScene, AStageThatDoesNotExistIsReportedAndLoadsNothing) {
    LogCapture log;
    OpenScene();
    EXPECT_FALSE(game->StartAt(5, 99, BonusLevelType::None));
    EXPECT_TRUE(log.Contains("Stage [599] not found !!!"));
    EXPECT_TRUE(stage->enemies().empty());
    EXPECT_FALSE(game->StartAt(0, 1, BonusLevelType::None));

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
        EXPECT_FALSE(game->StartAt(c.level, c.stage, BonusLevelType::None));
        EXPECT_TRUE(log.Contains(c.message)) << c.message;
    }
    EXPECT_TRUE(stage->enemies().empty());
    EXPECT_EQ(SaveData::Level(), 1) << "a failed jump keeps the saved level";
}

// Where the player's model stands and what its hands hold: a replayed stage starts from the same stance as a fresh one.
struct Stance {
    Quat rootRotation;
    Vec3 rootScale;
    Quat pelvisLocalRotation;
    Vec3 head;  // the enemies' aim point, in the world
    const Transform* weaponMount;
    Quat weaponLocalRotation;
    Vec3 weaponLocalScale;
};

Stance ReadStance() {
    PlayerController* player = GameScene::FindPlayerController();
    PlayerPoseController* pose = player ? player->poseCtrl() : nullptr;
    if (!pose || !player->weaponCtrl()) return {};
    const Transform& weapon = player->weaponCtrl()->transform();
    return {pose->transform().localRotation(),
            pose->transform().localScale(),
            pose->Pelvis()->localRotation(),
            pose->Head()->position(),
            weapon.parent(),
            weapon.localRotation(),
            weapon.localScale()};
}

void ExpectSameStance(const Stance& fresh, const Stance& replayed) {
    auto near = [](const auto& a, const auto& b) { return glm::all(glm::epsilonEqual(a, b, 1e-3f)); };
    EXPECT_TRUE(near(fresh.rootRotation, replayed.rootRotation));
    EXPECT_TRUE(near(fresh.rootScale, replayed.rootScale));
    EXPECT_TRUE(near(fresh.pelvisLocalRotation, replayed.pelvisLocalRotation)) << "the body is bent";
    EXPECT_TRUE(near(fresh.head, replayed.head))
        << "head at " << replayed.head.x << " " << replayed.head.y << " " << replayed.head.z << ", not " << fresh.head.x
        << " " << fresh.head.y << " " << fresh.head.z;
    EXPECT_EQ(fresh.weaponMount, replayed.weaponMount) << "the weapon changed hands";
    EXPECT_TRUE(near(fresh.weaponLocalRotation, replayed.weaponLocalRotation));
    EXPECT_TRUE(near(fresh.weaponLocalScale, replayed.weaponLocalScale));
}

// The death pose is undone by the replay, whether the player stood still or died leaning with the finger down.
TEST_F(GameFlowScene, AReplayedStageOneStartsFromTheStanceOfAFreshStart) {
    for (const bool leaning : {false, true}) {
        SCOPED_TRACE(leaning ? "died leaning" : "died standing");
        OpenScene();
        ASSERT_TRUE(game->StartAt(1, 1, BonusLevelType::None));
        for (int i = 0; i < 10; ++i) e.Step(Dt);
        const Stance fresh = ReadStance();
        ASSERT_NE(fresh.weaponMount, nullptr);

        const Vec2 finger(540, 1500);
        if (leaning) {
            e.input().Queue({PointerEvent::Type::Down, finger});
            e.Step(Dt);
            e.input().Queue({PointerEvent::Type::Move, finger + Vec2(40, 0)});
            e.Step(Dt);
            ASSERT_GT(GameScene::CurrentLean().value_or(0), 1.f);
        }
        ASSERT_TRUE(RunUntil([&] { return !stage->isPlayerAlive(); }, 20)) << "the first shot kills";
        for (int i = 0; i < 30; ++i) e.Step(Dt);  // well into the fall, the finger still down
        if (leaning) e.input().Queue({PointerEvent::Type::Up, finger + Vec2(40, 0)});
        ASSERT_TRUE(RunUntil([&] { return Screen() == "start"; }, 20));
        ASSERT_EQ(game->curStage(), 1);
        for (int i = 0; i < 10; ++i) e.Step(Dt);
        ExpectSameStance(fresh, ReadStance());
    }
}

}  // namespace
