#include "game/enemies/coins/EnemyDropCoinManager.h"

#include <cmath>
#include <memory>

#include "engine/async/Async.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/tween/Tween.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/RectTransform.h"
#include "game/persistence/SaveData.h"

namespace qs {

namespace {
// Depth of the flight's end beyond the camera's distance from the arena's z = 0 plane: far enough that the coins
// pass in front of nothing on their way up.
constexpr float DestinationDepthOffset = 20.f;

Ref<EnemyDropCoinManager>& CurrentRef() {
    static Ref<EnemyDropCoinManager> current;
    return current;
}

float Draw(const Vec2& minMax) { return Random::RangeFloat(minMax.x, minMax.y); }
}  // namespace

EnemyDropCoinManager* EnemyDropCoinManager::Current() { return CurrentRef().get(); }

void EnemyDropCoinManager::Awake() {
    settings = DropCoinSettings::Instance();
    CurrentRef() = RefOf(this);
}

void EnemyDropCoinManager::Drop(const Vec3& pos, int coinNum, bool goldman) {
    const int n = settings.DropCount * (goldman ? GoldmanDropMultiplier : 1);
    const Vec3 point = pos + settings.DropPosition;
    for (int i = 0; i < n; ++i) Spill(point);
    coinSum_ += coinNum;
}

void EnemyDropCoinManager::Spill(const Vec3& point) {
    GameObject* coin = Instantiate(coinTemplate, &transform());
    if (!coin) return;
    auto* body = coin->GetComponent<Rigidbody>();
    if (!body) {
        Debug::LogError("EnemyDropCoinManager: the coin template '" + coinTemplate.name() + "' has no Rigidbody");
        Destroy(coin);
        return;
    }
    Transform& t = coin->transform();
    t.SetPosition(point);
    const Quat yaw = Math::AngleAxis(Random::RangeFloat(0.f, 180.f), Math::Up);
    t.SetRotation(yaw * t.rotation());

    const float a = Random::RangeFloat(-settings.DropAngle, settings.DropAngle);
    const float c = Random::RangeFloat(-settings.DropAngle, settings.DropAngle);
    const Vec3 launch = Math::Euler(a, 0.f, c) * Math::Up;
    body->AddForce(launch * Draw(settings.DropForceMinMax), ForceMode::Impulse);

    body->maxAngularVelocity = settings.DropAngularVelocityMax;
    body->AddTorque(yaw * Vec3(Draw(settings.DropTorqueMinMax), 0, 0), ForceMode::Impulse);

    // The coin's own gravity, for as long as the coin lives (the callback ends with its object).
    Physics::world().OnFixedStep(
        [ref = RefOf(body), gravity = settings.DropGravity] {
            if (Rigidbody* b = ref.get()) b->AddForce(gravity, ForceMode::Acceleration);
        },
        coin);
    coins_.push_back(RefOf(body));
}

Task<> EnemyDropCoinManager::Collect() {
    if (coinSum_ <= 0) return Task<>::CompletedTask();
    Task<> flights = FlyAll(Draw(settings.CollectDelayMinMax));
    StartRoutine(this, flights);  // a scene left during the delay takes the collection with it
    return flights;
}

Task<> EnemyDropCoinManager::FlyAll(float delay) {
    co_await Delay(int(std::lround(delay * 1000.f)));
    const std::optional<Vec3> destination = Destination();
    auto pending = std::make_shared<bool>(true);
    int flying = 0;
    for (const Ref<Rigidbody>& ref : coins_) {
        Rigidbody* coin = ref.get();
        if (!coin) continue;
        if (destination) {
            Fly(*coin, *destination, pending);
            ++flying;
        } else {
            Destroy(&coin->gameObject());
        }
    }
    coins_.clear();
    if (!destination)
        Debug::LogWarning("EnemyDropCoinManager: no main camera or coin counter to fly to; the coins are credited at once");
    // Nothing to wait for (no counter, or no coin object survived): what is owed is credited now rather than lost.
    if (flying == 0) {
        *pending = false;
        Credit();
    }
}

void EnemyDropCoinManager::Fly(Rigidbody& coin, const Vec3& destination, const std::shared_ptr<bool>& pending) {
    GameObject* object = &coin.gameObject();
    Transform& t = coin.transform();
    t.SetRotation(Quat(1, 0, 0, 0));
    const Tween spin = Tweens::Rotate(t, Vec3(360.f, 0, 0), Draw(settings.CollectRotateMinMax),
                                      RotateMode::FastBeyond360)
                           .SetEase(Ease::Linear)
                           .SetLoops(-1, LoopType::Restart)
                           .SetLink(object);
    const float duration = settings.CollectDuration;
    Tweens::NewSequence()
        .Append(Tweens::Move(t, destination, duration).SetEase(settings.CollectEase))
        .Join(Tweens::Scale(t, settings.CollectScale, duration).SetEase(settings.CollectEase))
        .SetLink(object)
        .OnComplete([manager = RefOf(this), pending, spin, coinRef = RefOf(object)] {
            if (*pending) {
                *pending = false;
                if (EnemyDropCoinManager* m = manager.get()) m->Credit();
            }
            spin.Kill();
            if (GameObject* o = coinRef.get()) Destroy(o);
        });
}

void EnemyDropCoinManager::Credit() {
    SaveData::SetCoin(SaveData::Coin() + coinSum_);
    SaveData::Apply();
    coinSum_ = 0;
}

std::optional<Vec3> EnemyDropCoinManager::Destination() const {
    Camera* camera = Camera::main();
    GameObject* counter = target.get();
    if (!camera || !counter) return std::nullopt;
    Vec2 screen;
    auto* rect = counter->GetComponent<RectTransform>();
    if (rect && rect->canvas()) {
        Vec2 corners[4];
        rect->GetScreenCorners(corners);
        screen = (corners[0] + corners[2]) * 0.5f;
    } else {
        screen = Vec2(camera->WorldToScreenPoint(counter->transform().position()));
    }
    const float depth = std::abs(camera->transform().position().z) + DestinationDepthOffset;
    return camera->ScreenToWorldPoint(Vec3(screen, depth));
}

}  // namespace qs
