// The ways into the room scene, taken in the running game as a player takes them: each of the start screen's four
// room buttons opens the room on its own panel, whose close leads back to the bare room and its play button back to
// the start screen; a returning player's launch opens the bare room.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "tests/app/quickstep/RunQuickstep.h"

namespace qs::app {
namespace {

using namespace test;

struct Point {
    int x, y;
};

// Reference-screen points (1080 x 1920, y down).
constexpr int RoomButtonsY = 1765;  // the start screen's four room buttons along the bottom edge
constexpr Point DecorationClose{980, 1126};
constexpr Point ShopClose{110, 110};
constexpr Point RoomPlay{540, 1670};

std::string Tap(int frame, Point p) {
    std::ostringstream s;
    s << R"({"frame":)" << frame << R"(,"type":"down","x":)" << p.x << R"(,"y":)" << p.y << "},"
      << R"({"frame":)" << frame + 1 << R"(,"type":"up","x":)" << p.x << R"(,"y":)" << p.y << "}";
    return s.str();
}

TEST(RoomEntry, EachStartScreenRoomButtonOpensTheRoomOnItsPanel) {
    const struct {
        const char* button;
        int x;
        const char* screen;
        Point close;
    } cases[] = {
        {"Room", 147, "room_custom", DecorationClose},
        {"Skins", 409, "shop_player_skin", ShopClose},
        {"Weapons", 671, "shop_weapon", ShopClose},
        {"Enemies", 933, "shop_enemy_skin", ShopClose},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.button);
        DataDir data(std::string("room_entry_") + c.button);
        const std::string input = data.path + "/input.json";
        std::ofstream(input) << "[" << Tap(30, {c.x, RoomButtonsY}) << "," << Tap(90, c.close) << ","
                             << Tap(120, RoomPlay) << "]";
        Outcome run =
            QuickstepIn(data.path, "--headless --scene Game --frames 150 --trace frame,scene,screen --input " + input);
        ASSERT_EQ(run.code, 0) << run.err;
        const std::vector<nlohmann::json> lines = TraceLines(run.out);
        ASSERT_EQ(lines.size(), 150u);
        // Frame by frame: the start screen until the tap, then the room on the panel until its close, the bare room
        // until the play button, the start screen again.
        for (const nlohmann::json& line : lines) {
            const int frame = line["frame"];
            if (frame < 30) {
                EXPECT_EQ(line["screen"], "start") << line.dump();
            } else if (frame >= 35 && frame < 90) {
                EXPECT_EQ(line["scene"], "Room") << line.dump();
                EXPECT_EQ(line["screen"], c.screen) << line.dump();
            } else if (frame >= 95 && frame < 120) {
                EXPECT_EQ(line["scene"], "Room") << line.dump();
                EXPECT_EQ(line["screen"], "room") << line.dump();
            } else if (frame >= 125) {
                EXPECT_EQ(line["scene"], "Game") << line.dump();
                EXPECT_EQ(line["screen"], "start") << line.dump();
            }
        }
    }
}

TEST(RoomEntry, AReturningPlayersLaunchOpensTheBareRoom) {
    DataDir data("room_entry_second_launch");
    ASSERT_EQ(QuickstepIn(data.path, "--headless --frames 60").code, 0);
    Outcome run = QuickstepIn(data.path, "--headless --frames 300 --trace scene,screen");
    ASSERT_EQ(run.code, 0) << run.err;
    const std::vector<nlohmann::json> lines = TraceLines(run.out);
    ASSERT_FALSE(lines.empty());
    EXPECT_EQ(lines.back()["scene"], "Room");
    EXPECT_EQ(lines.back()["screen"], "room");
}

}  // namespace
}  // namespace qs::app
