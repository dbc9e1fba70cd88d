// The progress layer: every operation of the wallet, the inventory, the power-ups and the skin gauge, with what it
// answers, how many flushes it takes and what a later launch reads; and the change streams the screens listen to.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <vector>

#include "game/persistence/SaveData.h"
#include "game/persistence/SaveRecords.h"
#include "game/progress/Inventory.h"
#include "game/progress/LevelProgress.h"
#include "game/progress/NextSkinGauge.h"
#include "game/progress/PowerUps.h"
#include "game/progress/ProgressSave.h"
#include "game/progress/Wallet.h"
#include "tests/support/ScratchSaveDir.h"

namespace qs::test {
namespace {

// Puts single operations of the coin, item, power-up, level and gauge code through a table-driven
// check against a real save on disk. A row names the save to start from, the operation, its
// answer, the flushes it may cost and what a relaunch must read; the shared runner does the
// flushing and relaunching around it. Since the state sits behind static calls, the relaunch is
// what separates a change that reached the disk from one that is only in memory. The last two
// tests skip the table and subscribe to the change streams instead, checking what is heard and at
// which moment.
constexpr int32_t Held = 1000;  // the coins every case starts with

// One row, filled by position, so the order of the fields matters. Only `before` may be nullptr;
// `op` and `saved` are called unchecked, and an empty std::function throws.
struct Case {
    const char* name;
    std::function<void()> before;  // the save the case starts from (flushed before the operation)
    std::function<bool()> op;      // the operation; its answer
    bool answer;
    // An exact count, not a limit. Zero stands for a refused operation, for one that changes
    // nothing, and for a change left in memory until a later save.
    int applies;                  // flushes the operation takes
    // The whole balance rather than a difference, so a row whose `before` sets other coins has to
    // state the result from that amount.
    int32_t coins;                // after a relaunch
    std::function<bool()> saved;  // what else a relaunch reads
};

// For rows where the coins are the whole result: `saved` is called for each row, so it needs a
// function even when there is nothing more to check.
bool Always() { return true; }

class ProgressTest : public ::testing::Test {
protected:
    // Serves the two stream tests, which use SaveData directly. Table rows get a further directory
    // of their own inside Run.
    ScratchSaveDir dir;

    // Plays one row in two launches: the first writes the starting save, the second performs the
    // operation, and a last relaunch reads the outcome back from disk.
    void Run(const Case& c) {
        SCOPED_TRACE(c.name);
        ScratchSaveDir fresh;
        SaveData::SetCoin(Held);
        // Set ahead of `before`, so that a row can replace the balance, as the saturation rows do
        // with INT32_MAX - 10.
        if (c.before) c.before();
        // A failed flush leaves only this row: ASSERT returns from Run, and the caller's loop goes
        // on with the next case.
        ASSERT_TRUE(SaveData::Apply());
        // Makes the operation start from what was read back from disk instead of values the setup
        // left in memory.
        ScratchSaveDir::Relaunch();
        // Taken after the setup's own flush, so the difference below counts only what the
        // operation itself costs.
        const uint64_t applies = SaveData::ApplyCount();
        EXPECT_EQ(c.op(), c.answer);
        EXPECT_EQ(SaveData::ApplyCount() - applies, uint64_t(c.applies)) << "flushes";
        // Drops whatever was not flushed. Without it a row such as the pocketed coins would read
        // 1030 from memory instead of the 1000 on disk.
        ScratchSaveDir::Relaunch();
        EXPECT_EQ(SaveData::Coin(), c.coins);
        EXPECT_TRUE(c.saved()) << "after a relaunch";
    }
};

// Both ends of the coin range are tried: earnings stop at INT32_MAX, and a spend either fits the
// balance or leaves coins and disk untouched.
TEST_F(ProgressTest, TheWalletEarnsSaturatesAndRefusesASpendItCannotCover) {
    const Case cases[] = {
        {"earn", nullptr,
         [] {
             Wallet::Earn(250);
             return true;
         },
         true, 1, Held + 250, Always},
        {"earn nothing: still a flush point", nullptr,
         [] {
             // The flush on a zero amount is relied on further down, where Earn(0) serves only to
             // write out pocketed coins.
             Wallet::Earn(0);
             return true;
         },
         true, 1, Held, Always},
        {"earn a negative amount: nothing", nullptr,
         [] {
             // The amount is ignored but the flush still happens: the balance stays 1000 and the
             // count is 1.
             Wallet::Earn(-300);
             return true;
         },
         true, 1, Held, Always},
        {"earn past INT32_MAX saturates", [] { SaveData::SetCoin(INT32_MAX - 10); },
         [] {
             // The plain sum would be 90 past INT32_MAX, so the balance has to stop at the limit
             // instead of wrapping to a negative number.
             Wallet::Earn(100);
             return true;
         },
         true, 1, INT32_MAX, Always},
        {"earn INT64_MAX saturates", nullptr,
         [] {
             // 1000 + INT64_MAX does not fit 64 bits either, so widening the sum to int64_t is not
             // enough for this row; the limit has to be applied without that overflow.
             Wallet::Earn(INT64_MAX);
             return true;
         },
         true, 1, INT32_MAX, Always},
        {"pocketed coins wait for the next save", nullptr,
         [] {
             // Pocket changes the balance without a flush, so the relaunch goes back to 1000 and
             // the 30 coins are gone.
             Wallet::Pocket(30);
             return true;
         },
         true, 0, Held, Always},
        {"pocketed coins go with the next earning's save", nullptr,
         [] {
             // 1000 + 30 + 5 = 1035 with a single flush: the save made by Earn writes the whole
             // balance, pocketed coins included.
             Wallet::Pocket(30);
             Wallet::Earn(5);
             return true;
         },
         true, 1, Held + 35, Always},
        {"pocket past INT32_MAX saturates", [] { SaveData::SetCoin(INT32_MAX - 1); },
         [] {
             // One coin past the limit. Pocket has to saturate by itself, because the Earn(0)
             // after it adds nothing and is there for the flush.
             Wallet::Pocket(2);
             Wallet::Earn(0);
             return true;
         },
         true, 1, INT32_MAX, Always},
        {"spend", nullptr, [] { return Wallet::Spend(400); }, true, 1, Held - 400, Always},
        {"spend everything", nullptr, [] { return Wallet::Spend(Held); }, true, 1, 0, Always},
        {"spend one more than held: refused", nullptr, [] { return Wallet::Spend(Held + 1); }, false, 0, Held, Always},
        {"spend a negative price: refused", nullptr, [] { return Wallet::Spend(-5); }, false, 0, Held, Always},
        {"spend beyond the int32 range: refused", nullptr, [] { return Wallet::Spend(int64_t(INT32_MAX) + 1); }, false,
         0, Held, Always},
    };
    // The rows can stand in any order, since Run gives each a new scratch directory and balance.
    for (const Case& c : cases) Run(c);
}

// A successful purchase costs one flush for coins, ownership and equipping together; a refused one
// costs none and leaves all three as they were.
TEST_F(ProgressTest, APurchaseOfEachKindPaysOwnsAndEquipsInOneSaveOrDoesNothing) {
    const Case cases[] = {
        {"player skin", nullptr, [] { return Inventory::Buy(Item::PlayerSkin(SkinType::Ninja), 600); }, true, 1,
         Held - 600,
         [] {
             // Ownership and the worn item are separate values in the save, so both are read back;
             // checking one would miss a purchase that stored only half.
             return IsAvailable(SaveData::PlayerSkinStatusData(), SkinType::Ninja) &&
                    SaveData::PlayerSkin() == SkinType::Ninja;
         }},
        {"weapon", nullptr, [] { return Inventory::Buy(Item::Weapon(PlayerWeaponType::Katana), Held); }, true, 1, 0,
         [] {
             // The price equals the balance, 1000 of 1000, so this row also shows that an exact
             // amount is enough and leaves 0.
             return IsAvailable(SaveData::WeaponStatusData(), PlayerWeaponType::Katana) &&
                    SaveData::Weapon() == PlayerWeaponType::Katana;
         }},
        {"enemy skin", nullptr, [] { return Inventory::Buy(Item::EnemySkin(SkinType::Cop), 10); }, true, 1, Held - 10,
         [] {
             return IsAvailable(SaveData::EnemySkinStatusData(), SkinType::Cop) &&
                    SaveData::EnemySkin() == SkinType::Cop;
         }},
        {"player skin, too few coins", nullptr,
         [] { return Inventory::Buy(Item::PlayerSkin(SkinType::Ninja), Held + 1); }, false, 0, Held,
         [] {
             // A new save wears Default, so finding it here shows that the refused purchase did
             // not equip the skin either.
             return !IsAvailable(SaveData::PlayerSkinStatusData(), SkinType::Ninja) &&
                    SaveData::PlayerSkin() == SkinType::Default;
         }},
        {"weapon, too few coins", nullptr, [] { return Inventory::Buy(Item::Weapon(PlayerWeaponType::RPG), Held + 1); },
         false, 0, Held,
         [] {
             return !IsAvailable(SaveData::WeaponStatusData(), PlayerWeaponType::RPG) &&
                    SaveData::Weapon() == PlayerWeaponType::Gun;
         }},
        {"room item", nullptr, [] { return Inventory::BuyRoomItem("Room_03_02", 300); }, true, 1, Held - 300,
         [] {
             // Unlike skins and weapons, a room item is not put to use by the purchase: it is
             // unlocked and stays unplaced until PlaceRoomItem is called.
             return isUnlocked(SaveData::RoomStatus(), "Room_03_02") && !isPlaced(SaveData::RoomStatus(), "Room_03_02");
         }},
        {"room item bought and placed in its place", nullptr,
         [] {
             // Holds the flush back until it goes out of scope, so the three calls below cost one
             // save. Without it they would flush separately and the count of 1 would fail.
             ProgressSave save;
             const bool bought = Inventory::BuyRoomItem("Room_08_02", 300);
             // Nothing in the row unlocks or places Room_08_01, so the check that it is still
             // unlocked afterwards relies on what a new save already holds.
             Inventory::PutAwayRoomItem("Room_08_01");
             // The answer is worked out before `save` is destroyed, so PlaceRoomItem has to see
             // the purchase while it is still waiting to be flushed.
             return bought && Inventory::PlaceRoomItem("Room_08_02");
         },
         true, 1, Held - 300,
         [] {
             const RoomStatusData room = SaveData::RoomStatus();
             return isPlaced(room, "Room_08_02") && !isPlaced(room, "Room_08_01") && isUnlocked(room, "Room_08_01");
         }},
        {"room item, too few coins", nullptr, [] { return Inventory::BuyRoomItem("Room_03_02", Held + 1); }, false, 0,
         Held, [] { return !isUnlocked(SaveData::RoomStatus(), "Room_03_02"); }},
    };
    for (const Case& c : cases) Run(c);
}

// Grants take no coins, so the balance stays at 1000 throughout. Owned and offered for video are
// two different states of an item, and the rows check that one is not mistaken for the other.
TEST_F(ProgressTest, AVideoGrantsOwnsAndEquipsAndAnOfferUnlocksForVideoAndDrawsTheNextSkin) {
    const Case cases[] = {
        {"player skin by video", nullptr,
         [] {
             Inventory::Grant(Item::PlayerSkin(SkinType::Maid));
             return true;
         },
         true, 1, Held,
         [] {
             // An owned skin must not remain marked as offered for video, which is why the second
             // state is checked as well.
             const SkinStatusData s = SaveData::PlayerSkinStatusData();
             return IsAvailable(s, SkinType::Maid) && !IsUnlockRV(s, SkinType::Maid) &&
                    SaveData::PlayerSkin() == SkinType::Maid;
         }},
        {"weapon by video", nullptr,
         [] {
             Inventory::Grant(Item::Weapon(PlayerWeaponType::Kunai));
             return true;
         },
         true, 1, Held,
         [] {
             return IsAvailable(SaveData::WeaponStatusData(), PlayerWeaponType::Kunai) &&
                    SaveData::Weapon() == PlayerWeaponType::Kunai;
         }},
        {"enemy skin by video", nullptr,
         [] {
             Inventory::Grant(Item::EnemySkin(SkinType::Mummy));
             return true;
         },
         true, 1, Held,
         [] {
             return IsAvailable(SaveData::EnemySkinStatusData(), SkinType::Mummy) &&
                    SaveData::EnemySkin() == SkinType::Mummy;
         }},
        {"room item by video", nullptr,
         [] {
             Inventory::GrantRoomItem("Room_05_01");
             return true;
         },
         true, 1, Held, [] { return isUnlocked(SaveData::RoomStatus(), "Room_05_01"); }},
        {"enemy skin offered for video", [] { SaveData::SetEnemyNextSkin(SkinType::Rapper); },
         [] {
             // The setup makes Rapper the next enemy skin. Offering it uses up that place, so
             // another one has to be drawn in the same save.
             Inventory::OfferForVideo(Item::EnemySkin(SkinType::Rapper));
             return true;
         },
         true, 1, Held,
         [] {
             // Offered is not owned: the video mark is set while the skin is still unavailable,
             // and it is no longer next in line.
             return IsUnlockRV(SaveData::EnemySkinStatusData(), SkinType::Rapper) &&
                    !IsAvailable(SaveData::EnemySkinStatusData(), SkinType::Rapper) &&
                    SaveData::EnemyNextSkin() != SkinType::Rapper;
         }},
        {"next skins drawn where none is", nullptr,
         [] {
             Inventory::DrawMissingNextSkins();
             return true;
         },
         true, 1, Held,
         [] {
             // Default stands for no skin drawn. The test does not fix which skins come up, only
             // that both places are filled.
             return SaveData::PlayerNextSkin() != SkinType::Default && SaveData::EnemyNextSkin() != SkinType::Default;
         }},
        {"next skins kept where drawn", [] { SaveData::SetPlayerNextSkin(SkinType::Girl); },
         [] {
             // Only the player's place is filled beforehand. The enemy's is still open, so the
             // call has something to draw and one flush is expected although Girl stays.
             Inventory::DrawMissingNextSkins();
             return SaveData::PlayerNextSkin() == SkinType::Girl;
         },
         true, 1, Held, [] { return SaveData::PlayerNextSkin() == SkinType::Girl; }},
    };
    for (const Case& c : cases) Run(c);
}

// Refusals cost no flush, and neither does equipping what is already worn, although that one
// answers true.
TEST_F(ProgressTest, OnlyAnOwnedItemCanBeWornOrPlaced) {
    const Case cases[] = {
        {"equip an unowned skin: refused", nullptr, [] { return Inventory::Equip(Item::PlayerSkin(SkinType::Ninja)); },
         false, 0, Held, [] { return SaveData::PlayerSkin() == SkinType::Default; }},
        {"equip an unowned weapon: refused", nullptr,
         [] { return Inventory::Equip(Item::Weapon(PlayerWeaponType::RPG)); }, false, 0, Held,
         [] { return SaveData::Weapon() == PlayerWeaponType::Gun; }},
        {"equip an unowned enemy skin: refused", nullptr,
         [] { return Inventory::Equip(Item::EnemySkin(SkinType::Cop)); }, false, 0, Held,
         [] { return SaveData::EnemySkin() == SkinType::Default; }},
        {"equip an owned skin", [] { SaveData::MakeAvailablePlayerSkin(SkinType::Ninja); },
         [] { return Inventory::Equip(Item::PlayerSkin(SkinType::Ninja)); }, true, 1, Held,
         [] { return SaveData::PlayerSkin() == SkinType::Ninja; }},
        {"equip the worn one: nothing to save", nullptr,
         [] { return Inventory::Equip(Item::PlayerSkin(SkinType::Default)); }, true, 0, Held,
         [] { return SaveData::PlayerSkin() == SkinType::Default; }},
        {"equip a skin only offered for video: refused", [] { SaveData::UnlockPlayerSkinRV(SkinType::Maid); },
         [] { return Inventory::Equip(Item::PlayerSkin(SkinType::Maid)); }, false, 0, Held,
         [] { return SaveData::PlayerSkin() == SkinType::Default; }},
        {"place a locked room item: refused", nullptr, [] { return Inventory::PlaceRoomItem("Room_03_02"); }, false, 0,
         Held, [] { return !isPlaced(SaveData::RoomStatus(), "Room_03_02"); }},
        {"place an unlocked room item", [] { SaveData::UnlockRoomItem("Room_03_02"); },
         [] { return Inventory::PlaceRoomItem("Room_03_02"); }, true, 1, Held,
         [] { return isPlaced(SaveData::RoomStatus(), "Room_03_02"); }},
        {"put away a placed room item: it stays unlocked", nullptr,
         [] {
             // The row has no setup because it relies on a new save having Room_10_01 unlocked and
             // placed. Putting it away clears only the placement.
             Inventory::PutAwayRoomItem("Room_10_01");
             return true;
         },
         true, 1, Held,
         [] {
             return !isPlaced(SaveData::RoomStatus(), "Room_10_01") && isUnlocked(SaveData::RoomStatus(), "Room_10_01");
         }},
    };
    for (const Case& c : cases) Run(c);
}

// Gaining a power-up is flushed at once, while losing one in play changes memory and waits for a
// save that something else makes.
TEST_F(ProgressTest, PowerUpsAreGrantedAndSavedAtOnceAndUsedUpWithTheNextSave) {
    const Case cases[] = {
        {"shield by video", nullptr,
         [] {
             PowerUps::GrantShield();
             // Read in the same launch, so this is the value in memory; the row's last function
             // then reads the one on disk.
             return PowerUps::Shield();
         },
         true, 1, Held, [] { return SaveData::Shield(); }},
        {"best move by video", nullptr,
         [] {
             PowerUps::GrantBestMove();
             return PowerUps::BestMove();
         },
         true, 1, Held, [] { return SaveData::BestMove(); }},
        {"revive with the shield", nullptr,
         [] {
             PowerUps::Revive(true);
             return true;
         },
         true, 1, Held, [] { return SaveData::Shield(); }},
        {"revive without it", [] { SaveData::SetShield(true); },
         [] {
             // The setup stores a shield first, so false has to remove it and not merely leave it
             // alone.
             PowerUps::Revive(false);
             return true;
         },
         true, 1, Held, [] { return !SaveData::Shield(); }},
        {"shield broken in play: gone now, saved with the next save", [] { SaveData::SetShield(true); },
         [] {
             // No flush follows, so the two checks differ on purpose: the shield is gone in this
             // launch and is back after the relaunch.
             PowerUps::BreakShield();
             return !PowerUps::Shield();
         },
         true, 0, Held, [] { return SaveData::Shield(); }},
        {"shield broken, then the stage's coins saved", [] { SaveData::SetShield(true); },
         [] {
             // The flush made by Earn carries the broken shield along with the 7 coins, so both
             // are on disk after one save.
             PowerUps::BreakShield();
             Wallet::Earn(7);
             return true;
         },
         true, 1, Held + 7, [] { return !SaveData::Shield(); }},
        {"best move over with the level's save", [] { SaveData::SetBestMove(true); },
         [] {
             // Joins the end of the move and the coin to one flush, made when the lambda returns.
             ProgressSave save;
             PowerUps::EndBestMove();
             Wallet::Earn(1);
             return true;
         },
         true, 1, Held + 1, [] { return !SaveData::BestMove(); }},
    };
    for (const Case& c : cases) Run(c);
}

TEST_F(ProgressTest, TheLevelIsSavedAtOnceOrWithTheClearThatReachedIt) {
    const Case cases[] = {
        {"moved to a level", nullptr,
         [] {
             // Outside a ProgressSave the move flushes by itself, hence the count of 1 without any
             // earning.
             LevelProgress::MoveTo(7);
             return LevelProgress::Current() == 7;
         },
         true, 1, Held, [] { return SaveData::Level() == 7; }},
        {"the next level with the clear's bonus: one save", [] { SaveData::SetLevel(4); },
         [] {
             // MoveTo and Earn would flush once each on their own. Joined, the level and its bonus
             // reach the disk together, so a relaunch cannot find one without the other.
             ProgressSave save;
             LevelProgress::MoveTo(5);
             Wallet::Earn(300);
             return true;
         },
         true, 1, Held + 300, [] { return SaveData::Level() == 5; }},
    };
    for (const Case& c : cases) Run(c);
}

// Most shares are quarters and eighths, which a float holds exactly, so the steps can be compared
// with == and need no tolerance.
TEST_F(ProgressTest, TheSkinGaugeFillsByClearsAndAFullOneWinsItsSkin) {
    const Case cases[] = {
        {"a clear adds its share", [] { SaveData::SetPlayerNextSkin(SkinType::Maid); },
         [] {
             // The step reports the gauge before and after the clear, here 0 and 0.25, and the row
             // checks that the new value is also the saved one.
             const NextSkinGauge::Step s = NextSkinGauge::AddClear(0.25f);
             return s.from == 0.f && s.to == 0.25f;
         },
         true, 1, Held, [] { return SaveData::PlayerSkinGauge() == 0.25f; }},
        {"capped at full",
         [] {
             // 0.875 + 0.5 would be 1.375; the gauge has to stop at exactly 1 for IsFull and for
             // the saved value.
             SaveData::SetPlayerNextSkin(SkinType::Maid);
             SaveData::SetPlayerSkinGauge(0.875f);
         },
         [] { return NextSkinGauge::AddClear(0.5f).to == 1.f && NextSkinGauge::IsFull(); }, true, 1, Held,
         [] { return SaveData::PlayerSkinGauge() == 1.f; }},
        {"no skin left to win: the share stays", [] { SaveData::SetPlayerSkinGauge(0.5f); },
         [] {
             // The setup draws no next skin, so the share is not added: both ends of the step are
             // 0.5 and there is nothing to flush.
             const NextSkinGauge::Step s = NextSkinGauge::AddClear(0.25f);
             return s.from == 0.5f && s.to == 0.5f;
         },
         true, 0, Held, [] { return SaveData::PlayerSkinGauge() == 0.5f; }},
        {"a full gauge wins its skin",
         [] {
             SaveData::SetPlayerNextSkin(SkinType::Maid);
             SaveData::SetPlayerSkinGauge(1.f);
         },
         [] { return NextSkinGauge::TakeFull() == SkinType::Maid; }, true, 1, Held,
         [] {
             // Winning does not give the skin outright. It becomes available for video, the gauge
             // goes back to 0 and a different next skin is drawn, all in one flush.
             const SkinStatusData s = SaveData::PlayerSkinStatusData();
             return IsUnlockRV(s, SkinType::Maid) && !IsAvailable(s, SkinType::Maid) &&
                    SaveData::PlayerSkinGauge() == 0.f && SaveData::PlayerNextSkin() != SkinType::Maid;
         }},
        {"a gauge not full wins nothing",
         [] {
             // At 0.75 TakeFull answers Default, meaning no skin, and must leave the gauge and the
             // skin's state alone without a flush.
             SaveData::SetPlayerNextSkin(SkinType::Maid);
             SaveData::SetPlayerSkinGauge(0.75f);
         },
         [] { return NextSkinGauge::TakeFull() == SkinType::Default; }, true, 0, Held,
         [] {
             return !IsUnlockRV(SaveData::PlayerSkinStatusData(), SkinType::Maid) &&
                    SaveData::PlayerSkinGauge() == 0.75f;
         }},
        {"a clear's coins and share in one save", [] { SaveData::SetPlayerNextSkin(SkinType::Maid); },
         [] {
             // Earn and AddClear share one flush. The returned step is worked out before that
             // flush, so it comes from memory, and the relaunch confirms it on disk.
             ProgressSave save;
             Wallet::Earn(320);
             return NextSkinGauge::AddClear(0.5f).to == 0.5f;
         },
         true, 1, Held + 320, [] { return SaveData::PlayerSkinGauge() == 0.5f; }},
    };
    for (const Case& c : cases) Run(c);
    // Advanced is checked directly, without a save: 0.9 + 0.2 is over the limit and gives exactly
    // 1.
    EXPECT_EQ(NextSkinGauge::Advanced(0.9f, 0.2f), 1.f);
    EXPECT_EQ(NextSkinGauge::Advanced(0.25f, 0.5f), 0.75f);
}

// The streams the screens listen to: the value at subscription, then each change once, as it is written.
TEST_F(ProgressTest, TheStreamsDeliverTheCurrentValueThenEachChangeOnce) {
    // Set before subscribing, so the first value heard is 50 and not the balance of a new save.
    SaveData::SetCoin(50);
    std::vector<int32_t> coins;
    // The callback keeps a reference to `coins`, so the vector is declared first and outlives the
    // subscription.
    Subscription sub = Wallet::CoinsAsObservable().Subscribe([&](int32_t c) { coins.push_back(c); });
    EXPECT_EQ(coins, std::vector<int32_t>{50}) << "the value at subscription";
    Wallet::Earn(10);
    SaveData::SetCoin(60);  // the same value again: nothing
    // The balance is 60, so the spend is refused and must not send a value; the next one leaves
    // 40.
    EXPECT_FALSE(Wallet::Spend(100));
    EXPECT_TRUE(Wallet::Spend(20));
    EXPECT_EQ(coins, (std::vector<int32_t>{50, 60, 40}));
    sub.Dispose();
    Wallet::Earn(1);
    EXPECT_EQ(coins.size(), 3u) << "nothing after the subscription ends";

    std::vector<SkinType> skins;
    std::vector<bool> shields;
    Subscription skinSub = Inventory::PlayerSkinAsObservable().Subscribe([&](SkinType s) { skins.push_back(s); });
    Subscription shieldSub = PowerUps::ShieldAsObservable().Subscribe([&](bool s) { shields.push_back(s); });
    // Changes the coins only. If streams were told of any write, both lists would get an extra
    // entry here.
    Wallet::Earn(5);  // another key: neither hears it
    PowerUps::GrantShield();
    // Heard as false although it makes no flush: the streams follow the value in memory, not the
    // save.
    PowerUps::BreakShield();
    EXPECT_EQ(skins, std::vector<SkinType>{SkinType::Default});
    EXPECT_EQ(shields, (std::vector<bool>{false, true, false}));
    skinSub.Dispose();
    shieldSub.Dispose();
}

// A listener never sees half of an operation: when the coins of a purchase are heard, the item is owned and worn.
TEST_F(ProgressTest, AListenerHearsAPurchaseOnlyOnceItIsWhole) {
    SaveData::SetCoin(Held);
    // What a listener could see at the moment of a call, copied inside the callback because a
    // check after Buy would show only the finished state.
    struct Heard {
        int32_t coins;
        bool owned;
        bool worn;
        uint64_t applies;
    };
    std::vector<Heard> heard;
    Subscription sub = Wallet::CoinsAsObservable().Subscribe([&](int32_t c) {
        heard.push_back({c, Inventory::Owns(Item::Weapon(PlayerWeaponType::Katana)),
                         Inventory::IsEquipped(Item::Weapon(PlayerWeaponType::Katana)), SaveData::ApplyCount()});
    });
    // Read after the subscription has already delivered its first value, so heard[0] is the
    // starting balance and heard[1] belongs to the purchase.
    const uint64_t before = SaveData::ApplyCount();
    ASSERT_TRUE(Inventory::Buy(Item::Weapon(PlayerWeaponType::Katana), 700));
    // Must stop the test on a mismatch, since the lines below index heard[1].
    ASSERT_EQ(heard.size(), 2u);
    EXPECT_EQ(heard[1].coins, Held - 700);
    EXPECT_TRUE(heard[1].owned);
    EXPECT_TRUE(heard[1].worn);
    // The flush is already counted when the coins are heard, so a listener is told of the new
    // balance only after the save.
    EXPECT_EQ(heard[1].applies, before + 1) << "heard after the save";
    sub.Dispose();
}

}  // namespace
}  // namespace qs::test
