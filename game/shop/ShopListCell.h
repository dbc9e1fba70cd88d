#pragma once
// The cells of the shop's lists. A cell shows one item's picture and, by the item's state, the frame of the equipped
// item, a coin price, a video badge, a lock or a grey cover; a touch equips an owned item, buys a priced one with
// coins or plays a video to unlock a video item. ShopListCell holds what the three kinds share; each kind says which
// saved values its item lives in.
#include <cstdint>
#include <string>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "game/skin/SkinData.h"
#include "game/meta/weapon/PlayerWeaponData.h"

namespace qs {

// What a cell shows, as the state of its item reads at the moment.
// Where a cell's item lives in save data: plain functions over the item's number, so a video's late reward can
// still be granted after the cell is gone.
struct ShopItemSlot {
    int32_t item = 0;
    void (*equip)(int32_t item) = nullptr;
    void (*makeOwned)(int32_t item) = nullptr;
    void Equip() const { if (equip) equip(item); }
    void MakeOwned() const { if (makeOwned) makeOwned(item); }
};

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

    bool hasItem() const { return hasItem_; }
    // What the badges and covers show now.
    ShopCellState shownState() const;

    // The item's facts, read from save data at the moment.
    virtual bool IsOwned() const = 0;
    virtual bool IsEquipped() const = 0;
    virtual int32_t CoinPrice() const = 0;

protected:
    void Awake() override;
    // Shows the state of the item just given (Init of the kinds).
    void ShowItem(const std::string& thumbnailName);

    virtual int32_t EquippedValue() const = 0;  // the saved equipped item, as a number to watch
    virtual bool IsUnlockedForVideo() const = 0;
    virtual ShopItemSlot Slot() const = 0;
    virtual const char* Placement() const = 0;
    virtual SpritePtr Picture(const std::string& thumbnailName) const = 0;

private:
    void OnTouch();
    // The video's outcome, for the item the cell showed when it was asked (the cell may be gone by then).
    static void GrantVideo(const Ref<ShopListCell>& cell, const ShopItemSlot& slot, bool isShown, bool isRewarded);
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
public:
    bool IsOwned() const override;
    bool IsEquipped() const override;

protected:
    int32_t EquippedValue() const override;
    bool IsUnlockedForVideo() const override;
    ShopItemSlot Slot() const override;
    const char* Placement() const override;
};

class EnemySkinListCell : public SkinListCell {
public:
    bool IsOwned() const override;
    bool IsEquipped() const override;

protected:
    int32_t EquippedValue() const override;
    bool IsUnlockedForVideo() const override;
    ShopItemSlot Slot() const override;
    const char* Placement() const override;
};

class WeaponListCell : public ShopListCell {
public:
    PlayerWeaponData weaponData;
    void Init(const PlayerWeaponData& data);

    bool IsOwned() const override;
    bool IsEquipped() const override;
    int32_t CoinPrice() const override { return weaponData.CoinPrice; }

protected:
    int32_t EquippedValue() const override;
    bool IsUnlockedForVideo() const override { return true; }  // weapons have no lock
    ShopItemSlot Slot() const override;
    const char* Placement() const override;
    SpritePtr Picture(const std::string& thumbnailName) const override;
};

}  // namespace qs
