// The stage controller in the real Game scene: loading a stage's enemies and their skins, the clear watch (coins
// spilled and collected, runaways, stages without coins or enemies, a death first) and the stage move. The game
// controller playing it stage after stage is tested with the flow.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "game/common/TagName.h"
#include "game/core/CameraShake.h"
#include "game/core/EnemyLoader.h"
#include "game/core/FallenBodyFraming.h"
#include "game/core/HitStop.h"
#include "game/core/GameScene.h"
#include "game/core/StageBackgroundLoader.h"
#include "game/core/StageController.h"
#include "game/data/BackgroundMaster.h"
#include "game/data/GameSettings.h"
#include "game/enemies/EnemyController.h"
#include "game/enemies/EnemyWeaponMaster.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"
#include "game/skin/SkinLoader.h"
#include "game/persistence/SaveData.h"
#include "game/progress/Inventory.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPoseController.h"
#include "game/services/ABTestUtil.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs {
namespace {

// One frame of the 60 a second that the tests step by hand; each wait below turns its seconds into
// a number of these frames.
constexpr float Dt = 1.f / 60;

// An enemy that enters at the given x, from z 11 to z 10. The fields not set here keep the
// defaults of EnemyData, so a test differs from another only in what its arguments say.
EnemyData Enemy(float x, int coin, bool runAway = false, EnemyWeaponType weapon = EnemyWeaponType::Gun) {
    EnemyData e;
    e.Weapon = weapon;
    e.Coin = coin;
    e.RunAway = runAway;
    e.From = Vec3(x, 0, 11);
    e.To = Vec3(x, 0, 10);
    e.shoots[0].Time = 30;  // nobody fires while a test runs its course
    return e;
}

// Builds one stage per inner list, in order. GetStage counts from 1, so the first list is
// GetStage(1) and the second GetStage(2). The lists come in by value so that they can be moved
// into the stages.
LevelData LevelOf(std::vector<std::vector<EnemyData>> stages) {
    LevelData level;
    for (auto& enemies : stages) level.stages.push_back(StageData{std::move(enemies)});
    return level;
}

// A level of the shipped default table.
const LevelData* ShippedLevel(int level) {
    // Null when the pack does not load, when it has no table for the current test group, or from
    // GetLevel itself, which is why callers assert the result before they use it. SetUp puts the
    // groups back to their defaults first, so the default table is the one read.
    const auto* pack = Resources::Load<LevelMasterPack>(LevelMasterPack::ResourceName);
    return pack && pack->Get(ABTestUtil::Levels()) ? pack->Get(ABTestUtil::Levels())->GetLevel(level) : nullptr;
}

// The name of the model the skin loader holds at this moment. An enemy without a loader or without
// a model gives an empty string, so a comparison with a skin's name fails as a normal expectation
// and does not crash.
std::string SkinOf(EnemyController* enemy) {
    GameObject* model = enemy->skinLoader ? enemy->skinLoader->current.get() : nullptr;
    return model ? model->name : "";
}

// Loads the real Game scene for each test and drives it frame by frame through the stage
// controller. The tests load a stage, step the engine, kill enemies or wait, and read the clears
// counted since SetUp or since they set the count to 0.
class StageWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // These settings are static and outlive a test, so they are put back before the scene
        // loads and its components can read what an earlier test left.
        ABTestUtil::ResetToDefaults();
        EnemyController::SetSavedSkinSource(nullptr);  // enemies keep the skin the loader gave them
        EnemyWeaponMaster::Reset();
        RegisterGameScene();
        e.input().SetScreenSize(1080, 1920);
        // A failed ASSERT here leaves SetUp, and gtest then skips the test body. The tests can
        // therefore use stage and player without asking for null.
        ASSERT_TRUE(e.scenes().LoadNow(e, GameScene::SceneName));
        // The scene brings the controller with it, so Current() is read only after LoadNow has
        // returned.
        stage = StageController::Current();
        ASSERT_NE(stage, nullptr);
        player = stage->player.get();
        ASSERT_NE(player, nullptr);
        // The subscription is tied to the controller and not to a stage, so one count runs across
        // all loads of a test. A second clear of the same stage would show up as a 2.
        stage->OnStageClearAsObservable().Subscribe([this] { ++clears; }).AddTo(stage);
    }
    void TearDown() override {
        // The skin source is static too. SetUp took it away, and without this line the enemies of
        // later tests in the same process would go without it.
        EnemyController::SetSavedSkinSource([] { return Inventory::EnemySkinAsObservable(); });
    }

    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Step(Dt);
    }
    // Rounds rather than truncates, because 1/60 has no exact float: 0.5 s must be 30 frames even
    // if the division lands just under 30.
    void StepSeconds(float s) { Step(int(std::lround(s / Dt))); }
    // Asks before each frame, so a condition that already holds costs no step, and once more after
    // the last frame. The default of 10 seconds is about 600 frames; a false result means the time
    // ran out.
    template <class P>
    bool RunUntil(P done, float seconds = 10) {
        for (int i = 0; i < int(seconds / Dt); ++i) {
            if (done()) return true;
            Step();
        }
        return done();
    }
    // Calls the enemy's bullet handler directly with no bullet, so a death needs neither aim nor
    // flight time and happens within the call.
    static void Kill(EnemyController* enemy) { enemy->OnBulletReached(nullptr); }

    // Members are destroyed in reverse order, so with the save directory declared before the
    // engine it is still there while the engine and its scene shut down.
    test::ScratchSaveDir saves;
    Engine e;
    StageController* stage = nullptr;
    PlayerController* player = nullptr;
    int clears = 0;
};

// ---- loading ----------------------------------------------------------------------------------------------

TEST_F(StageWorld, TheArenaIsTheControllersObjectWithTheBackgroundAndTheEnemyLoaderOnIt) {
    EXPECT_EQ(stage->gameObject().name, GameScene::ArenaObjectName);
    ASSERT_NE(stage->bgLoader(), nullptr);
    EXPECT_EQ(stage->bgLoader()->gameObject().GetComponent<StageController>(), stage);
    ASSERT_NE(stage->enemyLoader.get(), nullptr);
    EXPECT_EQ(stage->enemyLoader->transform().parent(), &stage->transform()) << "the enemies move with the arena";
    EXPECT_NE(player->transform().parent(), &stage->transform()) << "the player stays while the arena moves";
    EXPECT_EQ(stage->dropMgr.get(), EnemyDropCoinManager::Current());
    ASSERT_NE(stage->runway.get(), nullptr);
    EXPECT_EQ(stage->runway->transform().parent(), &stage->transform()) << "the road slides in with the arena";
    // SetUp has loaded the scene but no stage yet. The number stays 0 until the first Load, and
    // real stages start at 1, so 0 cannot be mistaken for one of them.
    EXPECT_TRUE(stage->enemies().empty());
    EXPECT_EQ(stage->stageNumber(), 0);
}

// Shipped stages: one enemy per record, in order, standing at its entry place under the loader; the player counts
// them; a later load replaces the enemies and sweeps the previous stage's bullets away.
TEST_F(StageWorld, EachLoadPlacesThatStagesEnemiesAndClearsThePreviousStage) {
    const LevelData* level5 = ShippedLevel(5);
    const LevelData* level3 = ShippedLevel(3);
    ASSERT_NE(level5, nullptr);
    ASSERT_NE(level3, nullptr);
    struct Case {
        const LevelData* level;
        int stage;
    };
    // A Ref turns false once its object is destroyed, which is what the check after the step
    // reads. Plain pointers would dangle there.
    std::vector<Ref<EnemyController>> previous;
    // The order jumps between two levels and goes back from stage 4 to stage 3, so a load that
    // relied on following the stage before it would fail here.
    for (const Case& c : {Case{level5, 1}, Case{level5, 2}, Case{level3, 4}, Case{level5, 3}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage));
        const StageData* data = c.level->GetStage(c.stage);
        ASSERT_NE(data, nullptr);
        // A bare object with the tag and nothing else: the sweep must find bullets by their tag.
        // It is made before Load, since only what the previous stage left is to go.
        GameObject* stray = GameObject::Create("stray bullet");
        stray->tag = TagName::EnemyBullet;
        stage->Load(*c.level, *data, BonusLevelType::None);
        EXPECT_EQ(stage->stageNumber(), c.stage);
        // Compared by address: the controller refers to the caller's own record and not to a copy
        // of it.
        EXPECT_EQ(stage->stageData(), data);
        const std::vector<EnemyController*> enemies = stage->enemies();
        ASSERT_EQ(enemies.size(), data->Enemies.size());
        EXPECT_EQ(player->enemyNum(), int32_t(enemies.size()));
        for (size_t i = 0; i < enemies.size(); ++i) {
            EXPECT_EQ(enemies[i]->transform().parent(), &stage->enemyLoader->transform());
            ASSERT_TRUE(enemies[i]->data().has_value());
            EXPECT_EQ(enemies[i]->data()->Weapon, data->Enemies[i].Weapon) << "enemy " << i;
            // Read before a frame has passed, while the enemies still stand at From. The position
            // is local because the loader they hang under moves with the arena.
            EXPECT_EQ(enemies[i]->transform().localPosition(), data->Enemies[i].From) << "enemy " << i;
        }
        EXPECT_EQ(stage->EnemiesAlive(), int(enemies.size()));
        ASSERT_NE(stage->bgLoader()->bg(), nullptr);
        ASSERT_NE(stage->runway.get(), nullptr);
        EXPECT_EQ(stage->runway->colorOverride(),
                  BackgroundColorExtensions::GetColorData(c.level->BackgroundColor)->Floor)
            << "the road to the arena is the level's floor colour";
        // Destroyed objects stay until the end of the frame, so the old enemies and the stray
        // bullet can only be seen to be gone after one step.
        Step();
        for (auto& old : previous) EXPECT_FALSE(old) << "the previous stage's enemies are gone";
        EXPECT_TRUE(GameObject::FindGameObjectsWithTag(TagName::EnemyBullet).empty());
        previous.clear();
        for (EnemyController* enemy : enemies) previous.push_back(RefOf(enemy));
    }
}

// The first enemy of the new-enemy-skin stage previews the next skin; everyone else wears the equipped one.
TEST_F(StageWorld, TheFirstEnemyOfTheNewSkinStagePreviewsTheNextEnemySkin) {
    SaveData::SetLevel(2);
    SaveData::SetEnemySkin(SkinType::Cop);
    SaveData::SetEnemyNextSkin(SkinType::Ninja);
    SaveData::SetPlayerSkinGauge(0);
    // The three stages are alike, so a different skin can only come from the stage number or the
    // gauge.
    const LevelData level =
        LevelOf({{Enemy(-2, 10), Enemy(2, 10)}, {Enemy(-2, 10), Enemy(2, 10)}, {Enemy(-2, 10), Enemy(2, 10)}});
    struct Case {
        int stage;
        float gauge;
        const char* first;
    };
    // Of the four cases only stage 2 with a gauge of 0 shows the next skin. Stages 1 and 3 have
    // the same gauge but the wrong number, and the last case has the right number but a gauge of
    // 0.3, so all three stay with Cop.
    for (const Case& c : {Case{1, 0, "Cop"}, Case{2, 0, "Ninja"}, Case{3, 0, "Cop"}, Case{2, 0.3f, "Cop"}}) {
        SCOPED_TRACE("stage " + std::to_string(c.stage) + ", gauge " + std::to_string(c.gauge));
        // Saved before Load, because the skins are chosen during it: the names are read below
        // without a frame in between.
        SaveData::SetPlayerSkinGauge(c.gauge);
        stage->Load(level, *level.GetStage(c.stage), BonusLevelType::None);
        const auto enemies = stage->enemies();
        ASSERT_EQ(enemies.size(), 2u);
        EXPECT_EQ(SkinOf(enemies[0]), std::string("EnemySkin/") + c.first);
        EXPECT_EQ(SkinOf(enemies[1]), "EnemySkin/Cop");
        Step();
    }
}

TEST_F(StageWorld, AHardBonusStageDressesEveryEnemyInARandomCatalogueSkin) {
    // With Cop equipped, a load that ignored the bonus type would dress all eight enemies alike,
    // and the count of different skins below would stay at 1.
    SaveData::SetEnemySkin(SkinType::Cop);
    std::vector<EnemyData> many;
    for (int i = 0; i < 8; ++i) many.push_back(Enemy(-4.f + float(i), 10));
    const LevelData level = LevelOf({many});
    stage->Load(level, *level.GetStage(1), BonusLevelType::Hard);
    std::vector<std::string> skins;
    for (EnemyController* enemy : stage->enemies()) {
        const std::string skin = SkinOf(enemy);
        // A starts-with test: searching backwards from position 0 can match only at the very
        // beginning.
        EXPECT_EQ(skin.rfind("EnemySkin/", 0), 0u) << skin;
        EXPECT_NE(skin, "EnemySkin/Default");
        EXPECT_NE(skin, "EnemySkin/Goldman");
        if (std::find(skins.begin(), skins.end(), skin) == skins.end()) skins.push_back(skin);
    }
    EXPECT_GT(skins.size(), 1u) << "each enemy draws its own skin";
    // Eight enemies could miss an excluded skin by luck, so the draw itself is called 50 times
    // more.
    for (int i = 0; i < 50; ++i) {
        const SkinType s = EnemyLoader::GetRandomSkinType();
        EXPECT_NE(s, SkinType::Default);
        EXPECT_NE(s, SkinType::Goldman);
    }
}

// ---- the clear watch --------------------------------------------------------------------------------------

// Enemies die in spawn order; only those that neither run away nor are worth nothing spill coins, and the stage
// clears once the last is dead, after the coins owed have been sent to the counter.
TEST_F(StageWorld, TheStageClearsWhenEveryEnemyIsDoneAndTheCoinsOwedAreCollected) {
    struct Case {
        const char* name;
        std::vector<EnemyData> enemies;
        // A running total with one entry per enemy, in the order of their deaths. The last entry
        // is also what the saved coins must have gained when the stage is over.
        std::vector<int> owedAfterEachDeath;
    };
    // In the first case the runaway's 10 coins are never owed, the second enemy has none and the
    // third brings the total to 10. In the second case a negative worth counts as nothing. In the
    // last the coin thrower does not run, so it pays its 20 and the next death makes 30.
    const std::vector<Case> cases = {
        {"a runaway with 10 coins, one with 0, one with 10",
         {Enemy(-2, 10, true, EnemyWeaponType::Coin), Enemy(0, 0), Enemy(2, 10)},
         {0, 0, 10}},
        {"no coins at all", {Enemy(-1, 0), Enemy(1, -5)}, {0, 0}},
        {"a coin thrower that stands its ground", {Enemy(0, 20, false, EnemyWeaponType::Coin), Enemy(2, 10)}, {20, 30}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const LevelData level = LevelOf({c.enemies});
        // Saved coins add up from case to case, so each case compares only the difference.
        const int coinsBefore = SaveData::Coin();
        clears = 0;
        stage->Load(level, *level.GetStage(1), BonusLevelType::None);
        Step(2);
        const auto enemies = stage->enemies();
        ASSERT_EQ(enemies.size(), c.enemies.size());
        for (size_t i = 0; i < enemies.size(); ++i) {
            // A runaway is not shot but told to leave, and it counts as done only when it is no
            // longer alive, which takes some frames. The others die within the call.
            if (enemies[i]->isRunAway()) {
                enemies[i]->RunAway();
                ASSERT_TRUE(RunUntil([&] { return !enemies[i]->alive(); })) << "the runaway leaves";
            } else {
                Kill(enemies[i]);
            }
            Step();
            EXPECT_EQ(stage->dropMgr->coinSum(), c.owedAfterEachDeath[i]) << "after death " << i;
            // After each death but the last a full second passes, long enough for a clear that
            // came too early to be counted. The last death is followed at once by the wait for the
            // clear.
            if (i + 1 < enemies.size()) {
                StepSeconds(1);
                EXPECT_EQ(clears, 0) << "enemies are left";
            }
        }
        ASSERT_TRUE(RunUntil([&] { return clears > 0; }, 3));
        // Read in the frame in which the clear was first seen, so this checks the order: coins
        // sent off first, clear reported after.
        EXPECT_TRUE(stage->dropMgr->coins().empty()) << "every coin is on its way to the counter at the clear";
        // Two more seconds let the coins arrive and would let a second clear show itself. The
        // saved total is compared only after that.
        StepSeconds(2);
        EXPECT_EQ(clears, 1) << "once per stage";
        EXPECT_EQ(SaveData::Coin() - coinsBefore, c.owedAfterEachDeath.back());
        EXPECT_EQ(stage->dropMgr->coinSum(), 0);
    }
}

// The body thrown back by the hit lands under the usual view: once it has fallen the camera frames it whole in the
// lower part of the picture (under the continue screen), and the next stage starts from the usual view.
TEST_F(StageWorld, AFallenBodyIsFramedWholeAndTheNextStageStartsFromTheUsualView) {
    const LevelData* level = ShippedLevel(5);
    ASSERT_NE(level, nullptr);
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    // Taken before a stage is loaded, as the one position that both the time of the fall and the
    // reloaded stage are compared with, exactly.
    const Vec3 restPosition = camera->transform().position();
    stage->Load(*level, *level->GetStage(2), BonusLevelType::None);
    StepSeconds(0.5f);
    stage->GameStart(false);
    ASSERT_TRUE(RunUntil([&] { return !stage->isPlayerAlive(); }, 20));
    // Half the settle time after the death the camera must not have moved yet.
    StepSeconds(FallenBodyFraming::SettleSeconds * 0.5f);
    EXPECT_EQ(camera->transform().position(), restPosition) << "the fall itself is seen from the usual view";
    // Together with the half above this makes one and a half settle times plus the glide, so the
    // glide has ended with half a settle time to spare.
    StepSeconds(FallenBodyFraming::SettleSeconds + FallenBodyFraming::GlideSeconds);
    std::vector<MeshRenderer*> meshes;
    player->gameObject().GetComponentsInChildren(meshes);
    ASSERT_FALSE(meshes.empty());
    // Starts inside out, with lo above and hi below all real values, so the first corner sets
    // both.
    Vec2 lo(1e9f), hi(-1e9f);
    for (const MeshRenderer* m : meshes) {
        const Bounds b = m->bounds();
        // The three bits of the number choose the side on x, y and z: corner 5 is binary 101 and
        // gives +1, -1, +1. If all eight corners of a box are in the picture, so is the mesh
        // inside it.
        for (int corner = 0; corner < 8; ++corner) {
            const Vec3 v = camera->WorldToViewportPoint(
                b.center + b.extents * Vec3(corner & 1 ? 1 : -1, corner & 2 ? 1 : -1, corner & 4 ? 1 : -1));
            // A point behind the camera can still project into the 0 to 1 range, so the limits on
            // x and y below mean something only with a positive depth.
            EXPECT_GT(v.z, 0.f) << "in front of the camera";
            lo = glm::min(lo, Vec2(v));
            hi = glm::max(hi, Vec2(v));
        }
    }
    // Viewport coordinates run from 0 to 1 with y growing upwards, so the whole body must lie
    // between the side edges and in the lower six tenths of the picture.
    EXPECT_GE(lo.x, 0.f);
    EXPECT_LE(hi.x, 1.f);
    EXPECT_GE(lo.y, 0.f);
    EXPECT_LT(hi.y, 0.6f) << "below the continue screen's controls";
    EXPECT_GT(hi.y - lo.y, 0.2f) << "big enough to read";

    // The same stage is loaded again while the camera still frames the body. Load must bring back
    // both the player and the usual view.
    stage->Load(*level, *level->GetStage(2), BonusLevelType::None);
    StepSeconds(0.5f);
    ASSERT_TRUE(stage->isPlayerAlive());
    EXPECT_EQ(camera->transform().position(), restPosition);
}

// Standing upright the player is shot in the first stage of level 5; the enemies killed afterwards bring no clear.
TEST_F(StageWorld, APlayerKilledBeforeTheLastEnemyDiesGetsNoClear) {
    const LevelData* level = ShippedLevel(5);
    ASSERT_NE(level, nullptr);
    int deaths = 0;
    // Counts how often the death is reported. Play goes on for more than three seconds after it,
    // and the count must still be 1.
    stage->OnGameOverAsObservable().Subscribe([&] { ++deaths; }).AddTo(stage);
    stage->Load(*level, *level->GetStage(2), BonusLevelType::None);
    StepSeconds(0.5f);
    ASSERT_NE(player->Head(), nullptr);
    // The head's place while the player stands, kept for comparison with the body after the second
    // load.
    const Vec3 standingHead = player->Head()->position();
    stage->GameStart(false);
    ASSERT_TRUE(RunUntil([&] { return !stage->isPlayerAlive(); }, 20)) << "upright, an aimed bullet finds the body";
    // Both enemies must outlive the player, or the kills below would not be the late ones this
    // test is about.
    ASSERT_EQ(stage->EnemiesAlive(), 2);
    const auto enemies = stage->enemies();
    Kill(enemies[0]);
    StepSeconds(0.5f);
    Kill(enemies[1]);
    // As long as other tests allow for a clear to arrive, so a clear that was merely late would be
    // caught as well.
    StepSeconds(3);
    EXPECT_EQ(clears, 0);
    EXPECT_EQ(deaths, 1);
    EXPECT_EQ(stage->dropMgr->coinSum(), 20) << "the coins stay owed to the next collection";

    // The same stage again (a revive): the player is back and this time the clear comes.
    stage->Load(*level, *level->GetStage(2), BonusLevelType::None);
    Step();
    EXPECT_TRUE(stage->isPlayerAlive());
    StepSeconds(0.5f);
    EXPECT_LT(glm::length(player->Head()->position() - standingHead), 0.05f) << "the body stands again where it stood";
    for (EnemyController* enemy : stage->enemies()) Kill(enemy);
    // The count is not reset between the two runs, so exactly 1 also shows that the first run
    // added nothing.
    ASSERT_TRUE(RunUntil([&] { return clears == 1; }, 3));
}

// The game's answers to a blow: a kill stops game time for a moment (a runaway does not), and the player's death
// shakes the camera, which ends where the scene put it.
TEST_F(StageWorld, AKillStopsTheGameForAMomentAndTheDeathShakesTheCamera) {
    HitStop* stop = stage->hitStop.get();
    ASSERT_NE(stop, nullptr);
    // Only the first two enemies are dealt with. The third stays alive, so no clear comes between
    // the checks of the time scale.
    const LevelData level = LevelOf({{Enemy(-2, 10, true, EnemyWeaponType::Coin), Enemy(0, 0), Enemy(2, 10)}});
    stage->Load(level, *level.GetStage(1), BonusLevelType::None);
    Step(2);
    const auto enemies = stage->enemies();
    enemies[0]->RunAway();
    ASSERT_TRUE(RunUntil([&] { return !enemies[0]->alive(); }));
    Step();
    EXPECT_FALSE(stop->playing()) << "a runaway is no kill";
    EXPECT_EQ(Time::timeScale(), 1.f);
    Kill(enemies[1]);
    // The stop is on as soon as the kill returns, while the time scale is read after the next
    // frame.
    EXPECT_TRUE(stop->playing());
    Step();
    EXPECT_EQ(Time::timeScale(), HitStop::TimeScale);
    // This wait counts frames and not game time, so 0.1 s is six frames even while the time scale
    // is lowered.
    StepSeconds(0.1f);
    EXPECT_FALSE(stop->playing());
    EXPECT_EQ(Time::timeScale(), 1.f);

    GameObject* camera = GameObject::Find(GameScene::CameraObjectName);
    ASSERT_NE(camera, nullptr);
    auto* shake = camera->GetComponent<CameraShake>();
    ASSERT_NE(shake, nullptr);
    const LevelData* shipped = ShippedLevel(5);
    ASSERT_NE(shipped, nullptr);
    stage->Load(*shipped, *shipped->GetStage(2), BonusLevelType::None);
    StepSeconds(0.5f);
    stage->GameStart(false);
    EXPECT_FALSE(shake->playing());
    ASSERT_TRUE(RunUntil([&] { return !stage->isPlayerAlive(); }, 20)) << "upright, an aimed bullet finds the body";
    ASSERT_TRUE(RunUntil([&] { return shake->playing(); }, 0.1f));
    // Measured a few frames into the shake, where the offset from the scene's camera position must
    // be clearly more than rounding.
    Step(3);
    EXPECT_GT(glm::length(camera->transform().position() - GameScene::CameraPosition), 1e-3f);
    StepSeconds(CameraShake::Seconds);
    EXPECT_FALSE(shake->playing());
    // Exact equality: the shake must put the camera back and leave no remainder that would add up
    // from death to death.
    EXPECT_EQ(camera->transform().position(), GameScene::CameraPosition);
}

// A load in the middle of a stage disposes its watch: the replaced stage's enemies dying later report nothing.
TEST_F(StageWorld, AReplacedStagesWatchNoLongerFires) {
    // The first stage has a single enemy, so its death alone would complete that stage, and a
    // watch still running would report a clear at once.
    const LevelData level = LevelOf({{Enemy(0, 0)}, {Enemy(-1, 0), Enemy(1, 0)}});
    stage->Load(level, *level.GetStage(1), BonusLevelType::None);
    EnemyController* old = stage->enemies()[0];
    // No frame is stepped between this load and the kill, because the old enemy exists only until
    // the frame ends.
    stage->Load(level, *level.GetStage(2), BonusLevelType::None);
    Kill(old);  // still there until the end of the frame
    StepSeconds(1);
    EXPECT_EQ(clears, 0);
    for (EnemyController* enemy : stage->enemies()) Kill(enemy);
    // The new stage's own watch must still work: its two deaths bring the one clear.
    ASSERT_TRUE(RunUntil([&] { return clears == 1; }, 2));
}

// A stage without enemies is done as soon as play starts, not while it waits for the start.
TEST_F(StageWorld, AStageWithoutEnemiesClearsWhenPlayStarts) {
    // The inner braces are one stage with an empty enemy list, so GetStage(1) has something to
    // return.
    const LevelData level = LevelOf({{}});
    stage->Load(level, *level.GetStage(1), BonusLevelType::None);
    // A second of waiting in which the stage has no living enemy and must still not count as
    // cleared.
    StepSeconds(1);
    EXPECT_EQ(clears, 0);
    stage->GameStart(false);
    ASSERT_TRUE(RunUntil([&] { return clears == 1; }, 1));
    StepSeconds(1);
    EXPECT_EQ(clears, 1);
}

// ---- the stage move ---------------------------------------------------------------------------------------

bool Running(PlayerController* player) {
    // While two states blend, the run may be the current one or the next. Asking for both makes
    // the answer true from the start of the blend in until the blend out is over. A missing pose
    // controller or animator means not running.
    Animator* a = player->poseCtrl() ? player->poseCtrl()->gameObject().GetComponentInChildren<Animator>() : nullptr;
    return a && (a->GetCurrentAnimatorStateInfo(0).IsName("Run") || a->GetNextAnimatorStateInfo(0).IsName("Run"));
}

// The next stage is loaded, then the arena jumps 50 ahead and slides back in the stage-change duration while the
// player runs; the task ends with the player stopped and the new enemies at their entry places.
TEST_F(StageWorld, TheStageMoveSlidesTheNextStageInWhileThePlayerRuns) {
    const float duration = GameSettings::StageChangeDuration();
    ASSERT_NEAR(duration, 1.5f, 1e-6f) << "the shipped setting";
    const LevelData level = LevelOf({{Enemy(0, 10)}, {Enemy(-2, 10), Enemy(2.5f, 0)}});
    stage->Load(level, *level.GetStage(1), BonusLevelType::None);
    Step(30);
    stage->Load(level, *level.GetStage(2), BonusLevelType::None);
    const double start = e.time().time;
    // The call itself puts the arena at its starting point, before a frame has passed, as the next
    // check shows. The task is kept so that the test can ask when the move is over.
    Task<> move = stage->GoNextStage();
    EXPECT_EQ(stage->transform().position(), StageController::StageMoveFrom);
    EXPECT_TRUE(stage->moving());
    const auto enemies = stage->enemies();
    ASSERT_EQ(enemies.size(), 2u);

    StepSeconds(duration / 2);
    // Halfway from 50 to 0 is 25. The arena covers 50 in 90 frames, about 0.56 a frame, so a
    // tolerance of 1 forgives one frame but not two.
    EXPECT_NEAR(stage->transform().position().z, 25.f, 1.f) << "linear";
    // The enemy's own 11 is added to the arena's place, about 36 in all at this moment, so it has
    // not begun to walk in during the move.
    EXPECT_NEAR(enemies[1]->transform().position().z, 11.f + stage->transform().position().z, 1e-3f)
        << "the new enemies ride with the arena";
    EXPECT_TRUE(Running(player));
    EXPECT_FALSE(move.IsCompleted());
    EXPECT_EQ(player->transform().position(), Vec3(0)) << "the player stays";

    // Steady frames of the move allocate nothing.
    const long before = test::HeapAllocations();
    // The move lasts 90 frames and 45 have passed; these 20 bring it to 65, well before the end,
    // so the work of finishing is not counted.
    Step(20);
    EXPECT_EQ(test::HeapAllocations() - before, 0);

    ASSERT_TRUE(RunUntil([&] { return move.IsCompleted(); }, duration));
    // Allows one frame more or less than the set duration, but not two.
    EXPECT_NEAR(e.time().time - start, duration, 1.5 * Dt) << "not before the arena is home";
    EXPECT_EQ(stage->transform().position(), Vec3(0));
    EXPECT_FALSE(stage->moving());
    // Running stays true while the run blends out, so the blend gets half a second before the
    // check.
    Step(30);
    EXPECT_FALSE(Running(player)) << "the player stopped as the move ended";
    // With the arena back at 0, world positions equal the stage's records again. Half a second
    // after the move the enemies still stand at From and not at To.
    for (size_t i = 0; i < enemies.size(); ++i)
        EXPECT_EQ(enemies[i]->transform().position(), level.GetStage(2)->Enemies[i].From) << "enemy " << i;
}

// Names match by exact case. An unknown word such as "Hard" gives no value at all rather than
// None, so a caller can tell a misspelt flag from one that asks for no bonus.
TEST(BonusLevelTypeNames, AreTheFlagsWords) {
    EXPECT_EQ(BonusLevelTypeFromName(""), BonusLevelType::None);
    EXPECT_EQ(BonusLevelTypeFromName("none"), BonusLevelType::None);
    EXPECT_EQ(BonusLevelTypeFromName("normal"), BonusLevelType::Normal);
    EXPECT_EQ(BonusLevelTypeFromName("hard"), BonusLevelType::Hard);
    EXPECT_EQ(BonusLevelTypeFromName("Hard"), std::nullopt);
}

}  // namespace
}  // namespace qs
