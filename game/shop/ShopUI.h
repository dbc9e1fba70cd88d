#pragma once
// The shop panel: three tabs (player skins, weapons, enemy skins), each a paged list of cells, the live preview of
// the equipped look above them, the coins and a close control. It is a self-contained panel on a canvas of its own:
// Open(tab) builds it on first use and shows it, Close hides it, and OnClosedAsObservable tells the host.
// While it is open the main camera, when the scene has one, stands at shopCameraPos.
#include <array>
#include <cstdint>

#include "engine/core/Object.h"
#include "engine/core/Ref.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/shop/ShopListView.h"
#include "game/shop/ShopModelController.h"

namespace qs {

class CanvasGroup;

class ShopUI : public Component {
public:
    static constexpr const char* ObjectName = "ShopUI";
    static constexpr int CanvasSortingOrder = 30;

    Ref<ShopModelController> shopModelCtrl;
    Ref<ClickableGraphic> playerSkinTab, weaponTab, enemySkinTab;
    Ref<PlayerSkinListView> playerSkinList;
    Ref<WeaponListView> weaponList;
    Ref<EnemySkinListView> enemySkinList;
    Ref<Button> closeButton;
    Vec3 shopCameraPos{0, 3, -10};
    float shopCameraOrthoSize = 5.f;
    Vec3 defaultCameraPos{0};
    float defaultCameraOrthoSize = 5.f;

    // The panel, inactive, on its own canvas under parent; the preview stands at defaultModel's spot (a spot of its
    // own without one).
    static ShopUI* Create(Transform* parent = nullptr, Transform* defaultModel = nullptr);
    // The shop of the open scene, built when there is none, shown on the tab.
    static ShopUI* Open(int32_t tab);
    static void Close();
    // The shop of the open scene, or null.
    static ShopUI* Instance();

    void Show(int32_t tab);
    void Hide();
    bool IsOpen() const { return gameObject().activeSelf(); }
    // The list drawn in front: 0 player skins, 1 weapons, 2 enemy skins.
    int32_t frontTab() const { return frontTab_; }
    ShopListView* List(int32_t tab) const;

    Observable<Unit> OnCloseButtonClickAsObservable() const { return onCloseClick_.AsObservable(); }
    // Each Hide of an open shop.
    Observable<Unit> OnClosedAsObservable() const { return onClosed_.AsObservable(); }

private:
    void InitOnce();
    void BringToFront(int32_t tab);
    bool initialised_ = false;
    int32_t frontTab_ = 0;
    Ref<CanvasGroup> group_;
    Ref<RectTransform> sheet_;
    Subject<Unit> onCloseClick_, onClosed_;
};

}  // namespace qs
