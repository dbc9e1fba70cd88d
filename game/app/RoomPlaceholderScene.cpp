/*
 * Builds a small furnished room from primitive meshes, stands the player's saved skin on its rug
 * and lays a UI canvas over it. Registration hands BuildRoomScene to the scene manager. When run,
 * that function makes the camera and light, then one "Room" root that the shell, furniture and
 * character hang from, and lastly the UI. Piece makes the visible parts of the room, placing each
 * relative to its parent, so a sofa or lamp moves as a whole with its main piece. The UI component
 * copies the requested panel from RuntimeData when it starts.
 */
#include "game/app/RoomPlaceholderScene.h"

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"
#include "game/app/AppArt.h"
#include "game/app/AppScreen.h"
#include "game/app/QSASceneManager.h"
#include "game/app/RuntimeData.h"
#include "game/common/TagName.h"
#include "game/meta/skin/PlayerSkinMaster.h"
#include "game/meta/skin/SkinLoader.h"
#include "game/persistence/SaveData.h"
#include "game/ui/CoinCounter.h"

namespace qs {

namespace {

const Color WallColor{0.99f, 0.80f, 0.66f};
const Color WallTrimColor{0.94f, 0.55f, 0.45f};
const Color FloorColor{0.86f, 0.62f, 0.44f};
const Color RugColor{0.30f, 0.72f, 0.66f};
const Color RugRimColor{1.f, 0.93f, 0.80f};
const Color SofaColor{0.45f, 0.36f, 0.72f};
const Color SofaCushionColor{0.56f, 0.47f, 0.82f};
const Color WoodColor{0.62f, 0.40f, 0.26f};
const Color WindowColor{0.62f, 0.86f, 0.98f};
const Color FrameColor{1.f, 0.97f, 0.92f};
const Color PlantColor{0.36f, 0.70f, 0.36f};
const Color PotColor{0.92f, 0.46f, 0.36f};
const Color LampShadeColor{1.f, 0.88f, 0.52f};
const Color BookColors[] = {{0.92f, 0.34f, 0.38f}, {1.f, 0.78f, 0.2f}, {0.3f, 0.6f, 0.9f}, {0.4f, 0.78f, 0.5f}};

constexpr float RoomHalf = 4.f;  // the floor is 8 x 8, the walls stand on its back and left edges
constexpr float WallHeight = 4.2f;

// Returns the new object so that a caller can hang further parts from its transform. The name
// labels both object and material and need not be unique: several pieces are called "Board" or
// "Leaves".
GameObject* Piece(const char* name, MeshPtr mesh, const Color& color, const Vec3& position, Transform* parent) {
    GameObject* o = GameObject::Create(name, parent);
    o->transform().SetLocalPosition(position);
    auto* r = o->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = Material::Create(color, name);
    return o;
}

void BuildCameraAndLight() {
    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = TagName::MainCamera;
    cam->transform().SetPosition({4.6f, 5.6f, -6.8f});
    cam->transform().LookAt({-0.4f, 1.1f, 0.8f});
    auto* camera = cam->AddComponent<Camera>();
    camera->fieldOfView = 50.f;
    camera->backgroundColor = AppArt::SkyBottom;
    // Must stay a reference: assigning to a copy would leave the current render settings
    // untouched.
    RenderSettings& look = RenderSettings::Current();
    look.ambientLight = Color(0.66f, 0.62f, 0.68f);
    look.fog = {false, AppArt::SkyBottom, 20.f, 60.f};

    GameObject* sun = GameObject::Create("Directional Light");
    sun->transform().SetRotation(Math::Euler(50.f, -40.f, 0.f));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.6f;
    light->shadowStrength = 0.45f;
}

void BuildShell(Transform* room) {
    // The box is 0.2 thick and centred at -0.1, so its top lies at y = 0, the level from which the
    // other heights in the room are measured.
    Piece("Floor", MeshBuilder::Box({2 * RoomHalf, 0.2f, 2 * RoomHalf}), FloorColor, {0, -0.1f, 0}, room);
    // Floorboards: thin darker lines across the floor.
    for (int i = -3; i <= 3; ++i)
        Piece("Board", MeshBuilder::Box({2 * RoomHalf, 0.01f, 0.03f}), WoodColor, {0, 0.005f, float(i)}, room);
    // Shifted out by half its 0.3 thickness, so the inner face stands exactly on the floor's edge
    // at z = 4.
    Piece("BackWall", MeshBuilder::Box({2 * RoomHalf, WallHeight, 0.3f}), WallColor,
          {0, WallHeight * 0.5f, RoomHalf + 0.15f}, room);
    // Longer than the floor by the back wall's thickness and shifted by half of that: it runs from
    // z = -4 to 4.3 and closes the corner, since the back wall ends at x = -4.
    Piece("LeftWall", MeshBuilder::Box({0.3f, WallHeight, 2 * RoomHalf + 0.3f}), WallColor,
          {-RoomHalf - 0.15f, WallHeight * 0.5f, 0.15f}, room);
    // The trim spans z = 3.94 to 4.30, so it stands 0.06 proud of the wall's inner face instead of
    // sharing its plane, which would flicker.
    Piece("BackTrim", MeshBuilder::Box({2 * RoomHalf, 0.3f, 0.36f}), WallTrimColor, {0, 0.15f, RoomHalf + 0.12f}, room);
    Piece("LeftTrim", MeshBuilder::Box({0.36f, 0.3f, 2 * RoomHalf}), WallTrimColor, {-RoomHalf - 0.12f, 0.15f, 0}, room);
}

void BuildFurniture(Transform* room) {
    // The rug in the middle, where the character stands.
    Piece("RugRim", MeshBuilder::Cylinder(2.05f, 0.03f, 32), RugRimColor, {0.3f, 0.015f, 0.3f}, room);
    // Smaller but 0.02 higher than the rim piece, so a ring 0.2 wide stays visible around it.
    Piece("Rug", MeshBuilder::Cylinder(1.85f, 0.05f, 32), RugColor, {0.3f, 0.025f, 0.3f}, room);

    // A sofa against the back wall.
    Transform* sofa = &Piece("Sofa", MeshBuilder::Box({3.2f, 0.55f, 1.1f}), SofaColor, {-0.2f, 0.35f, 3.3f}, room)
                           ->transform();
    // From here on positions count from the sofa's centre, not the floor: this rear face lies at z
    // = 3.3 + 0.42 + 0.15 = 3.87, just short of the wall trim at 3.94.
    Piece("Back", MeshBuilder::Box({3.2f, 0.9f, 0.3f}), SofaColor, {0, 0.55f, 0.42f}, sofa);
    // The arms' centres land at 1.2 * 1.22 = 1.464 to either side, so their outer faces reach
    // 1.639, slightly past the seat's edge at 1.6.
    for (float x : {-1.2f, 1.2f}) Piece("Arm", MeshBuilder::Box({0.35f, 0.75f, 1.1f}), SofaColor, {x * 1.22f, 0.2f, 0}, sofa);
    for (float x : {-0.72f, 0.72f})
        Piece("Cushion", MeshBuilder::Box({1.36f, 0.2f, 0.8f}), SofaCushionColor, {x, 0.36f, -0.08f}, sofa);

    // A window on the left wall, with its frame and cross bars.
    Transform* window = &Piece("WindowFrame", MeshBuilder::Box({0.12f, 1.9f, 2.3f}), FrameColor,
                               {-RoomHalf + 0.02f, 2.4f, 0.4f}, room)->transform();
    // Frame, glass and bars share one centre and grow thicker in steps of 0.02, so each shows 0.01
    // in front of the one before. Equal thicknesses would make their faces coincide.
    Piece("Glass", MeshBuilder::Box({0.14f, 1.6f, 2.0f}), WindowColor, {0, 0, 0}, window);
    Piece("BarV", MeshBuilder::Box({0.16f, 1.6f, 0.08f}), FrameColor, {0, 0, 0}, window);
    Piece("BarH", MeshBuilder::Box({0.16f, 0.08f, 2.0f}), FrameColor, {0, 0, 0}, window);

    // A shelf of books on the back wall, above the sofa's left end.
    Transform* shelf = &Piece("Shelf", MeshBuilder::Box({1.6f, 0.1f, 0.4f}), WoodColor, {-2.1f, 2.6f, 3.8f}, room)
                            ->transform();
    float x = -0.62f;
    for (int i = 0; i < 6; ++i) {
        // Heights cycle through 0.38, 0.44 and 0.50. Half the height plus the shelf's half
        // thickness of 0.05 puts each book's foot on the board, whatever its height.
        const float h = 0.38f + 0.06f * float(i % 3);
        Piece("Book", MeshBuilder::Box({0.16f, h, 0.3f}), BookColors[i % 4], {x, 0.05f + h * 0.5f, 0}, shelf);
        x += 0.2f;
    }

    // A plant in the back corner, a lamp in front of the window.
    Transform* pot = &Piece("Pot", MeshBuilder::Cylinder(0.34f, 0.6f, 16), PotColor, {-3.3f, 0.3f, 3.2f}, room)
                          ->transform();
    // The sphere's lowest point is 0.85 - 0.62 = 0.23 above the pot's centre, below the pot's top
    // at 0.3, so no gap shows between them.
    Piece("Leaves", MeshBuilder::Sphere(0.62f, 12, 8), PlantColor, {0, 0.85f, 0}, pot);
    Piece("Leaves", MeshBuilder::Sphere(0.42f, 12, 8), PlantColor, {0.25f, 1.35f, -0.1f}, pot);
    Transform* lamp = &Piece("LampFoot", MeshBuilder::Cylinder(0.28f, 0.06f, 16), WoodColor, {-3.1f, 0.03f, -1.6f}, room)
                           ->transform();
    Piece("LampPole", MeshBuilder::Cylinder(0.05f, 1.7f, 8), WoodColor, {0, 0.85f, 0}, lamp);
    Piece("LampShade", MeshBuilder::Cone(0.45f, 0.55f, 16), LampShadeColor, {0, 1.55f, 0}, lamp);
}

void BuildCharacter(Transform* room) {
    GameObject* holder = GameObject::Create("Player", room);
    // The height equals the top of the rug, 0.05; change both together, or the character floats or
    // sinks.
    holder->transform().SetLocalPosition({0.3f, 0.05f, 0.3f});
    // Turned toward the camera, a little to the side, so the skin reads.
    holder->transform().SetLocalRotation(Math::Euler(0.f, 210.f, 0.f));
    const SkinData* skin = PlayerSkinMaster::Get(SaveData::PlayerSkin());
    // A saved skin that the master has no entry for falls back to the default one.
    if (!skin) skin = PlayerSkinMaster::Get(SkinType::Default);
    holder->AddComponent<SkinLoader>()->Load(skin);
}

void BuildUI() {
    RectTransform* screen = AppScreen::Create("RoomCanvas");
    Transform* t = &screen->transform();
    CoinCounter::Create(t);
    GameObject* ui = GameObject::Create(RoomPlaceholderUI::ObjectName, t);
    ui->AddComponent<RectTransform>()->StretchToParent();
    auto* room = ui->AddComponent<RoomPlaceholderUI>();
    Button* play = AppScreen::PlayButton(&ui->transform(), {0, 0}, "PLAY");
    auto* rt = play->gameObject().GetComponent<RectTransform>();
    // Both anchors sit at the middle of the bottom edge, so the button keeps its 300 units above
    // that edge at different screen heights.
    rt->SetAnchors({0.5f, 0.f}, {0.5f, 0.f});
    rt->SetAnchoredPosition({0, 300});
    play->onClick.Add([] { QSASceneManager::LoadGame(); });
    room->playButton = RefOf(play);
}

void BuildRoomScene() {
    BuildCameraAndLight();
    GameObject* room = GameObject::Create("Room");
    BuildShell(&room->transform());
    BuildFurniture(&room->transform());
    BuildCharacter(&room->transform());
    BuildUI();
}

}  // namespace

// A one-time copy: a later SetRoomInit does not change openedWith(). The value in RuntimeData is
// not reset here.
void RoomPlaceholderUI::Start() { openedWith_ = RuntimeData::Instance().RoomInit(); }

void RegisterRoomPlaceholderScene() { SceneManager::Register(QSASceneManager::RoomSceneName, BuildRoomScene); }

}  // namespace qs
