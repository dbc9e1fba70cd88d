/*
 * Builds the shop's preview models and films them into a texture for the panel's image. Show uses
 * the tab to choose between the player and three enemies, then opens the camera, framed by that
 * tab and by the bounds of what was just built. Models are direct children of the controller, and
 * the child count tells the equip handlers whether there is something to rebuild. Create fills
 * defaultPos and the templates, which building and framing read, so it has to come before the
 * first Show. Hide takes down models and camera together.
 */
#include "game/shop/ShopModelController.h"

#include "engine/core/Log.h"
#include "engine/render/Camera.h"
#include "engine/render/ModelFraming.h"
#include "engine/render/Mesh.h"
#include "engine/render/Renderer.h"
#include "engine/rx/Rx.h"
#include "game/common/ObjectExtensions.h"
#include "game/common/PlayerWeaponType.h"
#include "game/common/RenderTextureCamera.h"
#include "game/data/EnemyWeaponType.h"
#include "game/enemies/EnemySkinController.h"
#include "game/enemies/EnemyWeaponMaster.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/progress/Inventory.h"
#include "game/progress/PowerUps.h"
#include "game/player/PlayerHelmetController.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/weapons/PlayerWeaponLoader.h"
#include "game/shop/ShopTab.h"

namespace qs {

namespace {

// Where the preview stands when the scene has no model at the spot: far below everything, facing +z.
constexpr Vec3 OwnSpot{0, -200, 0};
const Color StageColor{0.83f, 0.80f, 0.95f, 1};
const Color ShadowColor{0.42f, 0.36f, 0.55f, 1};

// The preview camera, in front of the spot along its forward axis.
struct Framing {
    // distance and height place the camera relative to the spot, and lookHeight is how far above
    // the spot it aims. yaw is in degrees and turns the viewing side about the spot's up axis.
    float distance, height, lookHeight, fieldOfView, yaw;
};
// The player is seen a little from its right, so weapons held forward show their length; the three enemies
// straight on, so the one in front stands between the two behind.
constexpr Framing PlayerFraming{4.6f, 1.5f, 0.95f, 30.f, 32.f};
constexpr Framing EnemyFraming{7.2f, 2.2f, 0.9f, 30.f, 0.f};
constexpr float FramingMargin = 1.12f;  // room around the models' bounds

// Made inactive because it serves as a template; PutShadowUnder switches each copy on.
GameObject* BuildShadow(Transform* parent) {
    GameObject* o = GameObject::Create(ShopModelController::ShadowTemplateName, parent);
    o->transform().SetLocalPosition(Vec3(0, 0.01f, 0));
    o->transform().SetLocalScale(Vec3(1, 1, 1));
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = MeshBuilder::Cylinder(0.55f, 0.02f, 24);
    r->material = Material::Create(ShadowColor, "ShopModelShadow");
    r->castShadows = false;
    o->SetActive(false);
    return o;
}

}  // namespace

void RegisterShopModelTemplates() { Template::Register(ShopModelController::ShadowTemplateName, BuildShadow); }

ShopModelController* ShopModelController::Create(Transform* defaultModel, Transform* parent) {
    GameObject* o = GameObject::Create("ShopModelController", parent);
    if (!defaultModel) {
        // A stand-in spot of its own, so the preview works in any scene.
        GameObject* spot = GameObject::Create("ShopPreviewSpot", parent);
        spot->transform().SetPosition(OwnSpot);
        defaultModel = &spot->transform();
    }
    o->AddComponent<PlayerWeaponLoader>();
    auto* ctrl = o->AddComponent<ShopModelController>();
    ctrl->defaultModel = RefOf(&defaultModel->gameObject());
    ctrl->helmetTemplate = Template::Find(PlayerHelmetController::TemplateName);
    ctrl->shadowTemplate = Template::Find(ShadowTemplateName);
    // Without a prior RegisterShopModelTemplates the lookup finds nothing, so the template is made
    // here from the same builder.
    if (!ctrl->shadowTemplate) ctrl->shadowTemplate = Template(ShadowTemplateName, BuildShadow);
    ctrl->playerWeaponLoader = RefOf(o->GetComponent<PlayerWeaponLoader>());
    // Face and size like the model at the spot.
    ctrl->defaultPos = defaultModel->position();
    // The spot is kept in defaultPos because Show moves defaultModel to InvalidPos; models and
    // camera are placed from the kept value.
    o->transform().SetPosition(ctrl->defaultPos);
    o->transform().SetRotation(defaultModel->rotation());
    o->transform().SetLocalScale(defaultModel->localScale());
    return ctrl;
}

void ShopModelController::Awake() {
    // Every purchase or equip shows at once. A change rebuilds the kind of model the open tab shows, so a change
    // of the other kind never swaps the enemies for the player or back.
    auto rebuildPlayer = [this](auto) {
        if (modelShown() && (currentTab == ShopTab::PlayerSkin || currentTab == ShopTab::Weapon)) BuildPlayerModel();
    };
    // Skin and weapon share one handler since the player model shows both. A rebuild here replaces
    // the models alone; the camera keeps the framing of the last Show.
    Merge(Inventory::EquippedAsObservable(ItemKind::PlayerSkin), Inventory::EquippedAsObservable(ItemKind::Weapon))
        .Subscribe(rebuildPlayer)
        .AddTo(this);
    Inventory::EnemySkinAsObservable()
        .Subscribe([this](SkinType) {
            if (modelShown() && currentTab == ShopTab::EnemySkin) BuildEnemyModels();
        })
        .AddTo(this);
}

// The camera object is created without a parent, so it would not go away with this one.
void ShopModelController::OnDestroy() { CloseCamera(); }

// Rebuilds only when the kind of model changes: from skins (0) to weapons (1) the player stays as
// it is, from enemies (2) to either of them it is built anew. A currentTab of -1 means hidden, so
// any tab then builds.
void ShopModelController::Show(int32_t tab) {
    if (GameObject* d = defaultModel.get()) d->transform().SetPosition(InvalidPos);
    if (tab == ShopTab::EnemySkin) {
        if (currentTab != ShopTab::EnemySkin) BuildEnemyModels();
    } else if (currentTab == ShopTab::EnemySkin || currentTab == -1) {
        BuildPlayerModel();
    }
    // Set after the comparisons above, which need the previous tab, and before OpenCamera, which
    // picks its framing by the new one.
    currentTab = tab;
    OpenCamera();
}

void ShopModelController::Hide() {
    RemoveModel();
    if (GameObject* d = defaultModel.get()) d->transform().SetPosition(defaultPos);
    currentTab = -1;
    CloseCamera();
}

void ShopModelController::RemoveModel() {
    if (PlayerWeaponLoader* loader = playerWeaponLoader.get()) loader->RemoveAll();
    Transform& t = transform();
    // Destroy is deferred; unparent at once so a rebuild in the same frame starts from no children.
    while (t.childCount() > 0) {
        Transform* child = t.GetChild(t.childCount() - 1);
        // This step also ends the loop: childCount falls because the child leaves here, not
        // because of Destroy.
        child->SetParent(nullptr);
        Destroy(&child->gameObject());
    }
    poseCtrl = {};
}

GameObject* ShopModelController::PutShadowUnder(GameObject& model) {
    GameObject* shadow = Instantiate(shadowTemplate, &model.transform());
    if (shadow) shadow->SetActive(true);
    return shadow;
}

// An equipped skin missing from the catalogue falls back to Default. If that gives no model
// either, a warning is logged and the spot stays empty.
void ShopModelController::BuildPlayerModel() {
    RemoveModel();
    const SkinData* skin = PlayerSkinMaster::Get(Inventory::PlayerSkin());
    if (!skin) skin = PlayerSkinMaster::Get(SkinType::Default);
    GameObject* model = skin ? Instantiate(Template::Find(skin->Template), &transform()) : nullptr;
    if (!model) {
        Debug::LogWarning("Shop preview: no player model for the equipped skin");
        return;
    }
    model->transform().SetPosition(defaultPos);
    PutShadowUnder(*model);
    PlayerPoseController* pose = model->GetComponent<PlayerPoseController>();
    poseCtrl = RefOf(pose);
    if (pose) {
        pose->SetIkEnable(false);
        // count is the number of slots filled, and the loader is handed just that many: a
        // left-hand weapon gives {left, null} with count 1, a two-handed one {left, right} with
        // count 2.
        Transform* mounts[2] = {nullptr, nullptr};
        int count = 0;
        const PlayerWeaponType weapon = Inventory::Weapon();
        switch (PlayerWeaponTypeExtensions::GetHoldHand(weapon)) {
            case PlayerWeaponHoldHand::Left: mounts[count++] = pose->LeftWeaponRoot(); break;
            case PlayerWeaponHoldHand::Right: mounts[count++] = pose->RightWeaponRoot(); break;
            case PlayerWeaponHoldHand::Both:
                mounts[count++] = pose->LeftWeaponRoot();
                mounts[count++] = pose->RightWeaponRoot();
                break;
        }
        if (PlayerWeaponLoader* loader = playerWeaponLoader.get())
            loader->Load(weapon, std::span<Transform* const>(mounts, size_t(count)));
        if (PowerUps::Shield() && pose->HelmetRoot()) {
            // The helmet ends up under the model's HelmetRoot, so RemoveModel takes it away with
            // the model.
            if (GameObject* helmet = Instantiate(helmetTemplate, &transform())) {
                helmet->transform().SetParent(pose->HelmetRoot(), false);
                helmet->transform().SetLocalPosition(Vec3(0));
            }
        }
    }
    if (PowerUps::BestMove()) model->GetOrAddComponent<Outline>();
    // Left to the end, when the shadow and helmet already hang under the model; the preview
    // camera's mask passes PreviewLayer alone.
    SceneObjectExtensions::SetLayer(*model, PreviewLayer);
}

void ShopModelController::BuildEnemyModels() {
    RemoveModel();
    const SkinData* skin = EnemySkinMaster::Get(Inventory::EnemySkin());
    if (!skin) skin = EnemySkinMaster::Get(SkinType::Default);
    const Template modelTemplate = skin ? Template::Find(skin->Template) : Template();
    const Template gun = EnemyWeaponMaster::Get(EnemyWeaponType::Gun);
    for (const Vec3& offset : EnemyOffsets) {
        GameObject* model = Instantiate(modelTemplate, &transform());
        // The first copy that fails ends the method, so the warning appears once and not for each
        // of the three offsets.
        if (!model) {
            Debug::LogWarning("Shop preview: no enemy model for the equipped enemy skin");
            return;
        }
        model->transform().SetPosition(defaultPos);
        // The offset is added in the controller's local space, so the group turns and scales with
        // the spot. With (-1.5, 0, -1) and (1.5, 0, -1) two enemies stand to either side, one unit
        // behind the first.
        model->transform().SetLocalPosition(model->transform().localPosition() + offset);
        PutShadowUnder(*model);
        EnemySkinController* mounts = EnemySkinController::Of(*model);
        if (GameObject* weapon = mounts && mounts->RightWeapon() ? Instantiate(gun, &transform()) : nullptr) {
            weapon->transform().SetParent(mounts->RightWeapon(), false);
            weapon->transform().SetLocalPosition(Vec3(0));
            weapon->transform().SetLocalRotation(Quat(1, 0, 0, 0));
        }
        SceneObjectExtensions::SetLayer(*model, PreviewLayer);
    }
}

// Creates the camera on the first Show of an opening and reuses it on later tab changes, but
// framing and binding are done anew each time.
void ShopModelController::OpenCamera() {
    Camera* camera = camera_.get();
    if (!camera) {
        GameObject* o = GameObject::Create("ShopModelCamera");
        camera = o->AddComponent<Camera>();
        // A mask of one bit, 1 << 8 = 256, so the rest of the scene stays out of the picture.
        camera->cullingMask = 1u << PreviewLayer;
        camera->backgroundColor = StageColor;
        camera->renderShadows = false;
        o->AddComponent<RenderTextureCamera>(TextureWidth, TextureHeight);
        camera_ = RefOf(camera);
    }
    const Framing& f = currentTab == ShopTab::EnemySkin ? EnemyFraming : PlayerFraming;
    const Vec3 up = transform().up();
    const Vec3 forward = glm::angleAxis(glm::radians(f.yaw), up) * transform().forward();
    camera->fieldOfView = f.fieldOfView;
    // For the player this is 4.6 out and 1.5 up, aimed 0.95 above the spot, so the camera sits
    // 0.55 above its aim. The placement stands as it is when the models have no bounds; otherwise
    // the step below keeps the direction and fits the distance.
    camera->transform().SetPosition(defaultPos + forward * f.distance + up * f.height);
    camera->transform().LookAt(defaultPos + up * f.lookHeight, up);
    // From the framing's side, at the distance the models' bounds ask for (a long weapon, three enemies).
    if (const std::optional<Bounds> box = ModelFraming::LocalBounds(gameObject());
        box && glm::length(box->extents) > 0.f)
        ModelFraming::FramePerspective(*camera, box->Transformed(transform().localToWorldMatrix()),
                                       forward * f.distance + up * (f.height - f.lookHeight), FramingMargin);
    if (ShopCameraImage* image = cameraImage.get()) image->Bind(camera);
}

void ShopModelController::CloseCamera() {
    if (ShopCameraImage* image = cameraImage.get()) image->Bind(nullptr);
    if (Camera* camera = camera_.get()) {
        // The texture goes with the last reference to it: the camera's, once the image has let go.
        camera->targetTexture.reset();
        Destroy(&camera->gameObject());
    }
    // Destroy is deferred, so the reference is dropped by hand; a Show in the same frame then
    // makes a new camera instead of taking up one whose texture has been let go.
    camera_ = {};
}

void ShopCameraImage::Bind(Camera* shopModelCamera) {
    if (RawImage* raw = image.get()) {
        raw->texture = shopModelCamera ? shopModelCamera->targetTexture : nullptr;
        // Alpha 0 hides the image while it has no texture to draw.
        raw->color = shopModelCamera ? Color(1, 1, 1, 1) : Color(1, 1, 1, 0);
    }
}

}  // namespace qs
