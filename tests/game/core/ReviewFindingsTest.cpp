// Faults found in review: level data with extreme shot angles.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/core/Log.h"
#include "game/core/data/LevelData.h"

namespace qs {
namespace {

// A machine-gun burst between two far-apart angles must not overflow its shot count or the angles (a burst of
// billions of shots, or undefined conversions), and is cut to a bounded length with a message.
TEST(RapidShootReview, ExtremeAnglesGiveABoundedBurstWithinTheAuthoredRange) {
    struct Case {
        int32_t first, last;
        int step;
    };
    const Case cases[] = {
        {-2147483640, 2147483640, 10},
        {0, 2147483640, 1},
        {2147483640, -2147483640, 1},
        {-2147483647 - 1, 2147483647, 7},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.first) + " -> " + std::to_string(c.last) + " step " + std::to_string(c.step));
        EnemyData authored;
        authored.Weapon = EnemyWeaponType::Machinegun;
        authored.shoots = {{0.f, c.first, false, 0, 0}, {1.f, c.last, false, 0, 0}};
        LogCapture log;
        EnemyData burst = GetRapidShootEnemyData(authored, c.step);
        ASSERT_GE(burst.shoots.size(), 2u);
        EXPECT_LE(burst.shoots.size(), 1000u);
        EXPECT_TRUE(log.Contains("burst")) << "the cut is reported";
        const int64_t lo = std::min(c.first, c.last), hi = std::max(c.first, c.last);
        for (const ShootData& s : burst.shoots) {
            EXPECT_GE(s.Angle, lo);
            EXPECT_LE(s.Angle, hi);
        }
        EXPECT_EQ(burst.shoots.front().Angle, c.first);
    }
}

}  // namespace
}  // namespace qs
