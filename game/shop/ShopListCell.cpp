/*
 * Draws a shop item's state on its cell and turns a touch into equipping, buying or watching a
 * video. A kind's Init stores its data and calls ShowItem, which switches the badges and covers by
 * what the inventory and wallet say; OnTouch later reads the cover and badges to choose its
 * action. In between, the subscriptions made in Awake keep the frame and the grey cover current.
 */
#include "game/shop/ShopListCell.h"

#include <utility>

#include "engine/ui/PointerEvents.h"
#include "game/audio/GameSound.h"
#include "game/meta/character/CharacterThumbnail.h"
#include "game/meta/weapon/WeaponThumbnail.h"
#include "game/progress/Inventory.h"
#include "game/progress/Wallet.h"
#include "game/services/AdUtil.h"

namespace qs {

namespace {
void SetShown(const Ref<GameObject>& o, bool shown) {
    if (GameObject* g = o.get()) g->SetActive(shown);
}
template <class C>
void SetShown(const Ref<C>& c, bool shown) {
    if (C* p = c.get()) p->gameObject().SetActive(shown);
}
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

// Only the kind is taken from CellItem here. The cell's class fixes it, so it is right even before
// Init has filled the data.
void ShopListCell::Awake() {
    // The equipped item and the coins act only once the cell has its item (ShowItem draws the state it finds).
    Inventory::EquippedAsObservable(CellItem().kind)
        .Subscribe([this](int32_t) {
            // Every cell of the kind asks again, so the frame leaves the old item as it comes to
            // the new one.
            if (hasItem_) SetShown(selectFrame, IsEquipped());
        })
        .AddTo(this);
    Wallet::CoinsAsObservable()
        .Subscribe([this](int32_t coin) {
            // Only unowned items with a coin price follow the coins; the cover of a locked video
            // item must stay. A price of 500 is uncovered once the coins reach 500.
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
    SetShown(getByRV, false);
    SetShown(getByCoin, false);
    SetShown(grayout, false);
    SetShown(lockIcon, false);
    SetShown(selectFrame, false);
    if (IsOwned()) {
        SetShown(selectFrame, IsEquipped());
    } else if (CoinPrice() <= 0) {
        // No coin price, so the item comes by video: offered now it shows the badge, otherwise the
        // cover and the lock, and the cover is what blocks the touch.
        const bool video = IsUnlockedForVideo();
        SetShown(getByRV, video);
        SetShown(grayout, !video);
        SetShown(lockIcon, !video);
    } else {
        SetShown(getByCoin, true);
        if (Text* label = coinPriceLabel.get()) label->text = std::to_string(CoinPrice());
        SetShown(grayout, !Wallet::CanAfford(CoinPrice()));
    }
}

// Reads the state back from the parts. Owned is what remains when no badge, lock or frame shows,
// so a cell without an item yet reads as Owned too.
ShopCellState ShopListCell::shownState() const {
    if (Shown(selectFrame)) return ShopCellState::Equipped;
    if (Shown(lockIcon)) return ShopCellState::Locked;
    if (Shown(getByRV)) return ShopCellState::Video;
    if (Shown(getByCoin)) return Shown(grayout) ? ShopCellState::PriceTooHigh : ShopCellState::Price;
    return ShopCellState::Owned;
}

void ShopListCell::OnTouch() {
    // The cover stands both for a locked item and for one too dear, so this one test refuses both.
    if (!hasItem_ || Shown(grayout)) return;
    // Each reaction tests its own condition, in this order, so a purchase is not also counted as an equip touch.
    if (IsOwned()) {
        // The frame is not switched here; it follows through the subscription in Awake.
        Inventory::Equip(CellItem());
        return;
    }
    if (Shown(getByCoin)) {
        // The wallet refuses a purchase the coins cannot cover, whatever the cover shows.
        if (!Inventory::Buy(CellItem(), CoinPrice())) {
            SetShown(grayout, true);
            return;
        }
        SetShown(getByCoin, false);
        GameSound::Play(GameSound::Purchase);
        return;
    }
    if (Shown(getByRV)) {
        AdUtil::ShowRewardBasedVideo(Placement(),
                                     [self = RefOf(this), item = CellItem()](bool isShown, bool isRewarded) {
                                         GrantVideo(self, item, isShown, isRewarded);
                                     });
    }
}

// Only hiding the badge needs the cell. Unless both flags are true nothing is granted, and the
// badge stays for another try.
void ShopListCell::GrantVideo(const Ref<ShopListCell>& cell, Item item, bool isShown, bool isRewarded) {
    if (!isShown || !isRewarded) return;
    if (ShopListCell* c = cell.get()) SetShown(c->getByRV, false);
    Inventory::Grant(item);
    GameSound::Play(GameSound::Unlock);
}

// Skins.

void SkinListCell::Init(const SkinData& data) {
    // Stored first: ShowItem reads the price and the item back from this copy.
    skinData = data;
    ShowItem(skinData.Thumbnail);
}

SpritePtr SkinListCell::Picture(const std::string& thumbnailName) const {
    return CharacterThumbnails::Find(thumbnailName);
}

const char* PlayerSkinListCell::Placement() const { return AdPlacement::ShopUnlock; }

const char* EnemySkinListCell::Placement() const { return AdPlacement::ShopEnemyUnlock; }

// Weapons.

void WeaponListCell::Init(const PlayerWeaponData& data) {
    // Must be set before ShowItem, as with the skins.
    weaponData = data;
    ShowItem(weaponData.Thumbnail);
}

const char* WeaponListCell::Placement() const { return AdPlacement::ShopWeaponUnlock; }
SpritePtr WeaponListCell::Picture(const std::string& thumbnailName) const {
    return WeaponThumbnails::Find(thumbnailName);
}

}  // namespace qs
