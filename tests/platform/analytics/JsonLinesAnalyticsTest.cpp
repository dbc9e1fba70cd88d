// The desktop analytics service: one JSON object per event and line, appended to analytics.jsonl, with the
// event's name, its parameters and the UTC time; a file that cannot be written costs one warning, not the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "platform/analytics/JsonLinesAnalytics.h"
#include "platform/analytics/RecordingAnalytics.h"
#include "tests/support/OddFiles.h"

namespace qs {
namespace {

using namespace std::chrono;

// Each test gets a new fixture and with it an empty directory, so the tests share no file. The
// rounds looped inside one test do share it and clear the path themselves.
class JsonLinesAnalyticsTest : public ::testing::Test {
protected:
    // Parses line by line, so an event spread over two lines or cut short throws and fails the
    // test. A missing file gives an empty list. Tests call this while the service is still alive,
    // so an event has to be readable in the file once its call returns.
    std::vector<nlohmann::json> Lines() const {
        std::vector<nlohmann::json> out;
        std::ifstream in(std::filesystem::path(dir) / JsonLinesAnalytics::FileName);
        for (std::string line; std::getline(in, line);) out.push_back(nlohmann::json::parse(line));
        return out;
    }
    // 2024-02-29 23:59:58.250 UTC
    static system_clock::time_point Moment() {
        // The last seconds of a leap day, with a fraction, so that a small step crosses day and
        // month and the milliseconds show in the text.
        return sys_days{year{2024} / February / 29} + hours{23} + minutes{59} + seconds{58} + milliseconds{250};
    }

    test::ScratchDir scratch;
    // Refers into scratch, so scratch has to stay declared before it: members are initialized in
    // that order.
    const std::string& dir = scratch.path();
};

}  // namespace

TEST_F(JsonLinesAnalyticsTest, EachEventIsOneLineWithNameParametersAndUtcTime) {
    system_clock::time_point now = Moment();
    // The clock captures now by reference, so moving now changes the time of later events.
    JsonLinesAnalytics analytics(dir, [&] { return now; });
    analytics.LevelStart(302, 1);
    now += seconds{2};
    analytics.LevelComplete(302, 1);
    analytics.NamedEvent("level_achieved_10", true);

    auto lines = Lines();
    ASSERT_EQ(lines.size(), 3u);
    // Compares whole objects: key order does not matter, but an extra key such as user_acquisition
    // would fail.
    EXPECT_EQ(lines[0],
              nlohmann::json::parse(
                  R"({"event":"level_start","params":{"level":302,"attempt":1},"utc":"2024-02-29T23:59:58.250Z"})"));
    EXPECT_EQ(lines[1]["event"], "level_complete");
    EXPECT_EQ(lines[1]["utc"], "2024-03-01T00:00:00.250Z");  // across the leap day into March
    // An ordinary event leaves the key out instead of writing false.
    EXPECT_FALSE(lines[1].contains("user_acquisition"));
    EXPECT_EQ(
        lines[2],
        nlohmann::json::parse(
            R"({"event":"level_achieved_10","params":{},"user_acquisition":true,"utc":"2024-03-01T00:00:00.250Z"})"));
}

TEST_F(JsonLinesAnalyticsTest, ALaterSessionAppendsToTheSameFile) {
    {
        // The inner scope destroys the first service before the second exists, as between two
        // launches. A service that truncated on opening would leave one line, not two.
        JsonLinesAnalytics first(dir);
        first.LevelFail(101, 1);
    }
    JsonLinesAnalytics second(dir);
    second.LevelRestart(101, 1, 7);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0]["event"], "level_fail");
    EXPECT_EQ(lines[1]["event"], "level_restart");
    EXPECT_EQ(lines[1]["params"]["score"], 7);
}

TEST_F(JsonLinesAnalyticsTest, AnUnwritableFileIsReportedOnceAndEventsAreDropped) {
    LogCapture log;
    // The parent folders do not exist and the service must not make them. Both calls return
    // normally, yet only the first warns.
    JsonLinesAnalytics analytics(dir + "/no/such/dir");
    analytics.LevelStart(101, 1);
    analytics.LevelStart(102, 1);
    EXPECT_EQ(log.Count("Analytics: cannot open"), 1);
    EXPECT_FALSE(std::filesystem::exists(dir + "/no/such/dir/" + JsonLinesAnalytics::FileName));
}

TEST_F(JsonLinesAnalyticsTest, TextThatIsNotUtf8IsWrittenReplacedRatherThanThrowing) {
    JsonLinesAnalytics analytics(dir);
    // The byte 0xff occurs in no valid UTF-8 text, and the JSON library's default is to throw on
    // it when writing.
    analytics.NamedEvent(
        "bad\xff"
        "name",
        true);
    auto lines = Lines();
    ASSERT_EQ(lines.size(), 1u);
    // The one bad byte became U+FFFD, three bytes in UTF-8; the text around it is kept.
    EXPECT_EQ(lines[0]["event"], "bad\xEF\xBF\xBDname");
}

TEST(RecordingAnalytics, KeepsTheRoleOperationsAsEvents) {
    RecordingAnalytics analytics;
    analytics.LevelStart(101, 1);
    analytics.NamedEvent("click_reward_5", true);
    ASSERT_EQ(analytics.Names(), (std::vector<std::string>{"level_start", "click_reward_5"}));
    EXPECT_EQ(analytics.events[0].params, nlohmann::json::parse(R"({"level":101,"attempt":1})"));
    EXPECT_TRUE(analytics.events[1].params.empty());
    EXPECT_TRUE(analytics.events[1].userAcquisition);
    EXPECT_FALSE(analytics.events[0].userAcquisition);
}

// A pipe, device or folder at the file's path: the first event returns at once with one warning, and nothing is
// written into it.
TEST_F(JsonLinesAnalyticsTest, SomethingOtherThanAFileAtThePathIsRefusedWithoutBlocking) {
    for (const test::OddFile& odd : test::OddFiles) {
        if (std::string(odd.name) == "a file over the bound") continue;  // a large file is rotated
        SCOPED_TRACE(odd.name);
        const std::string path = dir + "/" + JsonLinesAnalytics::FileName;
        // Clears the previous round's entry, since a pipe or link cannot be made over an existing
        // one. For the device this removes the link, not what it points to.
        std::filesystem::remove_all(path);
        // The bound of 0 has no effect here: only the skipped oversized kind uses it.
        ASSERT_TRUE(test::MakeOddFile(odd, path, 0));
        LogCapture log;
        JsonLinesAnalytics analytics(dir);
        analytics.NamedEvent("a", false);
        analytics.NamedEvent("b", false);
        EXPECT_EQ(log.Count("events are not recorded"), 1);
        EXPECT_TRUE(log.Contains(path)) << "the warning names the file";
    }
}

// The file is kept within its limit: a full one moves to ".1", also when a folder is in the way of that.
TEST_F(JsonLinesAnalyticsTest, AFullFileIsRotated) {
    for (const bool folderInTheWay : {false, true}) {
        SCOPED_TRACE(folderInTheWay ? "a folder at .1" : "nothing at .1");
        const std::string path = dir + "/" + JsonLinesAnalytics::FileName;
        std::filesystem::remove_all(path);
        std::filesystem::remove_all(path + ".1");
        // The folder is not empty, so neither a rename onto it nor a plain remove would succeed.
        if (folderInTheWay) std::filesystem::create_directories(path + ".1/x");
        // The limit is 1000 bytes and a line takes about 65, so a hundred events pass it several
        // times over. The checks allow 1100 to leave room for one line beyond the limit.
        JsonLinesAnalytics analytics(
            dir, [] { return Moment(); }, 1000);
        for (int i = 0; i < 100; ++i) analytics.NamedEvent("event_" + std::to_string(i), false);
        EXPECT_LE(std::filesystem::file_size(path), 1100u);
        const auto lines = Lines();
        ASSERT_FALSE(lines.empty());
        // The newest event has to be in the current file, not in the one moved away.
        EXPECT_EQ(lines.back()["event"], "event_99");
        if (!folderInTheWay) {
            EXPECT_LE(std::filesystem::file_size(path + ".1"), 1100u);
        }
    }
}

}  // namespace qs
