// The clip and controller reader's bounds: every list of a file and every length, speed and blend time has a
// range, and what is past it is one problem line naming the file, the field and the range.
#include <gtest/gtest.h>

#include "engine/anim/AnimationLoader.h"
#include "tests/engine/resources/FieldBounds.h"

namespace qs {
namespace {

using FieldBounds::Row;
using Limits = AnimationLoader::Limits;

FieldBounds::Reader Parser(const std::string& file) {
    return [file](const Json& document, std::vector<std::string>& problems) {
        std::vector<AnimationClip> clips;
        std::vector<AnimatorController> controllers;
        AnimationLoader::Parse(document.dump(), file, clips, controllers, problems);
    };
}

TEST(AnimationLoader, EveryListLengthSpeedAndBlendOfAFileIsBounded) {
    // The player's clips: the first ("Idle", 2.4 s) and one with an event.
    FieldBounds::ExpectBounded(
        Parser("PlayerClips.json"), FieldBounds::Shipped("animations/PlayerClips"),
        {
            {"/clips/0/length", 0, Limits::Seconds, Row::Number, "must be more than 0 and at most 60 seconds", 2.4},
            {"/clips/0/tracks", 0, Limits::Tracks, Row::List},
            {"/clips/0/tracks/0/rotation", 0, Limits::Keys, Row::List},
            {"/clips/15/events", 0, Limits::Events, Row::List},
        });
    // The controllers, with a parameter and a transition added to the first.
    Json controllers = FieldBounds::Shipped("animations/CharacterControllers");
    Json& first = controllers["controllers"][0];
    first["parameters"] = Json::array({{{"name", "Running"}}});
    const std::string idle = first["layers"][0]["states"][0]["name"];
    first["layers"][0]["transitions"] = Json::array({{{"to", idle}, {"when", "Running"}, {"duration", 0.2}}});
    first["layers"][0]["states"][0]["speed"] = 1;
    FieldBounds::ExpectBounded(
        Parser("CharacterControllers.json"), controllers,
        {
            {"/controllers/0/layers/0/states/0/speed", -Limits::Speed, Limits::Speed},
            {"/controllers/0/layers/0/transitions/0/duration", 0, Limits::BlendSeconds, Row::Number,
             "must be within 0 ... 10 seconds"},
            {"/controllers/0/layers/0/transitions", 0, Limits::Transitions, Row::List},
            {"/controllers/0/layers/0/states", 0, Limits::States, Row::ListOfDistinct},
            {"/controllers/0/parameters", 0, Limits::Parameters, Row::ListOfDistinct},
            {"/controllers/0/layers", 0, Limits::Layers, Row::ListOfDistinct},
            {"/controllers", 0, Limits::Records, Row::ListOfDistinct},  // and the clips, read alike
        });
}

// A key or an event past the longest clip is refused where it is, whatever the clip's length says.
TEST(AnimationLoader, KeysAndEventsPastAMinuteAreRefused) {
    struct Case {
        const char* what;
        Json clip;
        const char* problem;  // empty: none
    } cases[] = {
        {"a key at a minute", {{"name", "A"}, {"tracks", {{{"path", ""}, {"position", {{60, 0, 0, 0}}}}}}}, ""},
        {"a key past it",
         {{"name", "A"}, {"tracks", {{{"path", ""}, {"position", {{60.5, 0, 0, 0}}}}}}},
         "field \"clips[0].tracks[0].position[0][0]\": bad value 60.5 (key time must be at most 60 s)"},
        {"an event at a minute", {{"name", "A"}, {"events", {{{"time", 60}, {"function", "F"}}}}}, ""},
        {"an event past it",
         {{"name", "A"}, {"events", {{{"time", 1e30}, {"function", "F"}}}}},
         "field \"clips[0].events[0].time\": bad value 1e+30 (event time must be at most 60 s)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        std::vector<std::string> problems;
        Parser("Clips.json")(Json{{"clips", {c.clip}}}, problems);
        if (!*c.problem) {
            EXPECT_TRUE(problems.empty()) << problems[0];
            continue;
        }
        ASSERT_EQ(problems.size(), 1u) << problems.back();
        EXPECT_NE(problems[0].find(c.problem), std::string::npos) << problems[0];
    }
}

}  // namespace
}  // namespace qs
