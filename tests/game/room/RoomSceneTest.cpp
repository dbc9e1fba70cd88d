// The room scene as a player meets it: the furniture of a new save, placing, swapping and putting items away,
// buying them for coins and by video, the grey cells of items the coins do not reach, what is kept across a
// relaunch, the power-ups by video, the character in its skin, the play button, and a steady frame.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawList2D.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/app/QSASceneManager.h"
#include "game/app/RuntimeData.h"
#include "game/core/GameScene.h"
#include "game/persistence/SaveData.h"
#include "game/player/PlayerHelmetController.h"
#include "game/player/PlayerPoseController.h"
#include "game/room/RoomCamera.h"
#include "game/room/RoomCustomDialog.h"
#include "game/room/RoomItem.h"
#include "game/room/RoomItemData.h"
#include "game/room/RoomItemListCell.h"
#include "game/room/RoomItemManager.h"
#include "game/room/RoomModelController.h"
#include "game/room/RoomScene.h"
#include "game/room/RoomUiController.h"
#include "game/services/ABTestUtil.h"
#include "game/services/AdService.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "game/shop/ShopUI.h"
#include "game/ui/SettingUI.h"
#include "platform/ads/ConsentModule.h"
#include "platform/ads/DesktopMediationSdk.h"
#include "tests/platform/ads/FastAdSettings.h"
#include "tests/support/AllocationCounter.h"
#include "tests/support/HeardSounds.h"
#include "tests/game/room/RoomSceneSetup.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs {
namespace {

// Drives the room scene through the engine's own frames and pointer queue, then compares what
// stands in the room, what the cells show and what the save holds. SetUp registers the scenes,
// Open loads the room, and the static helpers look up its controllers afresh on each call, so they
// work only after Open. Tests that need coins, unlocked items or videos prepare them before Open.
// Save data, remote variables and the ad service outlive a scene, which is why cases that loop
// take a scratch directory of their own and run TearDown themselves.
constexpr float Dt = 1 / 60.f;

class RoomSceneTest : public ::testing::Test {
protected:
    void SetUp() override {
        ABTestUtil::ResetToDefaults();
        test::RegisterRoomSceneUnderTest(engine);
        NoRewardVideoMessageUtil::CreateHost();
    }
    // The service is stopped before the SDK is freed, since Start was given a reference to it.
    // Looping tests call this between cases and the framework calls it once more at the end, so it
    // has to work without an SDK too.
    void TearDown() override {
        engine.Service<AdService>().Stop();
        sdk.reset();
        ABTestUtil::ResetToDefaults();
    }
    // A failed ASSERT here leaves only this helper, not the test that called it. The two frames
    // let the new scene start before it is inspected.
    void Open() {
        ASSERT_TRUE(engine.scenes().LoadNow(engine, QSASceneManager::RoomSceneName));
        Frames(2);
    }
    void Frames(int n) {
        for (int i = 0; i < n; ++i) engine.Step(Dt);
    }
    // Rewarded videos from the desktop stand-in in the given mode, loaded and ready unless it has none.
    void StartVideos(AdsMode mode) {
        // The assignment frees an SDK from an earlier case, so the service must have been stopped
        // by then; TearDown does that.
        sdk = std::make_unique<DesktopMediationSdk>(engine, test::FastAdSettings(), mode, 7);
        engine.Service<AdService>().Start(*sdk, &consent, {"key", false, "rv-unit"});
        Frames(60);
    }

    // Dereferences the search result without a check, so the room must be open. Dialog, Items and
    // Cam go through here as well and share that condition.
    static RoomUiController& Ui() { return *Engine::Current().world().FindObjectOfType<RoomUiController>(); }
    static RoomCustomDialog& Dialog() { return *Ui().roomCustomDialog; }
    static RoomItemManager& Items() { return *Ui().roomItemMgr; }
    static RoomCamera& Cam() { return *Ui().roomCamera; }

    // IDs of the models standing in the room.
    static std::set<std::string> Standing() {
        std::set<std::string> ids;
        std::vector<RoomItem*> models;
        Items().itemParent->GetComponentsInChildren(models);
        // A model that was put away can still hang under the parent although it is already
        // destroyed; counting it would show both the old and the new item right after a swap.
        for (RoomItem* m : models)
            if (!m->gameObject().IsDestroyed()) ids.insert(m->GetName());
        return ids;
    }
    // A set, so that it compares directly with Standing whatever the order in which the items were
    // placed.
    static std::set<std::string> SavedPlaced() {
        const RoomStatusData s = SaveData::RoomStatus();
        return {s.placedItems.begin(), s.placedItems.end()};
    }
    // Finds only items of the category on show; for others it returns null. The placeholder cell
    // has no itemData and is skipped.
    static RoomItemListCell* CellOf(const std::string& id) {
        for (const Ref<RoomItemListCell>& c : Dialog().cells)
            if (c && c->itemData && c->itemData->ID() == id) return c.get();
        return nullptr;
    }
    static bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
    // Corners 0 and 2 lie diagonally opposite, so their mean is the centre: (100, 200) and (300,
    // 400) give (200, 300).
    static Vec2 CentreOf(const Component& c) {
        Vec2 corners[4];
        c.GetComponent<RectTransform>()->GetScreenCorners(corners);
        return (corners[0] + corners[2]) * 0.5f;
    }
    // Press and release fall into separate frames, as with a real finger. The point is taken once,
    // before the press, so a widget that moves in between is released at its old place.
    void Tap(const Component& c) {
        const Vec2 at = CentreOf(c);
        engine.input().Queue({PointerEvent::Type::Down, at});
        engine.Step(Dt);
        engine.input().Queue({PointerEvent::Type::Up, at});
        engine.Step(Dt);
    }
    void TapItem(const std::string& id) {
        RoomItemListCell* cell = CellOf(id);
        ASSERT_NE(cell, nullptr) << id;
        Tap(*cell);
    }
    // Needs the bare room, where the decoration button can be reached. The category is selected
    // directly, not by its icon, and the last frame lets the new cells catch up with the coins.
    void OpenDialogOn(int category) {
        Tap(*Ui().roomCustomButton);
        Frames(30);  // slid in
        ASSERT_EQ(Ui().view(), RoomUiController::View::RoomCustom);
        Dialog().SelectCategory(category);
        Frames(1);
    }

    // Members are destroyed in reverse order. Declared first, the directory outlasts the engine,
    // and the SDK, which was built on the engine, goes before it.
    test::ScratchSaveDir saves;
    Engine engine;
    FixedConsentModule consent;
    std::unique_ptr<DesktopMediationSdk> sdk;
};

TEST_F(RoomSceneTest, ANewSaveStandsTheTwoPermanentItemsWhichATouchDoesNotPutAway) {
    Open();
    EXPECT_EQ(Standing(), (std::set<std::string>{"Room_08_01", "Room_10_01"}));
    for (int category : {8, 10}) {
        SCOPED_TRACE(category);
        OpenDialogOn(category);
        const std::string id = category == 8 ? "Room_08_01" : "Room_10_01";
        ASSERT_NE(CellOf(id), nullptr);
        EXPECT_TRUE(Shown(CellOf(id)->selected));
        // Both items belong to the player from the start, so their cells offer neither a video nor
        // a price.
        EXPECT_FALSE(Shown(CellOf(id)->GetByRV));
        EXPECT_FALSE(Shown(CellOf(id)->GetByCoin));
        TapItem(id);
        EXPECT_EQ(Standing(), (std::set<std::string>{"Room_08_01", "Room_10_01"}));
        EXPECT_EQ(SavedPlaced(), (std::set<std::string>{"Room_08_01", "Room_10_01"}));
        EXPECT_TRUE(Shown(CellOf(id)->selected));
        // Back to the bare room, from which the next round opens the dialog again.
        Tap(*Dialog().closeButton);
    }
}

// Every category ends with the grey "coming soon" cell, which takes no touch; the others are cheapest first.
TEST_F(RoomSceneTest, EachCategoryListsItsItemsCheapestFirstThenThePlaceholder) {
    // Enough coins that no item is grey for its price, which leaves the placeholder as the one
    // grey cell.
    SaveData::SetCoin(100000);
    Open();
    Tap(*Ui().roomCustomButton);
    EXPECT_EQ(Dialog().selectedCategory(), 1) << "opens on the first category";
    Frames(30);
    for (const RoomCategoryData& c : RoomItemMaster::Categories()) {
        SCOPED_TRACE(c.Name);
        // Category numbers start at 1 and the icons at index 0, so category 1 is icon 0.
        Tap(*Dialog().categoryIcons[size_t(c.Category - 1)]);
        ASSERT_EQ(Dialog().selectedCategory(), c.Category);
        const auto& cells = Dialog().cells;
        ASSERT_EQ(cells.size(), RoomItemMaster::Get(c.Category).size() + 1);
        // Stops one short of the end, because the last cell has no itemData to compare.
        for (size_t i = 0; i + 1 < cells.size(); ++i) {
            EXPECT_EQ(cells[i]->itemData, RoomItemMaster::Get(c.Category)[i]);
            if (i > 0) {
                EXPECT_LE(cells[i - 1]->itemData->Price, cells[i]->itemData->Price);
            }
            EXPECT_FALSE(Shown(cells[i]->grayout));
        }
        RoomItemListCell& last = *cells.back();
        EXPECT_EQ(last.itemData, nullptr);
        EXPECT_TRUE(Shown(last.comingSoon));
        EXPECT_TRUE(Shown(last.grayout));
        EXPECT_FALSE(Shown(last.selected));
        const std::set<std::string> before = Standing();
        Tap(last);
        EXPECT_EQ(Standing(), before);
        // The category buttons: the chosen one in the selection colour.
        for (size_t i = 0; i < Dialog().categoryIcons.size(); ++i)
            EXPECT_EQ(Dialog().categoryIcons[i]->color,
                      int(i) + 1 == c.Category ? Dialog().categorySelectColor : Dialog().categoryIdleColor);
    }
}

TEST_F(RoomSceneTest, TouchingUnlockedItemsPlacesSwapsAndPutsAwayAndTheRoomKeepsIt) {
    // Unlocked beforehand, so that a touch places the item at once instead of starting a purchase.
    for (const char* id : {"Room_01_01", "Room_01_04", "Room_08_02"}) SaveData::UnlockRoomItem(id);
    Open();
    OpenDialogOn(1);
    // Category 1 may be left empty: the second touch on Room_01_04 puts it away and the third
    // brings it back. Category 8 is permanent: touching the standing Room_08_02 changes nothing,
    // and only another item of the category takes its place. Room_08_01 needs no unlocking because
    // a new save already owns it.
    const struct {
        const char* touch;
        std::set<std::string> standing;  // the category's items in the room after the touch
        int category;
    } steps[] = {
        {"Room_01_01", {"Room_01_01"}, 1}, {"Room_01_04", {"Room_01_04"}, 1}, {"Room_01_04", {}, 1},
        {"Room_01_04", {"Room_01_04"}, 1}, {"Room_08_02", {"Room_08_02"}, 8}, {"Room_08_02", {"Room_08_02"}, 8},
        {"Room_08_01", {"Room_08_01"}, 8}, {"Room_08_02", {"Room_08_02"}, 8},
    };
    for (const auto& s : steps) {
        SCOPED_TRACE(s.touch);
        if (Dialog().selectedCategory() != s.category) {
            Tap(*Dialog().categoryIcons[size_t(s.category - 1)]);
        }
        TapItem(s.touch);
        // Narrowed to the touched category, since the items of the other categories stay in the
        // room throughout.
        std::set<std::string> ofCategory;
        for (const std::string& id : Standing())
            if (RoomItemData::CategoryOf(id) == s.category) ofCategory.insert(id);
        EXPECT_EQ(ofCategory, s.standing);
        for (const Ref<RoomItemListCell>& cell : Dialog().cells)
            if (cell->itemData) {
                EXPECT_EQ(Shown(cell->selected), s.standing.count(cell->itemData->ID()) > 0) << cell->itemData->ID();
            }
        // The save follows each touch, not just the closing of the dialog.
        EXPECT_EQ(SavedPlaced(), Standing());
    }
    // The last placements reach storage with the next flush; a relaunch puts up the same room.
    SaveData::Apply();
    test::ScratchSaveDir::Relaunch();
    Open();
    EXPECT_EQ(Standing(), (std::set<std::string>{"Room_01_04", "Room_08_02", "Room_10_01"}));
}

TEST_F(RoomSceneTest, AnItemBoughtForCoinsIsPlacedAtOnceAndTheCoinsLeftGreyTheDearerCells) {
    // 520 coins pay for Room_08_03 at 500 and leave 20, too few for the dearer Room_08_04. The two
    // price assertions below stop the test if the shipped prices no longer fit these numbers.
    SaveData::SetCoin(520);
    Open();
    OpenDialogOn(8);
    const RoomItemData* dear = RoomItemMaster::Get("Room_08_04");
    ASSERT_EQ(RoomItemMaster::Get("Room_08_03")->Price, 500);
    ASSERT_GT(dear->Price, 520);
    EXPECT_TRUE(Shown(CellOf("Room_08_04")->grayout)) << "more than the player has";
    EXPECT_FALSE(Shown(CellOf("Room_08_03")->grayout));
    EXPECT_TRUE(Shown(CellOf("Room_08_03")->GetByCoin));
    EXPECT_EQ(CellOf("Room_08_03")->priceLabel->text, "500");

    // Created just before the purchase, so that the sounds of opening the dialog are not counted.
    test::HeardSounds heard;
    TapItem("Room_08_03");
    EXPECT_EQ(SaveData::Coin(), 20);
    EXPECT_EQ(heard["unlock"], 1);
    EXPECT_EQ(heard["furniture_place"], 1);
    EXPECT_EQ(Standing(), (std::set<std::string>{"Room_08_03", "Room_10_01"})) << "in place of the default";
    EXPECT_FALSE(Shown(CellOf("Room_08_03")->GetByCoin));
    EXPECT_TRUE(Shown(CellOf("Room_08_03")->selected));
    Frames(1);
    EXPECT_FALSE(Shown(CellOf("Room_08_03")->grayout)) << "a bought item keeps its overlay as it was";
    // Flushed: a relaunch knows it is bought.
    test::ScratchSaveDir::Relaunch();
    EXPECT_TRUE(isUnlocked(SaveData::RoomStatus(), "Room_08_03"));
    EXPECT_EQ(SaveData::Coin(), 20);

    // Every locked priced item above 20 coins is grey in every category, and a grey cell takes no touch.
    Tap(*Dialog().categoryIcons[0]);
    ASSERT_EQ(Dialog().selectedCategory(), 1);
    Frames(1);
    for (const Ref<RoomItemListCell>& cell : Dialog().cells)
        if (cell->itemData) {
            // Nothing in category 1 has been bought, so the price alone decides. Video items cost
            // 0 or less and therefore stay clear.
            EXPECT_EQ(Shown(cell->grayout), cell->itemData->Price > 20) << cell->itemData->ID();
        }
    // Drops the sounds of the purchase above; otherwise the sum below would start at 2.
    heard.Clear();
    TapItem("Room_01_02");
    EXPECT_EQ(SaveData::Coin(), 20);
    EXPECT_FALSE(isUnlocked(SaveData::RoomStatus(), "Room_01_02"));
    EXPECT_EQ(heard["unlock"] + heard["furniture_place"], 0) << "a grey cell makes no sound either";
    // Coins that arrive lift the overlay on the next frame.
    SaveData::SetCoin(400);
    Frames(1);
    EXPECT_FALSE(Shown(CellOf("Room_01_02")->grayout));
}

// The overlay follows the coins once per frame; a touch that comes before it catches up is refused all the same.
TEST_F(RoomSceneTest, ABuyWithTooFewCoinsIsRefusedEvenBeforeTheCellTurnsGrey) {
    SaveData::SetCoin(1000);
    Open();
    OpenDialogOn(1);
    RoomItemListCell* cell = CellOf("Room_01_03");
    ASSERT_FALSE(Shown(cell->grayout));
    // The coins fall after the last frame, so the cell still looks affordable when it is touched.
    SaveData::SetCoin(100);
    const Vec2 at = CentreOf(*cell);
    engine.input().Queue({PointerEvent::Type::Down, at});
    // Both events go into the same frame, unlike in Tap, whose frame between press and release
    // would give the overlay time to turn grey.
    engine.input().Queue({PointerEvent::Type::Up, at});
    engine.Step(Dt);
    EXPECT_EQ(SaveData::Coin(), 100);
    EXPECT_FALSE(isUnlocked(SaveData::RoomStatus(), "Room_01_03"));
    EXPECT_EQ(Standing().count("Room_01_03"), 0u);
    EXPECT_TRUE(Shown(cell->grayout));
}

// A video item is granted and placed only when the video was shown and rewarded.
TEST_F(RoomSceneTest, AVideoItemIsGrantedOnlyForAWatchedVideo) {
    const struct {
        const char* name;
        AdsMode mode;
        bool granted;
    } cases[] = {
        {"no video", AdsMode::None, false},
        {"display failed", AdsMode::Fail, false},
        {"closed early", AdsMode::EarlyClose, false},
        {"watched", AdsMode::Reward, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh save for each case, so that an item granted in one cannot show up as unlocked in
        // another.
        test::ScratchSaveDir dir;
        // The videos are loaded before the room opens, so the cell is touched with the ad service
        // already running.
        StartVideos(c.mode);
        Open();
        OpenDialogOn(1);
        ASSERT_TRUE(Shown(CellOf("Room_01_01")->GetByRV));
        TapItem("Room_01_01");
        // Six simulated seconds, for the video to run to its end or fail and for the outcome to
        // reach the save and the cell.
        Frames(6 * 60);
        EXPECT_EQ(isUnlocked(SaveData::RoomStatus(), "Room_01_01"), c.granted);
        EXPECT_EQ(Standing().count("Room_01_01"), c.granted ? 1u : 0u);
        EXPECT_EQ(Shown(CellOf("Room_01_01")->GetByRV), !c.granted);
        EXPECT_EQ(Shown(CellOf("Room_01_01")->selected), c.granted);
        if (c.granted) {
            test::ScratchSaveDir::Relaunch();
            EXPECT_TRUE(isUnlocked(SaveData::RoomStatus(), "Room_01_01")) << "flushed at once";
        }
        // Stops the service and frees the SDK while this case's directory still exists, before the
        // next case starts another one.
        TearDown();
    }
}

TEST_F(RoomSceneTest, TheShieldByVideoPutsTheHelmetOnTheCharacter) {
    // The button appears only when the switch is on and the shield is not yet held. Without the
    // button nothing is tapped, so "already held" must show the helmet from the save alone.
    const struct {
        const char* name;
        int shieldSwitch;
        bool held;
        AdsMode mode;
        bool buttonBefore, helmetAfter;
    } cases[] = {
        {"switched off", 0, false, AdsMode::Reward, false, false},
        {"already held", 1, true, AdsMode::Reward, false, true},
        {"closed early", 1, false, AdsMode::EarlyClose, true, false},
        {"watched", 1, false, AdsMode::Reward, true, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchSaveDir dir;
        // The switch and the shield are set before Open, so that the room opens with both in
        // place.
        ABTestUtil::SetOverrideVariables("shield", RemoteValue(c.shieldSwitch));
        SaveData::SetShield(c.held);
        StartVideos(c.mode);
        Open();
        Button& button = *Ui().shieldButton;
        EXPECT_EQ(button.gameObject().activeSelf(), c.buttonBefore);
        if (c.buttonBefore) {
            Tap(button);
            Frames(6 * 60);
        }
        EXPECT_EQ(SaveData::Shield(), c.helmetAfter);
        // Forbids the button only where the shield is held; after a video closed early it may
        // remain for another try.
        EXPECT_FALSE(button.gameObject().activeSelf() && c.helmetAfter) << "gone once granted";
        auto* model = Engine::Current().world().FindObjectOfType<RoomModelController>();
        ASSERT_NE(model, nullptr);
        ASSERT_TRUE(model->poseCtrl);
        EXPECT_EQ(model->poseCtrl->gameObject().GetComponentInChildren<PlayerHelmetController>() != nullptr,
                  c.helmetAfter);
        EXPECT_TRUE(model->poseCtrl->IsRoomIdlePlaying());
        TearDown();
    }
}

TEST_F(RoomSceneTest, TheCharacterFollowsTheEquippedSkinKeepingItsPowerUps) {
    SaveData::SetBestMove(true);
    Open();
    auto* model = engine.world().FindObjectOfType<RoomModelController>();
    ASSERT_TRUE(model->poseCtrl);
    // Taken after opening, so that the difference below counts only what the change of skin
    // causes: exactly one rebuild for two frames.
    const int builds = model->builds();
    EXPECT_NE(model->poseCtrl->GetComponent<Outline>(), nullptr);
    EXPECT_TRUE(OutlineSettings::IsEnabled());
    SaveData::SetPlayerSkin(SkinType::Blonde);
    Frames(2);
    EXPECT_EQ(model->builds(), builds + 1);
    // Asserted again because the rebuild puts another character in place of the first, and the
    // lines below dereference the reference.
    ASSERT_TRUE(model->poseCtrl);
    EXPECT_NE(model->poseCtrl->gameObject().name.find("Blonde"), std::string::npos)
        << model->poseCtrl->gameObject().name;
    EXPECT_NE(model->poseCtrl->GetComponent<Outline>(), nullptr);
    EXPECT_TRUE(model->poseCtrl->IsRoomIdlePlaying());
    // The play button leaves for the game with the outline off.
    Tap(*Ui().playButton);
    EXPECT_EQ(engine.scenes().activeName(), QSASceneManager::GameSceneName);
    EXPECT_FALSE(OutlineSettings::IsEnabled());
    // The registered game scene consists of this marker alone, so finding it shows that the scene
    // was really built and not just named active.
    EXPECT_NE(GameObject::Find("GameMarker"), nullptr);
}

TEST_F(RoomSceneTest, CategoriesGlideTheCameraAndClosingTheDialogBringsItBackWithTheTopPanel) {
    Open();
    Tap(*Ui().roomCustomButton);
    EXPECT_FALSE(Ui().topUI->activeSelf());
    Tap(*Dialog().categoryIcons[0]);  // the sofa stands left of the centre
    Frames(120);
    const float sofaX = RoomItemMaster::FindCategory(1)->Spot.x;
    // The camera goes no further left than its travel allows: with a limit of 3, a spot at -4
    // would stop it at -3, while a spot at -2 is reached itself.
    EXPECT_NEAR(Cam().m_Camera->transform().position().x, std::max(sofaX, -Cam().limit()), 0.02f);
    Tap(*Dialog().closeButton);
    EXPECT_TRUE(Ui().topUI->activeSelf());
    EXPECT_FALSE(Dialog().gameObject().activeSelf());
    EXPECT_EQ(Cam().state(), RoomCamera::State::MoveToCenter);
    // Five seconds. If a frame covers a thirtieth of the remaining way, as the camera's own test
    // expects of this glide, 300 frames leave less than a ten-thousandth of it.
    Frames(300);
    EXPECT_NEAR(Cam().m_Camera->transform().position().x, 0.f, RoomCamera::ArrivalTolerance);
}

TEST_F(RoomSceneTest, TheShopButtonsOpenTheShopOnTheirTabAndItsCloseBringsBackTheTopPanel) {
    Open();
    // The buttons are looked up once and stay valid through the loop, because the room is not
    // loaded again between the cases.
    const struct {
        Button* button;
        int32_t tab;
    } cases[] = {{Ui().playerSkinButton.get(), 0}, {Ui().playerWeaponButton.get(), 1}, {Ui().enemySkinButton.get(), 2}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.tab);
        Tap(*c.button);
        Frames(2);
        ShopUI* shop = ShopUI::Instance();
        ASSERT_NE(shop, nullptr);
        EXPECT_TRUE(shop->IsOpen());
        EXPECT_EQ(shop->frontTab(), c.tab);
        EXPECT_EQ(Ui().view(), RoomUiController::View::Shop);
        EXPECT_FALSE(Ui().topUI->activeSelf());
        Tap(*shop->closeButton);
        Frames(2);
        EXPECT_FALSE(shop->IsOpen());
        EXPECT_EQ(Ui().view(), RoomUiController::View::Top);
        EXPECT_TRUE(Ui().topUI->activeSelf());
    }
}

// The back key closes the open panel the way its close button does, and on the bare room it does nothing.
TEST_F(RoomSceneTest, TheBackKeyClosesTheOpenPanelLikeItsCloseButton) {
    const struct {
        const char* name;
        // A pointer to the member, not to a button: each case opens a new room, and the button
        // must be taken from the controller of that room.
        Ref<Button> RoomUiController::*button;  // null: nothing is opened
        RoomUiController::View view;
        int32_t tab;
    } cases[] = {
        {"decoration", &RoomUiController::roomCustomButton, RoomUiController::View::RoomCustom, -1},
        {"shop, player skins", &RoomUiController::playerSkinButton, RoomUiController::View::Shop, 0},
        {"shop, weapons", &RoomUiController::playerWeaponButton, RoomUiController::View::Shop, 1},
        {"shop, enemy skins", &RoomUiController::enemySkinButton, RoomUiController::View::Shop, 2},
        {"bare room", nullptr, RoomUiController::View::Top, -1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        Open();
        if (c.button) Tap(*(Ui().*c.button));
        Frames(30);
        ASSERT_EQ(Ui().view(), c.view);
        ShopUI* shop = ShopUI::Instance();
        ASSERT_NE(shop, nullptr);
        // A tab of -1 stands for a case that does not open the shop.
        ASSERT_EQ(shop->IsOpen(), c.tab >= 0);
        if (c.tab >= 0) {
            ASSERT_EQ(shop->frontTab(), c.tab);
        }
        // Counts the closings announced by the shop, so that a key press which hides it silently,
        // or closes it twice, is told apart from a proper close.
        int shopClosed = 0;
        shop->OnClosedAsObservable().Subscribe([&] { ++shopClosed; }).AddTo(shop);
        const float cameraX = Cam().m_Camera->transform().position().x;

        engine.input().QueueBack();
        Frames(1);
        EXPECT_EQ(Ui().view(), RoomUiController::View::Top);
        EXPECT_TRUE(Ui().topUI->activeSelf());
        EXPECT_TRUE(Shown(Ui().settingUI));
        EXPECT_FALSE(Dialog().gameObject().activeSelf());
        EXPECT_FALSE(shop->IsOpen());
        EXPECT_EQ(shopClosed, c.tab >= 0 ? 1 : 0);
        if (c.view == RoomUiController::View::RoomCustom) {
            EXPECT_EQ(Cam().state(), RoomCamera::State::MoveToCenter);
        } else if (c.view == RoomUiController::View::Top) {
            // Compared exactly, without a tolerance: even the first small step of a glide would
            // fail.
            EXPECT_EQ(Cam().m_Camera->transform().position().x, cameraX) << "the bare room does not move";
        }

        // Closed: the next press finds nothing open and leaves the room as it is.
        EXPECT_EQ(BackKeyStack::Current().Top(), nullptr);
        // An empty stack means that this press has no panel to close; it must neither open one nor
        // leave the room.
        engine.input().QueueBack();
        Frames(1);
        EXPECT_EQ(Ui().view(), RoomUiController::View::Top);
        EXPECT_TRUE(Ui().topUI->activeSelf());
        EXPECT_EQ(engine.scenes().activeName(), QSASceneManager::RoomSceneName);
    }
}

// The decoration panel opened over the settings window is closed first; the window, back with the top panel,
// goes with the next press.
TEST_F(RoomSceneTest, TheBackKeyClosesTheTopWindowFirst) {
    Open();
    SettingUI* settings = Ui().settingUI->GetComponentInChildren<SettingUI>();
    ASSERT_NE(settings, nullptr);
    // The window is opened first and the panel second, which makes the panel the topmost of the
    // two. Reversing the calls would change what the first press closes.
    settings->OpenWindow();
    Ui().OpenRoomCustom();
    Frames(2);
    engine.input().QueueBack();
    Frames(1);
    EXPECT_EQ(Ui().view(), RoomUiController::View::Top);
    // One press closes one window: the settings must survive the press that closed the panel.
    EXPECT_TRUE(settings->windowOpen());
    engine.input().QueueBack();
    Frames(1);
    EXPECT_FALSE(settings->windowOpen());
    EXPECT_TRUE(Ui().topUI->activeSelf());
}

// A frame of the room with the dialog open and the character idling allocates nothing: the coin watches, the
// camera's glide and the canvas drawn as the window draws it.
TEST_F(RoomSceneTest, ASteadyFrameOfTheRoomAllocatesNothing) {
    SaveData::SetCoin(250);
    Open();
    OpenDialogOn(1);
    // Starts a glide right before the frames, so that a moving camera is part of what is measured.
    Cam().MoveToCenter();
    // One list serves all the frames; a new one for each would have to allocate its buffers again.
    DrawList2D list;
    ScreenOverlay& overlay = engine.Service<ScreenOverlay>();
    auto frame = [&] {
        engine.Step(Dt);
        overlay.Build(list, 1080, 1920);
    };
    // Warm-up: buffers grow to their working size here, before the counter is read. The measured
    // loop then repeats the same frame.
    for (int i = 0; i < 30; ++i) frame();
    const long start = test::HeapAllocations();
    for (int i = 0; i < 30; ++i) frame();
    EXPECT_EQ(test::HeapAllocations() - start, 0);
    // Guards the result above, since a frame that draws nothing would also allocate nothing.
    EXPECT_GT(list.vertices.size(), 0u);
}

}  // namespace
}  // namespace qs
