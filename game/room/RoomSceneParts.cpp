#include "game/room/RoomSceneParts.h"

#include "engine/core/Object.h"
#include "game/room/RoomCustomDialog.h"
#include "game/room/RoomScene.h"
#include "game/room/RoomUiController.h"
#include "game/services/NoRewardVideoMessageUtil.h"
#include "game/shop/ShopTab.h"
#include "game/shop/ShopUI.h"
#include "game/ui/SettingUI.h"

namespace qs {

void RegisterRoomSceneParts() {
    RoomScene::AddBuildStep("Shop", [](RoomUiController& ui) {
        // The preview stands where the room's character does; the character steps away while the shop is open. The
        // shop hides itself on its close button (or the back key); its closed event gives the room back.
        GameObject* player = GameObject::Find(RoomScene::PlayerObjectName);
        ShopUI* shop = ShopUI::Create(nullptr, player ? &player->transform() : nullptr);
        Ref<RoomUiController> room = RefOf(&ui);
        Ref<ShopUI> shopRef = RefOf(shop);
        ui.OnShopRequestedAsObservable()
            .Subscribe([shopRef](int tab) {
                if (shopRef) shopRef->Show(tab);
            })
            .AddTo(shop);
        shop->OnClosedAsObservable()
            .Subscribe([room] {
                if (room) room->CloseShop();
            })
            .AddTo(shop);
    });
    // The room is the first scene of a returning player: it brings the host of the no-video message itself.
    RoomScene::AddBuildStep(NoRewardVideoMessageUtil::HostObjectName,
                            [](RoomUiController&) { NoRewardVideoMessageUtil::CreateHost(); });
    RoomScene::AddBuildStep("Settings", [](RoomUiController& ui) {
        if (!ui.settingUI) return;
        SettingUI::Create(&ui.settingUI->transform())->Show();
    });
}

std::string_view RoomScreenName(const RoomUiController& ui) {
    if (const ShopUI* shop = ShopUI::Instance(); shop && shop->IsOpen()) {
        switch (shop->frontTab()) {
            case ShopTab::Weapon: return "shop_weapon";
            case ShopTab::EnemySkin: return "shop_enemy_skin";
            default: return "shop_player_skin";
        }
    }
    if (const RoomCustomDialog* dialog = ui.roomCustomDialog.get(); dialog && dialog->gameObject().activeSelf())
        return "room_custom";
    return "room";
}

}  // namespace qs
