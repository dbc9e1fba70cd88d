#pragma once
// The room's UI: the top panel with the room's own buttons (decorate, the three shop tabs, the two power-ups by
// video, play), the decoration dialog and the shop, which are shown one at a time. It wires the dialog to the
// placed items and the camera, unlocks items for coins or by video, and opens what the scene switch asked for.
//
// The shop lives in its own module: a scene build step connects it through OnShopRequestedAsObservable (show the
// shop on that tab) and CloseShop (after the shop's close). Without a connected shop the shop buttons do nothing.
// The settings panel is connected the same way: settingUI is the object shown with the top panel.
#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"

namespace qs {

class Button;
class RoomCamera;
class RoomCustomDialog;
class RoomItemManager;
class RectTransform;
struct RoomItemData;

class RoomUiController : public Component {
public:
    static constexpr const char* ObjectName = "RoomUI";

    Ref<GameObject> topUI;
    Ref<Button> roomCustomButton;
    Ref<Button> playerSkinButton;
    Ref<Button> playerWeaponButton;
    Ref<Button> enemySkinButton;
    Ref<Button> shieldButton;
    Ref<Button> bestMoveButton;
    Ref<Button> playButton;
    Ref<RoomCustomDialog> roomCustomDialog;
    Ref<GameObject> settingUI;
    Ref<RoomItemManager> roomItemMgr;
    Ref<RoomCamera> roomCamera;
    Ref<RectTransform> screen;  // the canvas element the room's panels are made under

    // The views; exactly one is shown at a time.
    enum class View { Top, RoomCustom, Shop };
    View view() const { return view_; }

    void OpenRoomCustom();
    // Asks the connected shop to show the tab (0 player skins, 1 weapons, 2 enemy skins); nothing without one.
    void OpenShop(int tab);
    // The shop was closed: the top panel and the settings come back.
    void CloseShop();
    void CloseRoomCustom();
    Observable<int> OnShopRequestedAsObservable() const { return onShopRequested_.AsObservable(); }

protected:
    void Start() override;

private:
    void ShowTop(bool shown);
    void OnUnlockedItem(const RoomItemData& item);
    void UnlockByVideo(const RoomItemData& item);
    void UnlockByCoin(const RoomItemData& item);
    void GrantAndPlace(const RoomItemData& item);
    void WirePowerUps();

    View view_ = View::Top;
    Subject<int> onShopRequested_;
};

}  // namespace qs
