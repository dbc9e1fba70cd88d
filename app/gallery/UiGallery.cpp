/*
 * Builds small scenes that each put one piece of the game's interface on screen in a staged state.
 * A scene function first switches to the scratch saves, then stages coins, unlocks or remote
 * values, and only then creates the widgets, so that they start from the staged state. Most scenes
 * lay their widgets on a canvas over the arena; the shop makes its own camera and light instead.
 * Motions that should be watched run as tweens, which hold Refs to the widgets and test them
 * before use. The functions are reached through the names registered at the end.
 */
#include "app/gallery/UiGallery.h"

#include <stdlib.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameScene.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"
#include "game/progress/Wallet.h"
#include "game/services/ABTestUtil.h"
#include "game/services/AdService.h"
#include "game/shop/ShopUI.h"
#include "game/ui/CoinUI.h"
#include "game/ui/ContinueUI.h"
#include "game/ui/GameOverBanner.h"
#include "game/ui/PraiseMessageManager.h"
#include "game/ui/ProgressGauge.h"
#include "game/ui/SettingUI.h"
#include "platform/ads/ConsentModule.h"
#include "platform/native/NativeUtils.h"
#include "game/ui/Theme.h"
#include "game/ui/dialogs/NewSkinDialog.h"
#include "game/ui/dialogs/NewWeaponDialog.h"
#include "game/ui/dialogs/SkinGauge.h"

namespace qs::app {

namespace {
// The directory is made once per process, by the static's initializer, and shared by all scenes
// opened in it. mkdtemp replaces the X's of base in place, so base holds the real name afterwards;
// if it fails, the system's temporary directory itself is used. The serializer is reset on each
// call, after the path is set, so that it does not go on with data from before.
void UseScratchSaves() {
    static std::string dir = [] {
        std::string base = (std::filesystem::temp_directory_path() / "qs-ui-gallery-XXXXXX").string();
        return std::string(mkdtemp(base.data()) ? base : std::filesystem::temp_directory_path().string());
    }();
    Paths::SetPersistentDataPath(dir);
    DataSerializer::ResetInstance();
}

// The gallery's scenes stage a balance on their scratch saves through the wallet, like the game.
void StageCoins(int32_t coins) {
    // The argument is the balance to reach, not an amount to add: with 120 coins held, 420 earns
    // 300, and with 420 held, 120 spends 300. The difference is taken in 64 bits, so it cannot
    // overflow.
    if (coins >= Wallet::Coins()) {
        Wallet::Earn(int64_t(coins) - Wallet::Coins());
    } else {
        Wallet::Spend(int64_t(Wallet::Coins()) - coins);
    }
}

// Builds the arena as well as the canvas, so a scene calls it once, after UseScratchSaves. The
// transform it returns belongs to the new HUD object.
Transform& HudCanvas() {
    GameScene::Build();
    GameObject* canvas = GameObject::Create("HUD");
    canvas->AddComponent<Canvas>()->sortingOrder = 10;
    return canvas->transform();
}

void Hud() {
    UseScratchSaves();
    StageCoins(120);
    // The timing is a percentage and the gauge a fraction: a timing of 40 would store 0.4.
    SaveData::SetPlayerSkinGauge(float(ABTestUtil::WeaponDialogTiming()) * 0.01f);  // a weapon after stage 2
    Transform& canvas = HudCanvas();
    CoinUI::Create(&canvas);
    ProgressGauge* gauge = ProgressGauge::Create(&canvas);
    gauge->Init(3, 2, 5);
    PraiseMessageManager* praise = PraiseMessageManager::Create(&canvas);
    // The stage moves on, coins come in, the player escapes: the widgets' own motions, on a loop.
    Ref<ProgressGauge> g = RefOf(gauge);
    // The delayed calls below are not linked to a widget, so they may fire after it is gone; the
    // Ref then tests false and the call does nothing.
    Ref<PraiseMessageManager> p = RefOf(praise);
    Tweens::DelayedCall(0.3f, [g] {
        if (g) g->Play(3);
    });
    // Raises the balance from 120 to 420 after the counter exists, so that the change happens on
    // screen.
    Tweens::DelayedCall(0.4f, [] { StageCoins(420); });
    // One round lasts 3.2 s: Show(false) at 0 and 0.2 s, Show(true) at 1.2 s, the coin message at
    // 2.2 s, then a second's rest. It repeats without end, so the link to the praise object is
    // what stops it.
    Tweens::NewSequence()
        .AppendCallback([p] {
            if (p) p->Show(false);
        })
        .AppendInterval(0.2f)  // two escapes in a row, as a volley gives
        .AppendCallback([p] {
            if (p) p->Show(false);
        })
        .AppendInterval(1.f)
        .AppendCallback([p] {
            if (p) p->Show(true);
        })
        .AppendInterval(1.f)
        .AppendCallback([p] {
            if (p) p->ShowCoinMessage();
        })
        .AppendInterval(1.f)
        .SetLoops(-1)
        .SetLink(&praise->gameObject());
}

// Serves both the Continue scene (skip 0) and the Skip scene (skip 1). The overrides are set
// before ContinueUI is created and its countdown started, so both already see them.
void Continue(int skip) {
    UseScratchSaves();
    ABTestUtil::SetOverrideVariables("skip", RemoteValue(skip));
    ABTestUtil::SetOverrideVariables("coin_revive2", RemoteValue(1));
    StageCoins(640);
    Transform& canvas = HudCanvas();
    CoinUI::Create(&canvas);
    ProgressGauge::Create(&canvas)->Init(4, 3, 4);
    ContinueUI* ui = ContinueUI::Create(&canvas);
    ui->gameObject().SetActive(true);
    ui->StartCountDown();
}

void GameOver() {
    UseScratchSaves();
    Transform& canvas = HudCanvas();
    CoinUI::Create(&canvas);
    Animator* banner = GameOverBanner::Create(&canvas);
    Ref<Animator> a = RefOf(banner);
    // Shows the banner again every 2 s. The link goes to the parent of the animator's object, so
    // the loop lasts as long as that outer object.
    Tweens::NewSequence()
        .AppendCallback([a] {
            if (a) GameOverBanner::Show(a.get());
        })
        .AppendInterval(2.f)
        .SetLoops(-1)
        .SetLink(&banner->gameObject().transform().parent()->gameObject());
}
// The installed plugin, except that the device can vibrate.
class VibratingDevice : public NativePlugin {
public:
    // The wrapped plugin may be null: calls are then dropped, the list of locales is empty, and
    // the callback of OpenReviewDialog is never run.
    explicit VibratingDevice(NativePlugin* real) : real_(real) {}
    void HapticFeedback(NativeUtils::FeedbackType type) override {
        if (real_) real_->HapticFeedback(type);
    }
    bool IsHapticFeedbackSupported() override { return true; }
    void OpenReviewDialog(const std::string& appId, const std::string& title, const std::string& message,
                          const std::string& positive, const std::string& negative,
                          std::function<void(bool)> callback) override {
        if (real_) real_->OpenReviewDialog(appId, title, message, positive, negative, std::move(callback));
    }
    void OpenReview(const std::string& appId) override {
        if (real_) real_->OpenReview(appId);
    }
    void OpenUrl(const std::string& url) override {
        if (real_) real_->OpenUrl(url);
    }
    std::vector<std::string> PreferredLocales() override {
        return real_ ? real_->PreferredLocales() : std::vector<std::string>{};
    }

private:
    // Not owned; it has to outlive this wrapper.
    NativePlugin* real_;
};

void Settings() {
    UseScratchSaves();
    // Being static, it wraps the plugin found when the scene is first opened. A wrapper made
    // afresh at each opening would find an earlier wrapper installed and wrap that.
    static VibratingDevice device(NativeUtils::Plugin());  // the gallery's for the rest of the process
    NativeUtils::SetPlugin(&device);
    StageCoins(240);
    Transform& canvas = HudCanvas();
    CoinUI::Create(&canvas);
    SettingUI* ui = SettingUI::CreateOnOwnCanvas();
    ui->OpenWindow();
    // The consent region is known once the ad SDK has initialized; laid out again then, as the start screen would.
    Ref<SettingUI> ref = RefOf(ui);
    // Counts in real time, so a paused or slowed game does not put it off.
    Tweens::DelayedCall(2.f, [ref] {
        if (!ref) return;
        ref->Show();
        ref->OpenWindow();
    }).SetRealTime();
}

// The dialog needs a consent module; without one the scene shows only what is created before it.
void Consent() {
    UseScratchSaves();
    Transform& canvas = HudCanvas();
    CoinUI::Create(&canvas);
    SettingUI::CreateOnOwnCanvas();
    if (ConsentModule* consent = AdService::CurrentConsent()) consent->ShowDialog();
}

// The shop over a plain backdrop, with coins to spend and two skins already offered for video.
void Shop() {
    UseScratchSaves();
    StageCoins(6000);
    SaveData::UnlockPlayerSkinRV(SkinType::BasketBlue);
    SaveData::UnlockEnemySkinRV(SkinType::Astronaut);
    // The scene does not call HudCanvas, so there is no arena and it supplies its own camera and
    // light.
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->AddComponent<Camera>()->backgroundColor = Color(0.55f, 0.47f, 0.78f, 1);
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform().SetRotation(Math::Euler(40.f, -30.f, 0.f));
    sun->AddComponent<Light>();
    ShopUI::Open(0);
}

// Only the gun, the energy blast and the kunai owned: the machine gun is offered large (coins enough for it), the
// two video weapons in the row.
void NewWeapon() {
    UseScratchSaves();
    StageCoins(2000);
    // The weapons are made available before the dialog is created and shown, because what is owned
    // decides what it offers.
    SaveData::MakeAvailableWeapon(PlayerWeaponType::EnergyBlast);
    SaveData::MakeAvailableWeapon(PlayerWeaponType::Kunai);
    Transform& canvas = HudCanvas();
    CoinUI::Create(&canvas);
    NewWeaponDialog::Create(&canvas)->Show();
}

// Everything owned but the energy blast: it is offered alone, large.
void NewWeaponBlast() {
    UseScratchSaves();
    StageCoins(2000);
    for (PlayerWeaponType w :
         {PlayerWeaponType::RPG, PlayerWeaponType::Machinegun, PlayerWeaponType::Katana, PlayerWeaponType::Kunai})
        SaveData::MakeAvailableWeapon(w);
    Transform& canvas = HudCanvas();
    CoinUI::Create(&canvas);
    NewWeaponDialog::Create(&canvas)->Show();
}

void NewSkin(bool enemy) {
    UseScratchSaves();
    Transform& canvas = HudCanvas();
    CoinUI::Create(&canvas);
    // The two dialog classes are siblings, whose pointers do not convert to each other; casting
    // one branch to the base gives the conditional a common type.
    NewSkinDialog* dialog =
        enemy ? static_cast<NewSkinDialog*>(NewEnemySkinDialog::Create(&canvas)) : NewPlayerSkinDialog::Create(&canvas);
    dialog->Show(enemy ? SkinType::Mummy : SkinType::Astronaut);
}

// The clear screen's gauge filling by halves toward the next skin, again and again.
void Gauge() {
    UseScratchSaves();
    // Both the next skin and the empty gauge are saved before the gauge's first Init.
    SaveData::SetPlayerNextSkin(SkinType::Cheerleader);
    SaveData::SetPlayerSkinGauge(0.f);
    Transform& canvas = HudCanvas();
    CoinUI::Create(&canvas);
    // Created before the gauge, so that it lies behind it as an earlier child of the same canvas.
    RectTransform* scrim = Theme::Element("Scrim", &canvas, Vec2(0));
    scrim->StretchToParent();
    scrim->SetSizeDelta(Vec2(0));
    scrim->gameObject().AddComponent<Image>()->color = Theme::Scrim;
    SkinGauge* gauge = SkinGauge::Create(&canvas);
    gauge->Init();
    Ref<SkinGauge> g = RefOf(gauge);
    // One round lasts 4.6 s: fills start at 0.3 s and 2.6 s, and between them, at 2.3 s, the saved
    // value goes back to 0 and the gauge is initialized again.
    Tweens::NewSequence()
        .AppendInterval(0.3f)
        .AppendCallback([g] {
            if (g) g->Play(0.f, 0.5f);
        })
        .AppendInterval(2.f)
        .AppendCallback([g] {
            SaveData::SetPlayerSkinGauge(0.f);
            if (g) g->Init();
        })
        .AppendInterval(0.3f)
        .AppendCallback([g] {
            if (g) g->Play(0.f, 0.5f);
        })
        .AppendInterval(2.f)
        .SetLoops(-1)
        .SetLink(&gauge->gameObject());
}
}  // namespace

// A scene is registered as a function without arguments, so the builders that take one are wrapped
// in lambdas that fix its value.
void RegisterUiGalleryScenes() {
    SceneManager::Register("UiGallery.Hud", Hud);
    SceneManager::Register("UiGallery.Continue", [] { Continue(0); });
    SceneManager::Register("UiGallery.Skip", [] { Continue(1); });
    SceneManager::Register("UiGallery.GameOver", GameOver);
    SceneManager::Register("UiGallery.Settings", Settings);
    SceneManager::Register("UiGallery.Consent", Consent);
    SceneManager::Register("UiGallery.Shop", Shop);
    SceneManager::Register("UiGallery.NewWeapon", NewWeapon);
    SceneManager::Register("UiGallery.NewWeaponBlast", NewWeaponBlast);
    SceneManager::Register("UiGallery.NewSkin", [] { NewSkin(false); });
    SceneManager::Register("UiGallery.NewEnemySkin", [] { NewSkin(true); });
    SceneManager::Register("UiGallery.SkinGauge", Gauge);
}

}  // namespace qs::app
