// Frame cost and heap allocations per steady frame with 100 enemy bullets flying their slow part toward the
// player, each broadcasting its danger message every frame:
//   BM_100Bullets/0   the bullets alone, flying at a bare target (only the benchmark's message counter listens)
//   BM_100Bullets/1   the same with the player's skin model and pose controller, the best-move ghost (a second
//                     model, shown and steered) and its auto-dodge receiving the 100 messages every frame, and the
//                     outline switch
// Counters: allocs/frame (the goal is zero), msgs/frame (danger messages broadcast), lean (the ghost's lean at the
// end, degrees). The bullets start inside the slow-motion zone at a speed that keeps every one of them in
// its slow part for the whole measured run, so every measured frame carries 100 messages.
#include <benchmark/benchmark.h>

#include <vector>

#include "AllocationCounter.h"
#include "BenchScratchDir.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/render/Camera.h"
#include "game/common/BulletTarget.h"
#include "game/data/GameSettings.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/enemies/EnemyContent.h"
#include "game/enemies/EnemyWeaponMaster.h"
#include "game/enemies/TrajectoryUtil.h"
#include "game/meta/character/CharacterTemplates.h"
#include "game/skin/SkinLoader.h"
#include "game/persistence/SaveData.h"
#include "game/player/PlayerPoseController.h"
#include "game/player/bestmove/OutlineEffectController.h"
#include "game/player/bestmove/PlayerAutoDodgeController.h"
#include "game/player/bestmove/PlayerBestMoveController.h"
#include "game/player/bestmove/PlayerBestMoveTemplates.h"

using namespace qs;

namespace {

constexpr int BulletCount = 100;
constexpr int WarmUpFrames = 30;
constexpr int MeasuredFrames = 600;
constexpr float Dt = 1.f / 60;
constexpr float BulletSpeed = 1.f;  // a slow part of about 3.9 units at 0.2 of it: some 19 s of danger messages

// Where the bullets aim: the player's head (the model's, or a bare point 1.6 above the ground) and its pelvis.
class BenchTarget : public BulletTarget {
public:
    Ref<PlayerPoseController> pose;
    Transform* bareHead = nullptr;
    int reached = 0;
    Transform* Head() const override { return pose ? pose->Head() : bareHead; }
    Transform* Body() const override { return pose ? pose->Pelvis() : bareHead; }
    void OnBulletReached(BulletController*) override { ++reached; }
};

struct MessageCounter {
    long count = 0;
    void OnMessage(const AutoDodgeData&) { ++count; }
};

BenchTarget* MakePlayer(bool withModelAndGhost) {
    GameObject* player = GameObject::Create("Player");
    auto* target = player->AddComponent<BenchTarget>();
    if (!withModelAndGhost) {
        GameObject* head = GameObject::Create("head", &player->transform());
        head->transform().SetLocalPosition({0, 1.6f, 0});
        target->bareHead = &head->transform();
        return target;
    }
    auto* loader = player->AddComponent<SkinLoader>();
    SkinData skin{SkinType::Default, CharacterTemplates::PlayerTemplateName("Default"), "", "", 0};
    GameObject* model = loader->Load(&skin);
    PlayerPoseController* pose = model ? PlayerPoseController::AttachTo(*model) : nullptr;
    if (pose) pose->BeginDodge();
    target->pose = RefOf(pose);
    Instantiate(Template::Find(PlayerBestMoveTemplates::PlayerBestMove), &player->transform());
    return target;
}

// 100 bullets spread over the leans -60 ... +60, each starting just inside the slow-motion zone.
void FireBullets(BenchTarget& target) {
    Transform* head = target.Head();
    const Template bullet = Template::Find(EnemyContent::BulletTemplateName("Gun"));
    const float zone = GameSettings::SlowMotionDistance() * 0.97f;
    std::vector<Vec3> path = TrajectoryUtil::CreatePath(true);
    for (int i = 0; i < BulletCount; ++i) {
        const int angle = -60 + (i * 120) / (BulletCount - 1);
        const Vec3 to = TrajectoryUtil::GetRotatePos(*head, float(angle));
        const Vec3 from = to + Vec3(0.02f * float(i % 10 - 5), 0.3f, zone);
        TrajectoryUtil::BuildPath(from, to, 0, 0, path, true);
        GameObject* o = Instantiate(bullet);
        if (!o) continue;
        o->transform().SetPosition(from);
        auto* b = o->GetComponent<EnemyBulletController>();
        b->speed = BulletSpeed;
        b->Shoot(path, nullptr, &target, false, angle);
    }
}

void BM_100Bullets(benchmark::State& state) {
    const bool listening = state.range(0) != 0;
    bench::ScratchDir scratch;
    Engine engine;
    GameSettings::Reset();
    EnemyContent::Register();
    EnemyWeaponMaster::Reset();
    EnemyWeaponMaster::Instance();  // builds the weapons and registers their bullets
    CharacterTemplateHooks hooks;
    hooks.player = [](GameObject& model, CharacterRig&) { PlayerPoseController::AttachTo(model); };
    RegisterCharacterTemplates(hooks);
    RegisterPlayerBestMoveTemplates();
    SaveData::SetBestMove(listening);

    GameObject* cam = GameObject::Create("Main Camera");
    cam->tag = "MainCamera";
    cam->transform().SetPosition({0, 3.25f, -3.5f});
    cam->transform().LookAt({0, 0.25f, 6});
    cam->AddComponent<Camera>();
    if (listening) cam->AddComponent<OutlineEffectController>();

    BenchTarget* target = MakePlayer(listening);
    PlayerBestMoveController* bestMove =
        listening ? target->gameObject().GetComponentInChildren<PlayerBestMoveController>() : nullptr;
    PlayerAutoDodgeController* dodge =
        listening ? target->gameObject().GetComponentInChildren<PlayerAutoDodgeController>() : nullptr;
    if (listening && (!bestMove || !dodge || !bestMove->ghost())) {
        state.SkipWithError("no best-move ghost");
        return;
    }
    engine.Step(Dt);
    if (bestMove) bestMove->StartMove();
    FireBullets(*target);
    for (int i = 0; i < WarmUpFrames; ++i) engine.Step(Dt);

    MessageCounter counter;
    auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>();
    bus->Connect({&counter, &MessageCounter::OnMessage});
    engine.Step(Dt);  // the bus's snapshot takes the new listener
    counter.count = 0;
    const size_t before = bench::AllocationCount();
    for (auto _ : state) engine.Step(Dt);
    const long messages = counter.count;
    bus->Disconnect({&counter, &MessageCounter::OnMessage});
    const size_t allocations = bench::AllocationCount() - before;
    state.counters["allocs/frame"] = double(allocations) / double(state.iterations());
    state.counters["msgs/frame"] = double(messages) / double(state.iterations());
    if (target->reached > 0) state.SkipWithError("a bullet left its slow part during the run");
    if (bestMove) state.counters["lean"] = bestMove->poseCtrl()->Lean();
}
BENCHMARK(BM_100Bullets)->Arg(0)->Arg(1)->Iterations(MeasuredFrames)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
