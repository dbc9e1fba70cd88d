#include "game/room/RoomUiController.h"

#include "engine/core/Log.h"
#include "engine/ui/Widgets.h"
#include "game/app/QSASceneManager.h"
#include "game/app/RuntimeData.h"
#include "game/audio/GameSound.h"
#include "game/progress/Inventory.h"
#include "game/progress/PowerUps.h"
#include "game/progress/ProgressSave.h"
#include "game/progress/Wallet.h"
#include "game/room/RoomCamera.h"
#include "game/room/RoomCustomDialog.h"
#include "game/room/RoomItemData.h"
#include "game/room/RoomItemManager.h"
#include "game/services/ABTestUtil.h"
#include "game/services/AdUtil.h"

namespace qs {

namespace {

void SetShown(GameObject* o, bool shown) {
    if (o) o->SetActive(shown);
}

template <class F>
void OnClick(const Ref<Button>& button, Ref<RoomUiController> self, F action) {
    // The button is looked up now, the controller only at the click. An empty button reference is
    // skipped, and a click that comes after the controller is gone does nothing.
    if (Button* b = button.get())
        b->onClick.Add([self, action] {
            if (RoomUiController* ui = self.get()) action(*ui);
        });
}

}  // namespace

void RoomUiController::Start() {
    const Ref<RoomUiController> self = RefOf(this);
    OnClick(roomCustomButton, self, [](RoomUiController& ui) { ui.OpenRoomCustom(); });
    OnClick(playerSkinButton, self, [](RoomUiController& ui) { ui.OpenShop(0); });
    OnClick(playerWeaponButton, self, [](RoomUiController& ui) { ui.OpenShop(1); });
    OnClick(enemySkinButton, self, [](RoomUiController& ui) { ui.OpenShop(2); });
    // The outline effect is switched off by the scene switch itself.
    OnClick(playButton, self, [](RoomUiController&) { QSASceneManager::LoadGame(); });

    if (RoomCustomDialog* dialog = roomCustomDialog.get()) {
        dialog->OnCloseAsObservable().Subscribe([this] { CloseRoomCustom(); }).AddTo(this);
        dialog->OnCategorySelectAsObservable()
            .Subscribe([this](int category) {
                if (RoomCamera* camera = roomCamera.get()) camera->MoveToTarget(category);
            })
            .AddTo(this);
        // In this order: a touch on a locked item unlocks it and is not taken for a touch on an unlocked one.
        dialog->OnItemClickAsObservable()
            .Where([](const RoomItemData* item) { return item && Inventory::OwnsRoomItem(item->ID()); })
            .Subscribe([this](const RoomItemData* item) { OnUnlockedItem(*item); })
            .AddTo(this);
        dialog->OnRewardItemUnlockAsObservable()
            .Subscribe([this](const RoomItemData* item) { UnlockByVideo(*item); })
            .AddTo(this);
        dialog->OnCoinItemUnlockAsObservable()
            .Subscribe([this](const RoomItemData* item) { UnlockByCoin(*item); })
            .AddTo(this);
    }
    WirePowerUps();
    ShowTop(true);

    switch (RuntimeData::Instance().RoomInit()) {
        case RoomInitializeType::None: break;
        case RoomInitializeType::RoomCustom: OpenRoomCustom(); break;
        case RoomInitializeType::PlayerSkin: OpenShop(0); break;
        case RoomInitializeType::PlayerWeapon: OpenShop(1); break;
        case RoomInitializeType::EnemySkin: OpenShop(2); break;
    }
}

void RoomUiController::WirePowerUps() {
    // Decided once per visit; a granted power-up takes its button away for the rest of it.
    struct PowerUp {
        Ref<Button> button;
        bool offered;
        const char* placement;
        void (*grant)();
    };
    const PowerUp powerUps[] = {
        {shieldButton, ABTestUtil::Shield() != 0 && !PowerUps::Shield(), AdPlacement::GameShield,
         &PowerUps::GrantShield},
        {bestMoveButton, ABTestUtil::BestMove() != 0 && !PowerUps::BestMove(), AdPlacement::GameBestMove,
         &PowerUps::GrantBestMove},
    };
    for (const PowerUp& p : powerUps) {
        Button* button = p.button.get();
        if (!button) continue;
        button->gameObject().SetActive(p.offered);
        Ref<Button> ref = p.button;
        const char* placement = p.placement;
        void (*grant)() = p.grant;
        button->onClick.Add([ref, placement, grant] {
            AdUtil::ShowRewardBasedVideo(placement, [ref, grant](bool isShown, bool isRewarded) {
                if (!isShown || !isRewarded) return;
                grant();
                if (Button* b = ref.get()) b->gameObject().SetActive(false);
            });
        });
    }
}

void RoomUiController::ShowTop(bool shown) {
    SetShown(topUI.get(), shown);
    SetShown(settingUI.get(), shown);
}

void RoomUiController::OpenRoomCustom() {
    RoomCustomDialog* dialog = roomCustomDialog.get();
    if (!dialog) return;
    ShowTop(false);
    view_ = View::RoomCustom;
    // The sheet hides the bottom of the view: the camera brings a category's spot above it.
    if (RoomCamera* camera = roomCamera.get()) {
        const RectTransform* area = screen.get();
        const float height = area ? area->rect().height : 0.f;
        camera->SetCoveredBottom(height > 0.f ? RoomCustomDialog::SheetHeight / height : 0.f);
    }
    dialog->Show();
}

void RoomUiController::CloseRoomCustom() {
    ShowTop(true);
    view_ = View::Top;
    if (RoomCustomDialog* dialog = roomCustomDialog.get()) dialog->Hide();
    if (RoomCamera* camera = roomCamera.get()) {
        camera->SetCoveredBottom(0.f);
        camera->MoveToCenter();
    }
}

void RoomUiController::OpenShop(int tab) {
    if (!onShopRequested_.HasObservers()) {
        // Hiding the top panel here would leave the player without a way back.
        Debug::LogWarning("Room: no shop is connected; the shop button does nothing");
        return;
    }
    ShowTop(false);
    // Set before the request goes out, since observers run inside OnNext. If one of them closed
    // the shop at once, CloseShop would set the view back to Top and that value would stand.
    view_ = View::Shop;
    onShopRequested_.OnNext(tab);
}

void RoomUiController::CloseShop() {
    ShowTop(true);
    view_ = View::Top;
}

void RoomUiController::OnUnlockedItem(const RoomItemData& item) {
    if (RoomItemManager* mgr = roomItemMgr.get()) mgr->ShowOrHide(item);
    GameSound::Play(GameSound::FurniturePlace);
    // Comes after the item was shown or hidden, so the cells are refreshed from the new state.
    if (RoomCustomDialog* dialog = roomCustomDialog.get()) dialog->UpdateCells();
}

void RoomUiController::GrantAndPlace(const RoomItemData& item) {
    ProgressSave save;  // owned and placed in one save (paid too, when the caller bought it)
    Inventory::GrantRoomItem(item.ID());
    GameSound::Play(GameSound::Unlock);
    OnUnlockedItem(item);  // placed at once, in place of the category's item
}

void RoomUiController::UnlockByVideo(const RoomItemData& item) {
    const Ref<RoomUiController> self = RefOf(this);
    const std::string id = item.ID();
    AdUtil::ShowRewardBasedVideo(AdPlacement::RoomItem, [self, id](bool isShown, bool isRewarded) {
        if (!isShown || !isRewarded) return;
        const RoomItemData* granted = RoomItemMaster::Get(id);
        if (!granted) return;
        if (RoomUiController* ui = self.get()) {
            ui->GrantAndPlace(*granted);
        } else {
            // The room closed while the video played: the player still gets what was watched for.
            Inventory::GrantRoomItem(id);
        }
    });
}

void RoomUiController::UnlockByCoin(const RoomItemData& item) {
    // The grey overlay keeps touches away while coins are short; the wallet refuses what they cannot cover anyway.
    ProgressSave save;  // paid, owned and placed in one save
    if (!Inventory::BuyRoomItem(item.ID(), item.Price)) {
        Debug::LogWarning("Room: item [" + item.ID() + "] costs " + std::to_string(item.Price) +
                          " coins, the player has " + std::to_string(Wallet::Coins()));
        return;
    }
    GrantAndPlace(item);
}

}  // namespace qs
