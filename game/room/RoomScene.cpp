/*
 * Puts the room scene together in code and wires its objects to each other. Build makes the camera
 * and the house first, then the item manager and the panning camera, then the character, and last
 * the UI, which takes references to the earlier parts. After that it runs the build steps, a list
 * shared by all builds and filled beforehand through AddBuildStep, with the finished UI
 * controller. Components get their references right after they are created, because their Start
 * methods read them to connect everything.
 */
#include "game/room/RoomScene.h"

#include <utility>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/render/SpriteRenderer.h"
#include "engine/rx/Rx.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/PointerEvents.h"
#include "engine/ui/Widgets.h"
#include "game/app/AppArt.h"
#include "game/app/AppScreen.h"
#include "game/app/QSASceneManager.h"
#include "game/common/TagName.h"
#include "game/meta/character/CharacterThumbnail.h"
#include "game/skin/EnemySkinMaster.h"
#include "game/skin/PlayerSkinMaster.h"
#include "game/skin/SkinLoader.h"
#include "game/meta/weapon/PlayerWeaponMaster.h"
#include "game/meta/weapon/WeaponThumbnail.h"
#include "game/progress/Inventory.h"
#include "game/player/PlayerHelmetController.h"
#include "game/player/bestmove/OutlineEffectController.h"
#include "game/room/RoomArt.h"
#include "game/room/RoomCamera.h"
#include "game/room/RoomCustomDialog.h"
#include "game/room/RoomItemData.h"
#include "game/room/RoomItemManager.h"
#include "game/room/RoomModelController.h"
#include "game/room/RoomSceneParts.h"
#include "game/room/RoomUiController.h"
#include "game/ui/CoinUI.h"
#include "game/ui/Icons.h"
#include "game/ui/Theme.h"

namespace qs {

namespace {

// The room inside the house: x -4..4, y 0..3.6 (floor to ceiling), z 0..2.2 (front edge to back wall).
constexpr float HalfWidth = 4.f;
// Inner height: the ceiling's underside lies here and the floor at y 0.
constexpr float Height = 3.6f;
constexpr float Depth = 2.2f;
// Walls and ceiling grow outwards from the inner measures, so changing this leaves the space
// inside as it is.
constexpr float WallThickness = 0.35f;
// How far the house reaches below the floor; the lawn's surface lies at -0.55.
constexpr float Foundation = 0.55f;
// Where the view's centre lies: the room sits in the upper half, clear of the decoration dialog.
constexpr float ViewCentreY = 0.3f;
// Measured along z from the middle of the room's depth. The camera is orthographic, so this does
// not change how large things look, only where they fall between the clip planes.
constexpr float CameraDistance = 20.f;

const Color CutColor{0.84f, 0.45f, 0.38f, 1.f};
const Color FoundationColor{0.55f, 0.38f, 0.34f, 1.f};
const Color LawnColor{0.55f, 0.80f, 0.42f, 1.f};
const Color FrameColor{1.f, 0.97f, 0.92f, 1.f};

// The list is a local static, built on first use, so steps can be added before any scene exists. A
// vector rather than a map keeps the steps in the order they were added.
std::vector<std::pair<std::string, std::function<void(RoomUiController&)>>>& Steps() {
    static std::vector<std::pair<std::string, std::function<void(RoomUiController&)>>> steps;
    return steps;
}

// The box reaches half its size to each side of the centre, which is measured in the parent's
// space. Callers therefore work out centres from the edges they want.
GameObject* Block(const char* name, Transform* parent, const Vec3& centre, const Vec3& size, const Color& color,
                  bool shadows = true) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().SetLocalPosition(centre);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = MeshBuilder::Box(size);
    r->material = Material::Create(color, name);
    r->castShadows = shadows;
    return o;
}

// Shows a sprite at a given width in world units; the height follows from the picture's own
// proportions. The sprite must not be null.
SpriteRenderer* Flat(const char* name, Transform* parent, SpritePtr sprite, float width, const Vec3& centre) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().SetLocalPosition(centre);
    auto* r = o->AddComponent<SpriteRenderer>();
    // The scale is set on a copy, because the sprite passed in is shared and may be shown
    // elsewhere at another size. A picture 871 pixels wide shown 8.71 units wide gets 100 pixels
    // per unit.
    auto sized = std::make_shared<Sprite>(*sprite);
    sized->pixelsPerUnit = sized->size().x / width;
    r->sprite = sized;
    r->castShadows = false;
    return r;
}

Camera* BuildCameraAndLight() {
    GameObject* cam = GameObject::Create(RoomScene::CameraObjectName);
    cam->tag = TagName::MainCamera;
    const Quat pitch = Math::Euler(RoomScene::CameraPitch, 0.f, 0.f);
    // Looking down by the pitch, the view's centre line meets the middle of the room's depth at ViewCentreY.
    const Vec3 forward = pitch * Math::Forward;
    // Stepping back along the tilted view by this length moves the camera exactly Depth / 2 +
    // CameraDistance in z. With a pitch of 10 degrees that is 21.1 / 0.985, about 21.4, which puts
    // the camera at z -20 and y about 4.0.
    const float along = (Depth * 0.5f + CameraDistance) / forward.z;
    cam->transform().SetPositionAndRotation(Vec3(0, ViewCentreY, Depth * 0.5f) - forward * along, pitch);
    auto* camera = cam->AddComponent<Camera>();
    camera->orthographic = true;
    // The view is ViewWidth across on a phone held upright, and on a screen wider than the portrait reference it
    // keeps the reference's height (so the character is framed whole and the room shows more of the house to
    // the sides), as the UI canvas keeps the reference area.
    const float referenceAspect = float(ReferenceWidth) / float(ReferenceHeight);
    // The size is half the view's height. At an aspect of 0.5 it is 3.2 / 0.5 = 6.4, so the view
    // is 12.8 high and 6.4 wide. The lower bound of 0.1 keeps a zero or tiny aspect from blowing
    // the size up.
    camera->orthographicSize = RoomScene::ViewWidth * 0.5f / std::clamp(camera->aspect(), 0.1f, referenceAspect);
    camera->nearClipPlane = 1.f;
    // The lawn is the deepest object: its surface runs from about 7 to 46 units along the view,
    // inside both planes. Check this range when moving the camera or the lawn.
    camera->farClipPlane = 60.f;
    camera->backgroundColor = RoomArt::Sky;
    cam->AddComponent<OutlineEffectController>();  // outlines the character while the best move is held

    RenderSettings& look = RenderSettings::Current();
    look.ambientLight = Color(0.7f, 0.66f, 0.7f);
    look.fog = {false, RoomArt::Sky, 40.f, 80.f};
    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform().SetRotation(Math::Euler(40.f, 25.f, 0.f));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.55f;
    light->shadowStrength = 0.35f;
    return camera;
}

// The house the room is cut from, the lawn it stands on and the window; returns the backdrop.
SpriteRenderer* BuildShell(Transform* room) {
    // 2 * 4.35 + 0.01 = 8.71. The extra hundredth keeps the ends of the ceiling and foundation
    // from sharing a plane with the side walls' outer faces, where they would flicker.
    const float houseWidth = 2 * (HalfWidth + WallThickness) + 0.01f;
    const float houseHeight = houseWidth / RoomArt::HouseAspect;
    // Raised by half its height, so the picture's lower edge meets the lawn, and set behind the
    // back of the room.
    SpriteRenderer* house =
        Flat("House", room, RoomArt::House(), houseWidth, {0, -Foundation + houseHeight * 0.5f, Depth + 0.3f});
    // The centre is 10 below the surface because the box is 20 high, so its top comes out at
    // exactly -Foundation.
    Block("Lawn", room, {0, -Foundation - 10.f, 6.f}, {80.f, 20.f, 40.f}, LawnColor, false);
    // Runs from -0.55 up to -0.08, so its top stays a little below floor level instead of meeting
    // it.
    Block("Foundation", room, {0, -Foundation * 0.5f - 0.04f, Depth * 0.5f},
          {houseWidth, Foundation - 0.08f, Depth + 0.3f}, FoundationColor);
    // 3.6 + 0.55 + 0.35 = 4.5: the side walls go from the lawn at -0.55 to the ceiling's upper
    // face at 3.95.
    const float wallHeight = Height + Foundation + WallThickness;
    for (float side : {-1.f, 1.f})
        Block("SideWall", room,
              {side * (HalfWidth + WallThickness * 0.5f), -Foundation + wallHeight * 0.5f, Depth * 0.5f},
              {WallThickness, wallHeight, Depth + 0.3f}, CutColor);
    Block("Ceiling", room, {0, Height + WallThickness * 0.5f, Depth * 0.5f}, {houseWidth, WallThickness, Depth + 0.3f},
          CutColor);
    // The window in the back wall: the sky behind a frame with cross bars, in front of any wallpaper.
    Transform* window = &GameObject::Create("Window", room)->transform();
    // The children use offsets from the window's middle, and a negative z brings them towards the
    // camera. The sky thus lies at z 2.17, just before the back wall at 2.2.
    window->SetLocalPosition({0.35f, 2.35f, Depth - 0.04f});
    Flat("Sky", window, RoomArt::WindowSky(), 1.5f, {0, 0, 0.01f});
    const float w = 1.5f, h = 1.5f;
    Block("FrameTop", window, {0, h * 0.5f, -0.02f}, {w + 0.16f, 0.1f, 0.06f}, FrameColor, false);
    // Wider and deeper than the top piece, so it stands out as a sill: its front is at -0.10, the
    // top's at -0.05.
    Block("FrameBottom", window, {0, -h * 0.5f, -0.04f}, {w + 0.3f, 0.12f, 0.12f}, FrameColor, false);
    for (float side : {-1.f, 1.f})
        Block("FrameSide", window, {side * w * 0.5f, 0, -0.02f}, {0.1f, h + 0.1f, 0.06f}, FrameColor, false);
    Block("BarV", window, {0, 0, -0.02f}, {0.05f, h, 0.04f}, FrameColor, false);
    Block("BarH", window, {0, 0, -0.02f}, {w, 0.05f, 0.04f}, FrameColor, false);
    return house;
}

// Loader and controller share one holder, which gives the model its place and turn. Nothing is
// loaded here; the controller does that once it has started. The holder's name matters, as the
// shop step looks it up to place its preview.
RoomModelController* BuildCharacter(Transform* room) {
    GameObject* holder = GameObject::Create(RoomScene::PlayerObjectName, room);
    holder->transform().SetLocalPosition({0.f, 0.02f, 1.05f});
    // Facing the camera, turned a little so the figure reads in depth.
    holder->transform().SetLocalRotation(Math::Euler(0.f, 160.f, 0.f));
    auto* loader = holder->AddComponent<SkinLoader>();
    auto* model = holder->AddComponent<RoomModelController>();
    model->skinLoader = RefOf(loader);
    model->helmetTemplate = Template::Find(PlayerHelmetController::TemplateName);
    return model;
}

// The icon is kept beside the button so that its picture can be changed later without searching
// the button's children.
struct TopButton {
    Button* button;
    Image* icon;
};

// A square button of the top panel: a picture over a caption.
TopButton MakeTopButton(const char* name, Transform* parent, Vec2 at, const char* caption, const Color& fill,
                        const Color& shade, SpritePtr picture) {
    Theme::ButtonParts b = Theme::MakeButton(name, parent, {220, 200}, fill, shade, Theme::RadiusMedium);
    auto* rt = b.button->GetComponent<RectTransform>();
    // Anchored to the middle of the parent's top edge, so a position of {-360, -330} means 360
    // left of the middle and 330 below the edge.
    rt->SetAnchors({0.5f, 1}, {0.5f, 1});
    rt->SetAnchoredPosition(at);
    Image* icon = Theme::Picture("Icon", &b.face->transform(), {150, 130}, std::move(picture));
    icon->rectTransform().SetAnchoredPosition({0, 22});
    Theme::Label("Caption", &b.face->transform(), {210, 60}, caption, 40.f)
        ->rectTransform()
        .SetAnchoredPosition({0, -68});
    return {b.button, icon};
}

// The video badge in a button's corner: the power-up costs a video.
void AddVideoBadge(Button& button) {
    // The offset is fitted to the 220 by 200 size from MakeTopButton; another button size needs
    // another offset.
    Image* badge = Theme::Panel("Video", &button.transform(), {96, 70}, Theme::Go, 35);
    badge->rectTransform().SetAnchoredPosition({86, 84});
    auto* rt = Theme::Element("Mark", &badge->transform(), {58, 58});
    auto* image = rt->gameObject().AddComponent<Image>();
    image->sprite = Icons::VideoBadge();
    // The mark is decoration and must not catch touches meant for the button.
    image->raycastTarget = false;
}

// Draws the helmet model into a picture once and keeps it for later visits. An empty result is
// kept as well, so the helmet template has to be registered before the first call.
SpritePtr HelmetPicture() {
    static SpritePtr sprite = [] {
        GameObject* stage = GameObject::Create("HelmetPictureStage");
        // The stage is switched off before the helmet is created under it, so the helmet never
        // shows in the room.
        stage->SetActive(false);
        GameObject* helmet = Instantiate(Template::Find(PlayerHelmetController::TemplateName), &stage->transform());
        SpritePtr picture = helmet ? Sprite::Create(RoomArt::DrawModel(*helmet, 12.f, 160), "RoomHelmet") : nullptr;
        // Takes the helmet with it; the picture has already been drawn.
        Destroy(stage);
        return picture;
    }();
    return sprite;
}

// A skin that is missing from its table gives an empty picture instead of a null access.
SpritePtr SkinPicture(const SkinData* skin) { return skin ? CharacterThumbnails::Find(skin->Thumbnail) : nullptr; }

// Creation order is stacking order: the drag area comes first, then the panel, the dialog and the
// coins. A control added before the drag area would lose its touches to it.
RoomUiController* BuildUI(RoomCamera* camera, RoomItemManager* items) {
    RectTransform* screen = AppScreen::Create("RoomCanvas");
    Transform* t = &screen->transform();

    // Behind every control: the area whose drags pan the room.
    RectTransform* dragArea = Theme::Element(RoomScene::DragAreaName, t);
    dragArea->StretchToParent();
    dragArea->gameObject().AddComponent<ClickableGraphic>();
    PointerEvents& drag = PointerEvents::Of(dragArea->gameObject());
    // The handlers hold a reference and resolve it at each event, so a drag that arrives after the
    // camera is gone does nothing.
    Ref<RoomCamera> cameraRef = RefOf(camera);
    drag.onDrag.Add([cameraRef](const PointerEventData& e) {
        if (RoomCamera* c = cameraRef.get()) c->OnDrag(e);
    });
    drag.onEndDrag.Add([cameraRef](const PointerEventData&) {
        if (RoomCamera* c = cameraRef.get()) c->OnEndDrag();
    });

    GameObject* uiObject = GameObject::Create(RoomUiController::ObjectName, t);
    uiObject->AddComponent<RectTransform>()->StretchToParent();
    // A separate object below the controller's own, so that the controller can hide the buttons
    // while it, the dialog and the coins stay active.
    RectTransform* top = Theme::Element("TopUI", &uiObject->transform());
    top->StretchToParent();
    Transform* tt = &top->transform();

    const RoomItemData* sofa = RoomItemMaster::Get("Room_01_01");
    const PlayerWeaponData* weapon = PlayerWeaponMaster::Get(Inventory::Weapon());
    TopButton decorate = MakeTopButton("RoomCustomButton", tt, {-360, -330}, "DECORATE", Theme::Teal,
                                       Color(0.10f, 0.48f, 0.43f, 1), sofa ? sofa->Icon() : nullptr);
    TopButton skins =
        MakeTopButton("PlayerSkinButton", tt, {-120, -330}, "SKINS", Theme::Coral, Color(0.78f, 0.34f, 0.22f, 1),
                      SkinPicture(PlayerSkinMaster::Get(Inventory::PlayerSkin())));
    TopButton weapons =
        MakeTopButton("PlayerWeaponButton", tt, {120, -330}, "WEAPONS", Theme::Coral, Color(0.78f, 0.34f, 0.22f, 1),
                      weapon ? WeaponThumbnails::Get(weapon->Type) : nullptr);
    TopButton enemies =
        MakeTopButton("EnemySkinButton", tt, {360, -330}, "ENEMIES", Theme::Coral, Color(0.78f, 0.34f, 0.22f, 1),
                      SkinPicture(EnemySkinMaster::Get(Inventory::EnemySkin())));
    // The shop's buttons show what is equipped, also after a purchase in the shop.
    Ref<Image> skinIcon = RefOf(skins.icon), weaponIcon = RefOf(weapons.icon), enemyIcon = RefOf(enemies.icon);
    // Tied to the top panel's lifetime, so the subscriptions end with the icons they update. Each
    // icon is still checked before it is set.
    Inventory::PlayerSkinAsObservable()
        .Subscribe([skinIcon](SkinType type) {
            if (Image* i = skinIcon.get()) i->sprite = SkinPicture(PlayerSkinMaster::Get(type));
        })
        .AddTo(top);
    Inventory::WeaponAsObservable()
        .Subscribe([weaponIcon](PlayerWeaponType type) {
            if (Image* i = weaponIcon.get()) i->sprite = WeaponThumbnails::Get(type);
        })
        .AddTo(top);
    Inventory::EnemySkinAsObservable()
        .Subscribe([enemyIcon](SkinType type) {
            if (Image* i = enemyIcon.get()) i->sprite = SkinPicture(EnemySkinMaster::Get(type));
        })
        .AddTo(top);

    // The power-ups by video, over the lawn, and the play button under them.
    auto bottom = [](Button* b, Vec2 at) {
        auto* rt = b->GetComponent<RectTransform>();
        rt->SetAnchors({0.5f, 0}, {0.5f, 0});
        rt->SetAnchoredPosition(at);
    };
    // Made at {0, 0} because MakeTopButton anchors to the top edge. The call to bottom then moves
    // the anchors to the lower edge and sets the real position, here 560 above it.
    TopButton shield =
        MakeTopButton("ShieldButton", tt, {0, 0}, "SHIELD", Theme::Ink, Color(0.05f, 0.03f, 0.1f, 1), HelmetPicture());
    bottom(shield.button, {-330, 560});
    AddVideoBadge(*shield.button);
    TopButton bestMove = MakeTopButton(
        "BestMoveButton", tt, {0, 0}, "BEST MOVE", Theme::Ink, Color(0.05f, 0.03f, 0.1f, 1),
        CharacterThumbnails::Get(SkinTypeExtensions::Name(Inventory::PlayerSkin()), ThumbnailKind::FullBody));
    bottom(bestMove.button, {330, 560});
    AddVideoBadge(*bestMove.button);
    Button* play = AppScreen::PlayButton(tt, {0, 0}, "PLAY");
    bottom(play, {0, 250});

    // Where the settings panel goes: it is shown and hidden with the top panel. It covers the screen as in the game,
    // so that its gear sits in the top-left corner and its window hangs under it across the screen.
    RectTransform* settings = Theme::Element("SettingUI", &uiObject->transform(), {0, 0});
    settings->StretchToParent();
    // With stretched anchors the size is a difference from the parent's, so zero means the full
    // screen.
    settings->SetSizeDelta({0, 0});

    // A sibling of the top panel, not its child: opening the dialog hides that panel, which would
    // hide the dialog too.
    RoomCustomDialog* dialog = RoomCustomDialog::Create(&uiObject->transform());
    // The coins stay in sight with every view: they pay for furniture.
    CoinUI::Create(&uiObject->transform());

    // Added once every control exists. The controller connects clicks a single time, in Start, and
    // skips an empty reference, so a field left out here gives a button that does nothing.
    auto* ui = uiObject->AddComponent<RoomUiController>();
    ui->topUI = RefOf(&top->gameObject());
    ui->roomCustomButton = RefOf(decorate.button);
    ui->playerSkinButton = RefOf(skins.button);
    ui->playerWeaponButton = RefOf(weapons.button);
    ui->enemySkinButton = RefOf(enemies.button);
    ui->shieldButton = RefOf(shield.button);
    ui->bestMoveButton = RefOf(bestMove.button);
    ui->playButton = RefOf(play);
    ui->roomCustomDialog = RefOf(dialog);
    // The settings step creates its panel under this object and is skipped when it is not set.
    ui->settingUI = RefOf(&settings->gameObject());
    ui->roomItemMgr = RefOf(items);
    ui->roomCamera = RefOf(camera);
    ui->screen = RefOf(screen);
    return ui;
}

}  // namespace

namespace RoomScene {

// The order follows the needs: the panning camera takes the view camera and the backdrop, the UI
// takes the panning camera and the items, and the steps come last because they use the UI and find
// the character by name.
void Build() {
    Camera* camera = BuildCameraAndLight();
    GameObject* room = GameObject::Create("Room");
    SpriteRenderer* backdrop = BuildShell(&room->transform());

    GameObject* itemParent = GameObject::Create(ItemParentName, &room->transform());
    auto* items = room->AddComponent<RoomItemManager>();
    items->itemParent = RefOf(itemParent);

    GameObject* cameraRig = GameObject::Create("RoomCamera");
    auto* roomCamera = cameraRig->AddComponent<RoomCamera>();
    roomCamera->m_Camera = RefOf(camera);
    roomCamera->m_BaseSprite = RefOf(backdrop);
    // One empty object per category marks where the camera goes when that category is chosen in
    // the dialog. The targets keep the order of the category table.
    for (const RoomCategoryData& c : RoomItemMaster::Categories()) {
        GameObject* spot = GameObject::Create("Spot_" + std::to_string(c.Category), &room->transform());
        spot->transform().SetLocalPosition(c.Spot);
        roomCamera->targets.push_back(RefOf(spot));
    }

    BuildCharacter(&room->transform());
    RoomUiController* ui = BuildUI(roomCamera, items);
    // A step must not add a new step while it runs: the list could move in memory under this loop.
    for (auto& [name, step] : Steps()) step(*ui);
}

// Replacing by name lets registration run twice without building two shops. The replaced step
// keeps its old place in the order; a new name goes to the end.
void AddBuildStep(std::string name, std::function<void(RoomUiController&)> step) {
    for (auto& entry : Steps())
        if (entry.first == name) {
            entry.second = std::move(step);
            return;
        }
    Steps().emplace_back(std::move(name), std::move(step));
}

// A room built after this has no shop connected, so its shop buttons only log a warning.
void ClearBuildSteps() { Steps().clear(); }

}  // namespace RoomScene

// Builds nothing yet: the scene manager gets a function to call for this scene, and the steps are
// stored for that moment.
void RegisterRoomScene() {
    SceneManager::Register(QSASceneManager::RoomSceneName, [] { RoomScene::Build(); });
    RegisterRoomSceneParts();
}

}  // namespace qs
