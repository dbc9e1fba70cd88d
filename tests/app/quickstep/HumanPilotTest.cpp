#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <vector>

#include "app/quickstep/bot/HumanPilot.h"

namespace qs::app {
namespace {

constexpr float Dt = 1.f / 60;

// The pilot against a safe lean the test sets, with a finger that always gives the lean asked for.
struct Dodge {
    explicit Dodge(uint64_t seed, float pixelsPerDegree = 9.5f, HumanTraits traits = {})
        : pilot([this](float from) { return table ? table(from) : safe; }, seed, traits) {
        view.screenWidth = 1080;
        view.screenHeight = 1920;
        view.pixelsPerDegree = pixelsPerDegree;
        view.dt = Dt;
        pilot.BeginDodge(view);
    }
    float Step() {
        view.lean = pilot.WantedLean(view);
        return view.lean;
    }
    // Frames until the lean first moves, at most `limit`.
    int FramesUntilMove(int limit) {
        const float from = view.lean;
        for (int f = 1; f <= limit; ++f)
            if (std::abs(Step() - from) > 1e-4f) return f;
        return -1;
    }
    void Run(float seconds) {
        for (int f = 0; f < int(std::lround(seconds / Dt)); ++f) Step();
    }

    float safe = 0;
    std::function<float(float)> table;  // when set, the safe lean from a given lean, in place of `safe`
    DodgeView view;
    HumanPilot pilot;
};

TEST(HumanPilot, AnswersANewDangerOnlyAfterItsReactionTime) {
    const HumanTraits traits;
    for (uint64_t seed = 1; seed <= 40; ++seed) {
        Dodge d(seed);
        d.Run(0.5f);
        EXPECT_EQ(d.view.lean, 0.f) << "no danger, no move";
        d.safe = -30;
        const int moved = d.FramesUntilMove(60);
        const float reaction = d.pilot.reaction();
        EXPECT_GE(reaction, traits.reactionMin) << seed;
        EXPECT_LE(reaction, traits.reactionMax) << seed;
        // The danger is seen in the first frame of the loop; the thumb moves in the first frame at or after the
        // reaction time from then, toward the new safe lean.
        ASSERT_GT(moved, 0) << seed;
        EXPECT_GE((moved - 1) * Dt, reaction - 1e-4f) << seed;
        EXPECT_LT((moved - 2) * Dt, reaction + 1e-4f) << seed;
        EXPECT_LT(d.view.lean, 0.f) << seed;
    }
}

TEST(HumanPilot, ADangerSeenWhileAnsweringAnotherWaitsItsTurn) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Dodge d(seed);
        d.safe = -30;
        d.Step();
        ASSERT_TRUE(d.pilot.reacting());
        const float firstMiss = d.pilot.error();
        // The danger changes its mind while the first one is still being taken in: the first is answered as it
        // was seen, and the second is seen only then, with a reaction time and a miss of its own.
        d.safe = 40;
        int frames = 0;
        while (d.pilot.dangers() < 2 && frames++ < 60) EXPECT_LE(d.Step(), 0.f) << seed;
        ASSERT_EQ(d.pilot.dangers(), 2) << seed;
        EXPECT_NEAR(d.pilot.aim(), -30 + firstMiss, 1e-4f) << seed;
        const float reaction = d.pilot.reaction();
        for (int f = 1; f * Dt < reaction - 1e-4f; ++f) EXPECT_LE(d.Step(), 0.f) << seed << " frame " << f;
        EXPECT_LT(d.view.lean, 0.f) << seed;
        const float secondMiss = d.pilot.error();
        d.Run(1.5f);
        EXPECT_NEAR(d.view.lean, 40 + secondMiss, 0.5f) << seed;

        // A drift smaller than a new danger is followed at the same delay, with the same miss.
        d.safe = 44;
        const float before = d.view.lean;
        for (int f = 1; f * Dt < reaction - 1e-4f; ++f) EXPECT_EQ(d.Step(), before) << seed;
        d.Run(1.f);
        EXPECT_EQ(d.pilot.dangers(), 2) << seed;
        EXPECT_NEAR(d.view.lean, 44 + secondMiss, 0.5f) << seed;
    }
}

// Its miss does not feed back into what it sees: with the resting table (the safe lean is where one stands),
// the body settles a miss away from the danger's safe lean and stays there.
TEST(HumanPilot, TheMissDoesNotWalkTheBodyAway) {
    for (uint64_t seed = 1; seed <= 20; ++seed) {
        Dodge d(seed);
        bool danger = true;
        d.table = [&danger](float from) { return danger ? -30.f : std::trunc(from); };
        d.Run(1.f);
        danger = false;
        d.Run(3.f);
        EXPECT_NEAR(d.view.lean, -30 + d.pilot.error(), 0.5f) << seed;
        EXPECT_EQ(d.pilot.dangers(), 1) << seed;
    }
}

TEST(HumanPilot, TheThumbHasATopSpeedAcrossTheScreen) {
    // The same thumb under a stronger or weaker gain of the lean per pixel (the swipe sensitivity).
    for (float pixelsPerDegree : {9.5f, 6.f, 14.f, -9.5f}) {
        Dodge d(7, pixelsPerDegree);
        const float rate = d.pilot.MaxLeanRate(d.view);
        EXPECT_NEAR(rate, HumanTraits{}.fingerSpeed * 1080 / std::abs(pixelsPerDegree), 1e-3f);
        d.safe = 80;
        float fastest = 0;
        float before = d.view.lean;
        for (int f = 0; f < 240; ++f) {
            const float lean = d.Step();
            fastest = std::max(fastest, std::abs(lean - before) / Dt);
            before = lean;
        }
        EXPECT_LE(fastest, rate * 1.0001f) << pixelsPerDegree;
        // The cap is what holds a wide swing back: it is reached, not just respected.
        EXPECT_GE(fastest, rate * 0.999f) << pixelsPerDegree;
        EXPECT_NEAR(d.view.lean, 80, HumanTraits{}.aimError + 0.5f) << pixelsPerDegree;
    }
}

TEST(HumanPilot, MissesByAFewDegreesAtMost) {
    const float bound = HumanTraits{}.aimError;
    float widest = 0;
    bool low = false, high = false;
    for (uint64_t seed = 1; seed <= 60; ++seed) {
        Dodge d(seed);
        d.safe = seed % 2 ? -35.f : 35.f;
        d.Run(1.5f);
        const float miss = d.view.lean - d.safe;
        EXPECT_LE(std::abs(miss), bound + 0.05f) << seed;
        EXPECT_NEAR(d.pilot.error(), d.pilot.aim() - d.safe, 1e-4f) << seed;
        widest = std::max(widest, std::abs(miss));
        low = low || miss < -1;
        high = high || miss > 1;
    }
    // Drawn, not fixed: misses on both sides, some of them wide.
    EXPECT_TRUE(low && high);
    EXPECT_GT(widest, bound * 0.5f);
}

TEST(HumanPilot, TheSameSeedPlaysTheSameAndAnotherSeedDoesNot) {
    auto play = [](uint64_t seed) {
        Dodge d(seed);
        std::vector<float> leans;
        const float dangers[] = {-30, 25, -50, 10, 60};
        for (float safe : dangers) {
            d.safe = safe;
            for (int f = 0; f < 45; ++f) leans.push_back(d.Step());
        }
        return leans;
    };
    EXPECT_EQ(play(5), play(5));
    EXPECT_NE(play(5), play(6));
}

// A thumb stopped at the screen's edge: the body got no further than it is, and the safe lean is looked up from
// there (the danger table's answer depends on where one stands).
TEST(HumanPilot, AThumbAtTheScreensEdgeLooksFromWhereTheBodyIs) {
    for (const float edge : {0.f, 1079.f}) {
        Dodge d(4);
        std::vector<float> asked;
        d.table = [&asked](float from) {
            asked.push_back(from);
            return from > 0 ? 70.f : -70.f;
        };
        d.view.fingerDown = true;
        d.view.finger = Vec2(540, 576);
        d.view.lean = 1;  // the plan follows the table's answer from here: +70
        d.pilot.BeginDodge(d.view);
        d.Run(1.f);
        EXPECT_GT(asked.back(), 60.f) << "looked up from the plan, not from the body";
        d.view.finger.x = edge;
        const float body = edge > 0 ? 56.f : -56.f;
        d.view.lean = body;
        d.Step();
        EXPECT_EQ(asked.back(), body) << edge;
    }
}

TEST(HumanPilot, BeginDodgeForgetsTheLastDodge) {
    Dodge d(9);
    d.safe = -30;
    d.Step();
    ASSERT_TRUE(d.pilot.reacting());
    d.view.lean = 12;  // a revive or a new stage, the body already leaning a little
    d.safe = 12;
    d.pilot.BeginDodge(d.view);
    EXPECT_FALSE(d.pilot.reacting());
    d.Run(1.f);
    EXPECT_EQ(d.view.lean, 12.f) << "the danger seen before is gone";
}

TEST(HumanPilot, PressesInTheMiddleWhereTheThumbRests) {
    Dodge d(1);
    const Vec2 p = d.pilot.PressPoint(d.view);
    EXPECT_FLOAT_EQ(p.x, 540);
    EXPECT_GT(p.y, 0);
    EXPECT_LT(p.y, 1920 * 0.5f);  // the lower part of the screen, origin bottom-left
}

}  // namespace
}  // namespace qs::app
