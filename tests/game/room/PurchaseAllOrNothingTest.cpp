// Every way to buy something for coins, cut at every file step of its flush: either by a crash (that step and
// all after it fail) or by one step failing alone. After a relaunch the coins and the item always agree: the
// coins are spent and the item owned, or neither; and nothing is worn that is not owned.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "engine/core/DurableFile.h"
#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Widgets.h"
#include "game/app/QSASceneManager.h"
#include "game/app/RuntimeData.h"
#include "game/core/GameScene.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/persistence/SaveData.h"
#include "game/room/RoomCustomDialog.h"
#include "game/room/RoomItemData.h"
#include "game/room/RoomItemListCell.h"
#include "game/room/RoomScene.h"
#include "game/room/RoomUiController.h"
#include "game/services/ABTestUtil.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "game/shop/PageScrollRect.h"
#include "game/shop/ShopListCell.h"
#include "game/shop/ShopListView.h"
#include "game/shop/ShopUI.h"
#include "game/ui/dialogs/NewWeaponDialog.h"
#include "game/ui/dialogs/NewWeaponDialogItem.h"
#include "tests/game/ui/HudFixture.h"
#include "tests/game/room/RoomSceneSetup.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs {
namespace {

// Buys one item of each kind by tapping through the real screens, then repeats the purchase with
// file steps made to fail. A clean run comes first and counts the steps of the flush; that count
// sets how many failing runs follow in each of the two modes. Every run starts from the same save
// and room scene, and is judged after a relaunch, by what is on disk. The runs share one global
// fault hook, which has to be off while a save is prepared or read back.
constexpr int32_t Wallet = 9000;

// Adds the room scene, a fixed starting save and a way to buy in the shop to the screen fixture.
class PurchaseAllOrNothingTest : public test::ScreenTest {
public:
    void SetUp() override {
        ScreenTest::SetUp();
        test::RegisterRoomSceneUnderTest(engine);
    }
    void TearDown() override {
        // The hook is global and its lambdas refer to locals of the test. If an ASSERT leaves the
        // test while one is set, it must be gone before anything else touches a file.
        DurableFile::SetFaultHook(nullptr);
        ScreenTest::TearDown();
    }

    using ScreenTest::Frames;
    void Tap(const Component& c) { ScreenTest::Tap(CentreOf(c)); }
    // Looked up again on each use: every attempt loads the room anew, so a kept reference would
    // point into the previous scene.
    static RoomUiController& Ui() { return *Engine::Current().world().FindObjectOfType<RoomUiController>(); }

    // The save every attempt starts from, on disk, and the room opened over it.
    void StartFromTheSameSave() {
        // Comes first so that a hook left from the last attempt cannot fail the writes that
        // prepare this one.
        DurableFile::SetFaultHook(nullptr);
        std::error_code ec;
        // With the error_code form a failed removal does not throw, and a directory that does not
        // exist is no error.
        std::filesystem::remove_all(saves.path() + "/serialize_data", ec);
        std::filesystem::remove_all(saves.path() + "/tmp_data", ec);
        // Deleting the files does not touch the values in memory; the relaunch drops them, so the
        // coins are set on an empty save.
        test::ScratchSaveDir::Relaunch();
        SaveData::SetCoin(Wallet);
        ASSERT_TRUE(SaveData::Apply());
        test::ScratchSaveDir::Relaunch();
        // Loaded after the last relaunch, so that the screens are built from the prepared save and
        // not from the previous attempt's.
        ASSERT_TRUE(engine.scenes().LoadNow(engine, QSASceneManager::RoomSceneName));
        Frames(2);
    }

    // A shop cell of the tab whose item `pick` chooses, on its page and touched.
    template <class Cell>
    void BuyInShop(Button* opener, int tab, const std::function<bool(const Cell&)>& pick) {
        Tap(*opener);
        Frames(30);
        ShopListView* list = ShopUI::Instance()->List(tab);
        // The content holds pages and the pages hold cells, so the outer index is also the page to
        // jump to.
        Transform& content = list->scrollRect->content->transform();
        for (int p = 0; p < content.childCount(); ++p)
            for (Transform* child : content.GetChild(p)->children())
                if (Cell* cell = child->gameObject().GetComponent<Cell>(); cell && pick(*cell)) {
                    // The tap goes to a place on the screen, so the cell's page has to be in view,
                    // and a frame has to pass, before its centre is taken.
                    list->scrollRect->JumpTo(p);
                    Frames(1);
                    Tap(*cell->touchArea);
                    return;
                }
        FAIL() << "no such item in the shop";
    }
};

// Picks an item the starting coins can pay for: with 9000, a price of 9000 is accepted while 0 or
// 9001 is passed over. The result refers into the given rows.
template <class Row>
const Row& FirstPriced(std::span<const Row> rows) {
    for (const Row& r : rows)
        if (r.CoinPrice > 0 && r.CoinPrice <= Wallet) return r;
    // Needs at least one row. A free first row returned here is stopped by the price checks at the
    // start of the test.
    return rows.front();
}

struct Purchase {
    const char* name;
    // Zero means the price is known only once the dialog has chosen its weapon; offeredPrice is
    // used then.
    int32_t price;
    std::function<void()> buy;
    std::function<bool()> owned;
    std::function<bool()> worn;  // worn or equipped (for what can be)
};

}  // namespace

TEST_F(PurchaseAllOrNothingTest, CoinsAndTheItemAgreeAfterAFailureAtEveryFileStepOfThePurchase) {
    const SkinData& skin = FirstPriced(PlayerSkinMaster::All());
    const SkinData& enemySkin = FirstPriced(EnemySkinMaster::All());
    const PlayerWeaponData& weapon = FirstPriced(PlayerWeaponMaster::All());
    const RoomItemData& item = *RoomItemMaster::Get("Room_08_03");
    ASSERT_GT(skin.CoinPrice, 0);
    ASSERT_GT(enemySkin.CoinPrice, 0);
    ASSERT_GT(weapon.CoinPrice, 0);
    // Written by the dialog's purchase and read afterwards by its two checks, so both variables
    // live outside the lambdas.
    PlayerWeaponType offered = PlayerWeaponType::Gun;
    int32_t offeredPrice = 0;

    PurchaseAllOrNothingTest& self = *this;
    const Purchase purchases[] = {
        {"shop weapon", weapon.CoinPrice,
         [&] {
             self.BuyInShop<WeaponListCell>(self.Ui().playerWeaponButton.get(), 1,
                                            [&](const WeaponListCell& c) { return c.weaponData.Type == weapon.Type; });
         },
         [&] { return IsAvailable(SaveData::WeaponStatusData(), weapon.Type); },
         [&] { return SaveData::Weapon() == weapon.Type; }},
        {"player skin", skin.CoinPrice,
         [&] {
             self.BuyInShop<PlayerSkinListCell>(self.Ui().playerSkinButton.get(), 0, [&](const PlayerSkinListCell& c) {
                 return c.skinData.Type == skin.Type;
             });
         },
         [&] { return IsAvailable(SaveData::PlayerSkinStatusData(), skin.Type); },
         [&] { return SaveData::PlayerSkin() == skin.Type; }},
        {"enemy skin", enemySkin.CoinPrice,
         [&] {
             self.BuyInShop<EnemySkinListCell>(self.Ui().enemySkinButton.get(), 2, [&](const EnemySkinListCell& c) {
                 return c.skinData.Type == enemySkin.Type;
             });
         },
         [&] { return IsAvailable(SaveData::EnemySkinStatusData(), enemySkin.Type); },
         [&] { return SaveData::EnemySkin() == enemySkin.Type; }},
        {"room item", item.Price,
         [&] {
             self.Tap(*self.Ui().roomCustomButton);
             self.Frames(30);
             RoomCustomDialog& dialog = *self.Ui().roomCustomDialog;
             dialog.SelectCategory(8);
             self.Frames(1);
             // Entries of the list may be empty or have no item yet, so both are tested before the
             // ids are compared.
             for (const Ref<RoomItemListCell>& c : dialog.cells)
                 if (c && c->itemData && c->itemData->ID() == item.ID()) return self.Tap(*c);
             FAIL() << "no cell of " << item.ID();
         },
         [&] { return isUnlocked(SaveData::RoomStatus(), item.ID()); },
         [&] { return isPlaced(SaveData::RoomStatus(), item.ID()); }},
        {"new-weapon dialog", 0,
         [&] {
             Canvas* canvas = Engine::Current().world().FindObjectOfType<Canvas>();
             ASSERT_NE(canvas, nullptr);
             NewWeaponDialog* dialog = NewWeaponDialog::Create(&canvas->transform());
             dialog->Show();
             self.Frames(30);
             ASSERT_TRUE(dialog->IsOpen());
             // Noted before the tap, while the dialog is known to be open; the checks run after a
             // relaunch and cannot ask it any more.
             offered = dialog->firstItem->weaponData.Type;
             offeredPrice = dialog->firstItem->weaponData.CoinPrice;
             self.Tap(*dialog->firstItem->getByCoin);
         },
         [&] { return IsAvailable(SaveData::WeaponStatusData(), offered); },
         [&] { return SaveData::Weapon() == offered; }},
    };

    for (const Purchase& p : purchases) {
        SCOPED_TRACE(p.name);
        // A run without faults: it buys, and counts the file steps of its flush.
        StartFromTheSameSave();
        int steps = 0;
        // Only counts here and lets each step through.
        DurableFile::SetFaultHook([&](std::string_view, const std::string&) {
            ++steps;
            return std::string();
        });
        p.buy();
        // Turned off before the relaunch, so that file steps made while reading the save are not
        // added to the count.
        DurableFile::SetFaultHook(nullptr);
        const int32_t price = p.price > 0 ? p.price : offeredPrice;
        test::ScratchSaveDir::Relaunch();
        // A purchase that did not happen would satisfy all the later checks with its coins
        // unspent, so it has to be ruled out here.
        ASSERT_TRUE(p.owned()) << "the purchase did not happen";
        ASSERT_EQ(SaveData::Coin(), Wallet - price);
        // Guards the loops below: with no steps counted they would run no attempts and pass
        // without testing anything.
        ASSERT_GT(steps, 4);

        for (bool crash : {true, false})
            for (int n = 0; n < steps; ++n) {
                SCOPED_TRACE((crash ? "crash after step " : "only step ") + std::to_string(n + 1) + " of " +
                             std::to_string(steps) + " fails");
                StartFromTheSameSave();
                int seen = 0;
                DurableFile::SetFaultHook([&](std::string_view, const std::string&) {
                    ++seen;
                    // With 6 steps and n = 2, the crash fails steps 3, 4, 5 and 6, while the other
                    // mode fails step 3 alone and lets the flush carry on.
                    const bool fails = crash ? seen > n : seen == n + 1;
                    return fails ? std::string("injected failure") : std::string();
                });
                {
                    // Covers the purchase only, where errors from the injected failure are
                    // expected; logging is back to normal for the checks.
                    LogCapture quiet;
                    p.buy();
                }
                DurableFile::SetFaultHook(nullptr);
                test::ScratchSaveDir::Relaunch();
                const int32_t coins = SaveData::Coin();
                const bool owned = p.owned();
                // Either outcome is accepted, as the failing step may come before or after the
                // save takes effect. For a price of 700 that is 8300 with the item or 9000 without
                // it; any other pair fails.
                EXPECT_TRUE(owned ? coins == Wallet - price : coins == Wallet)
                    << "coins " << coins << " with the item " << (owned ? "owned" : "not owned");
                // Owned but not worn passes; only the reverse is an error.
                EXPECT_TRUE(!p.worn() || owned) << "worn but not owned";
            }
    }
}

}  // namespace qs
