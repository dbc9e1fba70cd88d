/*
 * Shows one shop item according to its save data and turns a touch into an equip, a coin purchase
 * or a video request. A kind's Init stores the item's data and then calls ShowItem, which sets the
 * badges and covers. OnTouch later reads those active flags back, so they are the cell's working
 * state and not just its look. The watchers made in Awake keep the frame and the grey cover in
 * step with later changes. Equipping and granting go through the ShopItemSlot that each kind
 * supplies.
 */
#include "game/shop/ShopListCell.h"

#include <climits>
#include <utility>

#include "engine/ui/PointerEvents.h"
#include "game/audio/GameSound.h"
#include "game/meta/character/CharacterThumbnail.h"
#include "game/meta/weapon/WeaponThumbnail.h"
#include "game/persistence/SaveData.h"
#include "game/persistence/SaveRecords.h"
#include "game/services/AdUtil.h"

namespace qs {

namespace {
// An empty reference is skipped, which lets ShowItem address the lock icon in weapon cells too.
void SetShown(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
template <class C>
void SetShown(const Ref<C>& c, bool shown) {
    if (C* p = c.get()) p->gameObject().SetActive(shown);
}
// Reads the object's own flag; a missing part counts as not shown.
bool Shown(const Ref<GameObject>& o) { return o && o->activeSelf(); }
template <class C>
bool Shown(const Ref<C>& c) {
    return c && c->gameObject().activeSelf();
}
}  // namespace

const char* ShopCellStateName(ShopCellState state) {
    switch (state) {
        case ShopCellState::Equipped: return "equipped";
        case ShopCellState::Owned: return "owned";
        case ShopCellState::Video: return "video";
        case ShopCellState::Locked: return "locked";
        case ShopCellState::Price: return "price";
        case ShopCellState::PriceTooHigh: return "price too high";
    }
    return "?";
}

// INT_MIN stands for a cell without an item, so receiving the item also reads as a change and
// refreshes the frame.
void ShopListCell::Awake() {
    // The watched values are sampled once a frame and act only once the cell has its item.
    EveryValueChanged(this, [this] { return hasItem_ ? EquippedValue() : INT_MIN; })
        .Subscribe([this](int32_t) {
            if (hasItem_) SetShown(selectFrame, IsEquipped());
        })
        .AddTo(this);
    EveryValueChanged(this, [] { return SaveData::Coin(); })
        .Subscribe([this](int32_t coin) {
            // Items without a coin price must stay out: at price 0, a player with 0 or more coins
            // would pass as able to pay, and the cover of a locked item would be lifted.
            if (!hasItem_ || CoinPrice() <= 0 || IsOwned()) return;
            SetShown(grayout, coin < CoinPrice());
        })
        .AddTo(this);
}

void ShopListCell::ShowItem(const std::string& thumbnailName) {
    // Bind the touch on the first item; a cell is made for one item and then rebuilt, never refilled.
    if (!hasItem_)
        if (ClickableGraphic* area = touchArea.get())
            PointerEvents::Of(area->gameObject()).onPointerClick.Add([this](const PointerEventData&) { OnTouch(); });
    hasItem_ = true;
    if (Image* t = thumbnail.get()) t->sprite = Picture(thumbnailName);
    // Everything is switched off first, so each branch below turns on just what its own state
    // needs.
    SetShown(getByRV, false);
    SetShown(getByCoin, false);
    SetShown(grayout, false);
    SetShown(lockIcon, false);
    SetShown(selectFrame, false);
    // Ownership is tested before price, so an owned item shows no price even though its data still
    // carries one.
    if (IsOwned()) {
        SetShown(selectFrame, IsEquipped());
    } else if (CoinPrice() <= 0) {
        // The badge and the lock are opposites here, and the cover goes with the lock to block the
        // touch.
        const bool video = IsUnlockedForVideo();
        SetShown(getByRV, video);
        SetShown(grayout, !video);
        SetShown(lockIcon, !video);
    } else {
        SetShown(getByCoin, true);
        if (Text* label = coinPriceLabel.get()) label->text = std::to_string(CoinPrice());
        // Having exactly the price is enough: at price 500, 499 coins give the cover and 500 do
        // not.
        SetShown(grayout, SaveData::Coin() < CoinPrice());
    }
}

// Derives the state from the parts, not from save data. Owned is what remains when no mark is
// shown, so a cell just bought reads as Owned until the watcher turns its frame on.
ShopCellState ShopListCell::shownState() const {
    if (Shown(selectFrame)) return ShopCellState::Equipped;
    if (Shown(lockIcon)) return ShopCellState::Locked;
    if (Shown(getByRV)) return ShopCellState::Video;
    if (Shown(getByCoin)) return Shown(grayout) ? ShopCellState::PriceTooHigh : ShopCellState::Price;
    return ShopCellState::Owned;
}

void ShopListCell::OnTouch() {
    // The cover alone blocks both locked items and those that cost too much.
    if (!hasItem_ || Shown(grayout)) return;
    // Each reaction tests its own condition, in this order, so a purchase is not also counted as an equip touch.
    if (IsOwned()) {
        Slot().Equip();
        return;
    }
    if (Shown(getByCoin)) {
        const int32_t price = CoinPrice();
        // The cover follows the coins a frame late; the purchase itself never takes more than the player has.
        if (SaveData::Coin() < price) {
            SetShown(grayout, true);
            return;
        }
        // The price goes at once, while the frame follows through the watcher on the saved
        // equipped item.
        SetShown(getByCoin, false);
        const ShopItemSlot slot = Slot();
        slot.MakeOwned();
        slot.Equip();
        // The coins are read again and lowered by the price noted above, so 700 coins at price 500
        // leave 200. Apply comes after ownership, equipment and coins have all been changed.
        SaveData::SetCoin(SaveData::Coin() - price);
        SaveData::Apply();
        GameSound::Play(GameSound::Purchase);
        return;
    }
    if (Shown(getByRV)) {
        // The callback holds a reference and a copy of the slot instead of this, because the
        // outcome can arrive after the cell is destroyed.
        AdUtil::ShowRewardBasedVideo(Placement(), [self = RefOf(this), slot = Slot()](bool isShown, bool isRewarded) {
            GrantVideo(self, slot, isShown, isRewarded);
        });
    }
}

void ShopListCell::GrantVideo(const Ref<ShopListCell>& cell, const ShopItemSlot& slot, bool isShown, bool isRewarded) {
    // Both flags are needed: a video that was shown but broken off before its reward grants
    // nothing.
    if (!isShown || !isRewarded) return;
    // Only the badge needs the living cell; the grant below works from the slot alone.
    if (ShopListCell* c = cell.get()) SetShown(c->getByRV, false);
    slot.MakeOwned();
    slot.Equip();
    SaveData::Apply();
    GameSound::Play(GameSound::Unlock);
}

// Skins.

void SkinListCell::Init(const SkinData& data) {
    // The data must be stored first, because ShowItem calls IsOwned and CoinPrice, which read it.
    skinData = data;
    ShowItem(skinData.Thumbnail);
}

SpritePtr SkinListCell::Picture(const std::string& thumbnailName) const { return CharacterThumbnails::Find(thumbnailName); }

bool PlayerSkinListCell::IsOwned() const { return IsAvailable(SaveData::PlayerSkinStatusData(), skinData.Type); }
bool PlayerSkinListCell::IsEquipped() const { return SaveData::PlayerSkin() == skinData.Type; }
int32_t PlayerSkinListCell::EquippedValue() const { return int32_t(SaveData::PlayerSkin()); }
bool PlayerSkinListCell::IsUnlockedForVideo() const { return IsUnlockRV(SaveData::PlayerSkinStatusData(), skinData.Type); }
// The lambdas capture nothing, so they convert to the slot's plain function pointers; the skin
// type travels as a number and is cast back inside.
ShopItemSlot PlayerSkinListCell::Slot() const {
    return {int32_t(skinData.Type), [](int32_t s) { SaveData::SetPlayerSkin(SkinType(s)); },
            [](int32_t s) { SaveData::MakeAvailablePlayerSkin(SkinType(s)); }};
}
const char* PlayerSkinListCell::Placement() const { return AdPlacement::ShopUnlock; }

bool EnemySkinListCell::IsOwned() const { return IsAvailable(SaveData::EnemySkinStatusData(), skinData.Type); }
bool EnemySkinListCell::IsEquipped() const { return SaveData::EnemySkin() == skinData.Type; }
int32_t EnemySkinListCell::EquippedValue() const { return int32_t(SaveData::EnemySkin()); }
bool EnemySkinListCell::IsUnlockedForVideo() const { return IsUnlockRV(SaveData::EnemySkinStatusData(), skinData.Type); }
// The enemies have their own setters and status data, so the same SkinType can be owned for them
// and not for the player.
ShopItemSlot EnemySkinListCell::Slot() const {
    return {int32_t(skinData.Type), [](int32_t s) { SaveData::SetEnemySkin(SkinType(s)); },
            [](int32_t s) { SaveData::MakeAvailableEnemySkin(SkinType(s)); }};
}
const char* EnemySkinListCell::Placement() const { return AdPlacement::ShopEnemyUnlock; }

// Weapons.

void WeaponListCell::Init(const PlayerWeaponData& data) {
    // Stored before ShowItem for the same reason as in the skin cells: the state is worked out
    // from this copy.
    weaponData = data;
    ShowItem(weaponData.Thumbnail);
}

bool WeaponListCell::IsOwned() const { return IsAvailable(SaveData::WeaponStatusData(), weaponData.Type); }
bool WeaponListCell::IsEquipped() const { return SaveData::Weapon() == weaponData.Type; }
int32_t WeaponListCell::EquippedValue() const { return int32_t(SaveData::Weapon()); }
ShopItemSlot WeaponListCell::Slot() const {
    return {int32_t(weaponData.Type), [](int32_t w) { SaveData::SetWeapon(PlayerWeaponType(w)); },
            [](int32_t w) { SaveData::MakeAvailableWeapon(PlayerWeaponType(w)); }};
}
const char* WeaponListCell::Placement() const { return AdPlacement::ShopWeaponUnlock; }
SpritePtr WeaponListCell::Picture(const std::string& thumbnailName) const { return WeaponThumbnails::Find(thumbnailName); }

}  // namespace qs
