// Plays a stage in a window with the player armed with one weapon; once every enemy is done shooting, the player
// takes the weapon's shooting pose and fires at all of them as the game does on taps, and a screenshot is written
// a moment after the first shot leaves the weapon.
//   weapon_showcase --weapon Katana [--level 8 --stage 3] [--after 0.1] [--taps 1] [--out weapon_Katana.png]
//                   [--width 540 --height 960] [--seed 1]
//   --after S: seconds after the first shot leaves the weapon (the picture); --taps N: single-target weapons
//   shoot the first N targets, in turn, as N taps would.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/async/Async.h"
#include "engine/core/Engine.h"
#include "engine/core/Paths.h"
#include "engine/gl/GlBackend.h"
#include "game/core/GameScene.h"
#include "game/common/TagName.h"
#include "game/core/StageController.h"
#include "game/enemies/EnemyController.h"
#include "game/flow/GameController.h"
#include "game/flow/GameFlowScene.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/weapons/PlayerWeaponLoader.h"
#include "game/player/weapons/PlayerWeaponTemplates.h"

using namespace qs;
namespace Traits = PlayerWeaponTypeExtensions;

namespace {

constexpr float Dt = 1.f / 60.f;

struct Shot {
    bool fired = false;
    double firedAt = 0;
};

// The player's side of a tap: the body's shot motion, then the weapon's Shoot form of the weapon's traits.
Task<> Fire(PlayerWeaponType weapon, PlayerPoseController* pose, PlayerWeaponController* ctrl,
            std::vector<BulletTarget*> targets, int taps, Shot* shot) {
    auto mark = [shot] {
        if (!shot->fired) shot->firedAt = Engine::Current().time().time;
        shot->fired = true;
    };
    if (Traits::isShootAll(weapon)) {
        co_await pose->Shoot(weapon);
        mark();
        ctrl->Shoot(std::span<BulletTarget* const>(targets));
        co_return;
    }
    for (int i = 0; i < taps && i < int(targets.size()); ++i) {
        BulletTarget* target = targets[size_t(i)];
        Transform* head = target->Head();
        if (!head) continue;
        if (Traits::EnableIK(weapon)) {
            co_await pose->AimTarget(head->position());
            co_await pose->Shoot(weapon);
            mark();
            ctrl->Shoot(target, head, pose->Muzzle()->position());
        } else {
            co_await pose->Shoot(weapon);
            mark();
            ctrl->Shoot(target);
        }
    }
}

}  // namespace

int main(int argc, char** argv) {
    std::string weaponName = "Gun", out;
    int level = 8, stage = 3, width = 540, height = 960, taps = 1;
    unsigned seed = 1;
    float after = 0.1f;
    for (int i = 1; i < argc; ++i) {
        auto next = [&] { return i + 1 < argc ? argv[++i] : ""; };
        if (!std::strcmp(argv[i], "--weapon"))
            weaponName = next();
        else if (!std::strcmp(argv[i], "--level"))
            level = std::atoi(next());
        else if (!std::strcmp(argv[i], "--stage"))
            stage = std::atoi(next());
        else if (!std::strcmp(argv[i], "--after"))
            after = float(std::atof(next()));
        else if (!std::strcmp(argv[i], "--taps"))
            taps = std::max(1, std::atoi(next()));
        else if (!std::strcmp(argv[i], "--out"))
            out = next();
        else if (!std::strcmp(argv[i], "--width"))
            width = std::atoi(next());
        else if (!std::strcmp(argv[i], "--height"))
            height = std::atoi(next());
        else if (!std::strcmp(argv[i], "--seed"))
            seed = unsigned(std::atoi(next()));
        else {
            std::fprintf(stderr, "weapon_showcase: unknown argument %s\n", argv[i]);
            return 2;
        }
    }
    const auto weapon = Traits::FromName(weaponName);
    if (!weapon) {
        std::fprintf(stderr, "weapon_showcase: no weapon named %s\n", weaponName.c_str());
        return 2;
    }
    if (out.empty()) out = "weapon_" + weaponName + ".png";

    const auto dataDir = std::filesystem::temp_directory_path() / "weapon_showcase";
    std::filesystem::create_directories(dataDir);
    Paths::SetPersistentDataPath(dataDir.string());

    Engine engine;
    engine.random().Seed(seed);
    GlBackend gl;
    WindowOptions opts;
    opts.width = width;
    opts.height = height;
    opts.title = "weapon showcase";
    opts.targetFrameRate = 0;
    if (!gl.Open(opts)) return 1;
    gl.PollEvents(engine.input());

    RegisterGameScene();
    RegisterGameFlow();
    engine.scenes().LoadNow(engine, GameScene::SceneName);
    GameController* game = GameController::Current();
    if (!game || !game->StartAt(level, stage, BonusLevelType::None)) {
        std::fprintf(stderr, "weapon_showcase: there is no level %d stage %d\n", level, stage);
        return 2;
    }
    RegisterPlayerWeaponTemplates();

    GameObject* player = GameScene::FindPlayer();
    PlayerPoseController* pose = GameScene::FindPlayerPose();
    if (!player || !pose) {
        std::fprintf(stderr, "weapon_showcase: the scene has no player\n");
        return 1;
    }
    auto* loader = player->AddComponent<PlayerWeaponLoader>();
    std::vector<Transform*> mounts;
    switch (Traits::GetHoldHand(*weapon)) {
        case PlayerWeaponHoldHand::Left: mounts = {pose->LeftWeaponRoot()}; break;
        case PlayerWeaponHoldHand::Right: mounts = {pose->RightWeaponRoot()}; break;
        case PlayerWeaponHoldHand::Both: mounts = {pose->LeftWeaponRoot(), pose->RightWeaponRoot()}; break;
    }
    PlayerWeaponController* ctrl = loader->Load(*weapon, mounts);
    if (!ctrl) return 1;

    auto step = [&] {
        gl.PollEvents(engine.input());
        engine.Step(Dt);
    };
    // The stage plays until every enemy has fired and its bullets are gone.
    auto enemiesDone = [] {
        StageController* stageCtrl = StageController::Current();
        if (!stageCtrl || !stageCtrl->playing()) return false;
        for (EnemyController* e : stageCtrl->enemies())
            if (e->alive() && !e->shooted()) return false;
        return GameObject::FindGameObjectsWithTag(TagName::EnemyBullet).empty();
    };
    for (int f = 0; f < 60 * 30 && !enemiesDone(); ++f) step();
    for (int f = 0; f < 30; ++f) step();  // the last shots' aftermath settles

    pose->SetShootPose(*weapon);
    ctrl->SetShootPose();
    for (int f = 0; f < 42; ++f) step();

    std::vector<BulletTarget*> targets;
    for (EnemyController* e : StageController::Current()->enemies())
        if (e->alive() && e->Head()) targets.push_back(e);
    if (targets.empty()) {
        std::fprintf(stderr, "weapon_showcase: no enemy left to shoot at\n");
        return 1;
    }
    Shot shot;
    StartRoutine(player, Fire(*weapon, pose, ctrl, targets, taps, &shot));
    for (int f = 0; f < 60 * 10; ++f) {
        step();
        if (shot.fired && engine.time().time - shot.firedAt >= double(after) - 1e-6) break;
    }
    gl.RenderFrame(engine);
    const bool ok = gl.Screenshot(out);
    std::printf("%s %s: %s at %zu targets, %.2f s after the first shot\n", ok ? "wrote" : "FAILED", out.c_str(),
                weaponName.c_str(), targets.size(), double(after));
    return ok ? 0 : 1;
}
