/*
 * Checks how remote configuration text becomes a set of text entries, first from strings and then
 * from a file in a directory. Both paths fill the caller's entries and a list of problems, and
 * return whether the source as a whole was usable. One bad value costs only its own entry, while
 * an unusable source gives no entries and exactly one problem.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "platform/remoteconfig/RemoteConfigSource.h"
#include "tests/support/OddFiles.h"

namespace qs {

TEST(RemoteConfigSource, ValuesBecomeTextAndBadEntriesAreReported) {
    RemoteEntries entries;
    std::vector<std::string> problems;
    ASSERT_TRUE(ParseRemoteConfig(R"({"levels":1,"swipe_sensitivity":1.5,"ab_pattern2":"B","shield":true,"x":[1]})",
                                  entries, problems));
    // A true becomes "1" and numbers keep their plain form. The array under "x" has no text form,
    // so it is left out and reported, and the call still succeeds.
    RemoteEntries want{{"ab_pattern2", "B"}, {"levels", "1"}, {"shield", "1"}, {"swipe_sensitivity", "1.5"}};
    EXPECT_EQ(entries, want);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"x\""), std::string::npos);
}

TEST(RemoteConfigSource, NotAnObjectIsRejected) {
    // "42" is valid JSON but not an object, so it fails like the broken texts.
    for (const char* text : {"[1,2]", "{broken", "", "42"}) {
        RemoteEntries entries;
        std::vector<std::string> problems;
        EXPECT_FALSE(ParseRemoteConfig(text, entries, problems)) << text;
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(problems.size(), 1u);
    }
}

// remote_config.json is read as every outside file is: a pipe or device in its place cannot hang the start, a
// huge file is not read; one problem says why and no value is taken.
TEST(RemoteConfigSource, AFileThatIsNotABoundedRegularFileGivesOneProblemAndNoValues) {
    std::vector<test::OddFile> cases(std::begin(test::OddFiles), std::end(test::OddFiles));
    // Not a kind MakeOddFile knows: it would fall through to making an oversized file, so the loop
    // writes this one itself.
    cases.push_back({"nested deep", "not a JSON object"});
    for (const test::OddFile& c : cases) {
        SCOPED_TRACE(c.name);
        test::ScratchDir dir;
        const std::string path = dir / "remote_config.json";
        if (std::string(c.name) == "nested deep") {
            // A hundred thousand nested arrays have to end in an ordinary refusal, not exhaust the
            // stack.
            std::ofstream(path) << "{\"levels\": " + std::string(100000, '[') + std::string(100000, ']') + "}";
        } else {
            ASSERT_TRUE(test::MakeOddFile(c, path, MaxRemoteConfigSize));
        }
        RemoteEntries entries;
        std::vector<std::string> problems;
        EXPECT_FALSE(ReadRemoteConfigFile(dir.path(), entries, problems));
        EXPECT_TRUE(entries.empty());
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_NE(problems[0].find(c.error), std::string::npos) << problems[0];
    }
    test::ScratchDir none;
    RemoteEntries entries;
    std::vector<std::string> problems;
    // A missing file is the normal case: success, with no entries required and no problem
    // reported.
    EXPECT_TRUE(ReadRemoteConfigFile(none.path(), entries, problems));
    EXPECT_TRUE(problems.empty());
}

}  // namespace qs
