// The trace keys: one table of names, and a source for every key in the game.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "app/quickstep/GameTrace.h"
#include "app/quickstep/Trace.h"
#include "app/quickstep/TraceKeys.h"
#include "app/quickstep/bot/DodgeAdvisor.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Engine.h"

namespace qs::app {
namespace {

// The keys come from the table itself, so a row added there is put to the source check below
// without a change here.
std::vector<TraceKey> AllKeys() {
    std::vector<TraceKey> keys;
    for (const TraceKeyName& k : TraceKeyNames()) keys.push_back(k.key);
    return keys;
}

// Walks the table both ways, key to name and name to key. The set refuses a repeated name, and its
// size against TraceKeyCount shows a row left out or added.
TEST(TraceKeys, EachKeyHasOneNameThatReadsBackAsIt) {
    std::set<std::string_view> names;
    for (const TraceKeyName& k : TraceKeyNames()) {
        EXPECT_TRUE(names.insert(k.name).second) << k.name << " twice";
        EXPECT_EQ(NameOf(k.key), k.name);
        EXPECT_EQ(TraceKeyNamed(k.name), k.key) << k.name;
    }
    EXPECT_EQ(names.size(), TraceKeyCount);
    EXPECT_EQ(TraceKeyNamed("Frame"), std::nullopt);  // names are exact
}

TEST(TraceKeys, AListIsReadInItsOrderAndAnUnknownOrEmptyNameIsRefused) {
    std::vector<TraceKey> keys;
    std::string error;
    // A key asked for twice stays twice, at both its places: the list is kept as given, not made
    // into a set.
    ASSERT_TRUE(ParseTraceKeys("safe_lean,frame,enemy_skin,frame", keys, error)) << error;
    EXPECT_EQ(keys, (std::vector<TraceKey>{TraceKey::SafeLean, TraceKey::Frame, TraceKey::EnemySkin, TraceKey::Frame}));
    // A comma at either end leaves an empty name, and an empty list is itself one empty name. The
    // valid "frame" before a bad name doesn't save the list.
    for (const char* list : {"frame,nope", "frame,", "", ",t"}) {
        std::vector<TraceKey> none;
        error.clear();
        EXPECT_FALSE(ParseTraceKeys(list, none, error)) << list;
        EXPECT_NE(error.find("unknown key"), std::string::npos) << list << ": " << error;
    }
}

// A key of the table that the game gave no source would print null for ever.
TEST(Tracer, TheGameHasASourceForEveryKeyAndPrintsThemInTheOrderAsked) {
    Engine engine;
    AudioSystem audio;
    DodgeAdvisor advisor;
    std::vector<TraceKey> asked = AllKeys();
    // Asking in reverse keeps a tracer that prints in table order from passing.
    std::reverse(asked.begin(), asked.end());
    Tracer tracer(asked);
    ProvideGameKeys(tracer, engine, audio, advisor);
    EXPECT_EQ(tracer.FirstUnprovided(), std::nullopt);

    std::ostringstream out;
    tracer.Emit(out);
    // ordered_json keeps the keys as they stand in the text; plain nlohmann::json would sort them
    // by name and hide a wrong order.
    const nlohmann::ordered_json line = nlohmann::ordered_json::parse(out.str());
    std::vector<std::string> printed;
    for (const auto& [name, value] : line.items()) printed.push_back(name);
    std::vector<std::string> expected;
    for (TraceKey k : asked) expected.emplace_back(NameOf(k));
    EXPECT_EQ(printed, expected);
    EXPECT_EQ(line["frame"], 0);
    EXPECT_TRUE(line["lean"].is_null());  // no player yet
}

TEST(Tracer, AKeyWithoutASourcePrintsNullAndIsNamed) {
    Tracer tracer({TraceKey::Frame, TraceKey::Coins});
    // The answer follows the order asked: Frame first, then Coins once Frame has its source.
    EXPECT_EQ(tracer.FirstUnprovided(), TraceKey::Frame);
    tracer.Provide(TraceKey::Frame, [] { return nlohmann::json(7); });
    EXPECT_EQ(tracer.FirstUnprovided(), TraceKey::Coins);
    std::ostringstream out;
    tracer.Emit(out);
    EXPECT_EQ(out.str(), "{\"frame\":7,\"coins\":null}\n");
    std::ostringstream none;
    Tracer({}).Emit(none);
    EXPECT_EQ(none.str(), "");  // no --trace, no lines
}

}  // namespace
}  // namespace qs::app
