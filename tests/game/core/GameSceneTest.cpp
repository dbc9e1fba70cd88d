// The "Game" scene: what it puts up, where the camera frames it, and the dodge once play has started.
#include <gtest/gtest.h>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "game/core/GameScene.h"
#include "game/enemies/EnemySkinController.h"
#include "game/enemies/LevelsTool.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/player/PlayerController.h"
#include "game/player/PlayerPoseController.h"
#include "game/services/ABTestUtil.h"

namespace qs {
namespace {

// Loads the scene in a portrait screen of 1080 by 1920 and runs one frame, but does not start
// play, so each test begins with the player upright. The screen size is set before the load, and
// the viewport checks depend on that shape.
class GameSceneFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // Settings left by an earlier test must not change the scene built here.
        ABTestUtil::ResetToDefaults();
        RegisterGameScene();
        e.input().SetScreenSize(1080, 1920);
        // A fatal failure here makes gtest skip the test body, so no test runs on a scene that did
        // not load.
        ASSERT_TRUE(e.scenes().LoadNow(e, GameScene::SceneName));
        e.Step(Dt);
    }
    void Step(int frames) {
        for (int i = 0; i < frames; ++i) e.Step(Dt);
    }
    // The checks read x and y as fractions of the screen, from 0 to 1 with y growing upward, and z
    // as positive in front of the camera.
    Vec3 Viewport(const Vec3& world) const { return Camera::main()->WorldToViewportPoint(world); }
    // Each event gets a frame of its own, so a drag made of several calls is spread over as many
    // frames.
    void Pointer(PointerEvent::Type type, Vec2 screen) {
        e.input().Queue({type, screen});
        Step(1);
    }

    static constexpr float Dt = 1.f / 60;
    Engine e;
};

TEST_F(GameSceneFixture, PutsUpTheCameraTheSunTheArenaAndThePlayer) {
    Camera* camera = Camera::main();
    ASSERT_NE(camera, nullptr);
    EXPECT_EQ(camera->gameObject().tag, "MainCamera");
    EXPECT_NE(GameObject::Find(GameScene::ArenaObjectName), nullptr);
    GameObject* sun = GameObject::Find("Directional Light");
    ASSERT_NE(sun, nullptr);
    EXPECT_NE(sun->GetComponent<Light>(), nullptr);

    GameObject* player = GameScene::FindPlayer();
    ASSERT_NE(player, nullptr);
    EXPECT_EQ(player->transform().position(), Vec3(0));
    EXPECT_LT(Math::Angle(player->transform().rotation(), Math::Identity), 1e-4f) << "faces +z";
    PlayerPoseController* pose = GameScene::FindPlayerPose();
    ASSERT_NE(pose, nullptr);
    EXPECT_FALSE(pose->isDodging()) << "the dodge waits for play to start";
    ASSERT_NE(GameScene::FindPlayerController(), nullptr);
    // The controller and the scene's lookup must agree on one pose, since the tests drive the
    // first and measure the second.
    EXPECT_EQ(GameScene::FindPlayerController()->poseCtrl(), pose);
    ASSERT_NE(pose->Pelvis(), nullptr);
    ASSERT_NE(pose->Head(), nullptr);
    // The lean pivots above the ground and the head sits above the pivot, on the player's axis.
    const Vec3 pivot = pose->Pelvis()->position(), head = pose->Head()->position();
    EXPECT_NEAR(pivot.x, 0.f, 1e-4f);
    EXPECT_GT(pivot.y, 0.5f);
    EXPECT_GT(head.y, pivot.y + 0.4f);
    EXPECT_NEAR(head.x, 0.f, 1e-4f);
    // The lean is optional, so it is checked for a value before it is read.
    ASSERT_TRUE(GameScene::CurrentLean().has_value());
    EXPECT_NEAR(*GameScene::CurrentLean(), 0.f, 1e-4f);
}

TEST_F(GameSceneFixture, ThePlayerStandsLowInThePortraitViewAndTheEnemyZoneFillsTheUpperPart) {
    const Vec3 feet = Viewport({0, 0, 0});
    const Vec3 head = Viewport(GameScene::FindPlayerPose()->Head()->position());
    EXPECT_NEAR(feet.x, 0.5f, 1e-3f);
    EXPECT_GT(feet.y, 0.02f) << "the feet are on screen";
    EXPECT_LT(feet.y, 0.3f);
    EXPECT_LT(head.y, 0.55f);
    EXPECT_GT(head.y - feet.y, 0.2f) << "the character is big enough to read on a phone";
    // A full lean either way stays on screen.
    const Vec3 pivot = GameScene::FindPlayerPose()->Pelvis()->position();
    // At a full lean of 90 degrees the head lies level with the pivot, this distance to the side,
    // so the points tested are the pivot moved by the reach to the left and to the right.
    const float reach = glm::distance(GameScene::FindPlayerPose()->Head()->position(), pivot);
    for (float side : {-1.f, 1.f}) {
        const Vec3 leaned = Viewport(pivot + Vec3(side * reach, 0, 0));
        EXPECT_GT(leaned.x, 0.02f);
        EXPECT_LT(leaned.x, 0.98f);
    }
    // The places the levels put enemies at: the corners of their field and its far middle.
    for (Vec3 enemy : {Vec3(-4, 0, 11), Vec3(4, 0, 11), Vec3(-3, 0, 9), Vec3(3, 0, 9), Vec3(0, 0, 13)}) {
        SCOPED_TRACE(testing::Message() << "enemy at " << enemy.x << ", " << enemy.z);
        // The shoulder is taken on the side nearer the screen's edge. For the enemy at (-4, 0, 11)
        // the upper point is (-4.3, 1.9, 11); an enemy at x = 0 gets no shift.
        const float side = enemy.x < 0 ? -0.3f : enemy.x > 0 ? 0.3f : 0.f;  // its outer shoulder
        const Vec3 feetAt = Viewport(enemy), headAt = Viewport(enemy + Vec3(side, 1.9f, 0));
        EXPECT_GT(feetAt.y, head.y) << "above the player's head";
        EXPECT_LT(headAt.y, 0.95f);
        EXPECT_GT(headAt.x, 0.02f);
        EXPECT_LT(headAt.x, 0.98f);
        // A point behind the camera could still give x and y inside the view, so the depth is
        // checked as well.
        EXPECT_GT(feetAt.z, 0.f);
    }
}

TEST_F(GameSceneFixture, DraggingSidewaysLeansThePlayerAndReleasingStandsItUp) {
    // Without this call the dodge stays off and the drag would lean nothing.
    GameScene::FindPlayerController()->GameStart();
    Step(1);
    const Vec2 start{540, 800};
    Pointer(PointerEvent::Type::Down, start);
    // Five moves of 40 pixels take the pointer from x = 540 to 740, one move a frame.
    for (int i = 1; i <= 5; ++i) Pointer(PointerEvent::Type::Move, start + Vec2(40.f * i, 0));
    const float lean = *GameScene::CurrentLean();
    EXPECT_GT(lean, 10.f) << "a drag toward +x leans positive";
    EXPECT_LE(lean, 90.f);
    Pointer(PointerEvent::Type::Up, start + Vec2(200, 0));
    // Together with the frame that handles the release this makes 15 frames, a quarter of a
    // second, within which the player must be upright again.
    Step(14);
    EXPECT_NEAR(*GameScene::CurrentLean(), 0.f, 1e-3f);

    Pointer(PointerEvent::Type::Down, start);
    // A second drag, the other way, shows that the release left nothing behind that blocks or
    // offsets the next one.
    Pointer(PointerEvent::Type::Move, start - Vec2(150, 0));
    EXPECT_LT(*GameScene::CurrentLean(), -5.f);
}

TEST_F(GameSceneFixture, BuildStepsRunAfterThePlayerExistsAndReplaceByName) {
    // The counts tell the outcomes apart: 1 if the first step alone ran, 11 if both did, 10 if the
    // second replaced it. Both steps capture this test's locals by reference, so neither may stay
    // registered once the test ends.
    int runs = 0;
    bool sawPlayer = false;
    GameScene::AddBuildStep("test-step", [&] {
        ++runs;
        sawPlayer = GameScene::FindPlayerPose() != nullptr;
    });
    GameScene::AddBuildStep("test-step", [&] {
        runs += 10;
        sawPlayer = GameScene::FindPlayerPose() != nullptr;
    });
    // The fixture's own load came before the steps were added, so the scene has to be loaded again
    // for them to run.
    ASSERT_TRUE(e.scenes().LoadNow(e, GameScene::SceneName));
    GameScene::AddBuildStep("test-step", nullptr);  // leave the registry harmless for later tests
    EXPECT_EQ(runs, 10);
    EXPECT_TRUE(sawPlayer);
    EXPECT_NE(GameScene::FindPlayer(), nullptr);
}

// Needs no scene, only an Engine and the registered templates. The last check keeps the player's
// pose component off the enemies.
TEST(GameSceneTemplates, CharacterModelsComeWithTheGamesComponents) {
    Engine e;
    RegisterCharacterModelTemplates();
    GameObject* player = Instantiate(Template::Find(CharacterTemplates::PlayerTemplateName("Ninja")));
    ASSERT_NE(player, nullptr);
    EXPECT_NE(player->GetComponent<PlayerPoseController>(), nullptr);
    GameObject* enemy = Instantiate(Template::Find(CharacterTemplates::EnemyTemplateName("Default")));
    ASSERT_NE(enemy, nullptr);
    EXPECT_NE(enemy->GetComponent<EnemySkinController>(), nullptr);
    EXPECT_EQ(enemy->GetComponent<PlayerPoseController>(), nullptr);
}

// No scene is loaded here, so the lookup must answer with an empty optional rather than a lean of
// 0, which would mean an upright player.
TEST(GameSceneLean, IsNoneWithoutAPlayer) {
    Engine e;
    EXPECT_FALSE(GameScene::CurrentLean().has_value());
}

}  // namespace
}  // namespace qs

namespace qs {

// The level tool checks every shot against the player's body as the game builds it; if the models move, the
// tool's geometry must move with them.
TEST_F(GameSceneFixture, TheLevelToolMeasuresTheShippedPlayer) {
    PlayerPoseController* pose = GameScene::FindPlayerPose();
    ASSERT_NE(pose, nullptr);
    // A default Geometry holds the numbers under test. They describe the upright body, which fits
    // because play has not started and the player is not leaning.
    const LevelsTool::Geometry g;
    const Vec3 pelvis = pose->Pelvis()->position();
    const Vec3 head = pose->Head()->position();
    EXPECT_NEAR(glm::distance(pelvis, g.bodyPivot), 0.f, 0.02f);
    // The head is stored relative to the pivot, not as a world position, hence the subtraction.
    EXPECT_NEAR(glm::distance(head - pelvis, g.headOffset), 0.f, 0.02f);
}

}  // namespace qs
