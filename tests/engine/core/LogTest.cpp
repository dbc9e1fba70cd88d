#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "engine/core/Log.h"

using namespace qs;
namespace fs = std::filesystem;

namespace {

class LogFile : public ::testing::Test {
protected:
    void SetUp() override {
        std::string base = (fs::temp_directory_path() / "qs-log-XXXXXX").string();
        dir = mkdtemp(base.data());
        path = dir + "/quickstep.log";
        Debug::SetEchoToStderr(false);
    }
    void TearDown() override {
        Debug::SetLogFile("");
        Debug::SetEchoToStderr(true);
        fs::remove_all(dir);
    }
    static std::string Read(const std::string& p) {
        std::ifstream in(p, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
    std::string dir, path;
};

}  // namespace

TEST(LogExcerpt, OutsideValuesAreCutAndKeptOnOneLine) {
    struct Case {
        const char* name;
        std::string value;
        std::string shown;
    };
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
    Debug::LogError("Remote value = " + std::string(4 << 20, 'v'));
    Debug::SetLogFile("");
    EXPECT_LT(fs::file_size(path), 8192u);
    EXPECT_NE(Read(path).find("bytes)"), std::string::npos);
}
