/*
 * Turns kills into physical coins and an owed sum, then turns both into a wallet credit. Drop
 * takes coin bodies from the pool or the template, launches them and lists them in coins_, while
 * their value gathers separately in coinSum_. Collect waits, sends the listed coins off and
 * empties the list; a coin returns to the pool when its flight ends, and the first arrival of a
 * collection pays the whole sum. coinTemplate must be set before Prewarm or Drop, since Awake
 * fills in only the settings.
 */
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
#include "game/audio/GameSound.h"
#include "game/progress/Wallet.h"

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
    // A copy, so values changed on this manager stay its own and a later reset of the asset does
    // not reach it.
    settings = DropCoinSettings::Instance();
    CurrentRef() = RefOf(this);
}

void EnemyDropCoinManager::Drop(const Vec3& pos, int coinNum, bool goldman) {
    const int n = settings.DropCount * (goldman ? GoldmanDropMultiplier : 1);
    const Vec3 point = pos + settings.DropPosition;
    for (int i = 0; i < n; ++i) Spill(point);
    if (n > 0) GameSound::PlayAt(GameSound::CoinSpill, point);
    // Owed even when no coin object could be made; Collect then finds nothing to fly and credits
    // it directly.
    coinSum_ += coinNum;
}

void EnemyDropCoinManager::Prewarm(int count) {
    while (int(pool_.size()) < count) {
        Rigidbody* coin = Build();
        // A failed build adds nothing to the pool, so going on would loop forever.
        if (!coin) return;
        Release(*coin);
    }
}

// A coin object from the pool, else a new one.
Rigidbody* EnemyDropCoinManager::Take() {
    while (!pool_.empty()) {
        Ref<Rigidbody> ref = pool_.back();
        pool_.pop_back();
        if (Rigidbody* coin = ref.get()) {
            Transform& t = coin->transform();
            t.SetLocalScale(templateScale_);
            t.SetRotation(templateRotation_);
            coin->gameObject().SetActive(true);
            // The coin may have gone into the pool still moving, and the launch impulses add to
            // whatever velocity it has.
            coin->SetVelocity(Vec3(0));
            coin->SetAngularVelocity(Vec3(0));
            return coin;
        }
    }
    return Build();
}

// A new coin object from the template, with its own gravity.
Rigidbody* EnemyDropCoinManager::Build() {
    GameObject* object = Instantiate(coinTemplate, &transform());
    if (!object) return nullptr;
    auto* coin = object->GetComponent<Rigidbody>();
    if (!coin) {
        Debug::LogError("EnemyDropCoinManager: the coin template '" + coinTemplate.name() + "' has no Rigidbody");
        Destroy(object);
        return nullptr;
    }
    // Taken before Spill turns the coin, so that Take can undo the yaw, the flight's spin and its
    // scaling on reuse.
    templateRotation_ = object->transform().rotation();
    templateScale_ = object->transform().localScale();
    // The coin's own gravity, for as long as the coin lives; skipped while it waits in the pool.
    Physics::world().OnFixedStep(
        [manager = RefOf(this), ref = RefOf(coin)] {
            Rigidbody* b = ref.get();
            EnemyDropCoinManager* m = manager.get();
            if (b && m) b->AddForce(m->settings.DropGravity, ForceMode::Acceleration);
        },
        object);
    return coin;
}

void EnemyDropCoinManager::Release(Rigidbody& coin) {
    // The spin loops without end, so it must be killed here or it would go on turning the coin in
    // its next drop.
    Tweens::KillTweensOf(&coin.transform());
    coin.gameObject().SetActive(false);
    pool_.push_back(RefOf(&coin));
}

void EnemyDropCoinManager::Spill(const Vec3& point) {
    Rigidbody* body = Take();
    if (!body) return;
    Transform& t = body->transform();
    t.SetPosition(point);
    const Quat yaw = Math::AngleAxis(Random::RangeFloat(0.f, 180.f), Math::Up);
    t.SetRotation(yaw * t.rotation());

    const float a = Random::RangeFloat(-settings.DropAngle, settings.DropAngle);
    const float c = Random::RangeFloat(-settings.DropAngle, settings.DropAngle);
    // Both tilts at 25 degrees lean the launch about 35 degrees from vertical, as its upward part
    // is cos 25 times cos 25, about 0.82.
    const Vec3 launch = Math::Euler(a, 0.f, c) * Math::Up;
    body->AddForce(launch * Draw(settings.DropForceMinMax), ForceMode::Impulse);

    body->maxAngularVelocity = settings.DropAngularVelocityMax;
    body->AddTorque(yaw * Vec3(Draw(settings.DropTorqueMinMax), 0, 0), ForceMode::Impulse);
    coins_.push_back(RefOf(body));
}

Task<> EnemyDropCoinManager::Collect() {
    // With nothing owed, coins already on the ground stay listed and fly with the next collection
    // that owes something.
    if (coinSum_ <= 0) return Task<>::CompletedTask();
    Task<> flights = FlyAll(Draw(settings.CollectDelayMinMax));
    StartRoutine(this, flights);  // a scene left during the delay takes the collection with it
    return flights;
}

Task<> EnemyDropCoinManager::FlyAll(float delay) {
    co_await Delay(int(std::lround(delay * 1000.f)));
    // Looked up after the delay, so it follows the camera and counter as they are when the coins
    // leave.
    const std::optional<Vec3> destination = Destination();
    // Shared by this collection's coins and kept on the heap because the flights outlast this
    // coroutine.
    auto pending = std::make_shared<bool>(true);
    int flying = 0;
    for (const Ref<Rigidbody>& ref : coins_) {
        Rigidbody* coin = ref.get();
        if (!coin) continue;
        if (destination) {
            Fly(*coin, *destination, pending);
            ++flying;
        } else {
            Release(*coin);
        }
    }
    coins_.clear();
    if (!destination)
        Debug::LogWarning(
            "EnemyDropCoinManager: no main camera or coin counter to fly to; the coins are credited at once");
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
    // A full turn ends where it began, so FastBeyond360 is needed to make it turn at all; linear
    // easing hides the seam between loops.
    Tweens::Rotate(t, Vec3(360.f, 0, 0), Draw(settings.CollectRotateMinMax), RotateMode::FastBeyond360)
        .SetEase(Ease::Linear)
        .SetLoops(-1, LoopType::Restart)
        .SetLink(object);
    const float duration = settings.CollectDuration;
    Tweens::NewSequence()
        .Append(Tweens::Move(t, destination, duration).SetEase(settings.CollectEase))
        .Join(Tweens::Scale(t, settings.CollectScale, duration).SetEase(settings.CollectEase))
        .SetLink(object)
        .SetTarget(&t)
        .OnComplete([manager = RefOf(this), pending, coinRef = RefOf(&coin)] {
            EnemyDropCoinManager* m = manager.get();
            if (!m) return;
            GameSound::Play(GameSound::CoinCounter);
            // Cleared by the first coin to arrive, so the others only play the sound and go back
            // to the pool.
            if (*pending) {
                *pending = false;
                m->Credit();
            }
            // Stops the spin (and this sequence) and puts the coin back in the pool.
            if (Rigidbody* c = coinRef.get()) m->Release(*c);
        });
}

void EnemyDropCoinManager::Credit() {
    Wallet::Earn(coinSum_);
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
    // With the camera at z -8 looking straight along +z, the depth is 28 and the flight ends at z
    // 20; moving the camera back to -12 gives 32 and the same end plane.
    const float depth = std::abs(camera->transform().position().z) + DestinationDepthOffset;
    return camera->ScreenToWorldPoint(Vec3(screen, depth));
}

}  // namespace qs
