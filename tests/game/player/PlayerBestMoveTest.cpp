// The best-move ghost on the shipped player models: its look and place, the saved switch and skin it follows, the
// idle sway, the hand-over to the auto-dodge and back, the outline switch, and the cost of its frames.
#include <gtest/gtest.h>
#include <filesystem>
#include <fstream>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Template.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/resources/Resources.h"
#include "game/meta/character/CharacterRig.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/skin/SkinLoader.h"
#include "game/persistence/SaveData.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/bestmove/OutlineEffectController.h"
#include "game/player/bestmove/PlayerAutoDodgeController.h"
#include "game/player/bestmove/PlayerBestMoveController.h"
#include "game/player/bestmove/PlayerBestMoveTemplates.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs {
namespace {

constexpr float Dt = 1.f / 60;

// The tests build the ghost's tree themselves through MakeBestMove, because several need a skin or
// the saved switch in place before it, others a change afterwards. The tree's root carries the
// controller, the auto-dodge and the skin loader; the ghost is the model the loader brings in and
// is replaced on a skin change.
class BestMoveFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The catalogue is static and would otherwise carry over from an earlier test. TearDown
        // also puts the content directory back, since one test points it at its own.
        PlayerSkinMaster::Reset();

        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        cam->transform().SetPosition({0, 3.25f, -3.5f});
        cam->transform().LookAt({0, 0.25f, 6});
        camera = cam->AddComponent<Camera>();
        ASSERT_GT(RegisterCharacterTemplates(), 0);
        RegisterPlayerBestMoveTemplates();
    }
    void TearDown() override {
        PlayerSkinMaster::Reset();
        Resources::SetContentDir(std::string(QS_SOURCE_DIR) + "/content");
    }

    // The player's best-move tree, as the player makes it.
    void MakeBestMove() {
        player = GameObject::Create("Player");
        root = Instantiate(Template::Find(PlayerBestMoveTemplates::PlayerBestMove), &player->transform());
        ASSERT_NE(root, nullptr);
        bestMove = root->GetComponent<PlayerBestMoveController>();
        dodge = root->GetComponent<PlayerAutoDodgeController>();
        loader = root->GetComponent<SkinLoader>();
        ASSERT_TRUE(bestMove && dodge && loader);
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Step(Dt);
    }
    // The added half rounds to the nearest frame; plain truncation could turn 0.5 s into 29 frames
    // when the float quotient falls just short of 30.
    void StepSeconds(float seconds) { Step(int(seconds / Dt + 0.5f)); }
    static void Bullet(int angle, int range, float risk) {
        AutoDodgeData message{angle, range, risk};
        MessageBusRegistry::GetBus<AutoDodgeMessageBus>()->Broadcast(message);
    }

    // Asked from the controller at each use and not kept, as a skin change destroys the ghost and
    // its pelvis. Both are null while no model is loaded.
    GameObject* ghost() const { return bestMove->ghost(); }
    Transform* pelvis() const { return bestMove->poseCtrl() ? bestMove->poseCtrl()->Pelvis() : nullptr; }
    std::string look() const { return ghost() ? ghost()->GetComponent<CharacterRig>()->look : ""; }
    static bool Upright(Transform* t) {
        // q and -q are the same rotation, so the dot product with the identity may be near 1 or
        // near -1.
        return std::abs(std::abs(glm::dot(t->rotation(), Math::Identity)) - 1) < 1e-5f;
    }
    // Signed: an Euler z of 330 reads as -30, which the second half of the sway needs.
    float SwayZ() const { return Math::DeltaAngle(0, pelvis()->localEulerAngles().z); }

    test::ScratchSaveDir saveDir;  // outlives the engine, so nothing saved while the scene goes lands elsewhere
    Engine e;
    Camera* camera = nullptr;
    GameObject* player = nullptr;
    GameObject* root = nullptr;
    PlayerBestMoveController* bestMove = nullptr;
    PlayerAutoDodgeController* dodge = nullptr;
    SkinLoader* loader = nullptr;
};

TEST_F(BestMoveFixture, TheGhostIsASecondSkinModelInTheGhostLookWithAnOutlineJustBehindThePlayer) {
    SaveData::SetPlayerSkin(SkinType::Ninja);
    MakeBestMove();
    ASSERT_NE(ghost(), nullptr);
    EXPECT_EQ(look(), "Ninja") << "the saved skin";
    EXPECT_EQ(ghost()->transform().parent(), &loader->transform());
    EXPECT_FALSE(ghost()->activeSelf()) << "hidden while the power-up is off";
    ASSERT_NE(bestMove->poseCtrl(), nullptr);
    EXPECT_EQ(bestMove->poseCtrl(), ghost()->GetComponent<PlayerPoseController>());

    const Vec3 behind = camera->transform().forward() * PlayerBestMoveController::BehindDistance;
    EXPECT_NEAR(glm::distance(ghost()->transform().localPosition(), behind), 0.f, 1e-5f);

    ASSERT_TRUE(bestMove->ghostMaterial());
    EXPECT_TRUE(bestMove->ghostMaterial()->ghost);
    EXPECT_LT(bestMove->ghostMaterial()->color.a, 1.f);
    std::vector<MeshRenderer*> parts;
    // The ghost is hidden at this point, so the search has to include inactive objects.
    ghost()->GetComponentsInChildren(parts, true);
    ASSERT_GT(parts.size(), 5u);
    for (MeshRenderer* part : parts) {
        EXPECT_EQ(part->material, bestMove->ghostMaterial()) << part->gameObject().name;
        EXPECT_FALSE(part->castShadows) << part->gameObject().name;
    }
    std::vector<BlobShadow*> blobs;
    ghost()->GetComponentsInChildren(blobs, true);
    ASSERT_FALSE(blobs.empty()) << "the skin's model comes with its blob shadow";
    for (BlobShadow* blob : blobs) EXPECT_FALSE(blob->enabled()) << "a translucent shell throws no shadow";
    Outline* outline = ghost()->GetComponent<Outline>();
    ASSERT_NE(outline, nullptr);
    EXPECT_TRUE(outline->includeChildren);
}

TEST_F(BestMoveFixture, ThePowerUpShowsTheGhostSwayingThirtyDegreesEachWayEveryTwoSeconds) {
    MakeBestMove();
    EXPECT_FALSE(ghost()->activeSelf());
    SaveData::SetBestMove(true);
    Step();
    ASSERT_TRUE(ghost()->activeSelf());
    EXPECT_TRUE(bestMove->IsSwaying());
    EXPECT_EQ(dodge->Pelvis(), nullptr) << "idle: not steered";
    // One frame has run already, so this lands on 0.5 s: a quarter of the two-second swing, at
    // +30. The checks that follow sit at 1 s (0), 1.5 s (-30) and 2.5 s (+30 again).
    StepSeconds(0.5f - Dt);
    EXPECT_NEAR(SwayZ(), 30.f, 0.5f);
    StepSeconds(0.5f);
    EXPECT_NEAR(SwayZ(), 0.f, 0.5f);
    StepSeconds(0.5f);
    EXPECT_NEAR(SwayZ(), -30.f, 0.5f);
    StepSeconds(1.f);
    EXPECT_NEAR(SwayZ(), 30.f, 0.5f) << "repeated without end";

    SaveData::SetBestMove(false);
    Step();
    EXPECT_FALSE(ghost()->activeSelf());
    EXPECT_FALSE(bestMove->IsSwaying());
    // The ghost was hidden around +30, so upright here means that hiding resets the pelvis.
    EXPECT_TRUE(Upright(pelvis()));
}

TEST_F(BestMoveFixture, StartMoveHandsTheUprightPelvisToTheAutoDodgeWhichLeansItAwayFromABullet) {
    SaveData::SetBestMove(true);
    MakeBestMove();
    // Stops the sway away from upright; otherwise the check that StartMove straightens the pelvis
    // would prove nothing.
    StepSeconds(0.3f);
    ASSERT_GT(std::abs(SwayZ()), 5.f) << "mid-sway";
    bestMove->StartMove();
    EXPECT_FALSE(bestMove->IsSwaying());
    EXPECT_TRUE(Upright(pelvis()));
    EXPECT_EQ(dodge->Pelvis(), pelvis());
    EXPECT_TRUE(bestMove->IsSteered());

    Bullet(0, 30, 1.f);
    Step();
    EXPECT_NEAR(bestMove->poseCtrl()->Lean(), -3.f, 1e-3f);
    // The danger fades by a tenth per frame, so the bullet is repeated to hold it up. With the
    // frame above that makes 61 steps of a tenth, which leave 30 * 0.9^61, about 0.05 degrees,
    // well inside the tolerance.
    for (int i = 0; i < 60; ++i) {
        Bullet(0, 30, 1.f);
        Step();
    }
    EXPECT_NEAR(bestMove->poseCtrl()->Lean(), -30.f, 0.5f) << "it settles on the safe angle";
}

TEST_F(BestMoveFixture, StartMoveOnAHiddenGhostDoesNothing) {
    MakeBestMove();
    // This test never turns the saved switch on, so the ghost exists but is hidden, and StartMove
    // must not hand over its pelvis.
    bestMove->StartMove();
    EXPECT_EQ(dodge->Pelvis(), nullptr);
    Bullet(0, 30, 1.f);
    Step();
    EXPECT_TRUE(Upright(pelvis()));
}

// Death, every enemy done, and the power-up cleared all hide a steered ghost.
TEST_F(BestMoveFixture, HidingTheGhostDuringPlayStopsTheSteeringAtOnceAndLeavesThePelvisUpright) {
    for (bool bySaveData : {false, true}) {
        SaveData::SetBestMove(true);
        MakeBestMove();
        Step();
        bestMove->StartMove();
        for (int i = 0; i < 10; ++i) {
            Bullet(0, 30, 1.f);
            Step();
        }
        // Ten steps of a tenth toward -30 give 30 * (1 - 0.9^10), about 19.5 degrees, so the ghost
        // is clearly leaning before it is hidden.
        ASSERT_LT(bestMove->poseCtrl()->Lean(), -10.f);
        if (bySaveData) {
            SaveData::SetBestMove(false);
            Step();
        } else {
            bestMove->SetActive(false);
        }
        EXPECT_FALSE(ghost()->activeSelf());
        EXPECT_EQ(dodge->Pelvis(), nullptr);
        EXPECT_TRUE(Upright(pelvis()));
        // Bullets keep coming: a pelvis still held by the auto-dodge would lean again within a
        // frame, hidden or not.
        for (int i = 0; i < 10; ++i) {
            Bullet(0, 30, 1.f);
            Step();
        }
        EXPECT_TRUE(Upright(pelvis())) << (bySaveData ? "power-up cleared" : "SetActive(false)");
        // The next round builds its own tree, so the old one has to be gone, or two ghosts would
        // follow the same save data.
        Destroy(player);
        Step();
    }
}

TEST_F(BestMoveFixture, ShowingASteeredGhostAgainMakesItIdle) {
    SaveData::SetBestMove(true);
    MakeBestMove();
    bestMove->StartMove();
    Bullet(0, 30, 1.f);
    Step();
    // On a ghost already visible this call still has an effect: it takes the pelvis back from the
    // auto-dodge and restarts the sway.
    bestMove->SetActive(true);  // arrival at the next stage, revive
    EXPECT_TRUE(bestMove->IsSwaying());
    EXPECT_EQ(dodge->Pelvis(), nullptr);
    EXPECT_FALSE(bestMove->IsSteered());
}

TEST_F(BestMoveFixture, ANewSkinLoadsANewGhostThatKeepsBeingShownOrHidden) {
    for (bool shown : {true, false}) {
        SaveData::SetBestMove(shown);
        // The first round ends with Cop saved; without this line the second round would have no
        // change of skin to follow.
        SaveData::SetPlayerSkin(SkinType::Default);
        MakeBestMove();
        // Does nothing in the hidden round; in the shown one it makes the ghost steered, so the
        // change of skin also has to end the steering.
        bestMove->StartMove();
        // A Ref turns false once its object is destroyed, which a raw pointer could not tell.
        Ref<GameObject> old = RefOf(ghost());
        SaveData::SetPlayerSkin(SkinType::Cop);
        Step();
        ASSERT_NE(ghost(), nullptr);
        EXPECT_NE(ghost(), old.get());
        EXPECT_EQ(look(), "Cop");
        EXPECT_FALSE(old) << "the previous ghost is destroyed";
        EXPECT_EQ(ghost()->activeSelf(), shown);
        EXPECT_EQ(bestMove->IsSwaying(), shown) << "a steered ghost comes back idle";
        EXPECT_EQ(dodge->Pelvis(), nullptr);
        EXPECT_EQ(bestMove->poseCtrl(), ghost()->GetComponent<PlayerPoseController>());
        std::vector<MeshRenderer*> parts;
        ghost()->GetComponentsInChildren(parts, true);
        for (MeshRenderer* part : parts) ASSERT_EQ(part->material, bestMove->ghostMaterial());
        EXPECT_NE(ghost()->GetComponent<Outline>(), nullptr);
        Destroy(player);
        Step();
    }
}

TEST_F(BestMoveFixture, ASkinMissingFromTheCatalogueLeavesNoGhost) {
    auto dir = std::filesystem::path(saveDir.path()) / "content";
    std::filesystem::create_directories(dir);
    // A catalogue with the Default skin alone. The reset after the directory change makes the next
    // lookup read this file instead of the data already loaded.
    std::ofstream(dir / "PlayerSkinMaster.json")
        << R"({"data": [{"Type": "Default", "Template": "PlayerSkin/Default", "Thumbnail": "", "Thumbnail_All": "", "CoinPrice": 0}]})";
    Resources::SetContentDir(dir.string());
    PlayerSkinMaster::Reset();
    SaveData::SetBestMove(true);
    MakeBestMove();
    Ref<GameObject> old = RefOf(ghost());
    ASSERT_TRUE(old);

    LogCapture log;
    SaveData::SetPlayerSkin(SkinType::Ninja);
    Step();
    EXPECT_FALSE(old);
    EXPECT_EQ(ghost(), nullptr);
    EXPECT_EQ(bestMove->poseCtrl(), nullptr);
    EXPECT_TRUE(log.Contains("Ninja"));
    // Without a ghost these calls, and the bullet after them, have to pass without a pelvis to
    // work on.
    bestMove->SetActive(true);
    bestMove->StartMove();
    EXPECT_EQ(dodge->Pelvis(), nullptr);
    Bullet(0, 30, 1.f);
    Step();

    SaveData::SetPlayerSkin(SkinType::Default);
    Step();
    ASSERT_NE(ghost(), nullptr) << "a skin of the catalogue brings a ghost back";
    EXPECT_FALSE(ghost()->activeSelf()) << "it was not shown: no ghost existed";
}

TEST_F(BestMoveFixture, TheOutlineEffectFollowsThePowerUpAndDisableTurnsItOff) {
    SaveData::SetBestMove(true);
    // Made while the switch is already on and checked before a frame runs: the effect takes the
    // current value on creation, while later changes are checked after a step.
    auto* outline = camera->gameObject().AddComponent<OutlineEffectController>();
    EXPECT_TRUE(OutlineSettings::IsEnabled()) << "the current value at once";
    SaveData::SetBestMove(false);
    Step();
    EXPECT_FALSE(OutlineSettings::IsEnabled());
    SaveData::SetBestMove(true);
    Step();
    EXPECT_TRUE(OutlineSettings::IsEnabled());
    // The saved switch is still on here, so it is Disable itself that turns the outline off.
    outline->Disable();
    EXPECT_FALSE(OutlineSettings::IsEnabled());
}

TEST_F(BestMoveFixture, SwayingAndSteeredFramesAllocateNothing) {
    SaveData::SetBestMove(true);
    camera->gameObject().AddComponent<OutlineEffectController>();
    MakeBestMove();
    Step(10);  // warm-up: pools, lists and the bus's snapshot settle
    long before = test::HeapAllocations();
    Step(120);
    EXPECT_EQ(test::HeapAllocations() - before, 0) << "swaying";

    bestMove->StartMove();
    for (int i = 0; i < 10; ++i) {
        Bullet(i, 20, 0.5f);
        Step();
    }
    before = test::HeapAllocations();
    AutoDodgeData message{0, 20, 0.5f};
    auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>();
    for (int frame = 0; frame < 120; ++frame) {
        // 40 stays under the auto-dodge's 100 slots, so its overflow error is not logged in the
        // measured frames.
        for (int i = 0; i < 40; ++i) {
            message.angle = (frame + i * 5) % 120 - 60;
            message.risk = float(i % 5) / 5;
            bus->Broadcast(message);
        }
        Step();
    }
    EXPECT_EQ(test::HeapAllocations() - before, 0) << "steered, 40 bullets a frame";
    EXPECT_NE(bestMove->poseCtrl()->Lean(), 0.f);
    // A counter that never moved would pass both zero checks, so it is shown to move for one
    // created object.
    const long counted = test::HeapAllocations();
    GameObject::Create("proof that the counter sees allocations");
    EXPECT_GT(test::HeapAllocations(), counted);
}

}  // namespace
}  // namespace qs
