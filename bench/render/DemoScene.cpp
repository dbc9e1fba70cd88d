/*
 * Fills the current scene with a fixed arrangement: an arena with figures, curved lines and
 * particles in front of the main camera, a second camera filming a crate far off to the side, and
 * a canvas over it all. Small helpers create the meshes and jointed figures, and the builder
 * places them by hand-picked coordinates, several of which depend on each other. Once built,
 * motion comes from two components added only when animation is asked for: one tilts the player's
 * pelvis, the other replays particle systems. The preview texture links the two halves, since the
 * second camera draws into it and the UI shows it.
 */
#include "DemoScene.h"

#include <cmath>

#include "engine/core/Engine.h"
#include "engine/render/BlobShadow.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/Widgets.h"

namespace qs {

namespace {

// pos is local, so it is an offset from the parent when there is one and a world position
// otherwise.
GameObject* MeshObject(const std::string& name, MeshPtr mesh, const Color& color, const Vec3& pos,
                       Transform* parent = nullptr) {
    GameObject* go = GameObject::Create(name, parent);
    go->transform().SetLocalPosition(pos);
    auto* r = go->AddComponent<MeshRenderer>();
    r->mesh = std::move(mesh);
    r->material = Material::Create(color);
    return go;
}

// A simple figure of rigid parts: legs, body, arms, head.
GameObject* Figure(const std::string& name, const Vec3& pos, const Color& skin, const Color& shirt,
                   MaterialPtr override = nullptr) {
    // The root sits at floor level with the pelvis 0.9 above it. Legs hang from the root, while
    // body, arms and head hang from the pelvis, so rotating the pelvis leans the upper body over
    // still legs. Callers look the pelvis up by its name, so renaming it breaks them.
    GameObject* root = GameObject::Create(name);
    root->transform().SetPosition(pos);
    GameObject* pelvis = GameObject::Create("Pelvis", &root->transform());
    pelvis->transform().SetLocalPosition({0, 0.9f, 0});
    auto part = [&](const char* n, MeshPtr m, const Color& c, const Vec3& p, Transform* parent) {
        GameObject* g = MeshObject(n, std::move(m), c, p, parent);
        // All parts then share this one material, so a later change to it shows on the whole
        // figure.
        if (override) g->GetComponent<MeshRenderer>()->material = override;
        return g;
    };
    // The shade goes into the mesh, and the material gets a default Color(). The centre at 0.45 is
    // half the 0.9 length, which puts the foot at the floor.
    part("LegL", MeshBuilder::Capsule(0.11f, 0.9f, 8, Color(0.25f, 0.3f, 0.45f)), Color(), {-0.13f, 0.45f, 0},
         &root->transform());
    part("LegR", MeshBuilder::Capsule(0.11f, 0.9f, 8, Color(0.25f, 0.3f, 0.45f)), Color(), {0.13f, 0.45f, 0},
         &root->transform());
    part("Body", MeshBuilder::Capsule(0.24f, 0.8f, 10, shirt), Color(), {0, 0.35f, 0}, &pelvis->transform());
    part("ArmL", MeshBuilder::Capsule(0.08f, 0.65f, 8, shirt), Color(), {-0.34f, 0.4f, 0}, &pelvis->transform());
    part("ArmR", MeshBuilder::Capsule(0.08f, 0.65f, 8, shirt), Color(), {0.34f, 0.4f, 0}, &pelvis->transform());
    part("Head", MeshBuilder::Sphere(0.2f, 10, 7, skin), Color(), {0, 0.95f, 0}, &pelvis->transform());
    // A figure with an override material, here the ghost, gets no blob shadow.
    if (!override) {
        auto* shadow = root->AddComponent<BlobShadow>();
        shadow->size = {0.8f, 0.6f};
        shadow->height = 1.9f;
    }
    return root;
}

// Swings the target around z by sin(time * speed) * amount: with the defaults, 20 degrees to
// either side, one full swing in about 4.2 s (2 pi / 1.5). The rotation is written whole each
// frame, so other local rotation on the target is lost.
class Sway : public Component {
public:
    float speed = 1.5f, amount = 20.f;
    // Not owned; it must outlive this component. Null leaves the component idle.
    Transform* target = nullptr;

protected:
    void Update() override {
        if (target) target->SetLocalEulerAngles({0, 0, std::sin(Time::time() * speed) * amount});
    }
};

// Needs a ParticleSystem on the same object, as Update uses the lookup's result directly.
class Rebursts : public Component {
public:
    float every = 1.2f;

protected:
    void Update() override {
        t_ += Time::deltaTime();
        if (t_ >= every) {
            // Restarts from zero and drops the overshoot: with 0.5 s frames and every = 1.2, it
            // fires each 1.5 s.
            t_ = 0;
            GetComponent<ParticleSystem>()->Play();
        }
    }

private:
    float t_ = 0;
};

}  // namespace

// The engine argument isn't used: objects and settings are reached through static calls. Each call
// adds another full set of objects.
void BuildDemoScene(Engine& engine, const DemoScene& o) {
    (void)engine;
    // A reference, so the assignments below change the live settings and not a copy.
    RenderSettings& rs = RenderSettings::Current();
    // Same colour as the camera background below, so distant geometry fades into the backdrop;
    // change both together.
    rs.fog = {true, Color(0.98f, 0.83f, 0.72f), 14.f, 40.f};
    rs.ambientLight = Color(0.58f, 0.56f, 0.62f);
    rs.outline.enabled = true;
    rs.outline.color = Color(1, 1, 1);
    rs.outline.width = 7.f;

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    camGo->transform().SetPosition({0, 4.2f, -7.5f});
    // Comes after SetPosition, because the direction is worked out from where the camera stands:
    // here about 15 degrees downward.
    camGo->transform().LookAt({0, 1.2f, 4.f});
    auto* cam = camGo->AddComponent<Camera>();
    cam->fieldOfView = 55.f;
    cam->backgroundColor = Color(0.98f, 0.83f, 0.72f);
    // Leaves room beyond the back wall, which is 37.5 units ahead along z.
    cam->farClipPlane = 80.f;

    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Math::Euler(55.f, -35.f, 0.f));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.62f;
    light->shadowStrength = 0.55f;

    // Arena: a floor, two side walls and a back wall.
    MeshObject("Floor", MeshBuilder::Plane(12.f, 40.f), Color(0.97f, 0.72f, 0.55f), {0, 0, 12});
    auto wall = [&](const Vec3& pos, const Vec3& size) {
        GameObject* w = MeshObject("Wall", MeshBuilder::Box(size), Color(0.93f, 0.49f, 0.42f), pos);
        return w;
    };
    // The floor spans x from -6 to 6, and a 0.5 thick wall centred at 6.25 has its inner face
    // exactly on that edge. Both run from z -8 to 32, so the camera at -7.5 stands inside the
    // arena.
    wall({-6.25f, 1.5f, 12}, {0.5f, 3.f, 40});
    wall({6.25f, 1.5f, 12}, {0.5f, 3.f, 40});
    // 13 wide, to reach the outer faces of both side walls at 6.5.
    wall({0, 2.5f, 30}, {13, 5.f, 0.5f});
    // Pillars and crates.
    for (int i = 0; i < o.extraMeshes; ++i) {
        float side = i % 2 ? 1.f : -1.f;
        // Integer division gives a left and a right piece the same z: i = 4 and i = 5 both land at
        // 3 + 2 * 2.2 = 7.4. The default 24 pieces end at z 27.2; from index 26 on they would
        // stand behind the back wall at z 30.
        float z = 3.f + float(i / 2) * 2.2f;
        GameObject* piece;
        // Every third piece is a pillar. For crates i % 3 is 1 or 2, which puts them 3.6 or 4.0
        // from the centre line.
        if (i % 3 == 0) {
            piece = MeshObject("Pillar", MeshBuilder::Cylinder(0.35f, 2.2f, 10), Color(0.99f, 0.95f, 0.85f),
                               {side * 4.6f, 1.1f, z});
        } else {
            piece = MeshObject("Crate", MeshBuilder::Box({0.9f, 0.9f, 0.9f}), Color(0.55f, 0.78f, 0.95f),
                               {side * (3.2f + float(i % 3) * 0.4f), 0.45f, z});
            // Multiplies before taking the remainder: i = 5 gives 115 % 90 = 25 degrees. The turns
            // vary, yet are the same in every run.
            piece->transform().SetEulerAngles({0, float(i * 23 % 90), 0});
        }
        piece->AddComponent<BlobShadow>();
    }
    // Enemies at the far end.
    for (int i = 0; i < 3; ++i) {
        // x is -2.5, 0 and 2.5, with the middle enemy set back to z 11.5. The bullet paths below
        // repeat this formula for their start points, so move both together.
        GameObject* e = Figure("Enemy", {-2.5f + float(i) * 2.5f, 0, 10.f + float(i % 2) * 1.5f},
                               Color(0.98f, 0.8f, 0.65f), Color(0.85f, 0.2f, 0.25f));
        // Turned around to face the player at the origin.
        e->transform().SetEulerAngles({0, 180, 0});
    }

    // The player, outlined, and its ghost a little behind it.
    GameObject* player = Figure("Player", {0, 0, 0}, Color(0.98f, 0.8f, 0.65f), Color(0.2f, 0.65f, 0.95f));
    auto* outline = player->AddComponent<Outline>();
    outline->color = Color(1, 1, 1);
    auto ghostMat = Material::Ghost(Color(0.55f, 0.85f, 1.f, 0.45f));
    GameObject* ghost = Figure("Ghost", {0, 0, 0.1f}, Color(), Color(), ghostMat);
    // Leans the ghost the opposite way from the player's still pose, so the two silhouettes
    // separate although they stand only 0.1 apart.
    ghost->transform().Find("Pelvis")->SetLocalEulerAngles({0, 0, 28});
    ghost->AddComponent<Outline>()->color = Color(0.6f, 0.9f, 1.f);
    if (o.animate) {
        auto* sway = player->AddComponent<Sway>();
        sway->target = player->transform().Find("Pelvis");
    } else {
        // A fixed lean in place of the sway, so the player's pose is the same in every frame.
        player->transform().Find("Pelvis")->SetLocalEulerAngles({0, 0, -12});
    }

    // Bullet paths: curved lines from the enemies' hands to around the player's head, red to yellow.
    for (int i = 0; i < 3; ++i) {
        GameObject* lineGo = GameObject::Create("Trajectory");
        auto* line = lineGo->AddComponent<LineRenderer>();
        line->startWidth = 0.09f;
        line->endWidth = 0.05f;
        Gradient g;
        g.SetKeys({{Color(1, 0.15f, 0.2f), 0}, {Color(1, 0.85f, 0.1f), 1}}, {{0.95f, 0}, {0.6f, 1}});
        line->colorGradient = g;
        // 1.3 is the arms' height: pelvis 0.9 plus arm offset 0.4. The ends spread to x -0.6, 0
        // and 0.6 around the head.
        Vec3 from{-2.5f + float(i) * 2.5f, 1.3f, 10.f + float(i % 2) * 1.5f}, to{-0.6f + float(i) * 0.6f, 1.75f, 0};
        std::vector<Vec3> pts;
        // 42 points, with t reaching exactly 0 and 1, so the line touches both end positions.
        for (int k = 0; k <= 41; ++k) {
            float t = float(k) / 41.f;
            Vec3 p = from + (to - from) * t;
            // Adds an arch that vanishes at both ends and peaks halfway, 0.6, 1.1 and 1.6 high for
            // the three lines, which keeps them apart.
            p.y += std::sin(t * glm::pi<float>()) * (0.6f + 0.5f * float(i));
            pts.push_back(p);
        }
        line->SetPositions(pts);
    }

    // A spark burst above the middle enemy, and shells that bounce on the floor.
    GameObject* sparks = GameObject::Create("Sparks");
    sparks->transform().SetPosition({0, 1.6f, 10.f});
    // Pitching by -90 points the emitter's z axis straight up.
    sparks->transform().SetEulerAngles({-90, 0, 0});
    auto* ps = sparks->AddComponent<ParticleSystem>();
    ps->bursts = {{0.f, 40}};
    ps->startSpeed = MinMax(2.f, 5.f);
    ps->startLifetime = MinMax(0.8f, 1.4f);
    ps->startSize = MinMax(0.1f, 0.22f);
    ps->startColor = Color(1, 0.9f, 0.3f);
    ps->startColorMax = Color(1, 0.5f, 0.2f);
    ps->randomColor = true;
    ps->gravityModifier = 0.6f;
    ps->shapeAngle = 50.f;
    ps->endSizeMultiplier = 0.2f;
    ps->collision.enabled = true;
    // The particles collide with this plane at y = 0, not with the floor object, so moving the
    // floor means moving the plane here and for the shells too.
    ps->collision.SetPlane(0, Vec3(0), Vec3(0, 1, 0));
    ps->material = Material::Create(Color(1, 1, 1));
    ps->material->additive = false;
    if (o.animate) sparks->AddComponent<Rebursts>();

    GameObject* shells = GameObject::Create("Shells");
    shells->transform().SetPosition({0.5f, 1.3f, 0.4f});
    shells->transform().SetEulerAngles({-60, 70, 0});
    auto* sh = shells->AddComponent<ParticleSystem>();
    sh->bursts = {{0.f, 6}};
    sh->startSpeed = MinMax(2.f, 3.f);
    sh->startLifetime = MinMax(2.f);
    sh->startSize = MinMax(0.12f);
    sh->startColor = Color(1, 0.8f, 0.25f);
    sh->gravityModifier = 1.f;
    sh->startRotationSpeed = MinMax(200.f, 500.f);
    sh->renderMode = ParticleSystem::RenderMode::Mesh;
    sh->mesh = MeshBuilder::Cylinder(0.3f, 1.f, 6);
    sh->collision.enabled = true;
    sh->collision.SetPlane(0, Vec3(0), Vec3(0, 1, 0));
    sh->collision.bounce = 0.4f;
    // Matches the 2 s lifetime, so a new burst comes as the previous shells expire.
    if (o.animate) sh->gameObject().AddComponent<Rebursts>()->every = 2.f;

    // A preview camera filming a spinning crate into a render texture, shown by the UI.
    GameObject* previewCamGo = GameObject::Create("Preview Camera");
    // x = 100 is far outside the arena walls and the main camera's view, so the model shows up
    // only in the preview. The unrotated camera looks along +z at the model, 3 units away.
    previewCamGo->transform().SetPosition({100, 1.f, -3.f});
    auto* previewCam = previewCamGo->AddComponent<Camera>();
    // Shared ownership: the camera draws into this texture and the UI image further down holds the
    // same one.
    previewCam->targetTexture = std::make_shared<RenderTexture>(256, 256, 24);
    previewCam->backgroundColor = Color(0.3f, 0.35f, 0.55f);
    previewCam->renderShadows = false;
    GameObject* model =
        MeshObject("PreviewModel", MeshBuilder::Box({1.2f, 1.2f, 1.2f}, Color(1, 0.85f, 0.3f)), Color(), {100, 1.f, 0});
    model->transform().SetEulerAngles({25, 40, 0});

    // UI.
    GameObject* canvasGo = GameObject::Create("Canvas");
    canvasGo->AddComponent<Canvas>();
    // size is added to the span between the anchors. Equal anchors make it the plain size, while
    // anchors {0, 0} to {1, 1} with a zero size fill the parent.
    auto panel = [&](const char* name, Transform* parent, Vec2 anchorMin, Vec2 anchorMax, Vec2 pos, Vec2 size) {
        GameObject* g = GameObject::Create(name, parent);
        auto* rt = g->AddComponent<RectTransform>();
        rt->SetAnchors(anchorMin, anchorMax);
        rt->SetSizeDelta(size);
        rt->SetAnchoredPosition(pos);
        return g;
    };
    // Top bar: level label and coin counter.
    GameObject* bar = panel("TopBar", &canvasGo->transform(), {0, 1}, {1, 1}, {0, -90}, {-60, 130});
    auto* barImg = bar->AddComponent<Image>();
    barImg->sprite = Sprites::RoundedRect();
    barImg->type = Image::Type::Sliced;
    barImg->color = Color(0.15f, 0.18f, 0.3f, 0.75f);
    // Takes the bar's left half and the coin counter the right half, each shifted 40 inwards from
    // its end.
    GameObject* level = panel("Level", &bar->transform(), {0, 0}, {0.5f, 1}, {40, 0}, {0, 0});
    auto* levelText = level->AddComponent<Text>();
    levelText->text = "Lv 12";
    levelText->fontSize = 64;
    levelText->alignment = TextAnchor::MiddleLeft;
    GameObject* coins = panel("Coins", &bar->transform(), {0.5f, 0}, {1, 1}, {-40, 0}, {0, 0});
    auto* coinText = coins->AddComponent<Text>();
    coinText->text = "1 250";
    coinText->fontSize = 64;
    coinText->color = Color(1, 0.85f, 0.25f);
    coinText->alignment = TextAnchor::MiddleRight;
    // Stage progress: a slider with a fill.
    GameObject* progress = panel("Progress", &canvasGo->transform(), {0.5f, 1}, {0.5f, 1}, {0, -230}, {640, 28});
    auto* progBg = progress->AddComponent<Image>();
    progBg->sprite = Sprites::RoundedRect();
    progBg->type = Image::Type::Sliced;
    progBg->color = Color(1, 1, 1, 0.5f);
    GameObject* fill = panel("Fill", &progress->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* fillImg = fill->AddComponent<Image>();
    fillImg->sprite = Sprites::RoundedRect();
    fillImg->type = Image::Type::Sliced;
    fillImg->color = Color(0.3f, 0.85f, 0.45f);
    auto* slider = progress->AddComponent<Slider>();
    // Set before SetValue, so the slider already knows its fill when the value arrives.
    slider->fillRect = RefOf(fill->GetComponent<RectTransform>());
    slider->SetValue(0.6f);
    // Countdown ring with its number.
    GameObject* ringBg = panel("RingBack", &canvasGo->transform(), {1, 1}, {1, 1}, {-130, -400}, {170, 170});
    auto* ringBack = ringBg->AddComponent<Image>();
    ringBack->sprite = Sprites::Ring();
    ringBack->color = Color(0, 0, 0, 0.25f);
    // Fills its parent exactly, so the coloured arc lies on top of the dim full ring.
    GameObject* ring = panel("Ring", &ringBg->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* ringImg = ring->AddComponent<Image>();
    ringImg->sprite = Sprites::Ring();
    ringImg->type = Image::Type::Filled;
    ringImg->fillMethod = Image::FillMethod::Radial360;
    ringImg->fillOrigin = 2;
    // Shows 0.65 of the circle, an arc of 234 degrees.
    ringImg->fillAmount = 0.65f;
    ringImg->color = Color(1, 0.35f, 0.35f);
    // On the same object as the arc, so the number shares its rect and moves with it.
    auto* ringNum = ring->AddComponent<Text>();
    ringNum->text = "4";
    ringNum->fontSize = 90;
    // Render-texture preview.
    GameObject* preview = panel("Preview", &canvasGo->transform(), {0, 1}, {0, 1}, {150, -420}, {220, 220});
    auto* raw = preview->AddComponent<RawImage>();
    // Needs the preview camera's texture to exist already, which is why that camera is built
    // before the UI.
    raw->texture = previewCam->targetTexture;
    // Start label and button.
    GameObject* label = panel("SwipeToStart", &canvasGo->transform(), {0, 0}, {1, 0}, {0, 420}, {0, 160});
    auto* startText = label->AddComponent<Text>();
    startText->text = "Swipe To Start";
    startText->fontSize = 100;
    startText->outlineColor = Color(0.1f, 0.1f, 0.25f, 1);
    startText->outlineWidth = 5.f;
    GameObject* button = panel("Button", &canvasGo->transform(), {0.5f, 0}, {0.5f, 0}, {0, 200}, {520, 150});
    auto* btnImg = button->AddComponent<Image>();
    btnImg->sprite = Sprites::RoundedRect();
    btnImg->type = Image::Type::Sliced;
    btnImg->color = Color(1, 0.6f, 0.15f);
    button->AddComponent<Button>();
    // Stretched over the whole button, so the caption follows the button's size.
    GameObject* btnLabel = panel("Label", &button->transform(), {0, 0}, {1, 1}, {0, 0}, {0, 0});
    auto* btnText = btnLabel->AddComponent<Text>();
    btnText->text = "Claim x4";
    btnText->fontSize = 72;
}

}  // namespace qs
