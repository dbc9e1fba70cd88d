#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/core/Log.h"
#include "tests/support/OddFiles.h"

using namespace qs;
namespace fs = std::filesystem;

namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        path = scratch / "quickstep.log";
        Debug::SetEchoToStderr(false);
    }
    void TearDown() override {
        Debug::SetLogFile("");
        Debug::SetEchoToStderr(true);
    }
    static std::string Read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    test::ScratchDir scratch;
    std::string path;
};

}  // namespace

TEST(LogExcerpt, OutsideValuesAreCutAndKeptOnOneLine) {
    struct Case {
        const char* name;
        std::string value;
        std::string shown;
    };
    // The cut is at 64 bytes. In the last case a two-byte character covers bytes 63 and 64, so
    // only the 63 letters before it are kept, and the note gives the full size: 63 + 2 + 1 = 66.
    const Case cases[] = {
        {"short", "1.5x", "1.5x"},
        {"long", std::string(2 << 20, 'x'), std::string(64, 'x') + "... (2097152 bytes)"},
        {"line breaks", "a\nb\r\tc\x01", "a\\nb\\r\\tc\\x01"},
        {"a character at the cut", std::string(63, 'x') + "\xC3\xA9z", std::string(63, 'x') + "... (66 bytes)"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(Debug::Excerpt(c.value), c.shown);
    }
}

// A log that is already over its limit when opened is set aside as ".1"; one that grows over it while the game
// runs is set aside then. Either way the two files together stay near two limits.
TEST_F(LogFile, TheLogFileIsRotatedWhenOpenedOverItsLimitAndWhileWriting) {
    std::ofstream(path) << std::string(5000, 'o') << "\n";
    ASSERT_TRUE(Debug::SetLogFile(path, 1000));
    EXPECT_EQ(fs::file_size(path + ".1"), 5001u);
    EXPECT_EQ(fs::file_size(path), 0u);

    // Each line takes 48 or 49 bytes with its newline, about 4900 in total, so the file must
    // rotate several times. The margin of 100 over the limit leaves room for one line that crosses
    // it.
    for (int i = 0; i < 100; ++i) Debug::Log("line " + std::to_string(i) + " " + std::string(40, '-'));
    EXPECT_LE(fs::file_size(path), 1100u);
    EXPECT_LE(fs::file_size(path + ".1"), 1100u);
    EXPECT_NE(Read(path + ".1").find("line "), std::string::npos) << "the full file was the previous log";
    EXPECT_NE(Read(path).find("line 99 "), std::string::npos) << "the newest line is in the current log";

    // A file under the limit is appended to.
    Debug::SetLogFile("");
    const auto before = fs::file_size(path);
    ASSERT_TRUE(Debug::SetLogFile(path, 1000));
    Debug::Log("again");
    EXPECT_GT(fs::file_size(path), before);
}

TEST_F(LogFile, AHugeMessageIsCutInTheFile) {
    ASSERT_TRUE(Debug::SetLogFile(path, 1 << 20));
    // A message of 4 MiB is larger than the file limit itself, so rotation alone could not keep
    // the file small; the message has to be cut before it is written.
    Debug::LogError("Remote value = " + std::string(4 << 20, 'v'));
    Debug::SetLogFile("");
    EXPECT_LT(fs::file_size(path), 8192u);
    EXPECT_NE(Read(path).find("bytes)"), std::string::npos);
}

TEST(Log, DebugMessagesReachTheFileAndSinksButNotStderr) {
    test::ScratchDir dir;
    const std::string logFile = dir / "quickstep.log", errFile = dir / "stderr";
    ASSERT_TRUE(Debug::SetLogFile(logFile));

    std::vector<std::pair<LogLevel, std::string>> seen;
    const int sink =
        Debug::AddSink([&](LogLevel level, std::string_view m) { seen.emplace_back(level, std::string(m)); });
    // Catch stderr in a file for the duration of the writes.
    std::fflush(stderr);
    const int savedErr = dup(fileno(stderr));
    ASSERT_NE(std::freopen(errFile.c_str(), "w", stderr), nullptr);
    Debug::LogDebug("a debug trace");
    Debug::Log("an info line");
    Debug::LogWarning("a warning line");
    std::fflush(stderr);
    dup2(savedErr, fileno(stderr));
    close(savedErr);
    Debug::RemoveSink(sink);
    Debug::SetLogFile("");

    EXPECT_EQ(ReadAll(logFile), "debug: a debug trace\nan info line\nwarning: a warning line\n");
    EXPECT_EQ(ReadAll(errFile), "an info line\nwarning: a warning line\n");
    ASSERT_EQ(seen.size(), 3u);
    EXPECT_EQ(seen[0], std::make_pair(LogLevel::Debug, std::string("a debug trace")));
    EXPECT_EQ(seen[1].first, LogLevel::Info);
}

// Whatever stands at the log's path, opening it returns at once (a pipe with no reader would block for ever)
// and nothing is written into it; the log goes on without a file.
TEST_F(LogFile, SomethingOtherThanAFileAtThePathIsRefusedWithoutBlocking) {
    for (const test::OddFile& odd : test::OddFiles) {
        if (std::string(odd.name) == "a file over the bound") continue;  // that one is rotated, as above
        SCOPED_TRACE(odd.name);
        fs::remove_all(path);
        ASSERT_TRUE(test::MakeOddFile(odd, path, 0));
        EXPECT_FALSE(Debug::SetLogFile(path, 1000));
        Debug::Log("goes nowhere");
        Debug::SetLogFile("");
    }
}

// A folder where the previous log goes: the log is emptied instead, so it stays within its limit.
TEST_F(LogFile, RotationGoesOnWithAFolderInTheWayOfThePreviousLog) {
    fs::create_directories(path + ".1/x");
    ASSERT_TRUE(Debug::SetLogFile(path, 1000));
    for (int i = 0; i < 200; ++i) Debug::Log("line " + std::to_string(i) + " " + std::string(40, '-'));
    EXPECT_LE(fs::file_size(path), 1100u);
    EXPECT_NE(Read(path).find("line 199 "), std::string::npos);
    EXPECT_TRUE(fs::is_directory(path + ".1"));
}

// A refused file is one error line however many problems it has: the first, then how many more; a few more
// follow in detail at the debug level, which the terminal does not show.
TEST(Log, TheProblemsOfOneFileAreOneLine) {
    std::vector<std::string> many;
    for (int i = 0; i < 1000; ++i) many.push_back("a.json: field \"f" + std::to_string(i) + "\": missing");
    const struct {
        std::vector<std::string> errors;
        std::vector<std::string> errorLines;
        size_t details;
    } cases[] = {
        {{}, {}, 0},
        {{"a.json: field \"x\": bad"}, {"a.json: field \"x\": bad"}, 0},
        {{"a.json: field \"x\": bad", "a.json: field \"y\": missing", "a.json: field \"z\": missing"},
         {"a.json: field \"x\": bad (and 2 more)"},
         2},
        {many, {"a.json: field \"f0\": missing (and 999 more)"}, Debug::MaxDetailedErrors},
    };
    for (const auto& c : cases) {
        LogCapture log;
        Debug::LogErrors(c.errors);
        std::vector<std::string> errorLines;
        size_t details = 0;
        for (const auto& e : log.entries()) {
            if (e.level == LogLevel::Error)
                errorLines.push_back(e.message);
            else if (e.level == LogLevel::Debug)
                ++details;
        }
        EXPECT_EQ(errorLines, c.errorLines);
        EXPECT_EQ(details, c.details);
    }
}

// What became of the file ends the line; a file read with its bad parts skipped says so as a warning.
TEST(Log, TheLineOfAFileEndsWithWhatBecameOfIt) {
    const std::vector<std::string> one{"a.json: field \"x\": bad"}, three{"a.json: x", "a.json: y", "a.json: z"};
    EXPECT_EQ(Debug::Summary({}), "");
    EXPECT_EQ(Debug::Summary(one), "a.json: field \"x\": bad");
    EXPECT_EQ(Debug::Summary(one, "it is silent"), "a.json: field \"x\": bad; it is silent");
    EXPECT_EQ(Debug::Summary(three, "it is silent"), "a.json: x (and 2 more); it is silent");
    LogCapture log;
    Debug::LogWarnings(three, "they are skipped");
    Debug::LogWarnings({});
    ASSERT_EQ(log.entries().size(), 3u);  // the line, then the two others in detail
    EXPECT_EQ(log.entries()[0].level, LogLevel::Warning);
    EXPECT_EQ(log.entries()[0].message, "a.json: x (and 2 more); they are skipped");
    EXPECT_EQ(log.entries()[1].level, LogLevel::Debug);
}
