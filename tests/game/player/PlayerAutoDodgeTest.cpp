// The auto-dodge: the risk table fed by bullet messages, its decay to the resting danger, the search for the safe
// lean, the steering of a pelvis, the bounded message slots and their cost.
#include <gtest/gtest.h>

#include <climits>
#include <cmath>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"
#include "game/player/AutoDodgeMessageBus.h"
#include "game/player/bestmove/PlayerAutoDodgeController.h"
#include "tests/support/AllocationCounter.h"

namespace qs {
namespace {

using Dodge = PlayerAutoDodgeController;

// Holds one dodge component and a separate pelvis object that stays unattached until a test calls
// SetPelvis, so tests of the table alone run without steering. The table has one entry per whole
// degree of lean, index = lean + 90: entry 0 is -90, entry 90 is upright, entry 180 is +90.
class AutoDodgeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        dodge = GameObject::Create("BestMove")->AddComponent<Dodge>();
        pelvisObject = GameObject::Create("pelvis");
        pelvis = &pelvisObject->transform();
    }
    void Step(int frames = 1) {
        for (int i = 0; i < frames; ++i) e.Step(1.f / 60);
    }
    // Goes out over the bus and not straight to the component, so a test also covers whether the
    // component is subscribed at that moment.
    static void Send(int angle, int range, float risk) {
        AutoDodgeData message{angle, range, risk};
        MessageBusRegistry::GetBus<AutoDodgeMessageBus>()->Broadcast(message);
    }
    // One frame with no message brings a fresh table (all 0) to the resting danger at once.
    void SettleTable() { Step(); }
    float At(int index) const { return dodge->risks()[size_t(index)]; }
    static float Rest(int index) { return Dodge::GetDefaultRisk(index); }

    Engine e;
    Dodge* dodge = nullptr;
    GameObject* pelvisObject = nullptr;
    Transform* pelvis = nullptr;
};

// The expected values fit 0.5 * (lean / 90)^2: entry 135 is a lean of 45, so 0.5 * 0.25 = 0.125,
// and the two ends give 0.5.
TEST_F(AutoDodgeFixture, TheRestingDangerRisesWithTheSquareOfTheLean) {
    EXPECT_EQ(dodge->risks().size(), 181u);
    for (float r : dodge->risks()) EXPECT_EQ(r, 0.f) << "a new table starts empty";
    SettleTable();
    EXPECT_FLOAT_EQ(At(90), 0.f);
    EXPECT_FLOAT_EQ(At(0), 0.5f);
    EXPECT_FLOAT_EQ(At(180), 0.5f);
    EXPECT_FLOAT_EQ(At(135), 0.125f);  // 45 degrees: a quarter of the way's square
    EXPECT_FLOAT_EQ(At(45), 0.125f);
}

// The bump is risk * (1 - (distance / range)^2), combined with the resting danger by maximum. At
// entry 61 the distance is 29 of 30, which leaves 0.0656, just above the resting 0.0519; at entry
// 60 the bump has reached 0 and the resting 0.0556 stands. That edge is why the safe lean is -30.
TEST_F(AutoDodgeFixture, OneBulletAheadRaisesABumpAndTheGhostLeansAThirdOfTheWayToMinusThirty) {
    SettleTable();
    dodge->SetPelvis(pelvis);
    Send(0, 30, 1.f);
    EXPECT_EQ(dodge->dodgeDataIndex(), 1) << "stored on arrival, applied in the frame's evaluation";
    EXPECT_FLOAT_EQ(At(90), 0.f);
    Step();

    EXPECT_EQ(dodge->dodgeDataIndex(), 0);
    EXPECT_FLOAT_EQ(At(90), 1.f);
    EXPECT_NEAR(At(61), 1.f - (29.f / 30) * (29.f / 30), 1e-6f);
    EXPECT_NEAR(At(61), 0.066f, 0.001f);
    EXPECT_NEAR(At(119), At(61), 1e-6f);
    for (int i = 61; i <= 119; ++i) EXPECT_GT(At(i), Rest(i)) << "entry " << i << " is raised";
    for (int i : {0, 30, 59, 60, 120, 121, 150, 180}) EXPECT_FLOAT_EQ(At(i), Rest(i)) << "entry " << i;
    for (int i = 90; i < 119; ++i) EXPECT_GT(At(i), At(i + 1)) << "the bump falls off away from its centre";

    // -30 and +30 cost the same; the lower wins.
    EXPECT_EQ(dodge->GetSafeAngle(0.f), -30);
    // A tenth of the way from 0 to -30 is 3 degrees, covered in the very frame that evaluates the
    // bullet: the steering runs after the evaluation.
    EXPECT_NEAR(dodge->GetAngle(), -3.f, 1e-3f) << "a tenth of the way in one frame";
    EXPECT_NEAR(pelvis->eulerAngles().z, 3.f, 1e-3f) << "a negative lean is a positive turn about z";
}

// Two equal bullets leave 0.6, not 1.2. Entry 80 is 10 from the centre, where the range-10 bump is
// already 0, so the wide one decides: 0.6 * (1 - 1/9) = 0.533.
TEST_F(AutoDodgeFixture, BulletsCombineByMaximumNotBySum) {
    SettleTable();
    Send(0, 30, 0.6f);
    Send(0, 30, 0.6f);
    Send(0, 10, 0.9f);
    Step();
    EXPECT_FLOAT_EQ(At(90), 0.9f);
    EXPECT_NEAR(At(80), 0.6f * (1.f - (10.f / 30) * (10.f / 30)), 1e-6f) << "beyond the narrow bump, the wide one";
}

TEST_F(AutoDodgeFixture, ARangeOfZeroOrLessHasNoEffect) {
    SettleTable();
    // Zero would mean a division by zero in the falloff, and INT_MIN has no positive counterpart
    // in int. A NaN left in the table fails the comparison too.
    for (int range : {0, -1, -30, INT_MIN}) {
        Send(0, range, 1.f);
        Step();
        for (int i = 0; i < Dodge::RiskCount; ++i)
            ASSERT_FLOAT_EQ(At(i), Rest(i)) << "range " << range << ", entry " << i;
    }
}

struct BumpCase {
    const char* name;
    int angle;
    int range;
    int firstRaised;  // the bump's table indices, inclusive; firstRaised > lastRaised: none (near the ends the
                      // resting danger may stay above the bump's faint tail)
    int lastRaised;
};

class AutoDodgeBumpTest : public AutoDodgeFixture, public ::testing::WithParamInterface<BumpCase> {};

// Only the entries inside the table are raised, each by its true distance from the bump's centre: also for a
// message whose angle lies outside -90 ... +90.
TEST_P(AutoDodgeBumpTest, RaisesOnlyTheEntriesOfTheBumpInsideTheTable) {
    const BumpCase& c = GetParam();
    SettleTable();
    Send(c.angle, c.range, 1.f);
    Step();
    // long long, because angle + 90 and the distance i - centre can leave the range of int when
    // the angle is near its limits.
    const long long centre = (long long)c.angle + 90;
    for (int i = 0; i < Dodge::RiskCount; ++i) {
        const bool inBump = i >= c.firstRaised && i <= c.lastRaised;
        float expected = Rest(i);
        if (inBump) {
            const float f = float(std::llabs(i - centre)) / float(c.range);
            // Near the ends the resting danger can be the larger: for angle -105 the centre is
            // -15, so entry 14 gets 1 - (29/30)^2 = 0.066 from the bump but 0.357 from resting.
            expected = std::max(expected, 1.f - f * f);
        }
        ASSERT_NEAR(At(i), expected, 1e-5f) << c.name << ", entry " << i;
    }
}

// First and last are the entries closer to angle + 90 than the range, cut to 0 ... 180: angle 80
// gives centre 170 and 141 ... 199, so 141 ... 180. The pair 1, 0 stands for no raised entry. In
// the last case the bump formally reaches into the table, but its height there is below a
// millionth and the resting danger covers it.
INSTANTIATE_TEST_SUITE_P(Cases, AutoDodgeBumpTest,
                         ::testing::Values(BumpCase{"the table's end: angle 80, range 30", 80, 30, 141, 180},
                                           BumpCase{"the other end: angle -80, range 30", -80, 30, 0, 39},
                                           BumpCase{"range 1: the centre only", 20, 1, 110, 110},
                                           BumpCase{"beyond the end: angle 100, range 30", 100, 30, 161, 180},
                                           BumpCase{"beyond the other end: angle -105, range 30", -105, 30, 0, 14},
                                           BumpCase{"wholly outside: angle 130, range 30", 130, 30, 1, 0},
                                           BumpCase{"a range wider than the table", 0, INT_MAX, 0, 180},
                                           BumpCase{"an angle at the type's limit", INT_MIN, INT_MAX, 1, 0}),
                         [](const auto& info) { return "Case" + std::to_string(info.index); });

// The two angles land on entries 30 and 150 with a range of 5, so their bumps can't overlap and
// the table tells which messages were evaluated.
TEST_F(AutoDodgeFixture, TheHundredAndFirstMessageOfAFrameIsDroppedWithItsError) {
    SettleTable();
    LogCapture log;
    for (int i = 0; i < Dodge::DodgeDataCapacity; ++i) Send(-60, 5, 1.f);
    EXPECT_EQ(log.Count("Too many bullets, dodgeData is full !!!"), 0);
    EXPECT_EQ(dodge->dodgeDataIndex(), 100);
    Send(60, 5, 1.f);
    EXPECT_EQ(log.Count("Too many bullets, dodgeData is full !!!"), 1);
    EXPECT_EQ(dodge->dodgeDataIndex(), 100);
    Step();
    EXPECT_FLOAT_EQ(At(30), 1.f) << "the first 100 are evaluated";
    EXPECT_FLOAT_EQ(At(150), Rest(150)) << "the 101st is not";

    for (int i = 0; i < Dodge::DodgeDataCapacity; ++i) Send(60, 5, 1.f);
    EXPECT_EQ(log.Count("Too many bullets, dodgeData is full !!!"), 1) << "the next frame accepts 100 again";
    Step();
    EXPECT_FLOAT_EQ(At(150), 1.f);
}

// The old danger fades before the frame's bullets are applied, so a bullet shows at full height in
// its first frame: 1, then 0.9, then 0.81. The resting danger at entry 140 is 0.154, which takes
// about 18 frames to reach.
TEST_F(AutoDodgeFixture, FreshDangerFadesByATenthPerFrameDownToTheRestingDanger) {
    SettleTable();
    Send(50, 1, 1.f);
    Step();
    EXPECT_FLOAT_EQ(At(140), 1.f);
    Step();
    EXPECT_FLOAT_EQ(At(140), 0.9f);
    Step();
    EXPECT_FLOAT_EQ(At(140), 0.81f);
    Step(60);
    EXPECT_FLOAT_EQ(At(140), Rest(140));
}

TEST_F(AutoDodgeFixture, WithNoBulletsASteeredLeanSettlesAtItsWholeDegreeNearerUprightOrDriftsBackToFortyFive) {
    struct Case {
        float start;
        float settled;
    };
    // The search starts from the lean cut to a whole degree, so 20.6 goes to 20 and -33.4 to -33.
    // Beyond 45 a step toward upright saves more resting danger than the way costs: at lean x it
    // saves about x / 8100 a degree, which at 45 is 1/180.
    for (Case c : {Case{20.6f, 20}, Case{-33.4f, -33}, Case{0.4f, 0}, Case{45.f, 45}, Case{60.f, 45}, Case{-70.f, -45},
                   Case{89.f, 45}}) {
        SettleTable();
        dodge->SetPelvis(pelvis);
        dodge->SetAngle(c.start);
        Step(400);
        EXPECT_NEAR(dodge->GetAngle(), c.settled, 0.01f) << "from " << c.start;
    }
}

TEST_F(AutoDodgeFixture, TheSearchStaysOnTiesPaysForDistanceAndAvoidsEveryBump) {
    SettleTable();
    EXPECT_EQ(dodge->GetSafeAngle(0.f), 0);
    EXPECT_EQ(dodge->GetSafeAngle(12.9f), 12) << "the lean is truncated toward zero";
    EXPECT_EQ(dodge->GetSafeAngle(-12.9f), -12);
    Send(0, 30, 0.1f);
    Step();
    EXPECT_EQ(dodge->GetSafeAngle(0.f), 0) << "a faint danger is not worth 30 degrees of way";
    Send(0, 30, 1.f);
    // This bump covers leans -69 ... -11, so the exit at -30 now carries 1 - (10/30)^2 = 0.89,
    // while +30 lies outside both bumps.
    Send(-40, 30, 1.f);
    Step();
    EXPECT_EQ(dodge->GetSafeAngle(0.f), 30) << "the lower way out is under the second bullet";
}

TEST_F(AutoDodgeFixture, TheBotsSearchFromItsOwnLeanIsBoundedToTheTable) {
    SettleTable();
    Send(0, 30, 1.f);
    Step();
    EXPECT_EQ(dodge->Pelvis(), nullptr);
    EXPECT_EQ(dodge->GetAngle(), 0.f);
    EXPECT_EQ(dodge->GetSafeAngle(), -30) << "no pelvis: from upright";
    EXPECT_EQ(dodge->GetSafeAngle(150.f), dodge->GetSafeAngle(90.f));
    // Converting a float beyond int's range is undefined in C++, so the bound has to be applied
    // before the lean becomes an index. NaN gives the same answer as upright.
    EXPECT_EQ(dodge->GetSafeAngle(-1e30f), dodge->GetSafeAngle(-90.f));
    EXPECT_EQ(dodge->GetSafeAngle(std::nanf("")), -30);
    dodge->SetAngle(20);  // no pelvis: nothing to turn, nothing breaks
    EXPECT_EQ(dodge->GetAngle(), 0.f);
}

TEST_F(AutoDodgeFixture, TheLeanReadsAndWritesTheWorldEulerZAndKeepsTheOtherAngles) {
    dodge->SetPelvis(pelvis);
    // No frame is stepped in this test, so the steering can't move the pelvis between a write and
    // its read. The lean is the negated signed Euler z: 315 is -45, hence +45, and a lean of 40 is
    // written as -40 and read back as 320.
    pelvis->SetEulerAngles({10, 20, 315});
    EXPECT_NEAR(dodge->GetAngle(), 45.f, 1e-3f) << "Euler z 315 reads as +45";
    pelvis->SetEulerAngles({0, 0, 30});
    EXPECT_NEAR(dodge->GetAngle(), -30.f, 1e-3f);
    pelvis->SetEulerAngles({10, 20, 0});
    dodge->SetAngle(-25);
    EXPECT_NEAR(pelvis->eulerAngles().z, 25.f, 1e-3f);
    dodge->SetAngle(40);
    EXPECT_NEAR(pelvis->eulerAngles().z, 320.f, 1e-3f);
    EXPECT_NEAR(pelvis->eulerAngles().x, 10.f, 1e-3f);
    EXPECT_NEAR(pelvis->eulerAngles().y, 20.f, 1e-3f);
}

TEST_F(AutoDodgeFixture, ADestroyedPelvisIsLetGo) {
    SettleTable();
    dodge->SetPelvis(pelvis);
    Destroy(pelvisObject);
    Send(0, 30, 1.f);
    Step(2);
    EXPECT_EQ(dodge->Pelvis(), nullptr);
    EXPECT_FLOAT_EQ(At(90), 0.9f) << "the table is kept up all the same";
}

TEST_F(AutoDodgeFixture, OnlyAnActiveComponentListens) {
    SettleTable();
    dodge->gameObject().SetActive(false);
    Send(0, 30, 1.f);
    EXPECT_EQ(dodge->dodgeDataIndex(), 0);
    dodge->gameObject().SetActive(true);
    Send(0, 30, 1.f);
    EXPECT_EQ(dodge->dodgeDataIndex(), 1);
    Destroy(&dodge->gameObject());
    Step();
    Send(0, 30, 1.f);  // a destroyed receiver is no longer called
    EXPECT_EQ(MessageBusRegistry::GetBus<AutoDodgeMessageBus>()->broadcaster().Connections().size(), 0u);
}

TEST_F(AutoDodgeFixture, ReceivingAndEvaluatingAllocateNothing) {
    SettleTable();
    dodge->SetPelvis(pelvis);
    auto* bus = MessageBusRegistry::GetBus<AutoDodgeMessageBus>();
    AutoDodgeData message{0, 20, 0.5f};
    for (int i = 0; i < 3; ++i) {  // warm-up: the bus's broadcast snapshot takes its capacity
        bus->Broadcast(message);
        Step();
    }
    const long before = test::HeapAllocations();
    for (int frame = 0; frame < 60; ++frame) {
        // Fills the slots exactly; one message more would bring the error path and its logging
        // into the measurement. The angles stay within -90 ... 90, the risks within 0 ... 0.9.
        for (int i = 0; i < Dodge::DodgeDataCapacity; ++i) {
            message.angle = (i * 7 + frame) % 181 - 90;
            message.risk = float(i % 10) / 10;
            bus->Broadcast(message);
        }
        Step();
    }
    EXPECT_EQ(test::HeapAllocations() - before, 0);
    EXPECT_NE(dodge->GetAngle(), 0.f) << "the frames did steer";
}

}  // namespace
}  // namespace qs
