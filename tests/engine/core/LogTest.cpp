// The log's levels: where each kind of message goes and with which prefix.
#include <gtest/gtest.h>
#include <stdio.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"

namespace qs {
namespace {

std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

}  // namespace

TEST(Log, DebugMessagesReachTheFileAndSinksButNotStderr) {
    const auto dir = std::filesystem::temp_directory_path();
    const std::string logFile = (dir / "qs-log-test.log").string();
    const std::string errFile = (dir / "qs-log-test.stderr").string();
    std::filesystem::remove(logFile);
    ASSERT_TRUE(Debug::SetLogFile(logFile));

    std::vector<std::pair<LogLevel, std::string>> seen;
    const int sink = Debug::AddSink([&](LogLevel level, std::string_view m) { seen.emplace_back(level, std::string(m)); });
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
    std::filesystem::remove(logFile);
    std::filesystem::remove(errFile);
}

}  // namespace qs
