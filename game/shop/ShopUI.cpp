/*
 * Builds the shop panel in code and runs its opening, tab changes and closing. The close button
 * and the back key both feed onCloseClick_, whose subscriber calls Hide. Hide switches the panel
 * off, puts the main camera back, takes down the preview and then signals onClosed_. A tab click
 * brings its list to the front and hands the same index to the preview controller. Create leaves
 * the panel inactive and records it as the current shop; the first Show runs InitOnce, which must
 * note the camera's place before Show moves it.
 */
#include "game/shop/ShopUI.h"

#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/PointerEvents.h"
#include "game/shop/ShopArt.h"
#include "game/shop/ShopTab.h"
#include "game/ui/CoinUI.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {

const Color SheetColor{0.30f, 0.23f, 0.45f, 1.f};
const Color PreviewFrameColor{0.98f, 0.95f, 1.f, 1.f};
constexpr float SlideSeconds = 0.32f;
// The sheet's starting y; it slides from here to its resting place at 0.
constexpr float SlideFrom = -260.f;

// Holds a Ref and not a plain pointer, so once the panel is destroyed Instance gives null and Open
// builds a new one.
Ref<ShopUI>& Current() {
    static Ref<ShopUI> current;
    return current;
}

// Makes the touch area and its label only; InitOnce adds the click handler.
ClickableGraphic* Tab(const char* name, Transform* parent, int tab, const char* word) {
    RectTransform* rt = Theme::Element(name, parent, Vec2(ShopArt::TabWidth - 16, ShopArt::TabStripHeight - 16));
    rt->SetAnchoredPosition(Vec2(ShopArt::TabX(tab), ShopArt::TabY));
    auto* area = rt->gameObject().AddComponent<ClickableGraphic>();
    rt->gameObject().AddComponent<PressFeedback>();
    Theme::Label("Label", &rt->transform(), rt->sizeDelta(), word, Theme::BodySize);
    return area;
}

}  // namespace

// ShopUI sits on the panel, below the canvas object, so switching its own object off hides scrim
// and sheet together. The scrim is on the panel and the content on the sheet, which lets the
// opening slide move the content while the scrim stays put.
ShopUI* ShopUI::Create(Transform* parent, Transform* defaultModel) {
    GameObject* canvasObject = GameObject::Create("ShopCanvas", parent);
    canvasObject->AddComponent<Canvas>()->sortingOrder = CanvasSortingOrder;
    RectTransform* panel = Theme::Element(ObjectName, &canvasObject->transform());
    panel->StretchToParent();
    auto* group = panel->gameObject().AddComponent<CanvasGroup>();
    // The scrim over the scene takes every touch, so nothing behind the shop answers while it is open.
    auto* scrim = panel->gameObject().AddComponent<Image>();
    scrim->color = Theme::Scrim;

    RectTransform* sheet = Theme::Element("Sheet", &panel->transform(), Vec2(ReferenceWidth, ReferenceHeight));
    Transform* s = &sheet->transform();
    Theme::Panel("Backdrop", s, Vec2(1060, 1880), SheetColor, Theme::RadiusLarge);
    // Between the close button and the coin counter.
    Theme::Label("Title", s, Vec2(420, 140), "SHOP", Theme::HeadingSize)
        ->rectTransform()
        .SetAnchoredPosition(Vec2(-125, 850));
    CoinUI::Create(&panel->transform());

    // The preview of the equipped look.
    Theme::Panel("PreviewFrame", s, Vec2(1010, 600), PreviewFrameColor, Theme::RadiusLarge)
        ->rectTransform()
        .SetAnchoredPosition(Vec2(0, 500));
    RectTransform* previewRt = Theme::Element("Preview", s, Vec2(980, 570));
    previewRt->SetAnchoredPosition(Vec2(0, 500));
    auto* raw = previewRt->gameObject().AddComponent<RawImage>();
    raw->raycastTarget = false;
    // Invisible until Bind gives it the camera's texture.
    raw->color = Color(1, 1, 1, 0);
    auto* cameraImage = previewRt->gameObject().AddComponent<ShopCameraImage>();
    cameraImage->image = RefOf(raw);

    auto* ui = panel->gameObject().AddComponent<ShopUI>();
    ui->group_ = RefOf(group);
    ui->sheet_ = RefOf(sheet);
    // The lists get a container of their own so that SetAsLastSibling in BringToFront reorders
    // them among themselves and cannot lift one over the tabs.
    Transform* lists = &Theme::Element("Lists", s, Vec2(ReferenceWidth, ReferenceHeight))->transform();
    ui->playerSkinList = RefOf(ShopArt::BuildPlayerSkinList(lists));
    ui->weaponList = RefOf(ShopArt::BuildWeaponList(lists));
    ui->enemySkinList = RefOf(ShopArt::BuildEnemySkinList(lists));
    // The tabs lie over the lists; the front list's marker shows which is open.
    ui->playerSkinTab = RefOf(Tab("PlayerSkinTab", s, ShopTab::PlayerSkin, "SKINS"));
    ui->weaponTab = RefOf(Tab("WeaponTab", s, ShopTab::Weapon, "WEAPONS"));
    ui->enemySkinTab = RefOf(Tab("EnemySkinTab", s, ShopTab::EnemySkin, "ENEMIES"));

    Theme::ButtonParts close =
        Theme::MakeButton("CloseButton", s, Vec2(140, 130), Theme::Danger, Theme::DangerShade, 60);
    close.button->gameObject().GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(-430, 850));
    Theme::Label("X", &close.face->transform(), Vec2(140, 130), "X", Theme::ButtonTextSize);
    ui->closeButton = RefOf(close.button);
    close.button->onClick.Add([ui] { ui->onCloseClick_.OnNext(); });
    // The back key goes the close button's way, so a host that listens to the button hears it too.
    panel->gameObject().AddComponent<BackKeyClosable>()->onBack = [self = RefOf(ui)] {
        if (ShopUI* shop = self.get()) shop->onCloseClick_.OnNext();
    };
    // Self-contained: the close control closes the shop; a host listens to OnClosedAsObservable.
    ui->OnCloseButtonClickAsObservable().Subscribe([ui] { ui->Hide(); }).AddTo(ui);

    // The preview is created beside the canvas, not inside the panel. Switching the panel off
    // therefore does not reach it, and Hide has to call the controller's own Hide.
    ShopModelController* model = ShopModelController::Create(defaultModel, parent ? parent : nullptr);
    model->cameraImage = RefOf(cameraImage);
    ui->shopModelCtrl = RefOf(model);
    if (Camera* main = Camera::main()) {
        // Until the host says otherwise the main camera stays where it is.
        ui->shopCameraPos = main->transform().position();
        ui->shopCameraOrthoSize = main->orthographicSize;
    }
    // Inactive means closed to IsOpen, so the first Show counts as an opening and plays the
    // animation.
    panel->gameObject().SetActive(false);
    Current() = RefOf(ui);
    return ui;
}

ShopUI* ShopUI::Instance() { return Current().get(); }

ShopUI* ShopUI::Open(int32_t tab) {
    ShopUI* ui = Instance();
    if (!ui) ui = Create();
    ui->Show(tab);
    return ui;
}

void ShopUI::Close() {
    if (ShopUI* ui = Instance()) ui->Hide();
}

void ShopUI::InitOnce() {
    // A second pass would add each tab's click handler again and overwrite the default camera
    // values with the shop's own.
    if (initialised_) return;
    initialised_ = true;
    if (Camera* main = Camera::main()) {
        defaultCameraPos = main->transform().position();
        defaultCameraOrthoSize = main->orthographicSize;
    }
    // The order must match the ShopTab values, since the loop index is passed on as the tab.
    const std::array<Ref<ClickableGraphic>, ShopTab::Count> tabs{playerSkinTab, weaponTab, enemySkinTab};
    for (int i = 0; i < ShopTab::Count; ++i)
        if (ClickableGraphic* t = tabs[i].get())
            PointerEvents::Of(t->gameObject()).onPointerClick.Add([this, i](const PointerEventData&) {
                BringToFront(i);
                if (ShopModelController* m = shopModelCtrl.get()) m->Show(i);
            });
}

// An unknown tab gives the player skin list, the same fallback BringToFront uses: a tab of 7 makes
// frontTab_ 0.
ShopListView* ShopUI::List(int32_t tab) const {
    switch (tab) {
        case ShopTab::EnemySkin: return enemySkinList.get();
        case ShopTab::Weapon: return weaponList.get();
        default: return playerSkinList.get();
    }
}

void ShopUI::BringToFront(int32_t tab) {
    frontTab_ = tab == ShopTab::EnemySkin || tab == ShopTab::Weapon ? tab : ShopTab::PlayerSkin;
    for (int i = 0; i < ShopTab::Count; ++i)
        if (ShopListView* list = List(i)) {
            // Only the front list draws and takes touches; the ones behind it are covered anyway.
            list->gameObject().SetActive(i == frontTab_);
            if (i == frontTab_) list->transform().SetAsLastSibling();
        }
}

void ShopUI::Show(int32_t tab) {
    InitOnce();
    // Read before SetActive, after which IsOpen would be true in any case and the opening
    // animation would never play.
    const bool wasOpen = IsOpen();
    gameObject().SetActive(true);
    if (Camera* main = Camera::main()) {
        main->transform().SetPosition(shopCameraPos);
        main->orthographicSize = shopCameraOrthoSize;
    }
    if (ShopModelController* m = shopModelCtrl.get()) m->Show(tab);
    for (int i = 0; i < ShopTab::Count; ++i)
        if (ShopListView* list = List(i)) list->Init();
    BringToFront(tab);
    if (!wasOpen) {
        // The sheet rises into place as the scrim fades in.
        if (CanvasGroup* g = group_.get()) Theme::FadeIn(*g);
        if (RectTransform* sheet = sheet_.get()) {
            // Reopening within the 0.32 seconds of an earlier slide would otherwise leave two
            // tweens moving the same sheet.
            Tweens::KillTweensOf(sheet);
            // Set at once, so the sheet does not show at its resting place before the tween's
            // first step.
            sheet->SetAnchoredPosition(Vec2(0, SlideFrom));
            Ref<RectTransform> rt = sheet_;
            Tweens::Value(SlideFrom, 0.f, SlideSeconds,
                          [rt](float y) {
                              if (RectTransform* r = rt.get()) r->SetAnchoredPosition(Vec2(0, y));
                          })
                .SetEase(Ease::OutCubic)
                .SetRealTime()
                .SetTarget(sheet)
                .SetLink(&sheet->gameObject());
        }
    }
}

void ShopUI::Hide() {
    // Keeps onClosed_ to one signal per opening, and keeps a repeated Hide from moving the main
    // camera.
    if (!IsOpen()) return;
    gameObject().SetActive(false);
    if (Camera* main = Camera::main()) {
        main->transform().SetPosition(defaultCameraPos);
        main->orthographicSize = defaultCameraOrthoSize;
    }
    if (ShopModelController* m = shopModelCtrl.get()) m->Hide();
    // Comes last, so a listener finds the shop closed and the camera back, and may open the shop
    // again.
    onClosed_.OnNext();
}

}  // namespace qs
