#pragma once
// The new-weapon dialog between stages: up to three weapons the player does not own, the first one large as a
// live model spinning on the dialog's own camera, the others as thumbnails in a row; each is taken by video (no
// price) or by coins (priced). The lose-it control shows after 2 seconds of real time. Taking a weapon equips it
// and flushes save data at once.
#include <span>
#include <vector>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Graphic.h"
#include "game/meta/weapon/PlayerWeaponData.h"
#include "game/persistence/SaveValue.h"
#include "game/ui/dialogs/DialogParts.h"

namespace qs {

class Camera;
class NewWeaponDialogItem;
class NewWeaponModelLoader;

class NewWeaponDialog : public Component {
public:
    static constexpr const char* ObjectName = "NewWeaponDialog";
    static constexpr const char* TitleText = "NEW WEAPON";
    // How much room the model keeps around it in the picture, as a share of its half length.
    static constexpr float FramingMargin = 1.05f;
    static constexpr float SpinSeconds = 3.f;
    static constexpr float TiltDegrees = -30.f;

    // The dialog, inactive, over the whole canvas under parent, with its studio (camera and model stage).
    static NewWeaponDialog* Create(Transform* parent);

    Ref<NewWeaponDialogItem> firstItem;
    Ref<RectTransform> secondItemRow;  // the row of further entries, rebuilt at every opening
    Ref<ClickableGraphic> loseItButton;
    Ref<Camera> newWeaponCamera;
    Ref<NewWeaponModelLoader> weaponLoader;
    float defaultCameraSize = 0.5f;

    // The weapons to offer, first entry first: one to three of the catalogue's weapons that are not owned.
    static std::vector<const PlayerWeaponData*> Pickup(std::span<const PlayerWeaponData> catalogue,
                                                       const PlayerWeaponStatusData& owned);

    // Picks the offers from the weapon table and the save data and opens; with nothing to offer it does nothing
    // (and never closes).
    void Show();
    // Closes without taking anything (the lose-it control).
    void Close();
    // The back key: true when the dialog is open and took the key. It declines once the lose-it control shows;
    // before that the key is swallowed, as the control is not offered yet.
    bool OnBack();
    bool IsOpen() const { return gameObject().activeSelf(); }
    // The weapons of the current or last opening.
    const std::vector<PlayerWeaponType>& offers() const { return offers_; }

    // Emits once at each close; never completes.
    Observable<Unit> OnCloseAsObservable() const { return onClose_.AsObservable(); }
    // Every outcome: a weapon taken, a video that did not reward, the decline.
    Observable<UnlockOutcome> OnOutcomeAsObservable() const { return onOutcome_.AsObservable(); }

protected:
    void OnDestroy() override;

private:
    void SetupNewWeaponModel(PlayerWeaponType type);
    void SubscribeItem(NewWeaponDialogItem& item, Component& lifetime);
    void TakeByVideo(PlayerWeaponType type);
    void TakeByCoins(const PlayerWeaponData& weapon);
    void Hide(UnlockOutcome outcome);

    Ref<GameObject> studio_;
    Subject<Unit> onClose_;
    Subject<UnlockOutcome> onOutcome_;
    Tween loseItDelay_;
    std::vector<PlayerWeaponType> offers_;
};

}  // namespace qs
