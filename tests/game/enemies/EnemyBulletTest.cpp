#include <memory>
#include <span>

#include "engine/anim/Animator.h"
#include "engine/render/LineRenderer.h"
#include "game/enemies/EnemyBulletController.h"
#include "game/enemies/EnemyBulletPool.h"
#include "game/enemies/EnemyBulletTrail.h"
#include "game/enemies/TrajectoryUtil.h"
#include "game/player/AutoDodgeMessageBus.h"
#include "tests/game/enemies/EnemyTestWorld.h"
#include "tests/support/AllocationCounter.h"

namespace qs::test {
namespace {

// Records every danger message, with the time it came.
struct DangerLog {
    struct Entry {
        float time;
        AutoDodgeData data;
    };
    std::vector<Entry> entries;
    Engine* engine = nullptr;
    void OnMessage(const AutoDodgeData& d) { entries.push_back({float(engine->time().time), d}); }
};

class EnemyBulletTest : public EnemyWorld {
protected:
    void SetUp() override {
        EnemyWorld::SetUp();
        // Set before the handler is connected, because OnMessage reads the clock through this
        // pointer.
        log.engine = &e;
        bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>();
        bus->Connect(MessageHandler<AutoDodgeData>(&log, &DangerLog::OnMessage));
    }
    void TearDown() override {
        // Built from the same object and method as in SetUp, so the bus can find the entry; a
        // handler left behind would point into a log that dies with the fixture.
        bus->Disconnect(MessageHandler<AutoDodgeData>(&log, &DangerLog::OnMessage));
        EnemyWorld::TearDown();
    }

    // A bullet of `weapon` fired straight at the head from 12 units in front of it.
    EnemyBulletController* Launch(EnemyWeaponType weapon, float speed, int angle = 10) {
        GameObject* o =
            Instantiate(Template::Find(EnemyContent::BulletTemplateName(EnemyWeaponTypeExtensions::Name(weapon))));
        auto* b = o->GetComponent<EnemyBulletController>();
        b->speed = speed;
        from = target->head->position() + Vec3(0, 0, 12);
        path = TrajectoryUtil::CreatePath(true);
        TrajectoryUtil::BuildPath(from, target->head->position(), 0, 0, path, true);
        o->transform().SetPosition(from);
        b->Shoot(path, nullptr, target, true, angle);
        ref = RefOf(o);
        return b;
    }

    AutoDodgeMessageBus* bus = nullptr;
    DangerLog log;
    Vec3 from{0};
    std::vector<Vec3> path;
    Ref<GameObject> ref;
};

TEST_F(EnemyBulletTest, FliesFullSpeedThenSlowThroughTheZoneReportsAtThePlaneAndGoes) {
    const float speed = 20, rate = GameSettings::SlowMotionSpeedRate(), r = GameSettings::SlowMotionDistance();
    EnemyBulletController* b = Launch(EnemyWeaponType::Gun, speed);
    const Vec3 head = target->head->position();
    const TrajectoryUtil::PathSplit split = TrajectoryUtil::SplitPath(path, head, r);
    ASSERT_TRUE(split.HasSlowPart());
    const float approachEndZ = path[split.approachEnd - 1].z;
    const float slowEndZ = path[split.slowEnd - 1].z;
    // Each part's time counts only the polyline through its own points; the step onto its first point is flown
    // in the same time, so a part of length L joined by a step s flies at slow * (L + s) / L.
    auto partSpeed = [&](size_t begin, size_t end) {
        const float length = BulletController::GetPathLength(std::span<const Vec3>(path).subspan(begin, end - begin));
        const float join = glm::distance(path[begin - 1], path[begin]);
        return speed * rate * (length + join) / length;
    };
    const float slowSpeed = partSpeed(split.approachEnd, split.slowEnd);
    const float tailSpeed = partSpeed(split.slowEnd, path.size());

    float lastZ = from.z;
    float reachedAtZ = 1e9f;
    std::vector<std::pair<float, float>> steps;  // (z before the frame, distance flown in the frame)
    for (int i = 0; i < 2000 && ref; ++i) {
        e.Step(kDt);
        if (!ref) break;
        const float z = ref->transform().position().z;
        steps.push_back({lastZ, lastZ - z});
        if (reachedAtZ > 1e8f && !target->reached.empty()) reachedAtZ = z;
        lastZ = z;
    }
    EXPECT_FALSE(ref) << "destroyed at the end of its tail";
    ASSERT_EQ(target->reached.size(), 1u);
    EXPECT_EQ(target->reached[0], static_cast<BulletController*>(b));
    EXPECT_NEAR(reachedAtZ, slowEndZ, 0.05f) << "reported where the slow part ends, at the head's plane";
    for (auto [z, step] : steps) {
        if (z > approachEndZ + speed * kDt) {
            EXPECT_NEAR(step, speed * kDt, 1e-3f) << "approach at z " << z;
        } else if (z < approachEndZ - 0.01f && z > slowEndZ + 0.01f && step > 0) {
            EXPECT_NEAR(step, slowSpeed * kDt, 1e-3f) << "slow part at z " << z;
        } else if (z < slowEndZ - 0.01f && step > 0) {
            EXPECT_NEAR(step, tailSpeed * kDt, 1e-3f) << "tail at z " << z;
        }
    }
    EXPECT_NEAR(lastZ, path.back().z, 0.05f) << "flies its whole tail";
}

TEST_F(EnemyBulletTest, DangerRisesFromAFifthToOneOverTheSlowPartThenHolds) {
    const float speed = 20, rate = GameSettings::SlowMotionSpeedRate();
    const int range = Launch(EnemyWeaponType::Gun, speed, -30)->dodgeRange;
    const auto split = TrajectoryUtil::SplitPath(path, target->head->position(), GameSettings::SlowMotionDistance());
    std::vector<Vec3> slowPart(path.begin() + std::ptrdiff_t(split.approachEnd),
                               path.begin() + std::ptrdiff_t(split.slowEnd));
    const float duration = BulletController::GetPathLength(slowPart) / (speed * rate);
    RunUntil([&] { return !ref; });
    ASSERT_GT(log.entries.size(), 10u);
    const float start = log.entries.front().time - kDt;  // the value tween's first step comes one frame in
    for (size_t i = 0; i < log.entries.size(); ++i) {
        const auto& d = log.entries[i].data;
        EXPECT_EQ(d.angle, -30);
        EXPECT_EQ(d.range, range);
        const float t = (log.entries[i].time - start) / duration;
        EXPECT_NEAR(d.risk, std::min(t + 0.2f, 1.f), 1.5f * kDt / duration + 1e-4f) << i;
        if (i > 0) {
            EXPECT_GE(d.risk, log.entries[i - 1].data.risk);
        }
    }
    EXPECT_GE(log.entries.front().data.risk, 0.2f);
    EXPECT_FLOAT_EQ(log.entries.back().data.risk, 1.f);
    // One message per frame of the slow part, and none before or after it.
    EXPECT_NEAR(float(log.entries.size()), duration / kDt, 2.f);
}

TEST_F(EnemyBulletTest, ASpinningBulletSlowsItsOwnAnimationInTheZone) {
    EnemyBulletController* b = Launch(EnemyWeaponType::Axe, 20);
    ASSERT_NE(b->animator, nullptr);
    EXPECT_FLOAT_EQ(b->animator->speed, 1.f);
    // The first danger message marks the entry into the slow zone.
    ASSERT_TRUE(RunUntil([&] { return !log.entries.empty(); }));
    EXPECT_FLOAT_EQ(b->animator->speed, GameSettings::SlowMotionSpeedRate());
}

TEST_F(EnemyBulletTest, ABulletDestroyedByAHitNeverReportsAndFallsSilent) {
    Launch(EnemyWeaponType::Gun, 20);
    // Three messages mean the bullet is already inside the slow part when it is destroyed, so
    // further danger messages and the report would still be to come.
    ASSERT_TRUE(RunUntil([&] { return log.entries.size() >= 3; }));
    Destroy(ref.get());  // the player's hit volume takes it
    const size_t messages = log.entries.size();
    Frames(300);
    EXPECT_FALSE(ref);
    EXPECT_LE(log.entries.size(), messages + 1) << "at most the message of the frame it was hit in";
    EXPECT_TRUE(target->reached.empty());
}

TEST_F(EnemyBulletTest, APathThatIsBehindThePlaneAtOnceHasNoDangerAndNoReport) {
    GameObject* o = Instantiate(Template::Find(EnemyContent::BulletTemplateName("Gun")));
    auto* b = o->GetComponent<EnemyBulletController>();
    ref = RefOf(o);
    // Fired from beside the head toward the player's back: no point lies in front of the head's plane.
    std::vector<Vec3> p = TrajectoryUtil::CreatePath(true);
    const Vec3 head = target->head->position();
    // The start already lies 0.5 behind the head's plane and the end 6 behind it, so the path
    // leads away from the plane. The bullet still flies and removes itself.
    TrajectoryUtil::BuildPath(head + Vec3(2, 0, -0.5f), head + Vec3(0, 0, -6), 0, 0, p, true);
    b->Shoot(p, nullptr, target, true, 0);
    RunUntil([&] { return !ref; });
    EXPECT_FALSE(ref);
    EXPECT_TRUE(log.entries.empty());
    EXPECT_TRUE(target->reached.empty());
}

TEST_F(EnemyBulletTest, HitEffectsStickToTheBodyPartOnlyWhenTheyAreBlood) {
    struct Case {
        EnemyWeaponType weapon;
        bool sticks;
    };
    for (const Case c : {Case{EnemyWeaponType::Gun, true}, Case{EnemyWeaponType::Rock, false}}) {
        GameObject* o =
            Instantiate(Template::Find(EnemyContent::BulletTemplateName(EnemyWeaponTypeExtensions::Name(c.weapon))));
        auto* b = o->GetComponent<EnemyBulletController>();
        GameObject* fx = b->ShowHitEffect(Vec3(1, 2, 3), Math::Euler(0, 180, 0), target->head);
        ASSERT_NE(fx, nullptr);
        EXPECT_EQ(fx->transform().parent() == target->head, c.sticks);
        EXPECT_NEAR(glm::distance(fx->transform().position(), Vec3(1, 2, 3)), 0.f, 1e-4f);
    }
    BulletController* none =
        Instantiate(Template::Find(EnemyContent::BulletTemplateName("Gun")))->GetComponent<EnemyBulletController>();
    none->hitEffect = Template();
    EXPECT_EQ(none->ShowHitEffect(Vec3(0), Math::Identity, target->head), nullptr);
}

// The trail: the bullet's last stretch of flown path, ending on the bullet, never longer than its length (and as
// long once the bullet has flown that far), clear at its far end. The flight allocates no more with it than
// without it.
TEST_F(EnemyBulletTest, TheTrailFollowsTheFlownPathAtItsLengthWithoutAllocating) {
    // Flies one bullet to its end; returns the heap allocations of its frames after the first.
    auto fly = [&](EnemyWeaponType weapon, bool withTrail) {
        log.entries = {};
        Launch(weapon, 20);
        auto* trail = ref->GetComponent<EnemyBulletTrail>();
        EXPECT_NE(trail, nullptr);
        if (!trail || !trail->line()) return 0L;
        trail->SetEnabled(withTrail);
        const LineRenderer* line = trail->line();
        EXPECT_EQ(line->startColor().a, 0.f);
        EXPECT_GT(line->endColor().a, 0.2f);
        EXPECT_LT(line->endColor().a, 0.8f) << "faint";
        long allocations = 0;
        int frames = 0;
        for (; frames < 2000 && ref; ++frames) {
            const long before = HeapAllocations();
            e.Step(kDt);
            if (frames > 0) allocations += HeapAllocations() - before;
            if (!ref || !withTrail) continue;
            const Vec3 at = ref->transform().position();
            const auto& points = line->positions();
            EXPECT_GE(points.size(), 2u) << "frame " << frames;
            if (points.size() < 2) continue;
            EXPECT_NEAR(glm::distance(points.back(), at), 0.f, 1e-4f) << "frame " << frames;
            const float length = BulletController::GetPathLength(points);
            EXPECT_LE(length, EnemyBulletTrail::Length + 1e-3f);
            EXPECT_NEAR(length, std::min(glm::distance(from, at), EnemyBulletTrail::Length), 1e-3f)
                << "frame " << frames;
            // The path is straight here: every point of the trail lies on it, behind the bullet.
            for (const Vec3& p : points) {
                EXPECT_NEAR(p.x, from.x, 1e-3f);
                EXPECT_GE(p.z, at.z - 1e-4f);
            }
        }
        EXPECT_FALSE(ref) << "the bullet, and its trail with it, went at the end of its flight";
        EXPECT_GT(frames, 60);
        target->reached.clear();
        return allocations;
    };
    for (EnemyWeaponType weapon : {EnemyWeaponType::Gun, EnemyWeaponType::Coin}) {
        SCOPED_TRACE(EnemyWeaponTypeExtensions::Name(weapon));
        fly(weapon, true);  // the first flight fills the caches the later ones reuse
        const long without = fly(weapon, false);
        const long with = fly(weapon, true);
        EXPECT_EQ(with, without);
    }
}

// A bullet that has flown its path goes back to the scene's pool, hidden, and the next shot of its weapon gets it
// back as new: no coins, owner, target, flight, course or danger of its last shot, its spin at normal speed, its
// trail starting where it now leaves; it reports to its new target only, and its flight's frames allocate nothing.
TEST_F(EnemyBulletTest, APooledBulletComesBackResetAndFliesAsANewOne) {
    for (EnemyWeaponType weapon : {EnemyWeaponType::Axe, EnemyWeaponType::Coin}) {
        SCOPED_TRACE(EnemyWeaponTypeExtensions::Name(weapon));
        EnemyBulletPool& pool = EnemyBulletPool::Current();
        const Template t = Template::Find(EnemyContent::BulletTemplateName(EnemyWeaponTypeExtensions::Name(weapon)));
        GameObject* o = pool.Take(t);
        ASSERT_NE(o, nullptr);
        auto* b = o->GetComponent<EnemyBulletController>();
        ASSERT_NE(b, nullptr);
        auto* coin = dynamic_cast<ICoinBullet*>(b);
        if (coin) coin->SetCoin(25);
        GameObject* shooter = GameObject::Create("Shooter");
        from = target->head->position() + Vec3(0, 0, 12);
        path = TrajectoryUtil::CreatePath(true);
        TrajectoryUtil::BuildPath(from, target->head->position(), 0, 0, path, true);
        o->transform().SetPosition(from);
        b->Shoot(path, &shooter->transform(), target, true, 10);
        ASSERT_TRUE(RunUntil([&] { return !o->activeSelf(); }, 10.f));
        ASSERT_FALSE(o->IsDestroyed()) << "kept, not destroyed";
        ASSERT_EQ(target->reached.size(), 1u);
        EXPECT_EQ(pool.idle(t.name()), 1);

        GameObject* again = pool.Take(t);
        ASSERT_EQ(again, o) << "the kept bullet";
        EXPECT_EQ(pool.idle(t.name()), 0);
        EXPECT_FALSE(o->activeSelf()) << "hidden until its shooter places it";
        if (coin) {
            EXPECT_EQ(coin->Coin(), 0);
        }
        EXPECT_EQ(b->Owner(), nullptr);
        EXPECT_FALSE(b->isLast());
        EXPECT_FALSE(b->flight().IsActive());
        EXPECT_TRUE(b->course().path.empty());
        EXPECT_EQ(b->dodgeData().risk, 0.f);
        if (b->animator) {
            EXPECT_FLOAT_EQ(b->animator->speed, 1.f);
        }

        // The second shot, from elsewhere and at no one: its trail starts there, and the first target hears nothing.
        const Vec3 second = from + Vec3(2, 0, 0);
        std::vector<Vec3> path2 = TrajectoryUtil::CreatePath(true);
        TrajectoryUtil::BuildPath(second, second + Vec3(0, 0, -20), 0, 0, path2, true);
        o->transform().SetPosition(second);
        o->SetActive(true);
        b->Shoot(path2, nullptr, nullptr, false, 0);
        Frames(1);
        const LineRenderer* line = o->GetComponent<EnemyBulletTrail>()->line();
        ASSERT_GE(line->positions().size(), 2u);
        EXPECT_NEAR(glm::distance(line->positions().front(), second), 0.f, 0.25f) << "not the last flight's end";
        const long start = HeapAllocations();
        ASSERT_TRUE(RunUntil([&] { return !o->activeSelf(); }, 10.f));
        EXPECT_EQ(HeapAllocations() - start, 0) << "the pooled bullet's flight";
        EXPECT_EQ(target->reached.size(), 1u) << "no report of the second shot to the first one's target";
        EXPECT_EQ(pool.idle(t.name()), 1);
        target->reached.clear();
        Destroy(shooter);
    }
}

TEST(BulletController, PathLength) {
    EXPECT_FLOAT_EQ(BulletController::GetPathLength(std::vector<Vec3>{}), 0.f);
    EXPECT_FLOAT_EQ(BulletController::GetPathLength(std::vector<Vec3>{{1, 2, 3}}), 0.f);
    // A 3-4-5 step gives 5 and the step along z adds 2, so 7 in all.
    EXPECT_FLOAT_EQ(BulletController::GetPathLength(std::vector<Vec3>{{0, 0, 0}, {3, 4, 0}, {3, 4, 2}}), 7.f);
}

}  // namespace
}  // namespace qs::test
