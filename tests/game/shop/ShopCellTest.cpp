// What each cell shows for its item's state, and what a touch on it does: equip, buy for coins, unlock by video.
#include <memory>
#include <string>
#include <vector>

#include "engine/resources/Preferences.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveRecords.h"
#include "game/services/AdUtil.h"
#include "game/services/AdService.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "platform/ads/ConsentModule.h"
#include "platform/ads/DesktopMediationSdk.h"
#include "tests/platform/ads/FastAdSettings.h"
#include "tests/game/shop/ShopFixture.h"
#include "tests/support/HeardSounds.h"

namespace qs::test {
namespace {

// The catalogue's first skin (or weapon) with a price that matches.
template <class Span, class Pred>
auto FirstWith(Span all, Pred pred) {
    // Takes the first match in catalogue order, so the tests follow the data instead of naming an
    // item that may change its price.
    for (const auto& item : all)
        if (pred(item)) return item.Type;
    // ADD_FAILURE is used because the fatal ASSERT macros work only in functions that return void.
    // The test is marked as failed, and the front item lets the caller run on, which needs a
    // catalogue that is not empty.
    ADD_FAILURE() << "the catalogue has no such item";
    return all.front().Type;
}
SkinType PricedSkin() {
    return FirstWith(PlayerSkinMaster::All(), [](const SkinData& s) { return s.CoinPrice > 0; });
}
SkinType VideoSkin() {
    // The default skin is left out because it is worn from the start and so could not show the
    // locked or video state.
    return FirstWith(PlayerSkinMaster::All(),
                     [](const SkinData& s) { return s.CoinPrice <= 0 && s.Type != SkinType::Default; });
}
// The result of Get is used unchecked, so the type must be in the player catalogue.
int32_t PriceOf(SkinType t) { return PlayerSkinMaster::Get(t)->CoinPrice; }

TEST_F(ShopTest, EachItemStateShowsItsBadgesAndCovers) {
    const SkinType priced = PricedSkin(), video = VideoSkin();
    const int32_t price = PriceOf(priced);
    const PlayerWeaponType videoWeapon = FirstWith(PlayerWeaponMaster::All(), [](const PlayerWeaponData& w) {
        return w.CoinPrice <= 0 && w.Type != PlayerWeaponType::Gun;
    });
    // Each row prepares the save, then finds its cell through a function rather than a stored
    // pointer, because the lookup has to wait until the shop is open. The two price rows sit on
    // either side of the limit: coins equal to the price are enough, one fewer is not.
    const struct {
        const char* name;
        std::function<void()> setup;
        std::function<ShopListCell*(ShopTest&)> cell;
        ShopCellState expected;
    } cases[] = {
        {"equipped skin", [] {}, [](ShopTest& t) { return t.SkinCell(SkinType::Default); }, ShopCellState::Equipped},
        {"owned skin", [=] { SaveData::MakeAvailablePlayerSkin(priced); },
         [=](ShopTest& t) { return t.SkinCell(priced); }, ShopCellState::Owned},
        {"video skin offered", [=] { SaveData::UnlockPlayerSkinRV(video); },
         [=](ShopTest& t) { return t.SkinCell(video); }, ShopCellState::Video},
        {"video skin not offered yet", [] {}, [=](ShopTest& t) { return t.SkinCell(video); }, ShopCellState::Locked},
        {"priced skin, enough coins", [=] { SaveData::SetCoin(price); },
         [=](ShopTest& t) { return t.SkinCell(priced); }, ShopCellState::Price},
        {"priced skin, too few coins", [=] { SaveData::SetCoin(price - 1); },
         [=](ShopTest& t) { return t.SkinCell(priced); }, ShopCellState::PriceTooHigh},
        {"video weapon: never locked", [] {}, [=](ShopTest& t) { return t.WeaponCell(videoWeapon); },
         ShopCellState::Video},
        {"starting weapon worn", [] {}, [](ShopTest& t) { return t.WeaponCell(PlayerWeaponType::Gun); },
         ShopCellState::Equipped},
        {"enemy skin offered", [] { SaveData::UnlockEnemySkinRV(SkinType::Astronaut); },
         [](ShopTest& t) { return t.EnemyCell(SkinType::Astronaut); }, ShopCellState::Video},
        {"enemy skin worn", [] {}, [](ShopTest& t) { return t.EnemyCell(SkinType::Default); }, ShopCellState::Equipped},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // A save of its own for each row, made before setup writes to it. Otherwise the skin made
        // available in the owned row would still be owned in the price rows further down.
        ScratchSaveDir fresh;
        c.setup();
        shop->Show(0);
        Frame();
        ShopListCell* cell = c.cell(*this);
        ASSERT_NE(cell, nullptr);
        // Compared by name, so that a failure prints the states as words.
        EXPECT_STREQ(ShopCellStateName(cell->shownState()), ShopCellStateName(c.expected));
        EXPECT_TRUE(cell->thumbnail->sprite) << "every cell shows its picture";
        const bool lock = c.expected == ShopCellState::Locked;
        // A cell without a lock icon counts as not locked. The grey cover below has no such check,
        // so each kind of cell tested here must have one.
        EXPECT_EQ(cell->lockIcon && cell->lockIcon->gameObject().activeSelf(), lock);
        // Two states share the cover: locked, and too dear for the coins at hand.
        EXPECT_EQ(cell->grayout->gameObject().activeSelf(), lock || c.expected == ShopCellState::PriceTooHigh);
        if (c.expected == ShopCellState::Price) {
            EXPECT_EQ(cell->coinPriceLabel->text, std::to_string(price));
        }
        shop->Hide();
        Frame();
    }
}

TEST_F(ShopTest, BuyingForCoinsOwnsEquipsPaysAndGreysWhatIsNowTooDear) {
    const SkinType priced = PricedSkin();
    const int32_t price = PriceOf(priced);
    // Leaves exactly 700 after the purchase, whatever the price: a skin at 1000 starts from 1700.
    // The other cells are judged against that remainder.
    SaveData::SetCoin(price + 700);
    shop->Show(0);
    Frame();
    PlayerSkinListCell* cell = SkinCell(priced);
    // The tap goes to a place on the screen, so the cell's page has to be turned to first.
    TurnTo(0, *cell);
    test::HeardSounds heard;
    TapCentre(*cell->touchArea);
    EXPECT_EQ(heard["purchase"], 1);
    EXPECT_EQ(SaveData::Coin(), 700);
    EXPECT_EQ(SaveData::PlayerSkin(), priced);
    EXPECT_TRUE(IsAvailable(SaveData::PlayerSkinStatusData(), priced));
    // The save is checked straight after the tap, the cells only after one more frame, when they
    // have caught up with it.
    Frame();
    EXPECT_EQ(cell->shownState(), ShopCellState::Equipped);
    EXPECT_EQ(SkinCell(SkinType::Default)->shownState(), ShopCellState::Owned);  // the frame moved
    for (auto* other : Cells<PlayerSkinListCell>(0)) {
        // Skips the bought skin and those without a coin price, whose state does not depend on the
        // coins left.
        if (other == cell || other->skinData.CoinPrice <= 0) continue;
        SCOPED_TRACE(std::string(SkinTypeExtensions::Name(other->skinData.Type)));
        // A skin at exactly 700 can still be bought; one at 701 is covered.
        EXPECT_EQ(other->shownState(),
                  other->skinData.CoinPrice > 700 ? ShopCellState::PriceTooHigh : ShopCellState::Price);
    }
    // The purchase was flushed: a later launch sees it.
    ScratchSaveDir::Relaunch();
    EXPECT_EQ(SaveData::Coin(), 700);
    EXPECT_EQ(SaveData::PlayerSkin(), priced);
    EXPECT_TRUE(IsAvailable(SaveData::PlayerSkinStatusData(), priced));
}

TEST_F(ShopTest, TooFewCoinsOrALockedSkinIgnoreTheTouch) {
    const SkinType priced = PricedSkin(), video = VideoSkin();
    // One coin short, the closest case that must still be refused.
    SaveData::SetCoin(PriceOf(priced) - 1);
    shop->Show(0);
    Frame();
    // The casts give both cells their common base type, which the braced list needs in order to
    // have one element type. The first cell is too dear; the second is locked, because its video
    // was never offered in this save.
    for (ShopListCell* cell :
         {static_cast<ShopListCell*>(SkinCell(priced)), static_cast<ShopListCell*>(SkinCell(video))}) {
        TurnTo(0, *cell);
        TapCentre(*cell->touchArea);
    }
    Frame();
    EXPECT_EQ(SaveData::Coin(), PriceOf(priced) - 1);
    EXPECT_EQ(SaveData::PlayerSkin(), SkinType::Default);
    EXPECT_FALSE(IsAvailable(SaveData::PlayerSkinStatusData(), priced));
    EXPECT_FALSE(IsAvailable(SaveData::PlayerSkinStatusData(), video));
    // Coins that arrive while the shop is open lift the cover on the next frame.
    SaveData::SetCoin(PriceOf(priced));
    // The shop is not reopened here: the cell has to notice the new balance by itself.
    Frame();
    EXPECT_EQ(SkinCell(priced)->shownState(), ShopCellState::Price);
}

TEST_F(ShopTest, ACoverThatLagsTheCoinsNeverLetsThePurchaseOverdraw) {
    const SkinType priced = PricedSkin();
    // Exactly the price, so the cell shows it can be bought when the finger goes down.
    SaveData::SetCoin(PriceOf(priced));
    shop->Show(0);
    Frame();
    PlayerSkinListCell* cell = SkinCell(priced);
    TurnTo(0, *cell);
    // Taken once, so that press and release land on the same point and count as one touch.
    const Vec2 at = CentreOf(*cell->touchArea);
    engine.input().Queue({PointerEvent::Type::Down, at});
    Frame();
    SaveData::SetCoin(PriceOf(priced) - 10);  // spent elsewhere in the very frame of the touch
    engine.input().Queue({PointerEvent::Type::Up, at});
    Frame();
    // The balance is neither charged nor negative. The cell could still show the old state when
    // the touch ended, so the purchase has to compare the coins itself and not rely on the cover.
    EXPECT_EQ(SaveData::Coin(), PriceOf(priced) - 10);
    EXPECT_FALSE(IsAvailable(SaveData::PlayerSkinStatusData(), priced));
    EXPECT_EQ(cell->shownState(), ShopCellState::PriceTooHigh);
}

TEST_F(ShopTest, TouchingAnOwnedItemEquipsItAndTheEquipIsKeptWithTheNextFlush) {
    const SkinType priced = PricedSkin();
    SaveData::MakeAvailablePlayerSkin(priced);
    SaveData::MakeAvailableWeapon(PlayerWeaponType::Katana);
    // Stores the two owned items before the shop opens, so that the later flush has only the
    // equips to add.
    SaveData::Apply();
    shop->Show(0);
    Frame();
    const int32_t coins = SaveData::Coin();
    TurnTo(0, *SkinCell(priced));
    TapCentre(*SkinCell(priced)->touchArea);
    // Touching the worn skin must neither take it off nor charge for it; the coins are compared
    // with the amount read before both taps.
    TapCentre(*SkinCell(priced)->touchArea);  // the worn one again: nothing changes
    EXPECT_EQ(SaveData::PlayerSkin(), priced);
    EXPECT_EQ(SaveData::Coin(), coins);
    EXPECT_EQ(SkinCell(priced)->shownState(), ShopCellState::Equipped);
    // The weapon list has to be in front before its cells can be touched.
    TapCentre(*shop->weaponTab);
    TurnTo(1, *WeaponCell(PlayerWeaponType::Katana));
    TapCentre(*WeaponCell(PlayerWeaponType::Katana)->touchArea);
    EXPECT_EQ(SaveData::Weapon(), PlayerWeaponType::Katana);
    // An equip is only promised to be stored with the next flush, so the test flushes before it
    // relaunches. The purchase test makes no such call, because buying stores itself.
    SaveData::Apply();
    ScratchSaveDir::Relaunch();
    EXPECT_EQ(SaveData::PlayerSkin(), priced);
    EXPECT_EQ(SaveData::Weapon(), PlayerWeaponType::Katana);
}

// Videos through the desktop stand-in of the ad SDK, in each of its behaviours.
class ShopVideoTest : public ShopTest {
protected:
    // The base goes first, so the shop already exists when the message for a missing video gets
    // its host. No ads are started here; each test picks its behaviour through StartAds.
    void SetUp() override {
        ShopTest::SetUp();
        Preferences::Reload();
        NoRewardVideoMessageUtil::Register();
        NoRewardVideoMessageUtil::CreateHost();
    }
    // Goes in reverse: the service stops before the SDK it was given by reference is destroyed,
    // and the base, whose engine the SDK was built on, goes last.
    void TearDown() override {
        engine.Service<AdService>().Stop();
        sdk.reset();
        ShopTest::TearDown();
    }
    // Replaces the SDK with a new one in the given mode. Stop the service before calling this a
    // second time, since the assignment destroys the SDK it was started with.
    void StartAds(AdsMode mode) {
        DesktopAdSettings s = test::FastAdSettings();
        s.videoSeconds = 1.f;  // shorter videos than the usual test ones
        s.closeButtonSeconds = 0.3f;
        sdk = std::make_unique<DesktopMediationSdk>(engine, s, mode, 5);
        engine.Service<AdService>().Start(*sdk, &consent, {"key", false, "rv-unit"});
        // Gives the first video time to load before a test taps a cell.
        Seconds(1.f);
    }
    // The service gets this object's address, so it has to live until TearDown has stopped the
    // service.
    FixedConsentModule consent;
    // Owned here and only lent to the service; null until StartAds runs.
    std::unique_ptr<DesktopMediationSdk> sdk;
};

TEST_F(ShopVideoTest, OnlyAVideoShownAndRewardedUnlocksTheItem) {
    const SkinType video = VideoSkin();
    const struct {
        AdsMode mode;
        bool unlocked;
    } cases[] = {{AdsMode::None, false}, {AdsMode::Fail, false}, {AdsMode::EarlyClose, false}, {AdsMode::Reward, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(int(c.mode));
        // Each mode starts from an empty save, or an item unlocked in one pass would be owned in
        // the next.
        ScratchSaveDir fresh;
        // The two skins must be offered before their cells show the video badge. The weapon needs
        // no such step, since weapons are never locked.
        SaveData::UnlockPlayerSkinRV(video);
        SaveData::UnlockEnemySkinRV(SkinType::Astronaut);
        const PlayerWeaponType weapon = PlayerWeaponType::Katana;
        StartAds(c.mode);
        shop->Show(0);
        Frame();
        // All three lists have their cells while only one tab is in front, so the pointers can be
        // collected before any tab is tapped.
        std::vector<ShopListCell*> cells{SkinCell(video), WeaponCell(weapon), EnemyCell(SkinType::Astronaut)};
        const int tabs[] = {0, 1, 2};
        for (int i = 0; i < 3; ++i) {
            TapCentre(*(i == 0 ? shop->playerSkinTab : i == 1 ? shop->weaponTab : shop->enemySkinTab));
            ASSERT_EQ(cells[i]->shownState(), ShopCellState::Video);
            TurnTo(tabs[i], *cells[i]);
            // A new counter for each item, so that one unlock is expected per tab and not a
            // running total.
            test::HeardSounds heard;
            TapCentre(*cells[i]->touchArea);
            // Three seconds leave room for the one-second video and what follows it.
            Seconds(3.f);  // the video plays out (or is closed early) and the callback arrives
            Frame();
            EXPECT_EQ(cells[i]->shownState(), c.unlocked ? ShopCellState::Equipped : ShopCellState::Video)
                << "tab " << i;
            EXPECT_EQ(heard["unlock"], c.unlocked ? 1 : 0) << "tab " << i;
        }
        // There is no flush before this relaunch, so a rewarded unlock has to store itself.
        ScratchSaveDir::Relaunch();
        EXPECT_EQ(IsAvailable(SaveData::PlayerSkinStatusData(), video), c.unlocked);
        EXPECT_EQ(IsAvailable(SaveData::WeaponStatusData(), weapon), c.unlocked);
        EXPECT_EQ(IsAvailable(SaveData::EnemySkinStatusData(), SkinType::Astronaut), c.unlocked);
        // A reward also equips the item; without one, the starting outfit stays on.
        EXPECT_EQ(SaveData::PlayerSkin(), c.unlocked ? video : SkinType::Default);
        EXPECT_EQ(SaveData::Weapon(), c.unlocked ? weapon : PlayerWeaponType::Gun);
        EXPECT_EQ(SaveData::EnemySkin(), c.unlocked ? SkinType::Astronaut : SkinType::Default);
        shop->Hide();
        // The same order as in TearDown, because the next pass builds a new SDK.
        engine.Service<AdService>().Stop();
        sdk.reset();
        Seconds(0.5f);
    }
}

TEST_F(ShopVideoTest, ARewardThatArrivesAfterTheShopClosedIsStillGranted) {
    const SkinType video = VideoSkin();
    SaveData::UnlockPlayerSkinRV(video);
    StartAds(AdsMode::Reward);
    shop->Show(0);
    Frame();
    TurnTo(0, *SkinCell(video));
    TapCentre(*SkinCell(video)->touchArea);
    // The hide comes right after the tap, long before the one-second video can end, so the grant
    // cannot depend on the cell that asked for it. That is why the result is read from the save
    // alone.
    shop->Hide();  // the host closes the shop and its cells go while the video plays
    Seconds(3.f);
    EXPECT_TRUE(IsAvailable(SaveData::PlayerSkinStatusData(), video));
    EXPECT_EQ(SaveData::PlayerSkin(), video);
}

}  // namespace
}  // namespace qs::test
