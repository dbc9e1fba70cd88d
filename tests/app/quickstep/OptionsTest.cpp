#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>
#include <nlohmann/json.hpp>

#include "app/quickstep/Options.h"
#include "app/quickstep/ScriptedInput.h"
#include "engine/resources/Resources.h"
#include "tests/support/OddFiles.h"

namespace qs::app {

TEST(Options, ParsesTheHeadlessFlags) {
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--headless", "--frames", "120", "--trace", "frame,t,lean", "--data-dir", "/tmp/x", "--ab",
                              "levels=1", "--ab", "ab_pattern2=", "--seed", "42", "--level", "5", "--stage", "2"},
                             o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.traceKeys, (std::vector<std::string>{"frame", "t", "lean"}));
    EXPECT_EQ(o.abValues.size(), 2u);
    EXPECT_EQ(o.abValues[1], (std::pair<std::string, std::string>{"ab_pattern2", ""}));
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.level, 5);
    EXPECT_EQ(o.stage, 2);
}

TEST(Options, RejectsBadFlagsWithOneLine) {
    const std::vector<std::vector<std::string>> bad{
        {"--nope"},           {"--frames"},          {"--frames", "-1"},     {"--frames", "12x"},
        {"--trace", "foo"},   {"--trace", "frame,"}, {"--ab", "novalue"},    {"--ab", "=1"},
        {"--seed", "abc"},    {"--stage", "2"},      {"--bonus", "extreme"}, {"--level", "0"},
        {"--frames", "--headless"},
    };
    for (auto& args : bad) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

TEST(ScriptedInput, ValidatesAndDeliversInFrameOrder) {
    ScriptedInput s;
    std::string error;
    ASSERT_TRUE(s.LoadText(R"([{"frame":3,"type":"up","x":540,"y":960},{"frame":1,"type":"down","x":0,"y":0}])", "in.json", error));
    Input input;
    input.SetScreenSize(540, 960);
    s.QueueDue(1, input);
    input.Poll();
    EXPECT_TRUE(input.pointerDown());
    EXPECT_FLOAT_EQ(input.pointerPosition().y, 960.f);  // top-left reference origin -> bottom-left screen origin
    s.QueueDue(2, input);
    input.Poll();
    EXPECT_TRUE(input.pointerHeld());
    s.QueueDue(3, input);
    input.Poll();
    EXPECT_TRUE(input.pointerUp());
    EXPECT_FLOAT_EQ(input.pointerPosition().x, 270.f);
    EXPECT_TRUE(s.finished());

    for (const char* bad : {R"([{"frame":1,"type":"tap","x":0,"y":0}])", R"([{"frame":-1,"type":"up","x":0,"y":0}])",
                            R"({"frame":1})", R"([{"frame":1,"type":"up","x":"a","y":0}])", "[{"}) {
        ScriptedInput t;
        EXPECT_FALSE(t.LoadText(bad, "in.json", error)) << bad;
        EXPECT_NE(error.find("in.json"), std::string::npos) << error;
    }
}

// The --input file is read as every outside file is; whatever stands in its place, one line says why.
TEST(ScriptedInput, AnInputFileIsReadOnlyWhenItIsABoundedRegularFile) {
    test::ScratchDir dir;
    std::string error;
    std::ofstream(dir / "good.json") << R"([{"frame":1,"type":"down","x":0,"y":0}])";
    EXPECT_TRUE(ScriptedInput().LoadFile(dir / "good.json", error)) << error;

    std::ofstream(dir / "deep.json") << std::string(100000, '[') + std::string(100000, ']');
    std::vector<test::OddFile> cases(std::begin(test::OddFiles), std::end(test::OddFiles));
    cases.push_back({"deep.json", "nested more than 64 deep"});
    cases.push_back({"absent.json", "cannot open"});
    for (const test::OddFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        if (!std::filesystem::exists(path) && std::string(c.name) != "absent.json") {
            ASSERT_TRUE(test::MakeOddFile(c, path, Resources::MaxTextFileSize));
        }
        ScriptedInput s;
        EXPECT_FALSE(s.LoadFile(path, error));
        EXPECT_EQ(error.rfind("--input: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

namespace {
std::string RunQuickstep(const std::string& args, int& status) {
    std::string cmd = std::string(QS_BINARY_DIR) + "/bin/quickstep " + args + " 2>&1";
    FILE* p = popen(cmd.c_str(), "r");
    std::string out;
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) out.append(buf.data(), n);
    status = pclose(p);
    return out;
}
}  // namespace

TEST(QuickstepExecutable, TraceAdvancesBySixtiethPerFrame) {
    int status = 0;
    std::string dir = ::testing::TempDir() + "qs_trace";
    std::string out = RunQuickstep("--headless --frames 120 --trace frame,t --data-dir " + dir, status);
    ASSERT_EQ(WEXITSTATUS(status), 0) << out;
    std::vector<nlohmann::json> lines;
    size_t start = 0;
    while (start < out.size()) {
        size_t end = out.find('\n', start);
        std::string line = out.substr(start, end - start);
        if (!line.empty() && line[0] == '{') lines.push_back(nlohmann::json::parse(line));
        start = end == std::string::npos ? out.size() : end + 1;
    }
    ASSERT_EQ(lines.size(), 120u);
    for (size_t i = 0; i < lines.size(); ++i) {
        EXPECT_EQ(lines[i]["frame"].get<int>(), int(i) + 1);
        EXPECT_NEAR(lines[i]["t"].get<double>(), double(i + 1) / 60.0, 1e-5);
    }
}

TEST(QuickstepExecutable, BadFlagsExitWithTwo) {
    for (const char* args : {"--headless --bogus", "--headless --frames ten", "--headless --input /nonexistent.json"}) {
        int status = 0;
        std::string out = RunQuickstep(args, status);
        EXPECT_EQ(WEXITSTATUS(status), 2) << args << ": " << out;
        EXPECT_NE(out.find("quickstep: "), std::string::npos);
    }
}

}  // namespace qs::app
