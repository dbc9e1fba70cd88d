// The live model of the shop: which model each tab shows, its rebuild on every equip, the camera and its texture
// that live only while the shop is open, and the room's own model given back on close.
#include <memory>
#include <string>

#include "engine/render/Renderer.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/enemies/EnemySkinController.h"
#include "game/persistence/SaveData.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/weapons/PlayerWeaponLoader.h"
#include "tests/game/shop/ShopFixture.h"

namespace qs::test {
namespace {

// Follows the preview by looking at the children of the model controller, at its camera and at the
// texture it draws to. The tests change skins, weapons and flags through SaveData rather than by
// touching cells, and the preview has to pick the change up by itself. Comparing object pointers
// tells a kept model from a rebuilt one, so the list of models is read again after each step that
// may replace them. Tabs 0 and 1 show one player model, tab 2 a group of three enemies.
class ShopPreviewTest : public ShopTest {
protected:
    ShopModelController& Model() { return *shop->shopModelCtrl; }
    std::vector<GameObject*> Models() {
        std::vector<GameObject*> out;
        Transform& t = Model().transform();
        for (int i = 0; i < t.childCount(); ++i) out.push_back(&t.GetChild(i)->gameObject());
        return out;
    }
    void Click(int tab) {
        ClickableGraphic* tabs[] = {shop->playerSkinTab.get(), shop->weaponTab.get(), shop->enemySkinTab.get()};
        TapCentre(*tabs[tab]);
    }
};

TEST_F(ShopPreviewTest, TabsKeepOrSwapTheModelByKind) {
    shop->Show(1);
    Frame();
    ASSERT_EQ(Models().size(), 1u);
    GameObject* player = Models()[0];
    EXPECT_EQ(player->name, "PlayerSkin/Default");
    Click(0);
    EXPECT_EQ(shop->frontTab(), 0);
    ASSERT_EQ(Models().size(), 1u);
    // The same pointer, not just the same name: a rebuilt default skin would pass a comparison of
    // names.
    EXPECT_EQ(Models()[0], player) << "between the skin and weapon tabs the model stays";
    Click(2);
    EXPECT_EQ(shop->frontTab(), 2);
    std::vector<GameObject*> enemies = Models();
    ASSERT_EQ(enemies.size(), 3u);
    // Child order matters here, because enemy i is expected at offset i.
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(enemies[i]->name, EnemySkinMaster::Get(SkinType::Default)->Template);
        EXPECT_EQ(enemies[i]->transform().localPosition(), ShopModelController::EnemyOffsets[i]);
        EnemySkinController* mounts = EnemySkinController::Of(*enemies[i]);
        // Checked before the next line, which would otherwise go through a null mount.
        ASSERT_TRUE(mounts && mounts->RightWeapon());
        EXPECT_EQ(mounts->RightWeapon()->childCount(), 1) << "each holds a gun";
    }
    // Compares the three pointers in order, so a rebuild of any enemy would show.
    Click(2);
    EXPECT_EQ(Models(), enemies) << "the enemy tab again keeps the enemies";
    Click(1);
    ASSERT_EQ(Models().size(), 1u);
    EXPECT_EQ(Models()[0]->name, "PlayerSkin/Default");
    EXPECT_EQ(Model().currentTab, 1);
}

TEST_F(ShopPreviewTest, AnEquipRebuildsTheShownModelOnTheNextFrame) {
    SaveData::MakeAvailablePlayerSkin(SkinType::Ninja);
    shop->Show(0);
    Frame();
    // Written straight to the save with no cell touched, so the model has to follow the saved
    // value.
    SaveData::SetPlayerSkin(SkinType::Ninja);
    Frame();
    ASSERT_EQ(Models().size(), 1u);
    EXPECT_EQ(Models()[0]->name, "PlayerSkin/Ninja");

    // A weapon held in both hands is mounted in both.
    SaveData::SetWeapon(PlayerWeaponType::Kunai);
    Frame();
    // Fetched only after the weapon change, because a rebuild replaces the pose controller along
    // with its model.
    PlayerPoseController* pose = Model().poseCtrl.get();
    ASSERT_NE(pose, nullptr);
    // One weapon type, but two loaded copies, one for each hand.
    EXPECT_EQ(Model().playerWeaponLoader->Currents().size(), 2u);
    EXPECT_GT(pose->LeftWeaponRoot()->childCount(), 0);
    EXPECT_GT(pose->RightWeaponRoot()->childCount(), 0);
    EXPECT_FALSE(pose->isEnableIK());

    // The enemy tab follows the enemy skin and ignores a change of the player's.
    Click(2);
    SaveData::SetEnemySkin(SkinType::Cop);
    Frame();
    ASSERT_EQ(Models().size(), 3u);
    for (GameObject* e : Models()) EXPECT_EQ(e->name, "EnemySkin/Cop");
    // The player's skin really changes here, from Ninja back to Default, yet the three enemies
    // have to stay.
    SaveData::SetPlayerSkin(SkinType::Default);
    Frame();
    ASSERT_EQ(Models().size(), 3u);
    EXPECT_EQ(Models()[0]->name, "EnemySkin/Cop");
}

TEST_F(ShopPreviewTest, HelmetAndOutlineShowWhatIsHeld) {
    // All four combinations, so that neither flag can hide or bring on the other's effect. The
    // trace prints them as two digits: 10 is a shield without the best move.
    const struct { bool shield, bestMove; } cases[] = {{false, false}, {true, false}, {false, true}, {true, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.shield) + std::to_string(c.bestMove));
        // Both flags are set while the shop is closed, so the model is built with them; the hide
        // at the end of the pass makes the next one start with a new model.
        SaveData::SetShield(c.shield);
        SaveData::SetBestMove(c.bestMove);
        shop->Show(0);
        Frame();
        PlayerPoseController* pose = Model().poseCtrl.get();
        ASSERT_NE(pose, nullptr);
        EXPECT_EQ(pose->HelmetRoot()->childCount() > 0, c.shield);
        EXPECT_EQ(Models()[0]->GetComponent<Outline>() != nullptr, c.bestMove);
        shop->Hide();
        Frame();
    }
}

TEST_F(ShopPreviewTest, ClosingRemovesTheModelReleasesTheTextureAndGivesTheSpotBack) {
    // Both places are read before Show moves the room's model and the main camera, since closing
    // has to bring back exactly these.
    const Vec3 spot = roomModel->transform().position();
    const Vec3 camPos = mainCamera->transform().position();
    shop->shopCameraPos = Vec3(5, 6, -20);
    shop->shopCameraOrthoSize = 2.5f;
    shop->Show(2);
    Frame();
    // The room's model is moved away rather than removed, which leaves the spot free for the
    // preview.
    EXPECT_EQ(roomModel->transform().position(), ShopModelController::InvalidPos);
    EXPECT_EQ(mainCamera->transform().position(), Vec3(5, 6, -20));
    EXPECT_EQ(mainCamera->orthographicSize, 2.5f);
    Camera* preview = Model().previewCamera();
    ASSERT_NE(preview, nullptr);
    ASSERT_TRUE(preview->targetTexture);
    // A culling mask has one bit per layer, so layer 3 would give 8. With this single bit set the
    // camera draws nothing but the preview layer, and each model has to be on it to be seen.
    EXPECT_EQ(preview->cullingMask, 1u << ShopModelController::PreviewLayer);
    for (GameObject* m : Models()) EXPECT_EQ(m->layer, ShopModelController::PreviewLayer);
    // A weak pointer watches the texture without keeping it alive; a shared one held here would
    // make the expiry check below fail. The lock in the comparison lasts only for that statement.
    std::weak_ptr<RenderTexture> texture = preview->targetTexture;
    RawImage* shown = Model().cameraImage->image.get();
    EXPECT_EQ(shown->texture, texture.lock());

    int closed = 0;
    shop->OnClosedAsObservable().Subscribe([&] { ++closed; }).AddTo(shop);
    TapCentre(*shop->closeButton);
    Frame();
    EXPECT_EQ(closed, 1);
    EXPECT_FALSE(shop->IsOpen());
    EXPECT_TRUE(Models().empty());
    EXPECT_EQ(Model().currentTab, -1);
    EXPECT_EQ(roomModel->transform().position(), spot);
    EXPECT_EQ(mainCamera->transform().position(), camPos);
    EXPECT_EQ(mainCamera->orthographicSize, 4.f);
    // The camera goes with the shop, and the image must drop its texture too, or the texture would
    // live on through it.
    EXPECT_EQ(Model().previewCamera(), nullptr);
    EXPECT_TRUE(texture.expired()) << "nothing holds the preview texture once the shop is closed";
    EXPECT_EQ(shown->texture, nullptr);
    ShopUI::Close();  // closing a closed shop tells nobody
    EXPECT_EQ(closed, 1);

    // Reopening makes a new camera and texture.
    ShopUI::Open(0);
    Frame();
    ASSERT_NE(Model().previewCamera(), nullptr);
    EXPECT_TRUE(Model().previewCamera()->targetTexture);
    // One model and not three: reopening on tab 0 shows the player, although the shop was closed
    // on the enemy tab.
    EXPECT_EQ(Models().size(), 1u);
}

}  // namespace
}  // namespace qs::test
