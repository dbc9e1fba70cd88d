/*
 * Runs the dialogs that offer one skin for a rewarded video. Build creates the root, lets Setup
 * lay out the card and its film studio, then adds the loader for the player or enemy kind to the
 * studio's stage. Show opens the dialog, loads the skin's models and frames the camera on them,
 * and the camera's texture appears in the card. Closing goes through Hide, which reports an
 * outcome and then a close event; a video without a reward reports its outcome but leaves the
 * dialog as it is.
 */
#include "game/ui/dialogs/NewSkinDialog.h"

#include "engine/render/Camera.h"
#include "engine/render/ModelFraming.h"
#include "engine/ui/BackKey.h"
#include "engine/ui/PointerEvents.h"
#include "game/progress/Inventory.h"
#include "game/services/AdUtil.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"
#include "game/ui/dialogs/DialogStudio.h"
#include "game/ui/dialogs/NewSkinModelLoader.h"

namespace qs {

namespace {
constexpr float ImageY = 120.f;

// One skin alone, from the knees' height so the whole figure and its raised arms fit.
constexpr NewSkinDialog::Kind PlayerKind{NewPlayerSkinDialog::ObjectName,
                                         "NEW SKIN",
                                         "Wear it in the next level",
                                         1,
                                         {736, 920},
                                         512,
                                         640,
                                         6.2f,
                                         1.0f,
                                         0.95f};
}  // namespace

template <class Dialog, class Loader>
Dialog* NewSkinDialog::Build(Transform* parent, const Kind& kind) {
    RectTransform* root = DialogParts::Root(kind.objectName, parent);
    auto* dialog = root->gameObject().AddComponent<Dialog>();
    dialog->Setup(kind);
    // Setup has to run first, because it creates the stage that the loader is added to. The models
    // are instantiated under the loader, so they land in front of the studio's camera.
    dialog->skinLoader = RefOf<NewSkinModelLoader>(dialog->stage_->template AddComponent<Loader>());
    dialog->gameObject().template AddComponent<BackKeyClosable>()->onBack = [self = RefOf<NewSkinDialog>(dialog)] {
        if (NewSkinDialog* d = self.get()) d->OnBack();
    };
    return dialog;
}

void NewSkinDialog::Setup(const Kind& kind) {
    Transform* c = DialogParts::Card(&transform());
    DialogParts::Title(c, kind.title, 700);
    Text* caption = Theme::Label("Caption", c, Vec2(900, 90), kind.caption, Theme::BodySize, Theme::TextMuted);
    caption->rectTransform().SetAnchoredPosition(Vec2(0, 590));
    DialogParts::FitWidth(*caption, Theme::BodySize);

    Image* glow =
        Theme::Panel("Spotlight", c, Vec2(kind.imageSize.x * 0.95f, kind.imageSize.x * 0.95f), Color(1, 1, 1, 0.12f));
    glow->sprite = Sprites::Circle();
    glow->type = Image::Type::Simple;
    // The circle sits a tenth of the picture's height below the picture's centre: for the player
    // kind 120 - 92 = 28.
    glow->rectTransform().SetAnchoredPosition(Vec2(0, ImageY - kind.imageSize.y * 0.1f));
    RectTransform* picture = Theme::Element("SkinImage", c, kind.imageSize);
    picture->SetAnchoredPosition(Vec2(0, ImageY));
    auto* raw = picture->gameObject().AddComponent<RawImage>();
    raw->raycastTarget = false;
    skinImage = RefOf(raw);

    DialogParts::IconButton get = DialogParts::MakeIconButton("GetButton", c, Vec2(640, 176), Theme::Go, Theme::GoShade,
                                                              Icons::VideoBadge(), "GET", 104, Theme::ButtonTextSize);
    get.button->GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, -500));
    getButton = RefOf(get.button);
    loseItButton = RefOf(DialogParts::LoseIt(c, -720));

    DialogStudio::Setup setup;
    setup.name = kind.objectName;
    setup.slot = kind.studioSlot;
    setup.textureWidth = kind.textureWidth;
    setup.textureHeight = kind.textureHeight;
    setup.distance = kind.cameraDistance;
    setup.height = kind.cameraHeight;
    setup.lookHeight = kind.lookHeight;
    // The offset from the looked-at point to the camera, kept so that FrameModels can view the
    // models from the same side. For the player kind it is (0, 1.0 - 0.95, 6.2) = (0, 0.05, 6.2).
    viewFrom_ = Vec3(0, kind.cameraHeight - kind.lookHeight, kind.cameraDistance);
    DialogStudio::Parts studio = DialogStudio::Build(setup);
    studio_ = RefOf(studio.root);
    stage_ = RefOf(&studio.stage->gameObject());
    newSkinCamera = RefOf(studio.camera);
    raw->texture = studio.camera->targetTexture;

    Ref<NewSkinDialog> self = RefOf(this);
    // The handlers hold a Ref to the dialog and look it up at click time, so a click that arrives
    // after the dialog is destroyed does nothing.
    getButton->onClick.Add([self] {
        if (NewSkinDialog* d = self.get(); d && d->IsOpen()) d->OnGetButtonClick();
    });
    PointerEvents::Of(loseItButton->gameObject()).onPointerClick.Add([self](const PointerEventData&) {
        if (NewSkinDialog* d = self.get()) d->Close();
    });
}

// The order matters: the studio is activated before the models are loaded, and the models must be
// there before FrameModels can measure them.
void NewSkinDialog::Show(SkinType skin) {
    skin_ = skin;
    DialogParts::Enter(gameObject());
    if (GameObject* studio = studio_.get()) studio->SetActive(true);
    if (NewSkinModelLoader* loader = skinLoader.get()) loader->Load(skin);
    FrameModels();
    // A delay left from an earlier Show would otherwise bring the lose-it control back before the
    // new wait is over.
    loseItDelay_.Kill();
    if (ClickableGraphic* loseIt = loseItButton.get())
        loseItDelay_ = DialogParts::HideLoseItForAWhile(*loseIt).SetLink(&gameObject());
}

// Replaces the fixed camera placement from Setup with one fitted to the loaded models. If the skin
// could not be loaded there are no bounds to fit, and the camera stays where it was.
void NewSkinDialog::FrameModels() {
    Camera* camera = newSkinCamera.get();
    GameObject* stage = stage_.get();
    if (!camera || !stage) return;
    const std::optional<Bounds> box = ModelFraming::LocalBounds(*stage);
    if (!box || glm::length(box->extents) <= 0.f) return;
    // The bounds are measured in the stage's own space, while the studio stands far from the
    // world's origin, so they are moved to world space before framing.
    const Bounds world = box->Transformed(stage->transform().localToWorldMatrix());
    ModelFraming::FramePerspective(*camera, world, viewFrom_, FramingMargin);
}

// item turns the skin into the inventory entry to grant, which is how the player and enemy dialogs
// share this path. The skin is copied before the video starts, because skin_ changes if Show is
// called for another one before the callback runs.
void NewSkinDialog::TakeByVideo(const char* placement, Item (*item)(SkinType)) {
    Ref<NewSkinDialog> self = RefOf(this);
    const SkinType skin = skin_;
    AdUtil::ShowRewardBasedVideo(placement, [self, skin, item](bool shown, bool rewarded) {
        NewSkinDialog* d = self.get();
        if (!(shown && rewarded)) {
            if (d) d->onOutcome_.OnNext(UnlockOutcome::VideoNotRewarded);
            return;
        }
        // Watched to the end: the skin is the player's even if the dialog went away meanwhile.
        Inventory::Grant(item(skin));
        if (d && d->IsOpen()) d->Hide(UnlockOutcome::TakenByVideo);
    });
}

void NewSkinDialog::Close() {
    if (IsOpen()) Hide(UnlockOutcome::Declined);
}

// While the lose-it control is still hidden the key is taken but does nothing, so the back key
// cannot skip the wait.
bool NewSkinDialog::OnBack() {
    if (!IsOpen()) return false;
    if (ClickableGraphic* loseIt = loseItButton.get(); loseIt && loseIt->gameObject().activeSelf()) Close();
    return true;
}

// The dialog and its studio are switched off before anything is emitted, so listeners already see
// IsOpen() as false and may call Show again without this call closing it afterwards. The outcome
// goes out before the close event.
void NewSkinDialog::Hide(UnlockOutcome outcome) {
    loseItDelay_.Kill();
    gameObject().SetActive(false);
    if (GameObject* studio = studio_.get()) studio->SetActive(false);
    DialogParts::SoundOutcome(outcome);
    onOutcome_.OnNext(outcome);
    onClose_.OnNext();
}

// The studio is created without a parent, outside the dialog's hierarchy, so destroying the dialog
// would not take it along.
void NewSkinDialog::OnDestroy() {
    if (GameObject* studio = studio_.get()) Destroy(studio);
}

NewPlayerSkinDialog* NewPlayerSkinDialog::Create(Transform* parent) {
    return Build<NewPlayerSkinDialog, NewPlayerSkinModelLoader>(parent, PlayerKind);
}

void NewPlayerSkinDialog::OnGetButtonClick() { TakeByVideo(AdPlacement::NewSkinUnlock, &Item::PlayerSkin); }

namespace {
// The three dancers side by side, from a little higher and further back.
constexpr NewSkinDialog::Kind EnemyKind{NewEnemySkinDialog::ObjectName,
                                        "NEW ENEMY",
                                        "Your enemies will wear it",
                                        2,
                                        {960, 825},
                                        640,
                                        550,
                                        7.4f,
                                        1.5f,
                                        0.85f};
}  // namespace

NewEnemySkinDialog* NewEnemySkinDialog::Create(Transform* parent) {
    return Build<NewEnemySkinDialog, NewEnemySkinModelLoader>(parent, EnemyKind);
}

void NewEnemySkinDialog::OnGetButtonClick() { TakeByVideo(AdPlacement::EnemySkinUnlock, &Item::EnemySkin); }

}  // namespace qs
