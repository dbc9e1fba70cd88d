#pragma once
// The cells of the shop's lists. A cell shows one item's picture and, by the item's state, the frame of the equipped
// item, a coin price, a video badge, a lock or a grey cover; a touch equips an owned item, buys a priced one with
// coins or plays a video to unlock a video item, each through the inventory. ShopListCell holds what the three kinds
// share; each kind says which item it shows.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "game/skin/SkinData.h"
#include "game/meta/weapon/PlayerWeaponData.h"
#include "game/progress/Inventory.h"

namespace qs {

// What a cell shows, as the state of its item reads at the moment.
enum class ShopCellState {
    Equipped,      // owned and worn
    Owned,         // owned, not worn
    Video,         // got by video now
    Locked,        // a video skin not offered yet: cannot be touched
    Price,         // for coins, affordable
    PriceTooHigh,  // for coins, more than the player has
};
const char* ShopCellStateName(ShopCellState state);

class ShopListCell : public Component {
public:
    Ref<ClickableGraphic> touchArea;
    Ref<Image> thumbnail;
    Ref<GameObject> getByRV;
    Ref<GameObject> getByCoin;
    Ref<Text> coinPriceLabel;
    Ref<Image> grayout;
    Ref<Image> lockIcon;  // skin cells only
    Ref<Image> selectFrame;

    bool HasItem() const { return hasItem_; }
    // What the badges and covers show now.
    ShopCellState shownState() const;

    // The item's facts, as the inventory has them at the moment.
    bool IsOwned() const { return Inventory::Owns(CellItem()); }
    bool IsEquipped() const { return Inventory::IsEquipped(CellItem()); }
    virtual int32_t CoinPrice() const = 0;

protected:
    void Awake() override;
    // Shows the state of the item just given (Init of the kinds).
    void ShowItem(const std::string& thumbnailName);

    virtual bool IsUnlockedForVideo() const { return Inventory::IsOfferedForVideo(CellItem()); }
    // The cell's item (a value, so a video's late reward can still be granted after the cell is gone).
    virtual Item CellItem() const = 0;
    virtual const char* Placement() const = 0;
    virtual SpritePtr Picture(const std::string& thumbnailName) const = 0;

private:
    void OnTouch();
    // The video's outcome, for the item the cell showed when it was asked (the cell may be gone by then).
    static void GrantVideo(const Ref<ShopListCell>& cell, Item item, bool isShown, bool isRewarded);
    bool hasItem_ = false;
};

// The two skin cells, over the player's or the enemies' saved skins.
class SkinListCell : public ShopListCell {
public:
    SkinData skinData;
    virtual void Init(const SkinData& data);

    int32_t CoinPrice() const override { return skinData.CoinPrice; }

protected:
    SpritePtr Picture(const std::string& thumbnailName) const override;
};

class PlayerSkinListCell : public SkinListCell {
protected:
    Item CellItem() const override { return Item::PlayerSkin(skinData.Type); }
    const char* Placement() const override;
};

class EnemySkinListCell : public SkinListCell {
protected:
    Item CellItem() const override { return Item::EnemySkin(skinData.Type); }
    const char* Placement() const override;
};

class WeaponListCell : public ShopListCell {
public:
    PlayerWeaponData weaponData;
    void Init(const PlayerWeaponData& data);

    int32_t CoinPrice() const override { return weaponData.CoinPrice; }

protected:
    bool IsUnlockedForVideo() const override { return true; }  // weapons have no lock
    Item CellItem() const override { return Item::Weapon(weaponData.Type); }
    const char* Placement() const override;
    SpritePtr Picture(const std::string& thumbnailName) const override;
};

}  // namespace qs
