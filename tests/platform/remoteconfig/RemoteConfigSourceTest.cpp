#include <gtest/gtest.h>

#include "platform/remoteconfig/RemoteConfigSource.h"

namespace qs {

TEST(RemoteConfigSource, ValuesBecomeTextAndBadEntriesAreReported) {
    RemoteEntries entries;
    std::vector<std::string> problems;
    ASSERT_TRUE(ParseRemoteConfig(R"({"levels":1,"swipe_sensitivity":1.5,"ab_pattern2":"B","shield":true,"x":[1]})", entries, problems));
    RemoteEntries want{{"ab_pattern2", "B"}, {"levels", "1"}, {"shield", "1"}, {"swipe_sensitivity", "1.5"}};
    EXPECT_EQ(entries, want);
    ASSERT_EQ(problems.size(), 1u);
    EXPECT_NE(problems[0].find("\"x\""), std::string::npos);
}

TEST(RemoteConfigSource, NotAnObjectIsRejected) {
    for (const char* text : {"[1,2]", "{broken", "", "42"}) {
        RemoteEntries entries;
        std::vector<std::string> problems;
        EXPECT_FALSE(ParseRemoteConfig(text, entries, problems)) << text;
        EXPECT_TRUE(entries.empty());
        EXPECT_EQ(problems.size(), 1u);
    }
}

}  // namespace qs
