/*
 * Feeds argument lists from tables to the command-line parser and checks the Options it fills or
 * the error it writes, then runs scripted pointer events through the game's input. An accepted
 * list is judged by the resulting fields, a refused one by a fragment of its message. Many of the
 * refusal tests also look for a line break, so an error stays printable as one line. The scripted
 * input follows a fixed order: load, queue the events due on a frame, poll, then read the pointer
 * state. Tests that need real files make them in a scratch directory of their own.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

#include "app/quickstep/Options.h"
#include "game/app/AppStart.h"
#include "app/quickstep/ScriptedInput.h"
#include "app/quickstep/Tools.h"
#include "engine/resources/Resources.h"
#include "platform/consent/DesktopConsentModule.h"
#include "tests/support/OddFiles.h"

namespace qs::app {

// A repeated --ab appends to the list instead of replacing the earlier value, in command-line
// order. --stage is accepted here because --level stands beside it; alone it is refused, as the
// table of bad flags shows.
TEST(Options, ParsesTheHeadlessFlags) {
    Options o;
    std::string error;
    ASSERT_TRUE(
        ParseOptions({"--headless", "--frames", "120", "--trace", "frame,t,lean", "--data-dir", "/tmp/x", "--ab",
                      "levels=1", "--ab", "ab_pattern2=", "--seed", "42", "--level", "5", "--stage", "2"},
                     o, error))
        << error;
    EXPECT_TRUE(o.headless);
    EXPECT_EQ(o.frames, 120);
    EXPECT_EQ(o.traceKeys, (std::vector<TraceKey>{TraceKey::Frame, TraceKey::Time, TraceKey::Lean}));
    EXPECT_EQ(o.abValues.size(), 2u);
    // The text is split at the equals sign, and an empty right side is a legal value:
    // "ab_pattern2=" gives the pair ("ab_pattern2", ""). An empty left side, as in "=1", is
    // refused further down.
    EXPECT_EQ(o.abValues[1], (std::pair<std::string, std::string>{"ab_pattern2", ""}));
    EXPECT_EQ(o.seed, 42u);
    EXPECT_EQ(o.level, 5);
    EXPECT_EQ(o.stage, 2);
}

TEST(Options, ConsentNamesTheRegionTheAdSdkReports) {
    const std::pair<const char*, ConsentDialogState> cases[] = {
        {"applies", ConsentDialogState::Applies},
        {"not-applies", ConsentDialogState::DoesNotApply},
        {"unknown", ConsentDialogState::Unknown},
    };
    for (const auto& [text, state] : cases) {
        Options o;
        std::string error;
        ASSERT_TRUE(ParseOptions({"--headless", "--consent", text}, o, error)) << error;
        // Options keeps the text as typed, and ParseConsentRegion turns it into the state, so this
        // covers both the parser's list of words and the mapping.
        EXPECT_EQ(ParseConsentRegion(o.consent), state) << text;
    }
}

TEST(Options, MaxPixelRatioCapsTheCanvasFromOneToEight) {
    // The row without arguments pins the default of 2.0. The rows 1 and 8 show that both ends of
    // the range are allowed; 0.5 and 9 are refused in the table of bad flags.
    const std::pair<std::vector<std::string>, double> cases[] = {
        {{}, 2.0},
        {{"--max-pixel-ratio", "1"}, 1.0},
        {{"--max-pixel-ratio", "2.5"}, 2.5},
        {{"--max-pixel-ratio", "8"}, 8.0},
    };
    for (const auto& [args, ratio] : cases) {
        Options o;
        std::string error;
        ASSERT_TRUE(ParseOptions(args, o, error)) << error;
        EXPECT_DOUBLE_EQ(o.maxPixelRatio, ratio) << (args.empty() ? "default" : args[1]);
    }
}

TEST(Options, RejectsBadFlagsWithOneLine) {
    // Several rows guard one parsing rule each. "12x" starts with a number, so the whole text must
    // be consumed. In "--frames --headless" the next flag must not be swallowed as the value.
    // "frame," ends in an empty key. "nan" compares false with both limits, so a check written
    // only as "below 1 or above 8" would let it through.
    const std::vector<std::vector<std::string>> bad{
        {"--nope"},
        {"--frames"},
        {"--frames", "-1"},
        {"--frames", "12x"},
        {"--trace", "foo"},
        {"--trace", "frame,"},
        {"--ab", "novalue"},
        {"--ab", "=1"},
        {"--seed", "abc"},
        {"--stage", "2"},
        {"--bonus", "extreme"},
        {"--level", "0"},
        {"--frames", "--headless"},
        {"--consent", "yes"},
        {"--consent"},
        {"--max-pixel-ratio", "0.5"},
        {"--max-pixel-ratio", "9"},
        {"--max-pixel-ratio", "two"},
        {"--max-pixel-ratio", "nan"},
    };
    for (auto& args : bad) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(args, o, error)) << args[0];
        EXPECT_FALSE(error.empty());
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
}

// Output files that would be lost or would destroy an input are refused before anything runs, in one line.
TEST(Options, OutputsThatCannotBeWrittenOrWouldOverwriteAnInputAreRefused) {
    test::ScratchDir dir;
    // Both inputs exist on disk, so a refusal of a row that names them as output comes from the
    // clash and not from a missing file.
    const std::string input = dir / "input.json", replay = dir / "session.jsonl";
    std::ofstream(input) << "[]";
    std::ofstream(replay) << "{}";
    std::filesystem::create_directory(dir / "folder");
    struct Case {
        std::vector<std::string> args;
        const char* said;  // part of the error; nullptr: accepted
    };
    // The path with "/./" is a different text for the same file, so comparing the strings alone
    // would miss it. /dev/full exists and can be opened, so it has to be refused for its type. The
    // last two rows are accepted, which keeps the check from refusing every output.
    const Case cases[] = {
        {{"--headless", "--input", input, "--record", input}, "would write over the file of --input"},
        {{"--headless", "--input", input, "--record", dir.path() + "/./input.json"},
         "would write over the file of --input"},
        {{"--headless", "--input", input, "--audio-out", input}, "would write over the file of --input"},
        {{"--replay", replay, "--audio-out", replay}, "would write over the file of --replay"},
        {{"--headless", "--record", dir / "a", "--audio-out", dir / "a"}, "name the same file"},
        {{"--screenshot", "/dev/full"}, "cannot write /dev/full: it is not a regular file"},
        {{"--headless", "--record", dir / "folder"}, "is not a regular file"},
        {{"--headless", "--audio-out", dir / "no/such/dir/out.wav"}, "its folder does not exist"},
        {{"--headless", "--record", ""}, "needs a file name"},
        {{"--headless", "--data-dir", ""}, "--data-dir needs a directory"},
        {{"--headless", "--input", input, "--record", dir / "new.jsonl"}, nullptr},
        {{"--headless", "--record", replay}, nullptr},  // an existing file of its own is written over, as asked
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.back());
        Options o;
        std::string error;
        // One table holds both outcomes: a null fragment means the parse must succeed, otherwise
        // it must fail.
        EXPECT_EQ(ParseOptions(c.args, o, error), c.said == nullptr) << error;
        if (c.said) {
            EXPECT_NE(error.find(c.said), std::string::npos) << error;
            EXPECT_EQ(error.find('\n'), std::string::npos);
        }
    }
}

// Flags that are each fine alone but would be taken and then do nothing together.
TEST(Options, RefusesFlagsThatWouldDoNothing) {
    struct Case {
        std::vector<std::string> args;
        const char* names;  // the flag the message must name
    };
    // With only one of --width and --height given, the message has to name the absent one:
    // "--width 720" alone must mention --height. In the other rows it names a flag that was given.
    const std::vector<Case> cases{
        {{"--headless", "--screenshot", "x.png"}, "--screenshot"},
        {{"--headless", "--fullscreen"}, "--fullscreen"},
        {{"--headless", "--width", "720", "--height", "1280"}, "--width"},
        {{"--width", "720"}, "--height"},
        {{"--height", "1280"}, "--width"},
        {{"--level", "2", "--bonus", "hard"}, "--bonus"},
        {{"--autoplay-human", "--autoplay-still"}, "--autoplay-human"},
    };
    for (const Case& c : cases) {
        Options o;
        std::string error;
        EXPECT_FALSE(ParseOptions(c.args, o, error)) << c.args[1];
        EXPECT_NE(error.find(c.names), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos);
    }
    Options o;
    std::string error;
    // The counterpart to the table: without --headless a complete size and a screenshot are
    // accepted, so it is the combination that is refused and not the flags.
    ASSERT_TRUE(ParseOptions({"--width", "720", "--height", "1280", "--screenshot", "x.png"}, o, error)) << error;
    EXPECT_EQ(o.width, 720);
    EXPECT_EQ(o.height, 1280);
    // --bonus clashes with --level but goes with --stage, so a stage needs either a level or a
    // bonus beside it.
    ASSERT_TRUE(ParseOptions({"--headless", "--bonus", "hard", "--stage", "2"}, o, error)) << error;
}

// The help's default scene is the one that opens without the flag.
TEST(Options, TheSceneHelpNamesTheSceneThatOpensByDefault) {
    // The name is asked of the game's own start code instead of being repeated here, so changing
    // the default scene without changing the help fails this test.
    const std::string opened = qs::AppStart::FirstScene("", false);
    bool found = false;
    for (const FlagHelp& f : KnownFlags())
        if (f.flag == "--scene") {
            found = true;
            EXPECT_NE(f.meaning.find(opened + " (the default)"), std::string::npos) << f.meaning;
        }
    // Without this, the loop would pass silently if --scene vanished from the list.
    EXPECT_TRUE(found);
}

TEST(Options, HelpListsEveryFlagTheParserTakes) {
    const std::string usage = UsageText(CommandLines);
    for (const FlagHelp& f : KnownFlags()) {
        EXPECT_NE(usage.find("  " + f.flag + (f.value.empty() ? "" : " " + f.value)), std::string::npos) << f.flag;
        EXPECT_FALSE(f.meaning.empty()) << f.flag;
        // Every listed flag has its branch in the parser: whatever the value, the error is never "unknown".
        Options o;
        std::string error;
        std::vector<std::string> args{f.flag};
        // "1" is not a fitting value for every flag, so the parse may well fail. Its result is
        // ignored on purpose, and only the two messages checked below count.
        if (!f.value.empty()) args.push_back("1");
        ParseOptions(args, o, error);
        EXPECT_EQ(error.find("unknown flag"), std::string::npos) << error;
        EXPECT_EQ(error.find("not parsed"), std::string::npos) << error;
    }
    // --help wins wherever it stands, even next to a bad flag.
    Options o;
    std::string error;
    ASSERT_TRUE(ParseOptions({"--headless", "--bogus", "--help"}, o, error)) << error;
    EXPECT_TRUE(o.help);
}

TEST(ScriptedInput, ValidatesAndDeliversInFrameOrder) {
    ScriptedInput s;
    std::string error;
    // The frame 3 entry comes before the frame 1 entry, so the loader or the delivery has to order
    // them by frame; reading from the front alone would hold back the press.
    ASSERT_TRUE(s.LoadText(R"([{"frame":3,"type":"up","x":540,"y":960},{"frame":1,"type":"down","x":0,"y":0}])",
                           "in.json", error));
    Input input;
    input.SetScreenSize(540, 960);
    s.QueueDue(1, input);
    input.Poll();
    EXPECT_TRUE(input.pointerDown());
    EXPECT_FLOAT_EQ(input.pointerPosition().y, 960.f);  // top-left reference origin -> bottom-left screen origin
    // Nothing is due on frame 2. The poll must then turn "down" into "held", since no release has
    // arrived.
    s.QueueDue(2, input);
    input.Poll();
    EXPECT_TRUE(input.pointerHeld());
    s.QueueDue(3, input);
    input.Poll();
    EXPECT_TRUE(input.pointerUp());
    // The reference screen is 1080 wide and this one 540, so x is halved: 540 becomes 270.
    EXPECT_FLOAT_EQ(input.pointerPosition().x, 270.f);
    EXPECT_TRUE(s.finished());

    // One fault per text: an unknown type, a negative frame, an object where a list is due, a
    // coordinate that is text, and JSON that breaks off.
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

    // The brackets balance, so depth is the only thing wrong. A parser that recursed once per
    // bracket could exhaust the stack on 100000 of them, which is why the limit must act during
    // parsing.
    std::ofstream(dir / "deep.json") << std::string(100000, '[') + std::string(100000, ']');
    std::vector<test::OddFile> cases(std::begin(test::OddFiles), std::end(test::OddFiles));
    cases.push_back({"deep.json", "nested more than 64 deep"});
    cases.push_back({"absent.json", "cannot open"});
    for (const test::OddFile& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string path = dir / c.name;
        // deep.json was written above and absent.json must stay missing; every other case is
        // created here, just before it is read.
        if (!std::filesystem::exists(path) && std::string(c.name) != "absent.json") {
            ASSERT_TRUE(test::MakeOddFile(c, path, Resources::MaxTextFileSize));
        }
        ScriptedInput s;
        EXPECT_FALSE(s.LoadFile(path, error));
        // rfind with start position 0 can only match at the very beginning, so this is a "starts
        // with" test.
        EXPECT_EQ(error.rfind("--input: ", 0), 0u) << error;
        EXPECT_NE(error.find(c.error), std::string::npos) << error;
        EXPECT_EQ(error.find('\n'), std::string::npos) << error;
    }
}

}  // namespace qs::app
