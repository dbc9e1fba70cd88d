#pragma once
// The offers of new things to own, as full-screen dialogs: a weapon between stages, an enemy skin between stages
// and a player skin on the clear screen; and the skin gauge of the clear screen. Each dialog has a get button
// (by video, or by coins for a priced weapon) and a lose-it control that shows after 2 seconds of real time.
// These are the small versions: the item is shown by its name on a card; the live models come with the shop.
#include <string>
#include <vector>

#include "engine/async/Task.h"
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/meta/skin/SkinType.h"
#include "game/meta/weapon/PlayerWeaponData.h"

namespace qs {

inline constexpr float LoseItDelaySeconds = 2.f;  // real time

class NewWeaponDialogItem : public Component {
public:
    Ref<Text> nameLabel;
    Ref<ClickableGraphic> getByRV;
    Ref<ClickableGraphic> getByCoin;
    Ref<Text> coinPriceLabel;
    Ref<GameObject> coinGrayout;
    const PlayerWeaponData* weaponData = nullptr;

    static NewWeaponDialogItem* Create(const char* name, Transform* parent, Vec2 size);
    void Init(const PlayerWeaponData& weapon);
    Observable<const PlayerWeaponData*> OnGetByRVClickAsObservable() const { return rvClicks_.AsObservable(); }
    // Passes only while the coins cover the price.
    Observable<const PlayerWeaponData*> OnGetByCoinClickAsObservable() const { return coinClicks_.AsObservable(); }

protected:
    void OnDestroy() override;

private:
    Subject<const PlayerWeaponData*> rvClicks_, coinClicks_;
};

class NewWeaponDialog : public Component {
public:
    static constexpr const char* ObjectName = "NewWeaponDialog";
    Ref<NewWeaponDialogItem> firstItem;
    Ref<NewWeaponDialogItem> secondItemTemplate;
    Ref<ClickableGraphic> loseItButton;

    static NewWeaponDialog* Create(Transform* parent);
    // One to three unowned weapons, the first one shown large; none when every weapon is owned.
    static std::vector<const PlayerWeaponData*> Pickup();
    // Opens the dialog with the offers; without any it stays shut and never closes.
    void Show();
    Observable<Unit> OnCloseAsObservable() const { return onClose_.AsObservable(); }

protected:
    void OnDestroy() override;

private:
    void Subscribe(NewWeaponDialogItem& item);
    void Take(const PlayerWeaponData& weapon, bool byCoin);
    void Hide();
    Subject<Unit> onClose_;
};

class NewSkinDialog : public Component {
public:
    Ref<Text> titleLabel;
    Ref<Text> skinLabel;
    Ref<Button> getButton;
    Ref<ClickableGraphic> loseItButton;

    void Show(SkinType skin);
    Observable<Unit> OnCloseAsObservable() const { return onClose_.AsObservable(); }
    SkinType skin() const { return skin_; }

protected:
    template <class D>
    static D* Build(const char* objectName, Transform* parent, const char* title);
    virtual void OnGetButtonClick() {}
    void Hide();
    void OnDestroy() override;

    SkinType skin_ = SkinType::Default;

private:
    Subject<Unit> onClose_;
};

class NewPlayerSkinDialog : public NewSkinDialog {
public:
    static constexpr const char* ObjectName = "NewPlayerSkinDialog";
    static NewPlayerSkinDialog* Create(Transform* parent);

protected:
    void OnGetButtonClick() override;
};

class NewEnemySkinDialog : public NewSkinDialog {
public:
    static constexpr const char* ObjectName = "NewEnemySkinDialog";
    static NewEnemySkinDialog* Create(Transform* parent);

protected:
    void OnGetButtonClick() override;
};

// The clear screen's gauge toward the next player skin.
class SkinGauge : public Component {
public:
    static constexpr float PlaySeconds = 1.f;
    Ref<Text> percentLabel;
    Ref<Image> gauge;  // covers the picture and shrinks as the gauge rises
    Ref<Text> skinLabel;

    static SkinGauge* Create(Transform* parent, Vec2 pos);
    void Init();
    // Animates up by increment (share of the whole gauge) and stores the result; ends with the animation.
    Task<> Play(float increment);
    void Draw(float rate);
};

}  // namespace qs
