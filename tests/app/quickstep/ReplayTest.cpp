// Recorded sessions: the file round trip, the refusal of bad files, and the executable replaying a recording to
// the same trace.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

#include "app/quickstep/Options.h"
#include "app/quickstep/replay/Replay.h"
#include "tests/support/AllocationCounter.h"

namespace qs::app {
namespace {

namespace fs = std::filesystem;

// A path of this test process's own: ctest runs the cases as parallel processes.
std::string OwnTempPath(const std::string& name) {
    // No separator is added because TempDir already ends in one. With process id 1234, "cut.jsonl"
    // becomes "qs_replay_1234_cut.jsonl" in that directory.
    return ::testing::TempDir() + "qs_replay_" + std::to_string(getpid()) + "_" + name;
}

// Binary mode keeps the bytes as they are. A file that cannot be opened gives an empty string and
// no error, so callers must check the content they expect.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream text;
    text << in.rdbuf();
    return text.str();
}

// The stream is a temporary, so it is flushed and closed at the end of the statement and the file
// can be read or resized right after the call. An existing file is replaced.
void WriteAll(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

struct Frame {
    float dt;
    int width, height;
    std::vector<PointerEvent> events;  // screen pixels
};

// Records frames as the game loop would: queue, poll (as Engine::Step does), record.
void RecordFrames(const std::string& path, const ReplayStart& start, const std::vector<Frame>& frames) {
    ReplayRecorder recorder;
    std::string error;
    // A failed ASSERT leaves only this helper, not the test that called it, and it compiles only
    // because the function returns void.
    ASSERT_TRUE(recorder.Open(path, start, error)) << error;
    Input input;
    for (const Frame& f : frames) {
        input.SetScreenSize(f.width, f.height);
        for (auto& e : f.events) input.Queue(e);
        // The recorder is handed the Input after the poll, because the poll is what turns queued
        // events into the frame's events. Recording first would miss the events just queued.
        input.Poll();
        recorder.RecordFrame(f.dt, input);
    }
    // Finish closes the recording and reports a failure to write it. It has to come before the
    // file is read back, since the reader refuses a file without an end line.
    ASSERT_TRUE(recorder.Finish(error)) << error;
}

TEST(Replay, RecordingReadsBackToTheSameStepsSizesAndEvents) {
    // Window steps are arbitrary floats; sizes change on a resize; a stalled frame can poll many events.
    std::vector<PointerEvent> burst;
    // The x values run from 100 to 294.7 in steps of 3.3, fractions that do not survive rounding
    // to whole pixels.
    for (int i = 0; i < 60; ++i) burst.push_back({PointerEvent::Type::Move, Vec2(100.f + float(i) * 3.3f, 700.25f)});
    // clang-format off
    const std::vector<Frame> frames{
        {1.f / 60.f, 540, 960, {}},
        {0.0170023f, 540, 960, {{PointerEvent::Type::Down, Vec2(270.5f, 480.f)}}},
        {0.0139999995f, 540, 960, {{PointerEvent::Type::Move, Vec2(301.f / 3.f, 0.1f)}, {PointerEvent::Type::Move, Vec2(-40.f, 1200.f)}}},
        {0.1f, 600, 1000, burst},
        {0.f, 600, 1000, {{PointerEvent::Type::Up, Vec2(599.f, 999.f)}}},
        {0.25f, 1080, 1920, {}},
    };
    // The seed is the largest 64-bit unsigned value, which a detour through a signed integer or a
    // double would change. The last remote value holds a quote, a backslash and a newline;
    // unescaped, the newline would split the record, as the format is one JSON object per line.
    ReplayStart start{.seed = 18446744073709551615ull, .level = 3, .stage = 2, .bonus = "", .scene = "Game", .ads = "early-close",
                      .remote = {{"levels", "1"}, {"swipe_sensitivity", "1.5"}, {"odd", "quote \" and \\ and \n"}}};
    // clang-format on
    const std::string path = OwnTempPath("roundtrip.jsonl");
    RecordFrames(path, start, frames);

    Replay replay;
    std::string error;
    ASSERT_TRUE(ReadReplayFile(path, replay, error)) << error;
    EXPECT_EQ(replay.start.seed, start.seed);
    EXPECT_EQ(replay.start.level, 3);
    EXPECT_EQ(replay.start.stage, 2);
    EXPECT_EQ(replay.start.scene, "Game");
    EXPECT_EQ(replay.start.ads, "early-close");
    EXPECT_EQ(replay.start.remote, start.remote);
    ReplayPlayer player(replay);
    ASSERT_EQ(player.frames(), int(frames.size()));
    Input input;
    for (size_t i = 0; i < frames.size(); ++i) {
        // Feed counts frames from 1, sets the screen size, queues that frame's events and returns
        // its time step. The events show up in frameEvents only after the poll.
        const float dt = player.Feed(int(i) + 1, input);
        input.Poll();
        // The bytes are compared because a replay must step by exactly the recorded float.
        // EXPECT_FLOAT_EQ would accept a neighbouring value, and such differences add up over a
        // session.
        EXPECT_EQ(std::memcmp(&dt, &frames[i].dt, sizeof dt), 0) << "frame " << i + 1 << ": " << dt;
        EXPECT_EQ(input.screenWidth(), frames[i].width);
        EXPECT_EQ(input.screenHeight(), frames[i].height);
        ASSERT_EQ(input.frameEvents().size(), frames[i].events.size()) << "frame " << i + 1;
        for (size_t k = 0; k < frames[i].events.size(); ++k) {
            EXPECT_EQ(input.frameEvents()[k].type, frames[i].events[k].type);
            // Positions are stored in reference units, so they are scaled on the way out and back.
            // At a width of 600 the factor is 1080 / 600 = 1.8, which rounds, hence the tolerance
            // of a thousandth of a pixel.
            EXPECT_NEAR(input.frameEvents()[k].position.x, frames[i].events[k].position.x, 1e-3f);
            EXPECT_NEAR(input.frameEvents()[k].position.y, frames[i].events[k].position.y, 1e-3f);
        }
    }
    // On the window's default size the reference scale is exactly 2, so positions come back bit for bit.
    Input half;
    // Asks again for a frame that was already played, into a fresh Input. Frame 2 is the press at
    // (270.5, 480) on 540 by 960.
    player.Feed(2, half);
    half.Poll();
    EXPECT_EQ(half.frameEvents()[0].position.x, 270.5f);
    EXPECT_EQ(half.frameEvents()[0].position.y, 480.f);
    fs::remove(path);
}

TEST(Replay, RecordingAFrameAllocatesNothing) {
    const std::string path = OwnTempPath("steady.jsonl");
    ReplayRecorder recorder;
    std::string error;
    ASSERT_TRUE(recorder.Open(path, {}, error)) << error;
    Input input;
    input.SetScreenSize(540, 960);
    // Each call queues two moves and varies the position and the step, so the recorder formats
    // numbers of changing length instead of one repeated line.
    auto frame = [&](int i) {
        input.Queue({PointerEvent::Type::Move, Vec2(float(i % 540), 300.f)});
        input.Queue({PointerEvent::Type::Move, Vec2(float(i % 540) + 0.5f, 301.f)});
        input.Poll();
        recorder.RecordFrame(0.016f + float(i % 7) * 1e-4f, input);
    };
    for (int i = 0; i < 30; ++i) frame(i);  // warm-up: the input's queues reach their size
    const long before = test::HeapAllocations();
    for (int i = 30; i < 2030; ++i) frame(i);
    // The difference is taken before any assertion runs, because the test macros may allocate
    // themselves and would spoil the count.
    const long allocations = test::HeapAllocations() - before;
    EXPECT_EQ(allocations, 0) << "heap allocations in 2000 recorded frames";
    ASSERT_TRUE(recorder.Finish(error)) << error;
    Replay replay;
    ASSERT_TRUE(ReadReplayFile(path, replay, error)) << error;
    // 30 warm-up frames and 2000 measured ones make 2030, with two events each 4060. This shows
    // that the recorder did not avoid allocating by dropping data.
    EXPECT_EQ(replay.frames.size(), 2030u);
    EXPECT_EQ(replay.events.size(), 4060u);
    fs::remove(path);
}

TEST(Replay, BadFilesAreRefusedInOneLineNamingTheProblem) {
    // clang-format off
    const std::string head = R"({"version":1,"seed":1})" "\n";
    const std::string frame1 = R"({"f":1,"dt":0.016,"screen":[540,960]})" "\n";
    // The text is the whole file and expected is a fragment of the message. The nesting rows go
    // from 65 brackets, one past the limit, to 8388608 on one line, which must be stopped by the
    // depth count and not by running out of stack.
    const struct {
        std::string text, expected;
    } cases[] = {
        {"", "is empty"},
        {"\n\n", "no end line"},
        {"garbage\n", "line 1: not a JSON object"},
        {"[1,2]\n", "line 1: not a JSON object"},
        {R"({"seed":1})" "\n", "has no \"version\""},
        {R"({"version":2,"seed":1})" "\n", "version 2 is not one"},
        {R"({"version":"1","seed":1})" "\n", "version \"1\""},
        {R"({"version":1,"seed":-4})" "\n", "\"seed\""},
        {R"({"version":1,"seed":1,"level":0})" "\n", "\"level\" is 0"},
        {R"({"version":1,"seed":1,"bonus":"extreme"})" "\n", "\"bonus\" is \"extreme\""},
        {R"({"version":1,"seed":1,"remote":[["a"]]})" "\n", "[key, text]"},
        {R"({"version":1,"seed":1,"remote":[["a",1]]})" "\n", "remote value is not a string"},
        {R"({"version":1,"seed":1,"cheat":true})" "\n", "unknown field \"cheat\""},
        {R"({"version":1,"seed":1,"ads":"always"})" "\n", "\"ads\" is \"always\""},
        {head + frame1, "truncated: no end line after frame 1"},
        {head + R"({"f":1,"dt":0.016,"scr)", "line 2: the line is cut off"},
        {head + R"({"f":1,"dt":0.016})" "\n" R"({"end":1})", "the first frame has no \"screen\""},
        {head + R"({"f":2,"dt":0.016,"screen":[540,960]})" "\n", "frame 2 where frame 1 was due"},
        {head + frame1 + frame1, "line 3: frame 1 where frame 2 was due"},
        {head + R"({"f":1,"dt":-0.01,"screen":[540,960]})" "\n", "\"dt\" is -0.01"},
        {head + R"({"f":1,"dt":1e300,"screen":[540,960]})" "\n", "out of range"},
        {head + R"({"f":1,"screen":[540,960]})" "\n", "no \"dt\""},
        {head + R"({"f":1,"dt":0.01,"screen":[0,960]})" "\n", "\"screen\" [0,960] is out of range"},
        {head + R"({"f":1,"dt":0.01,"screen":[540]})" "\n", "not [width, height]"},
        {head + R"({"f":1,"dt":0.01,"screen":[540,960],"e":[["tap",1,2]]})" "\n", "\"tap\" is not down, move or up"},
        {head + R"({"f":1,"dt":0.01,"screen":[540,960],"e":[["down",1]]})" "\n", "not [type, x, y]"},
        {head + R"({"f":1,"dt":0.01,"screen":[540,960],"e":[["down","1",2]]})" "\n", "x is not a number"},
        {head + R"({"f":1,"dt":0.01,"screen":[540,960],"e":[["down",1,1e9]]})" "\n", "y is 1000000000.0, out of range"},
        {head + frame1 + R"({"end":2})" "\n", "counts 2 frames but the file has 1"},
        {head + frame1 + R"({"end":1})" "\n" + frame1, "text after the end line"},
        {std::string(65, '[') + "\n", "line 1: nested more than 64 deep"},
        {std::string(8 << 20, '[') + "\n", "line 1: nested more than 64 deep"},
        {head + "{\"f\":1,\"e\":" + std::string(100, '[') + "}\n", "line 2: nested more than 64 deep"},
    };
    // clang-format on
    for (const auto& c : cases) {
        Replay replay;
        std::string error;
        EXPECT_FALSE(ParseReplayText(c.text, "bug.jsonl", replay, error)) << c.text;
        EXPECT_NE(error.find("--replay: bug.jsonl"), std::string::npos) << error;
        EXPECT_NE(error.find(c.expected), std::string::npos) << "expected \"" << c.expected << "\" in: " << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
    // Too many events in one frame.
    std::string many = head + R"({"f":1,"dt":0.01,"screen":[540,960],"e":[)";
    // The loop runs up to and including the limit, so it writes one event too many: 1025 for a
    // limit of 1024. The comma goes before every event but the first, and the end line is correct,
    // so the count is the only fault.
    for (size_t i = 0; i <= MaxReplayEventsPerFrame; ++i) many += std::string(i ? "," : "") + R"(["move",1,2])";
    many += "]}\n{\"end\":1}\n";
    Replay replay;
    std::string error;
    EXPECT_FALSE(ParseReplayText(many, "bug.jsonl", replay, error));
    EXPECT_NE(error.find("more than 1024 events"), std::string::npos) << error;
}

TEST(Replay, OnlyBoundedRegularFilesAreRead) {
    const std::string dir = OwnTempPath("dir");
    fs::create_directories(dir);
    const std::string big = OwnTempPath("big.jsonl");
    WriteAll(big, "");
    // One byte over the limit is the smallest size that must be refused.
    fs::resize_file(big, MaxReplayFileBytes + 1);  // sparse: costs no disk
    const struct {
        std::string path, expected;
    } cases[] = {
        {dir, "is not a regular file"},
        {OwnTempPath("missing.jsonl"), "no such file"},
        {big, "is larger than 64 MiB"},
    };
    for (const auto& c : cases) {
        Replay replay;
        std::string error;
        EXPECT_FALSE(ReadReplayFile(c.path, replay, error)) << c.path;
        EXPECT_NE(error.find(c.expected), std::string::npos) << error;
    }
    fs::remove_all(dir);
    fs::remove(big);
}

TEST(Replay, FlagsTheRecordingDecidesAreRefusedWithReplay) {
    for (const char* flag : {"--record", "--input", "--seed", "--ab", "--level", "--bonus", "--scene", "--ads",
                             "--consent", "--screenshot"}) {
        // Each flag gets a value of the kind it takes, such as a number for --seed or "hard" for
        // --bonus. A malformed value would be refused for its own sake and hide whether the clash
        // with --replay is noticed.
        std::vector<std::string> args{"--replay", "r.jsonl", flag};
        if (std::string(flag) == "--ab")
            args.push_back("levels=1");
        else if (std::string(flag) == "--seed" || std::string(flag) == "--level")
            args.push_back("2");
        else if (std::string(flag) == "--bonus")
            args.push_back("hard");
        else if (std::string(flag) == "--ads")
            args.push_back("fail");
        else if (std::string(flag) == "--consent")
            args.push_back("applies");
        else
            args.push_back("x");
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, o, error)) << flag;
        EXPECT_NE(error.find(flag), std::string::npos) << error;
    }
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--replay", "r.jsonl", "--frames", "10", "--trace", "frame"}, o, error)) << error;
    // --headless was not given: --replay switches it on by itself. --frames and --trace remain
    // allowed, because they limit and print the run without changing what it plays.
    EXPECT_TRUE(o.headless);
    EXPECT_FALSE(ParseOptions({"--replay", "r.jsonl", "--autoplay"}, o, error));
}

// ---- the executable ----

struct Outcome {
    // Stays -1 unless the program exits normally, so a run ended by a signal never looks like an
    // exit code.
    int code = -1;
    std::string out, err;
};

// Runs the built program through the shell and waits for it. Standard output comes through the
// pipe while standard error goes to a file, since popen carries only one stream. The arguments are
// pasted in unquoted, so a space or shell character in a path would split or alter them.
Outcome RunQuickstep(const std::string& args) {
    // Numbers the error files, so that each run within this process has its own.
    static int runs = 0;
    const std::string err = OwnTempPath("stderr_" + std::to_string(++runs));
    Outcome run;
    FILE* p = popen((std::string(QS_BINARY_DIR) + "/bin/quickstep " + args + " 2>" + err).c_str(), "r");
    std::array<char, 4096> buf;
    while (size_t n = fread(buf.data(), 1, buf.size(), p)) run.out.append(buf.data(), n);
    // pclose waits for the child and returns a wait status, not the exit code, so it has to be
    // decoded. The error file is read only afterwards, when the program has finished writing it.
    const int status = pclose(p);
    run.code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    run.err = ReadAll(err);
    fs::remove(err);
    return run;
}

// A final line break adds no empty line: "a\nb\n" gives two lines. Tests can therefore use the
// size as the number of frames traced or messages printed.
std::vector<std::string> Lines(const std::string& text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    return lines;
}

// The recording and its replay must ask for the same keys in the same order, because their output
// lines are compared as whole text.
const char* const kAllKeys = "frame,t,scene,lean,level,stage,coins,alive,enemies,bullets,screen";

// Each recorded run replays in a fresh files directory to the same trace, frame by frame, for every key.
TEST(QuickstepReplay, ARecordedRunReplaysToTheSameTrace) {
    const struct {
        std::string name, flags;
        std::string remoteConfig;             // remote_config.json in the recording's files directory
        std::vector<std::string> saved = {};  // `save set` before the recording
    } runs[] = {
        // A player further on: the recording carries the save, so the replay plays the same level with the same coins.
        {"saved", "--autoplay --seed 5 --frames 600", "", {"level=5", "coin=4321", "weapon=Katana"}},
        {"autoplay", "--autoplay --seed 7 --level 2 --stage 1 --frames 900", ""},
        // The remote values as the game applied them: the file's (in its reading order), then --ab over them.
        {"remote", "--autoplay --seed 3 --level 1 --stage 2 --frames 600 --ab swipe_sensitivity=0.6",
         R"({"swipe_sensitivity":"2.5","levels":"1"})"},
        {"still", "--autoplay-still --seed 11 --level 1 --stage 2 --frames 900 --ads fail", ""},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        // The replay gets a directory of its own, which is only named here and not created.
        // Whatever it needs from the recording's save or remote_config.json must therefore come
        // from the recording file.
        const std::string dir = OwnTempPath(run.name + "_data"), replayDir = OwnTempPath(run.name + "_replay_data");
        const std::string file = OwnTempPath(run.name + ".jsonl");
        fs::create_directories(dir);
        if (!run.remoteConfig.empty()) WriteAll(dir + "/remote_config.json", run.remoteConfig);
        // Each value is saved by a separate run of the program. All of them must be done before
        // the recording starts, as it picks up the save from this directory.
        for (const std::string& value : run.saved)
            ASSERT_EQ(RunQuickstep("save set " + value + " --data-dir " + dir).code, 0);
        Outcome recorded = RunQuickstep("--headless " + run.flags + " --trace " + kAllKeys + " --data-dir " + dir +
                                        " --record " + file);
        ASSERT_EQ(recorded.code, 0) << recorded.err;
        // Seed, level, stage, --ab and --ads are not repeated: the replay has to take them from
        // the file.
        Outcome replayed = RunQuickstep("--replay " + file + " --trace " + kAllKeys + " --data-dir " + replayDir);
        ASSERT_EQ(replayed.code, 0) << replayed.err;

        const auto a = Lines(recorded.out), b = Lines(replayed.out);
        ASSERT_FALSE(a.empty());
        ASSERT_EQ(a.size(), b.size());
        // Stops at the first difference, since once two runs diverge the later frames usually
        // differ too and would bury the frame that matters.
        for (size_t i = 0; i < a.size(); ++i) ASSERT_EQ(a[i], b[i]) << "frame " << i + 1;
        if (!run.saved.empty()) {
            EXPECT_NE(recorded.out.find("\"level\":5"), std::string::npos) << "the saved level was played";
            // The coins are checked on the first frame, before play can add to them.
            EXPECT_NE(a[0].find("\"coins\":4321"), std::string::npos) << a[0];
            // Not over a save of the player's own.
            Outcome over = RunQuickstep("--replay " + file + " --trace frame --data-dir " + dir);
            EXPECT_EQ(over.code, 2);
            EXPECT_EQ(Lines(over.err).size(), 1u) << over.err;
            EXPECT_NE(over.err.find("holds a save already"), std::string::npos) << over.err;
        }
        // The run did something worth replaying: the finger moved the player.
        const std::string text = ReadAll(file);
        EXPECT_NE(text.find("[\"down\""), std::string::npos);
        if (!run.remoteConfig.empty()) {
            // The file lists swipe_sensitivity before levels, yet levels is expected first, so the
            // reading order is by key. The --ab value 0.6 is appended after 2.5 instead of
            // replacing it, and the replay repeats both in that order.
            EXPECT_NE(text.find(R"("remote":[["levels","1"],["swipe_sensitivity","2.5"],["swipe_sensitivity","0.6"]])"),
                      std::string::npos)
                << text.substr(0, 200);
        }
        fs::remove_all(dir);
        fs::remove_all(replayDir);
        fs::remove(file);
    }
}

// A replay killed before it could remove its scratch files directory: the next replay removes it.
TEST(QuickstepReplay, TheScratchDirectoryOfAKilledReplayIsRemovedByTheNext) {
    // Makes a process id that belongs to nobody: the child ends at once and waitpid collects it.
    // Without the wait it would linger as a zombie and still count as existing. _exit keeps the
    // child from running the test program's exit handlers.
    const pid_t gone = fork();
    if (gone == 0) _exit(0);
    waitpid(gone, nullptr, 0);
    const fs::path left = fs::temp_directory_path() / ("quickstep-replay-" + std::to_string(gone) + "-1-0");
    // The folder inside makes the leftover directory non-empty, so removing it has to be
    // recursive.
    fs::create_directories(left / "serialize_data");
    // The same name pattern with this test's own id, which is running while the replay cleans up.
    const fs::path alive = fs::temp_directory_path() / ("quickstep-replay-" + std::to_string(getpid()) + "-1-0");
    fs::create_directories(alive);
    const std::string file = OwnTempPath("scratch.jsonl"), dir = OwnTempPath("scratch_data");
    ASSERT_EQ(RunQuickstep("--headless --frames 5 --data-dir " + dir + " --record " + file).code, 0);
    // No --data-dir is given, so this replay works in a scratch directory, the case in which
    // leftovers are cleared.
    ASSERT_EQ(RunQuickstep("--replay " + file).code, 0);
    EXPECT_FALSE(fs::exists(left));
    EXPECT_TRUE(fs::exists(alive)) << "a running process's directory is left alone";
    fs::remove_all(alive);
    fs::remove_all(dir);
    fs::remove(file);
}

TEST(QuickstepReplay, ReplayStopsAtItsLastFrameOrAtFrames) {
    const std::string file = OwnTempPath("short.jsonl"), dir = OwnTempPath("short_data");
    ASSERT_EQ(RunQuickstep("--headless --autoplay --frames 90 --data-dir " + dir + " --record " + file).code, 0);
    // The shorter of the recording and --frames decides: 90 recorded frames with a limit of 40
    // give 40, with a limit of 500 they give 90.
    for (auto [flags, expected] : {std::pair{"", 90}, std::pair{"--frames 40", 40}, std::pair{"--frames 500", 90}}) {
        Outcome r = RunQuickstep("--replay " + file + " --trace frame " + flags);
        ASSERT_EQ(r.code, 0) << r.err;
        auto lines = Lines(r.out);
        ASSERT_EQ(int(lines.size()), expected) << flags;
        EXPECT_EQ(lines.back(), "{\"frame\":" + std::to_string(expected) + "}");
    }
    fs::remove_all(dir);
    fs::remove(file);
}

TEST(QuickstepReplay, ABadReplayFileExitsWithTwoAndOneLine) {
    const std::string cut = OwnTempPath("cut.jsonl"), dir = OwnTempPath("cut_data");
    ASSERT_EQ(RunQuickstep("--headless --autoplay --frames 60 --data-dir " + dir + " --record " + cut).code, 0);
    std::string text = ReadAll(cut);
    // Keeping the first half removes the end line, as a recording that was interrupted would.
    WriteAll(cut, text.substr(0, text.size() / 2));
    // A truncated file, a directory and a missing file. The directory exists because the recording
    // above used it for its data.
    for (const std::string& path : {cut, dir, OwnTempPath("nothing.jsonl")}) {
        Outcome r = RunQuickstep("--replay " + path + " --trace frame");
        EXPECT_EQ(r.code, 2) << path;
        // Not even the intact frames of the truncated file are traced, so the whole file is
        // checked before the first frame is played.
        EXPECT_TRUE(r.out.empty()) << r.out;
        EXPECT_EQ(Lines(r.err).size(), 1u) << r.err;
        EXPECT_EQ(r.err.rfind("quickstep: --replay: ", 0), 0u) << r.err;
    }
    // An output that cannot be written ends with the same code 2 as an input that cannot be read.
    Outcome unwritable =
        RunQuickstep("--headless --frames 5 --data-dir " + dir + " --record " + dir + "/no/such/dir/r.jsonl");
    EXPECT_EQ(unwritable.code, 2);
    EXPECT_NE(unwritable.err.find("--record: cannot write"), std::string::npos) << unwritable.err;
    fs::remove_all(dir);
    fs::remove(cut);
}

}  // namespace
}  // namespace qs::app
