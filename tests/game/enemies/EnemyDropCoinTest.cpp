/*
 * Tests the coins that enemies spill, how they fall, rest and fly to the counter, and how the
 * money they stand for is credited and saved. A shared fixture steps a headless engine by a fixed
 * time, so waits are counted in frames and nothing moves between steps. Tests usually drop, run
 * frames until the coins settle, then collect; they copy the manager's coin list first, because
 * collecting empties it while the coins are still in the air. The settings tests at the end need
 * no scene: they feed JSON to the reader and check which values it refuses and with what message.
 */
#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "engine/physics/Collider.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/physics/Rigidbody.h"
#include "engine/render/Camera.h"
#include "engine/resources/Resources.h"
#include "engine/ui/RectTransform.h"
#include "game/enemies/coins/EnemyDropCoinManager.h"
#include "game/persistence/DataSerializer.h"
#include "game/persistence/SaveData.h"
#include "game/ui/CoinUI.h"
#include "tests/engine/resources/FieldBounds.h"
#include "tests/game/persistence/TestSupport.h"
#include "tests/support/AllocationCounter.h"

using namespace qs;

namespace {

// One simulated frame in seconds, so a frame count divided by 60 gives the simulated time:
// Frames(90) is 1.5 seconds.
constexpr float kDt = 1 / 60.f;

// Counts the files the store puts in place in its save directory (every write ends with a rename into it).
class SavedFileWrites {
public:
    SavedFileWrites() {
        // Non-blocking, so that reading an empty event queue fails at once and Drain can return
        // instead of hanging the test.
        fd_ = inotify_init1(IN_NONBLOCK);
        // A watch can only be placed on a path that exists, so the directory is created before it
        // is added.
        std::filesystem::create_directories(DataSerializer::SaveDirectoryPath());
        if (fd_ >= 0) inotify_add_watch(fd_, DataSerializer::SaveDirectoryPath().c_str(), IN_MOVED_TO | IN_CLOSE_WRITE);
    }
    // Closing the descriptor also drops the watch and any events still queued.
    ~SavedFileWrites() {
        if (fd_ >= 0) close(fd_);
    }
    bool ok() const { return fd_ >= 0; }
    // Writes of the key's file seen so far.
    int Of(const std::string& key) {
        // Names pile up over the object's life, so the result counts from construction, not from
        // the previous call. Writes made before construction are not seen, which is why tests
        // store their starting balance first.
        Drain();
        // Events carry a bare file name without a directory, so the key's full path is cut down to
        // match. A file written under another name is not counted.
        const std::string name = std::filesystem::path(DataSerializer::GetFilePath(key)).filename().string();
        return int(std::count(names_.begin(), names_.end(), name));
    }

private:
    void Drain() {
        // The buffer is read in place as event records, so it needs their alignment.
        alignas(inotify_event) char buf[4096];
        for (;;) {
            const ssize_t n = read(fd_, buf, sizeof buf);
            // An empty queue gives -1 here, which is the normal way out of the loop.
            if (n <= 0) return;
            for (ssize_t i = 0; i < n;) {
                const auto* e = reinterpret_cast<const inotify_event*>(buf + i);
                // The name is present only when len is not zero; events about the directory itself
                // have none.
                if (e->len > 0) names_.emplace_back(e->name);
                // Records vary in size: len covers the name with its padding, so the next record
                // starts right after header plus len.
                i += ssize_t(sizeof(inotify_event) + e->len);
            }
        }
    }
    int fd_ = -1;
    std::vector<std::string> names_;
};

// Keeps where its object was when it went back to the pool.
class LastPose : public Component {
public:
    // Both pointers are borrowed and written without a check, so a test must set them before the
    // object can be disabled and keep their storage in place until then.
    Vec3* position = nullptr;
    float* scale = nullptr;

protected:
    // Going back to the pool deactivates the object, so this runs while the final pose is still
    // readable. Only the x scale is kept, standing for all three axes.
    void OnDisable() override {
        *position = transform().position();
        *scale = transform().localScale().x;
    }
};

// The coin drop of the Game scene in a headless engine: the main camera where the game puts it, the floor, the
// counter and the manager, with the shipped settings unless a test changes them, and a scratch save directory.
class CoinWorld : public ::testing::Test {
protected:
    void SetUp() override {
        // Comes before the manager is built, so that settings changed by one test do not carry
        // over into the next.
        DropCoinSettings::Reset();
        e.input().SetScreenSize(1080, 1920);
        GameObject* cam = GameObject::Create("Main Camera");
        cam->tag = "MainCamera";
        // The flight end test relies on this z: its expected depth of 23.5 is 3.5 + 20.
        cam->transform().SetPosition({0, 3.25f, -3.5f});
        cam->transform().LookAt({0, 0.25f, 6.f});
        camera = cam->AddComponent<Camera>();
        manager = BuildCoinDrop(&CoinUI::CreateOnOwnCanvas()->icon->gameObject());
        Frames(1);  // the canvas lays the counter out
    }

    void Frames(int n) {
        for (int i = 0; i < n; ++i) e.Step(kDt);
    }
    // Tests the condition before each step, so one that already holds costs no frame, and once
    // more after the last step. The default limit of 10 seconds is about 600 steps; running out
    // returns false rather than hanging.
    template <class P>
    bool RunUntil(P pred, float maxSeconds = 10.f) {
        for (int i = 0; i < int(maxSeconds / kDt); ++i) {
            if (pred()) return true;
            e.Step(kDt);
        }
        return pred();
    }
    // Coins in the scene: a collected coin waits, inactive, in the pool (or is gone with the scene).
    static int Shown(const std::vector<Ref<Rigidbody>>& coins) {
        // The reference is tested first because a coin may have been destroyed with its scene;
        // such a coin counts as not shown.
        return int(std::count_if(coins.begin(), coins.end(),
                                 [](const Ref<Rigidbody>& c) { return c && c->gameObject().activeInHierarchy(); }));
    }
    // Coins the store holds on disk, read back as a restart would.
    static int StoredCoin() {
        DataSerializer::ResetInstance();
        return SaveData::Coin();
    }

    // Declared before the engine so that it is built first and destroyed last: the scratch
    // directory is still there while the engine shuts down.
    test::ScratchSaveDir data;
    Engine e;
    Camera* camera = nullptr;
    EnemyDropCoinManager* manager = nullptr;
};

// One spill and its expected outcome. A coin thrower (goldman) spills five times DropCount, so 4
// gives 20 objects, while coinNum is owed unchanged whatever the number of objects.
struct DropCase {
    const char* name;
    int dropCount;
    bool goldman;
    int coinNum;
    int objects;
};

// GoogleTest finds this by argument type and prints the case name instead of the raw bytes of the
// struct.
void PrintTo(const DropCase& c, std::ostream* os) { *os << c.name; }

class CoinDrop : public CoinWorld, public ::testing::WithParamInterface<DropCase> {};

// How many objects show is the settings' business; what is owed is the enemy's.
TEST_P(CoinDrop, SpillsByTheSettingsAndOwesTheEnemysValue) {
    const DropCase& c = GetParam();
    manager->settings.DropCount = c.dropCount;
    manager->Drop({1, 0, 10}, c.coinNum, c.goldman);
    EXPECT_EQ(int(manager->coins().size()), c.objects);
    EXPECT_EQ(Shown(manager->coins()), c.objects);
    EXPECT_EQ(manager->coinSum(), c.coinNum);
    // No frame has run since the drop, so each coin must still be exactly at its spawn point: the
    // enemy's position plus DropPosition.
    for (const auto& coin : manager->coins()) {
        const Vec3 p = coin->transform().position();
        EXPECT_NEAR(glm::length(p - (Vec3(1, 0, 10) + manager->settings.DropPosition)), 0.f, 1e-4f);
    }
}

// The last case owes nothing and still spills 1 * 5 = 5 objects, which shows that the count does
// not depend on the value.
INSTANTIATE_TEST_SUITE_P(Enemies, CoinDrop,
                         ::testing::Values(DropCase{"coin thrower worth 50, DropCount 4", 4, true, 50, 20},
                                           DropCase{"plain enemy worth 50, DropCount 4", 4, false, 50, 4},
                                           DropCase{"plain enemy worth 10, DropCount 3", 3, false, 10, 3},
                                           DropCase{"coin thrower worth 0, DropCount 1", 1, true, 0, 5}));

TEST_F(CoinWorld, ThreeEnemiesGiveOneCreditOfTheirSumAndOneSaveAtTheFirstArrival) {
    // The balance is stored before the watch starts, so this write is not in the count checked at
    // the end.
    SaveData::SetCoin(7);
    SaveData::Apply();
    SavedFileWrites writes;
    ASSERT_TRUE(writes.ok());
    // Three plain enemies with the shipped DropCount give 12 coins, owing 10 + 10 + 30 = 50
    // together.
    manager->Drop({-2, 0, 10}, 10, false);
    manager->Drop({0, 0, 11}, 10, false);
    manager->Drop({2, 0, 12}, 30, false);
    Frames(60);  // the coins land
    // A copy, because the manager's own list is empty once the collect task completes and the
    // flying coins must still be followed.
    const std::vector<Ref<Rigidbody>> coins = manager->coins();
    ASSERT_EQ(Shown(coins), 12);

    Task<> collect = manager->Collect();
    EXPECT_FALSE(collect.IsCompleted());  // the pause before the flights
    ASSERT_TRUE(RunUntil([&] { return collect.IsCompleted(); }));
    EXPECT_TRUE(manager->coins().empty());
    EXPECT_EQ(Shown(coins), 12);  // the task does not wait for the flights
    EXPECT_EQ(SaveData::Coin(), 7);

    // Nothing is credited before a coin arrives; then all 50 at once, and no more.
    std::vector<int> seen;
    // Stops right after the step in which the first coin disappears, so the balance of 7 + 50 = 57
    // checked below must have been credited in that same step. The limit of 600 frames ends the
    // loop if no coin ever arrives.
    while (Shown(coins) == 12 && seen.size() < 600) {
        seen.push_back(SaveData::Coin());
        e.Step(kDt);
    }
    EXPECT_TRUE(std::all_of(seen.begin(), seen.end(), [](int v) { return v == 7; }));
    EXPECT_EQ(SaveData::Coin(), 57);
    EXPECT_EQ(manager->coinSum(), 0);
    ASSERT_TRUE(RunUntil([&] { return Shown(coins) == 0; }));
    // Half a second more after the last coin, to catch a second credit or a late save.
    Frames(30);
    EXPECT_EQ(SaveData::Coin(), 57);
    EXPECT_EQ(writes.Of(SaveData::CoinKey), 1);
    EXPECT_EQ(StoredCoin(), 57);
}

TEST_F(CoinWorld, NothingOwedCompletesAtOnceAndLeavesTheCoinsLying) {
    SaveData::SetCoin(3);
    SaveData::Apply();
    SavedFileWrites writes;
    manager->Drop({0, 0, 10}, 0, false);
    // The coins need time to settle, or their own rolling would show up as movement in the
    // comparison below.
    Frames(90);
    const std::vector<Ref<Rigidbody>> coins = manager->coins();
    std::vector<Vec3> before;
    for (const auto& c : coins) before.push_back(c->transform().position());

    Task<> collect = manager->Collect();
    // Checked before any frame runs: with nothing owed there is no pause and no flight to wait
    // for.
    EXPECT_TRUE(collect.IsCompleted());
    Frames(120);
    // The manager keeps these coins in its list, so a later collect can still take them.
    EXPECT_EQ(manager->coins().size(), coins.size());
    ASSERT_EQ(Shown(coins), int(coins.size()));
    for (size_t i = 0; i < coins.size(); ++i)
        EXPECT_LT(glm::length(coins[i]->transform().position() - before[i]), 0.02f) << "coin " << i;
    EXPECT_EQ(SaveData::Coin(), 3);
    EXPECT_EQ(writes.Of(SaveData::CoinKey), 0);
}

// A stage lost to a game over never collects; its coins lie on and fly with the next clear's.
TEST_F(CoinWorld, CoinsOfALostStageFlyAndAreCreditedAtTheNextClear) {
    // Three per drop makes 3 * 5 = 15 coins for the thrower and 3 for the plain enemy that
    // follows, 18 in all.
    manager->settings.DropCount = 3;
    manager->Drop({1, 0, 10}, 20, true);  // 15 coins, then the player dies
    Frames(180);
    const std::vector<Ref<Rigidbody>> lost = manager->coins();
    ASSERT_EQ(Shown(lost), 15);
    for (const auto& c : lost) EXPECT_LT(c->transform().position().y, 0.3f);

    manager->Drop({-1, 0, 9}, 15, false);  // the next stage, cleared
    // The sum carries over from the lost stage: 20 + 15.
    EXPECT_EQ(manager->coinSum(), 35);
    const std::vector<Ref<Rigidbody>> all = manager->coins();
    ASSERT_EQ(all.size(), 18u);
    // New coins go to the end of the list, so the first 15 entries must be the very same objects
    // as before.
    EXPECT_TRUE(std::equal(lost.begin(), lost.end(), all.begin()));  // in drop order

    const int start = SaveData::Coin();
    Task<> collect = manager->Collect();
    ASSERT_TRUE(RunUntil([&] { return Shown(all) == 0; }));
    EXPECT_TRUE(collect.IsCompleted());
    EXPECT_EQ(SaveData::Coin(), start + 35);
    EXPECT_EQ(manager->coinSum(), 0);
    EXPECT_EQ(StoredCoin(), start + 35);
}

// The coins have no world gravity: DropGravity alone, every physics step, pulls them down onto the floor.
struct FallCase {
    const char* name;
    Vec3 gravity;
    bool landsOnFloor;
};

void PrintTo(const FallCase& c, std::ostream* os) { *os << c.name; }

class CoinFall : public CoinWorld, public ::testing::WithParamInterface<FallCase> {};

TEST_P(CoinFall, UnderTheirOwnGravity) {
    manager->settings.DropGravity = GetParam().gravity;
    manager->Drop({0, 0, 10}, 10, false);
    const std::vector<Ref<Rigidbody>> coins = manager->coins();
    // The enemy stands at height 0, so DropPosition alone gives the height the coins start from.
    const float spawnY = manager->settings.DropPosition.y;
    // Step count before the run; the difference later proves that physics really ran during the
    // 240 frames, so a coin at rest is not just a world that stood still.
    const int64_t steps = e.Service<PhysicsWorld>().stepCount();
    float highest = spawnY;
    for (int i = 0; i < 240; ++i) {
        e.Step(kDt);
        // The peak has to be sampled every frame, since a coin that landed no longer shows that it
        // went up first.
        for (const auto& c : coins) highest = std::max(highest, c->transform().position().y);
    }
    EXPECT_GT(e.Service<PhysicsWorld>().stepCount() - steps, 150);
    EXPECT_GT(highest, spawnY + 0.1f);  // launched upward first
    for (const auto& c : coins) {
        const float y = c->transform().position().y;
        if (GetParam().landsOnFloor) {
            EXPECT_GT(y, 0.f);  // on the floor, not through it
            EXPECT_LT(y, 0.35f);
            EXPECT_LT(glm::length(c->velocity()), 0.05f);  // at rest
        } else {
            EXPECT_GT(y, spawnY + 1.f);  // still rising: nothing else pulls it down
        }
    }
}

// The shipped gravity is read while the tests are being registered, before any fixture's SetUp
// runs, so changes made inside tests cannot reach it.
INSTANTIATE_TEST_SUITE_P(Gravity, CoinFall,
                         ::testing::Values(FallCase{"shipped gravity", DropCoinSettings::Instance().DropGravity, true},
                                           FallCase{"weak gravity", {0, -6, 0}, true},
                                           FallCase{"none", {0, 0, 0}, false}));

TEST_F(CoinWorld, SpinIsCappedAtTheSettingsAngularVelocity) {
    // Equal ends leave no random range, so the torque is always strong enough to reach the cap of
    // 4 set on the next line.
    manager->settings.DropTorqueMinMax = {5.f, 5.f};
    manager->settings.DropAngularVelocityMax = 4.f;
    manager->Drop({0, 0, 10}, 1, false);
    Frames(3);
    for (const auto& c : manager->coins()) {
        EXPECT_LE(glm::length(c->angularVelocity()), 4.f + 1e-3f);
        EXPECT_GT(glm::length(c->angularVelocity()), 3.f);  // the torque did spin it up to the cap
    }
}

// The flight ends at the world point behind the counter's icon, |camera z| + 20 in front of the camera.
TEST_F(CoinWorld, FlightEndsAtTheCountersWorldPoint) {
    const std::optional<Vec3> dest = manager->Destination();
    ASSERT_TRUE(dest.has_value());
    auto* icon = manager->target->GetComponent<RectTransform>();
    ASSERT_NE(icon, nullptr);
    Vec2 corners[4];
    icon->GetScreenCorners(corners);
    // Corners 0 and 2 are diagonally opposite, so their average is the icon's centre.
    const Vec2 iconCentre = (corners[0] + corners[2]) * 0.5f;
    // Projects the world point back to the screen: it must fall on the icon within half a pixel,
    // at a depth of 23.5.
    const Vec3 seen = camera->WorldToScreenPoint(*dest);
    EXPECT_NEAR(seen.x, iconCentre.x, 0.5f);
    EXPECT_NEAR(seen.y, iconCentre.y, 0.5f);
    EXPECT_NEAR(seen.z, 3.5f + 20.f, 1e-3f);
    EXPECT_GT(iconCentre.y, 1920 * 0.85f);  // the counter sits in the top area

    manager->Drop({0, 0, 10}, 5, false);
    Frames(60);
    const std::vector<Ref<Rigidbody>> coins = manager->coins();
    // Sized up front because the components keep addresses of the elements. The fill values are
    // far from any real pose, so a coin that was never disabled fails the checks.
    std::vector<Vec3> last(coins.size(), Vec3(-100));
    std::vector<float> lastScale(coins.size(), -1.f);
    for (size_t k = 0; k < coins.size(); ++k) {
        auto* pose = coins[k]->gameObject().AddComponent<LastPose>();
        pose->position = &last[k];
        pose->scale = &lastScale[k];
    }
    // The returned task is dropped on purpose here: the flights must finish without anyone holding
    // it.
    manager->Collect();
    ASSERT_TRUE(RunUntil([&] { return Shown(coins) == 0; }));
    for (size_t k = 0; k < coins.size(); ++k) {
        EXPECT_LT(glm::length(last[k] - *dest), 1e-3f) << "coin " << k;
        EXPECT_NEAR(lastScale[k], manager->settings.CollectScale, 1e-4f) << "coin " << k;
    }
}

// Leaving the scene mid-flight loses the pending credit with the coins, and nothing else happens.
TEST_F(CoinWorld, ManagerGoneMidFlightCreditsNothing) {
    SaveData::SetCoin(5);
    manager->Drop({0, 0, 10}, 40, false);
    Frames(30);
    const std::vector<Ref<Rigidbody>> coins = manager->coins();
    Task<> collect = manager->Collect();
    // The task completes once the flights have begun and before any credit, so the manager is
    // destroyed exactly while the 40 are still pending.
    ASSERT_TRUE(RunUntil([&] { return collect.IsCompleted(); }));
    Destroy(&manager->gameObject());
    Frames(120);
    EXPECT_EQ(Shown(coins), 0);
    EXPECT_EQ(SaveData::Coin(), 5);
    EXPECT_EQ(EnemyDropCoinManager::Current(), nullptr);
}

// Without a counter to fly to (or with every coin object gone) what is owed is credited rather than lost.
TEST_F(CoinWorld, NoCounterToFlyToCreditsAtOnce) {
    LogCapture log;
    SaveData::SetCoin(0);
    // Takes away the flight's destination while the coins themselves stay valid.
    manager->target.reset();
    manager->Drop({0, 0, 10}, 25, false);
    const std::vector<Ref<Rigidbody>> coins = manager->coins();
    Task<> collect = manager->Collect();
    ASSERT_TRUE(RunUntil([&] { return collect.IsCompleted(); }));
    EXPECT_EQ(SaveData::Coin(), 25);
    EXPECT_EQ(StoredCoin(), 25);
    // The credit is already made and stored at this point; the coins are only required to be gone
    // one frame later.
    Frames(1);
    EXPECT_EQ(Shown(coins), 0);
    EXPECT_TRUE(log.Contains("no main camera or coin counter"));
}

TEST_F(CoinWorld, ABrokenCoinTemplateSpillsNothingButStillPays) {
    LogCapture log;
    SaveData::SetCoin(0);
    // Built directly instead of through BuildCoinDrop, so its pool is empty and the drop has to
    // use the template set below.
    auto* broken = GameObject::Create("BrokenDrop")->AddComponent<EnemyDropCoinManager>();  // nothing pooled
    broken->coinTemplate = Template("NoBody", [](Transform* parent) { return GameObject::Create("NoBody", parent); });
    // Shares the working counter, which leaves the lack of coins as the only reason why nothing
    // can fly.
    broken->target = manager->target;
    broken->Drop({0, 0, 10}, 12, false);
    EXPECT_TRUE(broken->coins().empty());
    // The debt is recorded even though no coin could be made, and the collect below pays it out.
    EXPECT_EQ(broken->coinSum(), 12);
    EXPECT_TRUE(log.Contains("has no Rigidbody"));
    Task<> collect = broken->Collect();
    ASSERT_TRUE(RunUntil([&] { return collect.IsCompleted(); }));
    EXPECT_EQ(SaveData::Coin(), 12);
}

// Heaps of coins from several kills, coin throwers among them, come to rest on the floor and lie still.
TEST_F(CoinWorld, AHeapOfCoinsComesToRestOnTheFloor) {
    // Drops on a grid of four columns and two rows; k / 4 is an integer division, so z is 9 or 11.
    // Throwers are k = 0, 3 and 6, which gives 3 * 20 + 5 * 4 = 80 coins.
    for (int k = 0; k < 8; ++k) manager->Drop({float(k % 4) * 1.5f - 2.f, 0, 9.f + float(k / 4) * 2.f}, 5, k % 3 == 0);
    const std::vector<Ref<Rigidbody>> coins = manager->coins();
    ASSERT_EQ(coins.size(), 3u * 20 + 5u * 4);
    // Four seconds to settle, then four more in which no coin may move by 0.01 or more.
    Frames(240);
    std::vector<Vec3> rest;
    for (const auto& c : coins) rest.push_back(c->transform().position());
    Frames(240);
    for (size_t i = 0; i < coins.size(); ++i) {
        const Vec3 p = coins[i]->transform().position();
        EXPECT_GT(p.y, 0.f) << "coin " << i << " fell through the floor";
        EXPECT_LT(p.y, 0.5f) << "coin " << i;
        EXPECT_LT(glm::length(p - rest[i]), 0.01f) << "coin " << i << " still creeps";
        EXPECT_TRUE(coins[i]->IsSleeping()) << "coin " << i;
        EXPECT_LT(glm::length(coins[i]->velocity()), 0.05f) << "coin " << i;
    }
}

// A coin lying asleep is still in the world: a coin dropped onto it lands on it, and the flight moves it.
TEST_F(CoinWorld, ASleepingCoinIsStillSolidAndStillFlies) {
    manager->settings.DropCount = 1;
    // No spread and no torque, so the coin comes down without tumbling and its resting height is
    // predictable.
    manager->settings.DropAngle = 0;
    manager->settings.DropTorqueMinMax = {0, 0};
    manager->Drop({0, 0, 10}, 1, false);
    Frames(120);
    Rigidbody* lower = manager->coins()[0].get();
    ASSERT_TRUE(lower->IsSleeping());
    const Vec3 bottom = lower->transform().position();
    EXPECT_NEAR(bottom.y, 0.025f, 0.01f);

    // Same x and z as the sleeping coin, so the second one comes down right on top of it.
    manager->Drop({bottom.x, 0, bottom.z}, 1, false);
    Rigidbody* upper = manager->coins()[1].get();
    Frames(120);
    EXPECT_GT(upper->transform().position().y, bottom.y + 0.03f);  // on top of the first, not through it

    const std::optional<Vec3> dest = manager->Destination();
    ASSERT_TRUE(dest.has_value());
    Task<> collect = manager->Collect();
    ASSERT_TRUE(RunUntil([&] { return collect.IsCompleted(); }));
    // The task completes as the flights start, so these frames are flight time, enough to wake the
    // lower coin and move it measurably.
    Frames(10);
    EXPECT_FALSE(lower->IsSleeping());
    EXPECT_GT(glm::length(lower->transform().position() - bottom), 0.05f);
}

// Collected coins wait in the pool for the next drops: after the first stage no coin object is built again, and
// neither the coins lying nor the coins flying allocate in a frame.
TEST_F(CoinWorld, CoinsComeFromThePoolAndFramesAllocateNothing) {
    const int prewarmed = manager->pooled();
    // The pool is filled in advance for exactly one coin thrower's spill, which is why the drop
    // below empties it to 0.
    EXPECT_EQ(prewarmed, manager->settings.DropCount * EnemyDropCoinManager::GoldmanDropMultiplier);
    manager->Drop({0, 0, 10}, 10, true);
    EXPECT_EQ(manager->pooled(), 0);
    const std::vector<Ref<Rigidbody>> first = manager->coins();
    Frames(120);
    Task<> collect = manager->Collect();
    ASSERT_TRUE(RunUntil([&] { return Shown(first) == 0; }));
    EXPECT_EQ(manager->pooled(), prewarmed);

    for (int stage = 0; stage < 2; ++stage) {
        manager->Drop({1, 0, 11}, 10, true);
        // Every coin of the later stages must be one of the first stage's objects.
        for (const auto& c : manager->coins())
            EXPECT_NE(std::find(first.begin(), first.end(), c), first.end()) << "a new coin object was built";

        Frames(10);  // warm-up
        long before = test::HeapAllocations();
        Frames(120);  // falling, landing, lying
        EXPECT_EQ(test::HeapAllocations() - before, 0) << "coins on the ground allocate";

        collect = manager->Collect();
        ASSERT_TRUE(RunUntil([&] { return collect.IsCompleted(); }));
        Frames(2);
        before = test::HeapAllocations();
        // Stops short of the arrivals, which do other work such as the credit and the save. With a
        // duration of 0.8 this is 48 - 6 = 42 frames, after the 2 already run.
        Frames(int(manager->settings.CollectDuration * 60) - 6);  // in flight
        EXPECT_EQ(test::HeapAllocations() - before, 0) << "coins in flight allocate";
        // All coins have to be back in the pool before the next stage drops, or that stage would
        // need new objects.
        ASSERT_TRUE(RunUntil([&] { return Shown(first) == 0; }));
    }
    // Without this check a counter that never counts would make the zero differences above pass.
    long counted = test::HeapAllocations();
    GameObject::Create("proof that the counter sees allocations");
    EXPECT_GT(test::HeapAllocations(), counted);
}

TEST_F(CoinWorld, CurrentIsTheScenesManager) { EXPECT_EQ(EnemyDropCoinManager::Current(), manager); }

// ---- settings ---------------------------------------------------------------------------------------------

TEST(DropCoinSettings, ShippedAssetLoads) {
    // Empties the cache first, so the asset is really loaded here and not served from an earlier
    // test.
    Resources::ClearCache();
    std::vector<std::string> errors;
    DropCoinSettings s;
    ASSERT_TRUE(Resources::LoadInto(DropCoinSettings::ResourceName, s, errors)) << (errors.empty() ? "" : errors[0]);
    EXPECT_GT(s.DropCount, 0);
    EXPECT_LT(s.DropGravity.y, 0.f);
    EXPECT_GT(s.CollectDuration, 0.f);
}

// One change to a valid document and the text its error must contain. The value is parsed as JSON,
// except the word missing, which removes the field.
struct BadSetting {
    const char* field;
    const char* value;  // JSON
    const char* message;
};

void PrintTo(const BadSetting& c, std::ostream* os) { *os << c.field << " = " << c.value; }

class DropCoinSettingsRejects : public ::testing::TestWithParam<BadSetting> {};

TEST_P(DropCoinSettingsRejects, ABadValueNamingItsField) {
    // A complete, valid set of values. Each case alters a single field, so the one error that
    // follows can only come from that field.
    Json j = {{"DropPosition", {0, 1, 0}},
              {"DropCount", 4},
              {"DropAngle", 25},
              {"DropForceMinMax", {4, 6}},
              {"DropTorqueMinMax", {0.05, 0.1}},
              {"DropAngularVelocityMax", 20},
              {"DropGravity", {0, -25, 0}},
              {"CollectDelayMinMax", {0.3, 0.5}},
              {"CollectDuration", 0.8},
              {"CollectEase", "InCubic"},
              {"CollectScale", 2},
              {"CollectRotateMinMax", {0.25, 0.45}}};
    std::vector<std::string> errors;
    DropCoinSettings good;
    // The unchanged document must be accepted first; otherwise the refusals below would prove
    // nothing.
    ASSERT_TRUE(ReadJsonText(j.dump(), "DropCoinSettings.json", good, errors));
    EXPECT_EQ(good.CollectEase, Ease::InCubic);

    const BadSetting& c = GetParam();
    if (std::string(c.value) == "missing")
        j.erase(c.field);
    else
        j[c.field] = Json::parse(c.value);
    DropCoinSettings s;
    errors.clear();
    EXPECT_FALSE(ReadJsonText(j.dump(), "DropCoinSettings.json", s, errors));
    // Exactly one error: a bad field must not set off further complaints about the others.
    ASSERT_EQ(errors.size(), 1u);
    EXPECT_NE(errors[0].find(c.field), std::string::npos) << errors[0];
    EXPECT_NE(errors[0].find(c.message), std::string::npos) << errors[0];
}

// For the pairs, both the order and the sign are covered: [6, 4] is refused for its order and [-1,
// 4] for its negative minimum. The rotate pair is stricter and refuses a minimum of 0.
INSTANTIATE_TEST_SUITE_P(
    Fields, DropCoinSettingsRejects,
    ::testing::Values(BadSetting{"DropCount", "0", "positive"}, BadSetting{"DropCount", "-4", "positive"},
                      BadSetting{"DropAngle", "200", "0..180"}, BadSetting{"DropForceMinMax", "[6, 4]", "min <= max"},
                      BadSetting{"DropForceMinMax", "[-1, 4]", "0 or more"},
                      BadSetting{"DropAngularVelocityMax", "-1", "0 or more"},
                      BadSetting{"CollectDelayMinMax", "[0.5, 0.3]", "min <= max"},
                      BadSetting{"CollectDuration", "0", "positive"}, BadSetting{"CollectEase", "\"Wobbly\"", "ease"},
                      BadSetting{"CollectRotateMinMax", "[0, 0.4]", "positive"},
                      BadSetting{"CollectScale", "-2", "0 or more"}, BadSetting{"DropGravity", "missing", "missing"},
                      BadSetting{"DropGravity", "\"down\"", "DropGravity"}));

}  // namespace

namespace qs::test {
namespace {
TEST(DropCoinSettingsBounds, EveryCountForceAndTimeIsBounded) {
    using S = DropCoinSettings;
    using FieldBounds::Row;
    // For a min and max pair, one limit comes from the other half of the pair: the upper force may
    // not go below 4, and the lower torque may not go above 0.12. Changing those values in the
    // shipped asset means changing these rows too.
    const std::vector<Row> rows = {
        {"/DropCount", 0, S::MaxDropCount, Row::Whole, "expected at most 100", 1, "expected a positive number"},
        {"/DropPosition/1", -S::MaxReach, S::MaxReach, Row::Component},
        {"/DropForceMinMax/1", 4, S::MaxForce, Row::Component, "expected at most 1000 either way", NAN,
         "expected (min, max) with min <= max"},
        {"/DropTorqueMinMax/0", -S::MaxForce, 0.12, Row::Component, "expected (min, max) with min <= max", NAN,
         "expected at most 1000 either way"},
        {"/DropAngularVelocityMax", 0, S::MaxForce, Row::Number, "expected at most 1000", NAN, "expected 0 or more"},
        {"/DropGravity/1", -S::MaxForce, S::MaxForce, Row::Component},
        {"/CollectDelayMinMax/1", 0.3, S::MaxSeconds, Row::Component, "expected at most 30 either way", NAN,
         "expected (min, max) with min <= max"},
        {"/CollectDuration", 0, S::MaxSeconds, Row::Number, "expected at most 30", 0.001, "expected a positive number"},
        {"/CollectScale", 0, S::MaxScale, Row::Number, "expected at most 10", NAN, "expected 0 or more"},
    };
    FieldBounds::ExpectBounded(FieldBounds::ReaderOf<DropCoinSettings>("DropCoinSettings.json"),
                               FieldBounds::Shipped("DropCoinSettings"), rows);
}
}  // namespace
}  // namespace qs::test
