/*
 * Registers scene builders that fill the save data with fixed values and lay real game widgets
 * over the arena. Each builder first redirects the saves, then writes its coins or gauge, then
 * creates the canvas and the widgets. Two of them keep their widgets moving with endless tween
 * loops.
 */
#include "app/quickstep/UiGallery.h"

#include <stdlib.h>

#include <filesystem>
#include <string>

#include "engine/core/Paths.h"
#include "engine/core/Scene.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "game/core/GameScene.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"
#include "game/services/ABTestUtil.h"
#include "game/ui/CoinUI.h"
#include "game/ui/ContinueUI.h"
#include "game/ui/GameOverBanner.h"
#include "game/ui/PraiseMessageManager.h"
#include "game/ui/ProgressGauge.h"

namespace qs::app {

namespace {
// Must run before a scene's first SaveData write, or that write would go to the previous
// directory. The directory is made once per process and shared by the scenes; mkdtemp fills in the
// X's in place, and if it fails the temp directory itself is used.
void UseScratchSaves() {
    static std::string dir = [] {
        std::string base = (std::filesystem::temp_directory_path() / "qs-ui-gallery-XXXXXX").string();
        return std::string(mkdtemp(base.data()) ? base : std::filesystem::temp_directory_path().string());
    }();
    Paths::SetPersistentDataPath(dir);
    DataSerializer::ResetInstance();
}

Transform& HudCanvas() {
    GameScene::Build();
    GameObject* canvas = GameObject::Create("HUD");
    canvas->AddComponent<Canvas>()->sortingOrder = 10;
    return canvas->transform();
}

void Hud() {
    UseScratchSaves();
    SaveData::SetCoin(120);
    SaveData::SetPlayerSkinGauge(float(ABTestUtil::WeaponDialogTiming()) * 0.01f);  // a weapon after stage 2
    Transform& canvas = HudCanvas();
    CoinUI::Create(&canvas);
    ProgressGauge* gauge = ProgressGauge::Create(&canvas);
    gauge->Init(3, 2, 5);
    PraiseMessageManager* praise = PraiseMessageManager::Create(&canvas);
    // The stage moves on, coins come in, the player escapes: the widgets' own motions, on a loop.
    Ref<ProgressGauge> g = RefOf(gauge);
    // The callbacks below fire later, when the widgets may be gone, so they hold Refs and test
    // them first.
    Ref<PraiseMessageManager> p = RefOf(praise);
    Tweens::DelayedCall(0.3f, [g] { if (g) g->Play(3); });
    Tweens::DelayedCall(0.4f, [] { SaveData::SetCoin(420); });
    // One round lasts 3 seconds: Show(false) at 0, Show(true) at 1, the coin message at 2, then
    // again from the start.
    Tweens::NewSequence()
        .AppendCallback([p] { if (p) p->Show(false); })
        .AppendInterval(1.f)
        .AppendCallback([p] { if (p) p->Show(true); })
        .AppendInterval(1.f)
        .AppendCallback([p] { if (p) p->ShowCoinMessage(); })
        .AppendInterval(1.f)
        .SetLoops(-1)
        .SetLink(&praise->gameObject());
}

void Continue(int skip) {
    UseScratchSaves();
    // Written for 0 as well as 1, so opening UiGallery.Continue after UiGallery.Skip puts the
    // value back.
    ABTestUtil::SetOverrideVariables("skip", RemoteValue(skip));
    ABTestUtil::SetOverrideVariables("coin_revive2", RemoteValue(1));
    SaveData::SetCoin(640);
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
    // Shows the banner again every 2 seconds. The loop is linked to the banner's parent object,
    // not to the banner.
    Tweens::NewSequence()
        .AppendCallback([a] { if (a) GameOverBanner::Show(a.get()); })
        .AppendInterval(2.f)
        .SetLoops(-1)
        .SetLink(&banner->gameObject().transform().parent()->gameObject());
}
}  // namespace

void RegisterUiGalleryScenes() {
    SceneManager::Register("UiGallery.Hud", Hud);
    SceneManager::Register("UiGallery.Continue", [] { Continue(0); });
    SceneManager::Register("UiGallery.Skip", [] { Continue(1); });
    SceneManager::Register("UiGallery.GameOver", GameOver);
}

}  // namespace qs::app
