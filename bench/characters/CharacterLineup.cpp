// Puts every skin on one stage, plays an animation state on all of them and writes a screenshot.
//   character_lineup [--state Idle] [--time 0.5] [--enemy] [--back] [--skins A,B,..] [--rows 2]
//                    [--width 1920 --height 1080] [--yaw 0] [--pitch 12] [--zoom 1] [--gap 2.2] [--out characters.png]
//   --states A,B,..: one copy of the first skin per state
//   --lean DEG: every model's pelvis leans by DEG about its forward axis (the dodge)
//   --props: stand-in weapon sticks on the hand mounts, chosen by the state's weapon name
//   --sheet N: N copies of the first skin, copy i posed at normalized time i / (N - 1) of the state
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <sstream>
#include <string>
#include <vector>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/gl/GlBackend.h"
#include "engine/render/Camera.h"
#include "engine/render/Light.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/Renderer.h"
#include "game/meta/character/CharacterLook.h"
#include "game/meta/character/CharacterRig.h"
#include "game/meta/character/CharacterTemplates.h"

using namespace qs;

// Reads the options, opens a window and builds one scene: character models in rows, a floor, a sun
// and a camera fitted to the width of the rows. The command line settles a list of skin names, and
// the later steps work from it: its length sets the grid, and a name's index picks the model's
// place, its state and, for a sheet, its moment in the animation. Templates have to be registered
// before models are made, and the engine is stepped before the picture is drawn and saved.
int main(int argc, char** argv) {
    std::string state = "Idle", out = "characters.png", skinList;
    float time = 0.5f, yaw = 0, zoom = 1, pitch = 12, rowGap = 2.2f;
    int width = 1920, height = 1080, rows = 2;
    bool enemy = false, back = false;
    int sheet = 0;
    bool props = false;
    float lean = 0;
    std::vector<std::string> states;
    for (int i = 1; i < argc; ++i) {
        // Takes the following argument and moves i past it, so a value is not read again as an
        // option. At the end of the line it gives "", which atoi and atof turn into 0.
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--state"))
            state = next();
        else if (!std::strcmp(argv[i], "--time"))
            time = float(std::atof(next()));
        else if (!std::strcmp(argv[i], "--out"))
            out = next();
        else if (!std::strcmp(argv[i], "--skins"))
            skinList = next();
        else if (!std::strcmp(argv[i], "--rows"))
            rows = std::max(1, std::atoi(next()));
        else if (!std::strcmp(argv[i], "--width"))
            width = std::atoi(next());
        else if (!std::strcmp(argv[i], "--height"))
            height = std::atoi(next());
        else if (!std::strcmp(argv[i], "--yaw"))
            yaw = float(std::atof(next()));
        else if (!std::strcmp(argv[i], "--pitch"))
            pitch = float(std::atof(next()));
        else if (!std::strcmp(argv[i], "--zoom"))
            zoom = float(std::atof(next()));
        else if (!std::strcmp(argv[i], "--gap"))
            rowGap = float(std::atof(next()));
        else if (!std::strcmp(argv[i], "--enemy"))
            enemy = true;
        else if (!std::strcmp(argv[i], "--back"))
            back = true;
        else if (!std::strcmp(argv[i], "--sheet"))
            sheet = std::atoi(next());
        else if (!std::strcmp(argv[i], "--props"))
            props = true;
        else if (!std::strcmp(argv[i], "--lean"))
            lean = float(std::atof(next()));
        else if (!std::strcmp(argv[i], "--states")) {
            // A missing value leaves the list empty, and then --state applies to every model.
            std::stringstream ss(next());
            for (std::string s; std::getline(ss, s, ',');) states.push_back(s);
        }
    }
    Engine engine;
    GlBackend gl;
    WindowOptions opts;
    opts.width = width;
    opts.height = height;
    opts.title = "character line-up";
    opts.targetFrameRate = 0;
    if (!gl.Open(opts)) return 1;
    gl.PollEvents(engine.input());

    RegisterCharacterTemplates();
    std::vector<std::string> skins;
    if (!skinList.empty()) {
        std::stringstream ss(skinList);
        for (std::string s; std::getline(ss, s, ',');) skins.push_back(s);
    } else {
        for (auto& look : CharacterLooks::All().looks) skins.push_back(look.name);
    }

    // From here the list holds one entry per model, not one per distinct skin. The conditional
    // yields a copy of the first name, so assign does not read from the element it is replacing.
    if (!states.empty()) skins.assign(states.size(), skins.empty() ? std::string("Default") : skins.front());
    if (sheet > 1) skins.assign(size_t(sheet), skins.empty() ? std::string("Default") : skins.front());

    RenderSettings& rs = RenderSettings::Current();
    rs.fog = {true, Color(0.75f, 0.88f, 1.f), 30.f, 80.f};
    rs.ambientLight = Color(0.6f, 0.6f, 0.66f);

    // Rounds up so the last row takes the remainder: 11 skins in 2 rows give (11 + 1) / 2 = 6 per
    // row, standing as 6 and 5.
    int perRow = int((skins.size() + size_t(rows) - 1) / size_t(rows));
    float spacing = 1.05f;
    float rowWidth = float(perRow - 1) * spacing;
    GameObject* floor = GameObject::Create("Floor");
    floor->transform().SetPosition({0, 0, 0});
    auto* fr = floor->AddComponent<MeshRenderer>();
    fr->mesh = MeshBuilder::Plane(rowWidth + 6, 30);
    fr->material = Material::Create(Color(0.93f, 0.86f, 0.78f));
    std::vector<Animator*> animators;
    for (size_t i = 0; i < skins.size(); ++i) {
        int row = int(i) / perRow, col = int(i) % perRow;
        std::string name =
            enemy ? CharacterTemplates::EnemyTemplateName(skins[i]) : CharacterTemplates::PlayerTemplateName(skins[i]);
        // A name without a player template is tried as an enemy, so a mixed list works without
        // --enemy.
        if (!enemy && !Template::Find(name)) name = CharacterTemplates::EnemyTemplateName(skins[i]);
        GameObject* model = Instantiate(Template::Find(name));
        // A name with neither template leaves its place empty; the others keep theirs, as
        // positions come from the index.
        if (!model) continue;
        // Centres the row on x = 0 and shifts odd rows by half a space, so their models show
        // between those in front. With 6 per row the width is 5.25: row 0 starts at -2.625 and row
        // 1 at -2.1.
        float x = -rowWidth * 0.5f + float(col) * spacing + (row % 2 ? spacing * 0.5f : 0);
        model->transform().SetPosition({x, 0, float(row) * rowGap});
        // The camera stands on the negative z side, so a half turn makes the models face it;
        // --back leaves that turn out.
        model->transform().SetEulerAngles({0, (back ? 0.f : 180.f) + yaw, 0});
        if (lean != 0)
            if (auto* rig = model->GetComponent<CharacterRig>())
                rig->pelvis->SetLocalRotation(Math::AngleAxis(-lean, Math::Forward));
        if (props) {
            std::string st = states.empty() ? state : states[i];
            // The stick is a child of the mount with a local offset, so it follows the hand
            // through the animation. A null mount gets none.
            auto stick = [&](Transform* mount, Vec3 size, Vec3 offset, Color c) {
                if (!mount) return;
                GameObject* g = GameObject::Create("prop", mount);
                g->transform().SetLocalPosition(offset);
                auto* r = g->AddComponent<MeshRenderer>();
                r->mesh = MeshBuilder::Box(size);
                r->material = Material::Create(c);
            };
            auto* rig = model->GetComponent<CharacterRig>();
            Color grey{0.3f, 0.32f, 0.36f}, steel{0.85f, 0.88f, 0.92f};
            // The rig is asked as well, since the fallback above can give an enemy model without
            // --enemy. This decides the hand only for states that name none of the weapons below.
            bool e = enemy || rig->kind == CharacterKind::Enemy;
            if (st.find("RPG") != std::string::npos)
                stick(rig->rightWeaponRoot, {0.14f, 0.14f, 1.0f}, {0, 0.1f, 0.15f}, Color(0.3f, 0.5f, 0.3f));
            else if (st.find("Machinegun") != std::string::npos)
                stick(rig->rightWeaponRoot, {0.1f, 0.16f, 0.7f}, {0, 0.05f, 0.25f}, grey);
            else if (st.find("Katana") != std::string::npos)
                stick(rig->rightWeaponRoot, {0.03f, 0.06f, 0.9f}, {0, 0, 0.5f}, steel);
            else if (st.find("Kunai") != std::string::npos) {
                stick(rig->rightWeaponRoot, {0.03f, 0.05f, 0.25f}, {0, 0, 0.12f}, steel);
                stick(rig->leftWeaponRoot, {0.03f, 0.05f, 0.25f}, {0, 0, 0.12f}, steel);
            } else if (st.find("Axe") != std::string::npos)
                stick(rig->rightWeaponRoot, {0.04f, 0.5f, 0.04f}, {0, 0.18f, 0}, Color(0.5f, 0.3f, 0.1f));
            else if (e)
                stick(rig->rightWeaponRoot, {0.05f, 0.1f, 0.22f}, {0, 0.04f, 0.08f}, grey);
            else
                stick(rig->leftWeaponRoot, {0.05f, 0.1f, 0.22f}, {0, 0.04f, 0.08f}, grey);
        }
        if (auto* a = model->GetComponent<Animator>()) {
            std::string s = states.empty() ? state : states[i];
            // A state this model's animator does not have falls back to GunIdle.
            if (!a->HasState(0, Animator::StringToHash(s))) s = "GunIdle";
            // Spreads the copies over the whole state, both ends included: a sheet of 5 starts
            // them at 0, 0.25, 0.5, 0.75 and 1. Otherwise each model starts at 0 and the frames
            // below carry it to --time.
            a->Play(s, 0, sheet > 1 ? float(i) / float(sheet - 1) : 0.f);
            animators.push_back(a);
        }
    }

    GameObject* camGo = GameObject::Create("Main Camera");
    camGo->tag = "MainCamera";
    float rowsDepth = float(rows - 1) * rowGap;
    float half = glm::radians(11.f);  // a long lens: little perspective, rows keep their sizes
    // The distance at which half a row plus a margin of 1.2 fills the horizontal half angle. For 6
    // per row that is 3.825 / tan(11°), about 19.7; the depth of the rows is added after the zoom,
    // 2.2 for two rows.
    float dist = (rowWidth * 0.5f + 1.2f) / std::tan(half) / zoom + rowsDepth;
    float p = glm::radians(pitch);
    Vec3 focus{0, 0.9f, rowsDepth * 0.5f};
    // Pitch swings the camera up around the focus at an unchanged distance.
    camGo->transform().SetPosition(focus + Vec3(0, std::sin(p) * dist, -std::cos(p) * dist));
    camGo->transform().LookAt(focus);
    auto* cam = camGo->AddComponent<Camera>();
    // The half angle above is horizontal while this field is vertical, so it is converted by the
    // aspect ratio: 1920 x 1080 gives about 12.5 degrees. The image shape then changes the height
    // in view, not the fitted width.
    cam->fieldOfView = 2.f * glm::degrees(std::atan(std::tan(half) * float(height) / float(width)));
    cam->backgroundColor = Color(0.75f, 0.88f, 1.f);
    cam->farClipPlane = 200.f;
    GameObject* sun = GameObject::Create("Sun");
    sun->transform().SetRotation(Math::Euler(50.f, 30.f, 0.f));
    auto* light = sun->AddComponent<Light>();
    light->intensity = 0.65f;
    light->shadowStrength = 0.5f;
    light->shadowDistance = 60.f;

    // A sheet's poses are already set by Play, so one tiny step applies them with almost no
    // advance. Otherwise time passes in 1/60 s steps: 0.5 s is 30 frames, and a time of 0 still
    // gets one.
    int frames = sheet > 1 ? 1 : std::max(1, int(std::round(time * 60.f)));
    for (int f = 0; f < frames; ++f) {
        gl.PollEvents(engine.input());
        engine.Step(sheet > 1 ? 1e-4f : 1.f / 60.f);
    }
    gl.RenderFrame(engine);
    bool ok = gl.Screenshot(out);
    std::printf("%s %s: %zu skins, state %s at %.2f s\n", ok ? "wrote" : "FAILED", out.c_str(), skins.size(),
                state.c_str(), time);
    return ok ? 0 : 1;
}
